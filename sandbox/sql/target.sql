-- The sandbox's target database in the repository. psql variables:
--   target_dsn       the ODBC data source of the target database
--   target_database  its name
--   socket_dir       the folder of the cluster's socket (its server name)
--
-- A connection of database type 7 (Greenplum, which PostgreSQL stands in
-- for), object 3, with its own 64-bit data source; a target on it; and a
-- procedure (object 4) that lives in the target database, so that its
-- header leads to that connection. A task reaches the target through an
-- object whose oo_target_key is the target's key.

INSERT INTO qx_obj_object (oo_obj_key, oo_name, oo_type_key) VALUES (3, 'Sandbox Target', 11);
INSERT INTO qx_dbc_connect (dc_obj_key, dc_name, dc_type, dc_odbc_source, dc_database_id, dc_extract_userid,
                            dc_attributes, dc_db_type_ind) VALUES
  (3, 'Sandbox Target', 'O', :'target_dsn', :'target_database', current_user,
   'DBServer~=' || length(:'socket_dir') || ';' || :'socket_dir' || 'OdbcDsnArch~=2;64', 7);
INSERT INTO qx_dbc_target (dt_name, dt_connect_key, dt_database, dt_schema)
  VALUES ('Sandbox Target', 3, :'target_database', 'public');

INSERT INTO qx_obj_object (oo_obj_key, oo_name, oo_type_key, oo_target_key)
  SELECT 4, 'qx_sample_procedure', 1, dt_target_key FROM qx_dbc_target WHERE dt_name = 'Sandbox Target';
INSERT INTO qx_pro_header (ph_obj_key, ph_name, ph_lock_ind, ph_type, ph_template_key, ph_connect_key, ph_purpose,
                           ph_created, ph_user_key) VALUES
  (4, 'qx_sample_procedure', 'N', 'P', 0, 3, 'Records a run in the target database', localtimestamp, 0);
