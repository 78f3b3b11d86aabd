-- The version copy of the default templates of connections.
CREATE TABLE qx_dbc_default_template_v (
  ddt_version_no integer NOT NULL,
  ddt_connect_key integer NOT NULL,
  ddt_table_type_key integer NOT NULL,
  ddt_template_key integer,
  ddt_operation_type varchar(1) NOT NULL,
  ddt_table_subtype varchar(1),
  ddt_routine_type varchar(1)
);
