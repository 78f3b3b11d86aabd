-- The version copies of index headers and columns, and the hierarchies,
-- for the index and hierarchy classes' tests on PostgreSQL. Widths as the
-- classes read them.

CREATE TABLE qx_index_header_v (
  ih_version_no integer NOT NULL,
  LIKE qx_index_header,
  PRIMARY KEY (ih_version_no, ih_index_key)
);

CREATE TABLE qx_index_col_v (
  ic_version_no integer NOT NULL,
  LIKE qx_index_col INCLUDING DEFAULTS,
  PRIMARY KEY (ic_version_no, ic_index_key, ic_column_no)
);

CREATE TABLE qx_hie_header (
  hh_hie_key integer PRIMARY KEY,
  hh_obj_key integer NOT NULL,
  hh_name varchar(64),
  hh_description varchar(4000),
  hh_maintained_ind varchar(1),
  hh_table_schema varchar(64),
  hh_table_name varchar(64)
);

CREATE TABLE qx_hie_link (
  hl_hie_key integer NOT NULL,
  hl_obj_key integer NOT NULL,
  hl_child_col_key integer,
  hl_parent_col_key integer
);
