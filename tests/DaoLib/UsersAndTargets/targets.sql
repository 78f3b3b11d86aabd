-- The targets of connections, in place of the sandbox's own. Keys come
-- from NULL (key_from_null.sql).
DROP TABLE qx_dbc_target;

CREATE TABLE qx_dbc_target (
  dt_target_key serial PRIMARY KEY,
  dt_name varchar(64),
  dt_connect_key integer,
  dt_database varchar(1024),
  dt_schema varchar(1024),
  dt_work_url varchar(1024),
  dt_work_dir varchar(1024),
  dt_tgt_attributes varchar(4000)
);
CREATE TRIGGER qx_dbc_target_key BEFORE INSERT ON qx_dbc_target
  FOR EACH ROW EXECUTE FUNCTION qx_test_key_from_null('dt_target_key');
