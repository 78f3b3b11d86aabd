-- The version tables of source mappings, widths as the classes read them.
-- A mapping key inserted as NULL is filled from its identity, as a Teradata
-- identity column does.

CREATE TRIGGER qx_source_mapping_tab_key BEFORE INSERT ON qx_source_mapping_tab
  FOR EACH ROW EXECUTE FUNCTION qx_test_key_from_null('smt_source_mapping_key');

CREATE TABLE qx_source_mapping_tab_v (
  smt_version_no integer NOT NULL,
  smt_source_mapping_key integer NOT NULL,
  smt_parent_obj_key integer,
  smt_table_name varchar(64),
  smt_short_name varchar(22),
  smt_description varchar(4000),
  smt_build_key integer,
  smt_update_key integer,
  smt_gen_spec varchar(4000),
  smt_where varchar(12000),
  smt_attributes varchar(4000),
  smt_doc_1 varchar(4000),
  smt_doc_2 varchar(4000),
  smt_doc_3 varchar(4000),
  smt_doc_4 varchar(4000),
  smt_doc_5 varchar(4000),
  smt_doc_6 varchar(4000),
  smt_doc_7 varchar(4000),
  smt_doc_8 varchar(4000),
  smt_doc_9 varchar(4000),
  smt_doc_10 varchar(4000),
  smt_doc_11 varchar(4000),
  smt_doc_12 varchar(4000),
  smt_doc_13 varchar(4000),
  smt_doc_14 varchar(4000),
  smt_doc_15 varchar(4000),
  smt_doc_16 varchar(4000)
);

CREATE TABLE qx_source_mapping_col_v (
  smc_version_no integer NOT NULL,
  smc_source_mapping_key integer NOT NULL,
  smc_parent_col_key integer,
  smc_src_table varchar(64),
  smc_src_column varchar(64),
  smc_transform_type varchar(1),
  smc_transform_model varchar(4000),
  smc_transform_code varchar(4000),
  smc_join_flag varchar(1),
  smc_src_strategy varchar(4000),
  smc_pre_join_source varchar(64),
  smc_attributes varchar(4000),
  smc_doc_1 varchar(4000),
  smc_doc_2 varchar(4000),
  smc_doc_3 varchar(4000),
  smc_doc_4 varchar(4000),
  smc_doc_5 varchar(4000),
  smc_doc_6 varchar(4000),
  smc_doc_7 varchar(4000),
  smc_doc_8 varchar(4000),
  smc_doc_9 varchar(4000),
  smc_doc_10 varchar(4000),
  smc_doc_11 varchar(4000),
  smc_doc_12 varchar(4000),
  smc_doc_13 varchar(4000),
  smc_doc_14 varchar(4000),
  smc_doc_15 varchar(4000),
  smc_doc_16 varchar(4000)
);

CREATE TABLE qx_source_mapping_att_v (
  sma_version_no integer NOT NULL,
  sma_source_mapping_key integer NOT NULL,
  sma_gen_spec_extend_1 varchar(4000),
  sma_gen_spec_extend_2 varchar(4000),
  sma_where_extend_1 varchar(4000),
  sma_where_extend_2 varchar(4000),
  sma_build_parameter varchar(4000),
  sma_autoadd_1 varchar(4000),
  sma_autoadd_2 varchar(4000),
  sma_autoadd_3 varchar(4000),
  sma_autoadd_4 varchar(4000),
  sma_autoadd_5 varchar(4000),
  sma_autoadd_proc varchar(4000),
  sma_update_template_key integer,
  sma_custom_template_key integer
);

CREATE TABLE qx_source_mapping_xat_v (
  smx_version_no integer NOT NULL,
  smx_source_mapping_key integer NOT NULL,
  smx_custom_gen_spec varchar(4000),
  smx_custom_gen_spec_extend_1 varchar(4000),
  smx_custom_gen_spec_extend_2 varchar(4000),
  smx_custom_where varchar(4000),
  smx_custom_where_extend_1 varchar(4000),
  smx_custom_where_extend_2 varchar(4000)
);
