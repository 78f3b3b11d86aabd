-- UI configuration documents; the key is made on insert, the document has
-- no length limit.
CREATE TABLE qx_ui_config (
  uc_key serial PRIMARY KEY,
  uc_name varchar(64) NOT NULL,
  uc_type varchar(64),
  uc_description varchar(256),
  uc_config_json text
);
