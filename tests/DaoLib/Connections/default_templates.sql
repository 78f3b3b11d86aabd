-- Templates (the columns the default-template reads join) and the default
-- templates of connections with their version copy.
CREATE TABLE qx_tem_header (
  th_obj_key integer PRIMARY KEY,
  th_name varchar(64)
);

CREATE TABLE qx_dbc_default_template (
  ddt_connect_key integer NOT NULL,
  ddt_table_type_key integer NOT NULL,
  ddt_template_key integer,
  ddt_operation_type varchar(1) NOT NULL,
  ddt_table_subtype varchar(1),
  ddt_routine_type varchar(1)
);

CREATE TABLE qx_dbc_default_template_v (
  ddt_version_no integer NOT NULL,
  ddt_connect_key integer NOT NULL,
  ddt_table_type_key integer NOT NULL,
  ddt_template_key integer,
  ddt_operation_type varchar(1) NOT NULL,
  ddt_table_subtype varchar(1),
  ddt_routine_type varchar(1)
);
