-- Object detail tables the repository access object reads: fact and
-- dimension tables with their columns (placeholder tables qx_ZAAA_tab and
-- qx_ZBBB_col of object types 5 and 6), index headers and source mappings.
-- Only the columns the scheduler reads are here.

CREATE TABLE qx_fact_tab (
  ft_obj_key integer PRIMARY KEY,
  ft_short_name varchar(64),
  ft_display_name varchar(64),
  ft_description varchar(256),
  ft_schema varchar(1024),
  ft_tablespace varchar(64),
  ft_build_key integer,
  ft_update_key integer,
  ft_get_key integer,
  ft_type_ind varchar(1),
  ft_artificial_seq varchar(4000),
  ft_doc_1 varchar(4000),
  ft_doc_2 varchar(4000),
  ft_doc_3 varchar(4000),
  ft_doc_4 varchar(4000),
  ft_doc_5 varchar(4000),
  ft_doc_6 varchar(4000),
  ft_doc_7 varchar(4000),
  ft_doc_8 varchar(4000),
  ft_doc_9 varchar(4000),
  ft_doc_10 varchar(4000),
  ft_doc_11 varchar(4000),
  ft_doc_12 varchar(4000),
  ft_doc_13 varchar(4000),
  ft_doc_14 varchar(4000),
  ft_doc_15 varchar(4000),
  ft_doc_16 varchar(4000)
);

CREATE TABLE qx_fact_col (
  fc_obj_key integer NOT NULL,
  fc_col_key serial PRIMARY KEY,
  fc_col_name varchar(64),
  fc_data_type varchar(256),
  fc_artificial_key_ind varchar(1)
);

CREATE TABLE qx_dim_tab (
  dt_obj_key integer PRIMARY KEY,
  dt_short_name varchar(64),
  dt_display_name varchar(64),
  dt_description varchar(256),
  dt_schema varchar(1024),
  dt_tablespace varchar(64),
  dt_build_key integer,
  dt_update_key integer,
  dt_get_key integer,
  dt_type_ind varchar(1),
  dt_artificial_seq varchar(4000),
  dt_doc_1 varchar(4000),
  dt_doc_2 varchar(4000),
  dt_doc_3 varchar(4000),
  dt_doc_4 varchar(4000),
  dt_doc_5 varchar(4000),
  dt_doc_6 varchar(4000),
  dt_doc_7 varchar(4000),
  dt_doc_8 varchar(4000),
  dt_doc_9 varchar(4000),
  dt_doc_10 varchar(4000),
  dt_doc_11 varchar(4000),
  dt_doc_12 varchar(4000),
  dt_doc_13 varchar(4000),
  dt_doc_14 varchar(4000),
  dt_doc_15 varchar(4000),
  dt_doc_16 varchar(4000)
);

CREATE TABLE qx_dim_col (
  dc_obj_key integer NOT NULL,
  dc_col_key serial PRIMARY KEY,
  dc_col_name varchar(64),
  dc_data_type varchar(256),
  dc_artificial_key_ind varchar(1)
);

CREATE TABLE qx_index_header (
  ih_index_key integer PRIMARY KEY,
  ih_obj_key integer
);

CREATE TABLE qx_source_mapping_tab (
  smt_source_mapping_key integer PRIMARY KEY,
  smt_parent_obj_key integer,
  smt_table_name varchar(64),
  smt_short_name varchar(64),
  smt_description varchar(256),
  smt_build_key integer,
  smt_update_key integer
);
