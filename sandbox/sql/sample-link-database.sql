-- What the database-link sample job SANDBOX_LINK reads and fills in the
-- target database (loaded into it after target-database.sql). The schema
-- sandbox_link stands in for the database link: a statement on the target
-- reads its tables as it would read a remote database's through a link.
SET client_min_messages = warning;

CREATE SCHEMA IF NOT EXISTS sandbox_link;
CREATE TABLE IF NOT EXISTS sandbox_link.sales (
  id integer PRIMARY KEY,
  region varchar(16),
  amount numeric(10, 2)
);
INSERT INTO sandbox_link.sales (id, region, amount)
SELECT n, (ARRAY['North', 'South', 'East', 'West'])[n % 4 + 1], n * 1.25
  FROM generate_series(1, 1000) AS n
ON CONFLICT (id) DO NOTHING;

-- The load table, emptied by its pre-load truncate before each load.
CREATE TABLE IF NOT EXISTS public.sandbox_link_sales (
  id integer,
  region varchar(16),
  amount numeric(10, 2),
  amount_cents integer
);
