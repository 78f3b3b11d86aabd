-- Load and retro tables, with the columns the connection query reads.
CREATE TABLE qx_load_tab (
  lt_obj_key integer PRIMARY KEY,
  lt_table_name varchar(64),
  lt_connect_key integer,
  lt_type varchar(1),
  lt_file_path varchar(1024),
  lt_file_name varchar(256),
  lt_script_key integer,
  lt_source_schema varchar(64)
);

CREATE TABLE qx_retro_tab (
  rt_obj_key integer PRIMARY KEY,
  rt_table_name varchar(64),
  rt_source_connect_key integer,
  rt_source_schema varchar(64)
);
