-- The sandbox's source: a SQLite database with a table of 5,000 sales, read
-- by the load sample job through the data source QxSandboxSource. Some notes
-- are NULL, some hold quotes or text beyond ASCII.
CREATE TABLE sales (
  id INTEGER PRIMARY KEY,
  region VARCHAR(16) NOT NULL,
  amount NUMERIC(10, 2) NOT NULL,
  sold_at TIMESTAMP NOT NULL,
  note VARCHAR(64)
);
WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 5000)
INSERT INTO sales (id, region, amount, sold_at, note)
SELECT i,
       CASE i % 4 WHEN 0 THEN 'North' WHEN 1 THEN 'South' WHEN 2 THEN 'East' ELSE 'West' END,
       (i % 997) * 1.25,
       strftime('%Y-%m-%d %H:%M:%S', '2024-01-01', '+' || i || ' minutes'),
       CASE WHEN i % 10 = 0 THEN NULL
            WHEN i % 7 = 0 THEN 'O''Brien''s order'
            WHEN i % 11 = 0 THEN 'Grüße aus Köln, 12 €'
            ELSE 'order ' || i END
  FROM n;
