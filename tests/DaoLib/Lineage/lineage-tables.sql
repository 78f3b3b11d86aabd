-- The repository tables the lineage, join and column-relationship tables
-- read and write, beside the sandbox tables, with the columns they use.

CREATE TABLE qx_column_relationship (
  cr_obj_key integer,
  cr_col_key integer,
  cr_rel_type varchar(1),
  cr_order integer,
  cr_rel_col_key integer
);

-- Object tables: key, update procedure, generation specification, sub-type.
CREATE TABLE qx_fact_tab (
  ft_obj_key integer PRIMARY KEY,
  ft_update_key integer,
  ft_gen_spec varchar(4000),
  ft_type_ind varchar(1)
);

CREATE TABLE qx_agg_tab (
  at_obj_key integer PRIMARY KEY,
  at_update_key integer,
  at_gen_spec varchar(4000),
  at_type_ind varchar(1)
);

CREATE TABLE qx_view_tab (
  vt_obj_key integer PRIMARY KEY,
  vt_update_key integer,
  vt_gen_spec varchar(4000),
  vt_type_ind varchar(1)
);

CREATE TABLE qx_ods_tab (
  ot_obj_key integer PRIMARY KEY,
  ot_update_key integer,
  ot_gen_spec varchar(4000),
  ot_type_ind varchar(1)
);

CREATE TABLE qx_normal_tab (
  nt_obj_key integer PRIMARY KEY,
  nt_update_key integer,
  nt_gen_spec varchar(4000),
  nt_type_ind varchar(1)
);

CREATE TABLE qx_export_tab (
  et_obj_key integer PRIMARY KEY,
  et_update_key integer,
  et_gen_spec varchar(4000),
  et_type_ind varchar(1)
);

-- Column tables: the columns with their source table and column.
CREATE TABLE qx_stage_col (
  sc_obj_key integer NOT NULL,
  sc_col_key integer,
  sc_col_name varchar(64),
  sc_display_name varchar(256),
  sc_data_type varchar(256),
  sc_src_table varchar(64),
  sc_src_column varchar(64),
  sc_join_flag varchar(1),
  sc_key_type varchar(1),
  sc_order integer
);

CREATE TABLE qx_dim_col (
  dc_obj_key integer NOT NULL,
  dc_col_key integer,
  dc_col_name varchar(64),
  dc_display_name varchar(256),
  dc_data_type varchar(256),
  dc_src_table varchar(64),
  dc_src_column varchar(64),
  dc_join_flag varchar(1),
  dc_order integer
);

CREATE TABLE qx_fact_col (
  fc_obj_key integer NOT NULL,
  fc_col_key integer,
  fc_col_name varchar(64),
  fc_display_name varchar(256),
  fc_data_type varchar(256),
  fc_src_table varchar(64),
  fc_src_column varchar(64),
  fc_join_flag varchar(1),
  fc_order integer
);

CREATE TABLE qx_agg_col (
  ac_obj_key integer NOT NULL,
  ac_col_key integer,
  ac_col_name varchar(64),
  ac_display_name varchar(256),
  ac_data_type varchar(256),
  ac_src_table varchar(64),
  ac_src_column varchar(64),
  ac_join_flag varchar(1),
  ac_order integer
);

CREATE TABLE qx_view_col (
  vc_obj_key integer NOT NULL,
  vc_col_key integer,
  vc_col_name varchar(64),
  vc_display_name varchar(256),
  vc_data_type varchar(256),
  vc_src_table varchar(64),
  vc_src_column varchar(64),
  vc_join_flag varchar(1),
  vc_order integer
);

CREATE TABLE qx_ods_col (
  oc_obj_key integer NOT NULL,
  oc_col_key integer,
  oc_col_name varchar(64),
  oc_display_name varchar(256),
  oc_data_type varchar(256),
  oc_src_table varchar(64),
  oc_src_column varchar(64),
  oc_join_flag varchar(1),
  oc_order integer
);

CREATE TABLE qx_normal_col (
  nc_obj_key integer NOT NULL,
  nc_col_key integer,
  nc_col_name varchar(64),
  nc_display_name varchar(256),
  nc_data_type varchar(256),
  nc_src_table varchar(64),
  nc_src_column varchar(64),
  nc_join_flag varchar(1),
  nc_key_type varchar(1),
  nc_artificial_key_ind varchar(1),
  nc_order integer
);

CREATE TABLE qx_retro_col (
  rc_obj_key integer NOT NULL,
  rc_col_key integer,
  rc_col_name varchar(64),
  rc_display_name varchar(256),
  rc_data_type varchar(256),
  rc_src_table varchar(64),
  rc_src_column varchar(64),
  rc_join_flag varchar(1),
  rc_order integer
);

CREATE TABLE qx_export_col (
  ec_obj_key integer NOT NULL,
  ec_col_key integer,
  ec_col_name varchar(64),
  ec_display_name varchar(256),
  ec_data_type varchar(256),
  ec_src_table varchar(64),
  ec_src_column varchar(64),
  ec_join_flag varchar(1),
  ec_order integer
);

CREATE TABLE qx_load_col (
  lc_obj_key integer NOT NULL,
  lc_col_key integer,
  lc_col_name varchar(64),
  lc_data_type varchar(256),
  lc_src_table varchar(4000),
  lc_src_column varchar(64),
  lc_order integer
);

CREATE TABLE qx_cube_tab (
  ct_obj_key integer PRIMARY KEY,
  ct_fact_table varchar(64)
);

CREATE TABLE qx_olap_mgp (
  om_obj_key integer PRIMARY KEY,
  om_source_table varchar(64)
);

CREATE TABLE qx_olap_dim (
  od_obj_key integer PRIMARY KEY,
  od_source_table varchar(64)
);

CREATE TABLE qx_olap_dim_att_src (
  odas_obj_key integer NOT NULL,
  odas_src_key integer,
  odas_table varchar(64),
  odas_column varchar(64)
);

CREATE TABLE qx_source_mapping_tab (
  smt_source_mapping_key integer PRIMARY KEY,
  smt_parent_obj_key integer NOT NULL,
  smt_table_name varchar(64),
  smt_short_name varchar(22),
  smt_build_key integer,
  smt_update_key integer
);

CREATE TABLE qx_tem_header (
  th_obj_key integer PRIMARY KEY,
  th_name varchar(64),
  th_user_key integer
);

CREATE TABLE qx_pro_header (
  ph_obj_key integer PRIMARY KEY,
  ph_name varchar(64),
  ph_created timestamp,
  ph_updated timestamp
);

-- Join indexes: every column the join tables read.
CREATE TABLE qx_join_col (
  jc_obj_key integer,
  jc_col_key integer,
  jc_col_name varchar(64),
  jc_display_name varchar(256),
  jc_data_type varchar(256),
  jc_nulls_flag varchar(1),
  jc_numeric_flag varchar(1),
  jc_additive_flag varchar(1),
  jc_attribute_flag varchar(1),
  jc_join_flag varchar(1),
  jc_eul_flag varchar(1),
  jc_format varchar(64),
  jc_src_table varchar(64),
  jc_src_column varchar(64),
  jc_src_strategy varchar(4000),
  jc_order integer,
  jc_col_type varchar(64),
  jc_key_type varchar(1),
  jc_default_value varchar(1024),
  jc_business_key_ind varchar(1),
  jc_artificial_key_ind varchar(1),
  jc_attributes varchar(4000),
  jc_transform_type varchar(1),
  jc_transform_model varchar(4000),
  jc_transform_code varchar(4000),
  jc_doc_1 varchar(4000),
  jc_doc_2 varchar(4000),
  jc_doc_3 varchar(4000),
  jc_doc_4 varchar(4000),
  jc_doc_5 varchar(4000),
  jc_doc_6 varchar(4000),
  jc_doc_7 varchar(4000),
  jc_doc_8 varchar(4000),
  jc_doc_9 varchar(4000),
  jc_doc_10 varchar(4000),
  jc_doc_11 varchar(4000),
  jc_doc_12 varchar(4000),
  jc_doc_13 varchar(4000),
  jc_doc_14 varchar(4000),
  jc_doc_15 varchar(4000),
  jc_doc_16 varchar(4000),
  jc_sum_flag varchar(1),
  jc_count_flag varchar(1),
  jc_group_flag varchar(1),
  jc_order_by integer,
  jc_primary_index_ind varchar(1),
  jc_case_flag varchar(1),
  jc_title varchar(64),
  jc_compress_flag varchar(1),
  jc_compress_value varchar(4000),
  jc_comments varchar(256),
  jc_update_flag varchar(1),
  jc_display_type varchar(64),
  jc_pre_join_source varchar(64),
  jc_ind_1 varchar(1)
);

CREATE TABLE qx_join_tab (
  jt_obj_key integer,
  jt_table_name varchar(64),
  jt_display_name varchar(256),
  jt_short_name varchar(22),
  jt_mnemonic varchar(4),
  jt_schema varchar(64),
  jt_description varchar(4000),
  jt_active varchar(1),
  jt_created timestamp,
  jt_updated timestamp,
  jt_tablespace varchar(64),
  jt_initial_kb integer,
  jt_next_kb integer,
  jt_min_extents integer,
  jt_max_extents integer,
  jt_pct_increase integer,
  jt_build_key integer,
  jt_update_key integer,
  jt_author varchar(64),
  jt_type_ind varchar(1),
  jt_dbcreated_dt timestamp,
  jt_dbmodified_dt timestamp,
  jt_post_fix varchar(4000),
  jt_gen_spec varchar(4000),
  jt_doc_1 varchar(4000),
  jt_doc_2 varchar(4000),
  jt_doc_3 varchar(4000),
  jt_doc_4 varchar(4000),
  jt_doc_5 varchar(4000),
  jt_doc_6 varchar(4000),
  jt_doc_7 varchar(4000),
  jt_doc_8 varchar(4000),
  jt_attributes varchar(4000),
  jt_pct_free integer,
  jt_buffer_pool_ind varchar(1),
  jt_doc_9 varchar(4000),
  jt_doc_10 varchar(4000),
  jt_doc_11 varchar(4000),
  jt_doc_12 varchar(4000),
  jt_doc_13 varchar(4000),
  jt_doc_14 varchar(4000),
  jt_doc_15 varchar(4000),
  jt_doc_16 varchar(4000),
  jt_where varchar(4000),
  jt_primary_index_unique varchar(1),
  jt_comments varchar(256),
  jt_indexspace varchar(64)
);
