-- The scopes of extended properties, for the extended-property classes'
-- tests on PostgreSQL. Widths as the classes read them. A definition key
-- that an insert gives as NULL is filled from its identity, as a Teradata
-- identity column does.

CREATE TRIGGER qx_ext_prop_def_key BEFORE INSERT ON qx_ext_prop_def
  FOR EACH ROW EXECUTE FUNCTION qx_test_key_from_null('epd_key');

CREATE TABLE qx_ext_prop_scope (
  eps_id integer PRIMARY KEY,
  eps_con_type varchar(1),
  eps_obj_type integer,
  eps_db_type integer
);

CREATE TABLE qx_ext_prop_def_scope (
  epds_def_key integer NOT NULL,
  epds_scope_id integer NOT NULL
);

