-- The index headers and columns, their versions and the hierarchies, for
-- the index and hierarchy classes' tests on PostgreSQL. Widths as the
-- classes read them; two defaults show which columns an insert leaves out.

CREATE TABLE qx_index_header (
  ih_obj_key integer NOT NULL,
  ih_index_key integer PRIMARY KEY,
  ih_index_name varchar(64),
  ih_table varchar(64),
  ih_schema varchar(64),
  ih_description varchar(256),
  ih_index_type varchar(1),
  ih_partition_type varchar(1),
  ih_key_type varchar(1),
  ih_foreign_flag varchar(1),
  ih_pre_drop_flag varchar(1),
  ih_unique varchar(1),
  ih_rebuild_freq varchar(12),
  ih_active varchar(1),
  ih_rebuilt timestamp,
  ih_created timestamp,
  ih_updated timestamp,
  ih_tablespace varchar(64),
  ih_initial_kb integer,
  ih_next_kb integer,
  ih_min_extents integer,
  ih_max_extents integer,
  ih_pct_increase integer,
  ih_status varchar(1),
  ih_column_count integer,
  ih_parallel integer,
  ih_doc_1 varchar(4000),
  ih_doc_2 varchar(4000),
  ih_doc_3 varchar(4000),
  ih_attributes varchar(4000),
  ih_pct_free integer,
  ih_buffer_pool_ind varchar(1),
  ih_clustered_ind varchar(1),
  ih_index_options varchar(4000),
  ih_index_partition varchar(4000),
  ih_index_order_by varchar(4000),
  ih_where varchar(4000),
  ih_pct_free2 integer,
  ih_min_pct_used integer
);

CREATE TABLE qx_index_header_v (
  ih_version_no integer NOT NULL,
  LIKE qx_index_header,
  PRIMARY KEY (ih_version_no, ih_index_key)
);

CREATE TABLE qx_index_col (
  ic_obj_key integer NOT NULL,
  ic_index_key integer NOT NULL,
  ic_column_no integer NOT NULL,
  ic_column varchar(64),
  ic_foreign_table varchar(64),
  ic_foreign_column varchar(64),
  ic_column_order varchar(64) DEFAULT 'ASC',
  ic_table varchar(64),
  ic_include_flag varchar(1) DEFAULT 'N',
  PRIMARY KEY (ic_index_key, ic_column_no)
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
