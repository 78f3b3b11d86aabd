-- The repository tables the tests use that the sandbox does not have, each
-- made once, loaded after the sandbox's schema and before each test's own
-- rows. A column the table classes read or write is added here, in the
-- repository's width.

-- Teradata makes a key where an insert gives NULL; so does a table with a
-- trigger on this function: its first argument names the key column, filled
-- from the column's own sequence or from the sequence a second argument
-- names.
CREATE FUNCTION qx_test_key_from_null() RETURNS trigger LANGUAGE plpgsql AS $$
BEGIN
  IF to_jsonb(NEW) ->> TG_ARGV[0] IS NULL THEN
    NEW := jsonb_populate_record(NEW, jsonb_build_object(TG_ARGV[0], nextval(coalesce(TG_ARGV[1],
             pg_get_serial_sequence(TG_TABLE_SCHEMA || '.' || TG_TABLE_NAME, TG_ARGV[0])))));
  END IF;
  RETURN NEW;
END $$;

CREATE TABLE qx_obj_group (
  og_group_key integer PRIMARY KEY,
  og_description varchar(256),
  og_active varchar(1),
  og_purpose varchar(4000),
  og_create_user_key integer,
  og_modify_user_key integer,
  og_create_date timestamp,
  og_modify_date timestamp,
  og_type varchar(64),
  og_user_doc_ind varchar(1),
  og_tech_doc_ind varchar(1)
);

CREATE TABLE qx_obj_pro_map (
  opm_obj_key integer,
  opm_project_key integer NOT NULL,
  opm_job_key integer,
  opm_parameter_name varchar(256)
);

CREATE TABLE qx_obj_project (
  op_project_key integer PRIMARY KEY,
  op_description varchar(256),
  op_active varchar(1),
  op_create_date timestamp
);

CREATE TABLE qx_olap_dim_att (
  oda_obj_key integer,
  oda_att_name varchar(64),
  oda_name_column_key integer,
  oda_order integer,
  oda_att_key integer,
  oda_as_att_name varchar(4000),
  oda_description varchar(4000),
  oda_hie_display_folder varchar(4000),
  oda_hie_enabled_ind varchar(1),
  oda_hie_optimized varchar(24),
  oda_hie_ordered_ind varchar(1),
  oda_hie_visible_ind varchar(1),
  oda_rollup_col_key integer,
  oda_rollup_prop_col_key integer,
  oda_default_member varchar(4000),
  oda_dis_bucket_count integer,
  oda_dis_method varchar(24),
  oda_estimated_count integer,
  oda_grouping varchar(24),
  oda_instance varchar(24),
  oda_aggredatable_ind varchar(1),
  oda_key_column_key integer,
  oda_names_unique_ind varchar(1),
  oda_with_data varchar(24),
  oda_with_data_caption varchar(4000),
  oda_naming_template varchar(4000),
  oda_order_by varchar(24),
  oda_order_by_att_key integer,
  oda_root_member_if varchar(64),
  oda_skip_level_col_key integer,
  oda_type varchar(4000),
  oda_unary_col_key integer,
  oda_usage varchar(24),
  oda_usage_col_key integer,
  oda_attributes varchar(4000),
  oda_gen_spec varchar(4000),
  oda_value_column_key integer
);

CREATE TABLE qx_olap_mgp_mea (
  omm_obj_key integer,
  omm_name varchar(4000),
  omm_source_column varchar(64),
  omm_order integer,
  omm_mgp_key integer,
  omm_mea_key integer,
  omm_description varchar(4000),
  omm_aggregate_function varchar(24),
  omm_data_type varchar(24),
  omm_display_folder varchar(4000),
  omm_display_format varchar(24),
  omm_mea_expression varchar(4000),
  omm_source_binding varchar(24),
  omm_source_table varchar(64),
  omm_source_data_type varchar(24),
  omm_source_data_size integer,
  omm_source_null varchar(24),
  omm_source_collation varchar(4000),
  omm_source_format varchar(4000),
  omm_source_bad_xml varchar(24),
  omm_source_mime_type varchar(4000),
  omm_source_trimming varchar(24),
  omm_visible_ind varchar(1),
  omm_attributes varchar(4000),
  omm_gen_spec varchar(4000),
  omm_doc_1 varchar(4000),
  omm_doc_2 varchar(4000),
  omm_doc_3 varchar(4000),
  omm_doc_4 varchar(4000),
  omm_doc_5 varchar(4000),
  omm_doc_6 varchar(4000),
  omm_doc_7 varchar(4000),
  omm_doc_8 varchar(4000),
  omm_doc_9 varchar(4000),
  omm_doc_10 varchar(4000),
  omm_doc_11 varchar(4000),
  omm_doc_12 varchar(4000),
  omm_doc_13 varchar(4000),
  omm_doc_14 varchar(4000),
  omm_doc_15 varchar(4000),
  omm_doc_16 varchar(4000)
);

CREATE TABLE qx_pro_gro_map (
  pgm_project_key integer,
  pgm_group_key integer
);

-- Measure groups of OLAP cubes and the source columns of OLAP dimension
-- attributes.
CREATE TABLE qx_olap_mgp (
  om_obj_key integer NOT NULL,
  om_source_table varchar(64),
  om_mgp_key integer,
  om_name varchar(4000),
  om_description varchar(4000),
  om_src_key integer,
  om_agg_prefix varchar(4000),
  om_err_config_ind varchar(1),
  om_err_dup varchar(24),
  om_err_act varchar(24),
  om_err_limit integer,
  om_err_limit_act varchar(24),
  om_err_log_file varchar(4000),
  om_err_not_found varchar(24),
  om_err_unknown_null varchar(24),
  om_err_no_null varchar(24),
  om_estimated_rows integer,
  om_ignore_udim_ind varchar(1),
  om_proactive_cache varchar(24),
  om_agg_storage varchar(24),
  om_cache_enabled_ind varchar(1),
  om_rebuild varchar(14),
  om_latency varchar(14),
  om_online_mode varchar(24),
  om_silence varchar(14),
  om_silence_override varchar(14),
  om_processing_mode varchar(24),
  om_processing_priority integer,
  om_process_method varchar(64),
  om_source_filter varchar(4000),
  om_storage_location varchar(4000),
  om_storage_mode varchar(24),
  om_type varchar(24),
  om_order integer,
  om_partition_strategy varchar(64),
  om_partition_by_dim_key integer,
  om_partition_by_hie_key integer,
  om_partition_by_level_key integer,
  om_partition_by_dim_name varchar(4000),
  om_partition_by_hie_name varchar(4000),
  om_partition_by_level_name varchar(4000),
  om_partition_rule varchar(4000),
  om_partition_value_type varchar(64),
  om_partition_initial_value varchar(256),
  om_partition_increment_by varchar(256),
  om_partition_default_ind varchar(1),
  om_partition_max_auto integer,
  om_partition_historic integer,
  om_attributes varchar(4000),
  om_gen_spec varchar(4000),
  om_created_dt timestamp,
  om_modified_dt timestamp,
  om_createddb_dt timestamp,
  om_processed_dt timestamp,
  om_doc_1 varchar(4000),
  om_doc_2 varchar(4000),
  om_doc_3 varchar(4000),
  om_doc_4 varchar(4000),
  om_doc_5 varchar(4000),
  om_doc_6 varchar(4000),
  om_doc_7 varchar(4000),
  om_doc_8 varchar(4000),
  om_doc_9 varchar(4000),
  om_doc_10 varchar(4000),
  om_doc_11 varchar(4000),
  om_doc_12 varchar(4000),
  om_doc_13 varchar(4000),
  om_doc_14 varchar(4000),
  om_doc_15 varchar(4000),
  om_doc_16 varchar(4000)
);

CREATE TABLE qx_olap_dim_att_src (
  odas_obj_key integer NOT NULL,
  odas_src_key integer,
  odas_table varchar(64),
  odas_column varchar(64),
  odas_order integer,
  odas_att_key integer
);

-- Stage table columns, with every column of the whole row.
CREATE TABLE qx_stage_col (
  sc_obj_key integer NOT NULL,
  sc_col_key integer GENERATED BY DEFAULT AS IDENTITY PRIMARY KEY,
  sc_col_name varchar(64),
  sc_display_name varchar(256),
  sc_data_type varchar(256),
  sc_nulls_flag varchar(1),
  sc_numeric_flag varchar(1),
  sc_additive_flag varchar(1),
  sc_attribute_flag varchar(1),
  sc_format varchar(64),
  sc_src_table varchar(64),
  sc_src_column varchar(64),
  sc_src_strategy varchar(4000),
  sc_order integer,
  sc_key_type varchar(1),
  sc_join_flag varchar(1),
  sc_business_key_ind varchar(1),
  sc_attributes varchar(4000),
  sc_transform_type varchar(1),
  sc_transform_model varchar(4000),
  sc_transform_code varchar(4000),
  sc_doc_1 varchar(4000),
  sc_doc_2 varchar(4000),
  sc_doc_3 varchar(4000),
  sc_doc_4 varchar(4000),
  sc_doc_5 varchar(4000),
  sc_doc_6 varchar(4000),
  sc_doc_7 varchar(4000),
  sc_doc_8 varchar(4000),
  sc_doc_9 varchar(4000),
  sc_doc_10 varchar(4000),
  sc_doc_11 varchar(4000),
  sc_doc_12 varchar(4000),
  sc_doc_13 varchar(4000),
  sc_doc_14 varchar(4000),
  sc_doc_15 varchar(4000),
  sc_doc_16 varchar(4000),
  sc_primary_index_ind varchar(1),
  sc_default_value varchar(1024),
  sc_case_flag varchar(1),
  sc_title varchar(64),
  sc_compress_flag varchar(1),
  sc_compress_value varchar(4000),
  sc_comments varchar(256),
  sc_col_type varchar(64),
  sc_update_flag varchar(1),
  sc_display_type varchar(64),
  sc_pre_join_source varchar(64),
  sc_ind_1 varchar(1)
);
