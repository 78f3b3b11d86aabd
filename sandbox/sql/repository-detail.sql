SET client_min_messages = warning;

-- Repository detail the scheduler reads to build and maintain target tables:
-- per-object attribute rows, table joins, source-mapping attributes and
-- columns, the tables of the other table types, cubes and OLAP objects,
-- and the actions after a load. Loaded after objects.sql; every statement
-- leaves what exists alone, so a sandbox of an earlier version gets the
-- tables it lacks by loading it again.

-- Per-object option texts; object 0 holds repository-wide rows.
CREATE TABLE IF NOT EXISTS qx_table_attributes (
  ta_obj_key integer NOT NULL,
  ta_type varchar(1) NOT NULL
);
-- Each DO block of these files adds a table's numbered columns in one
-- ALTER TABLE, which costs far less than one a column.
DO $$
BEGIN
  EXECUTE 'ALTER TABLE qx_table_attributes '
    || (SELECT string_agg(format('ADD COLUMN IF NOT EXISTS ta_ind_%1$s varchar(1), '
                                 'ADD COLUMN IF NOT EXISTS ta_val_%1$s integer, '
                                 'ADD COLUMN IF NOT EXISTS ta_text_%1$s varchar(4000)', n), ', ')
          FROM generate_series(1, 12) n);
END
$$;

CREATE TABLE IF NOT EXISTS qx_source_mapping_att (
  sma_source_mapping_key integer PRIMARY KEY,
  sma_update_template_key integer,
  sma_custom_template_key integer,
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
  sma_autoadd_proc varchar(4000)
);

CREATE TABLE IF NOT EXISTS qx_source_mapping_xat (
  smx_source_mapping_key integer PRIMARY KEY,
  smx_custom_gen_spec varchar(4000),
  smx_custom_gen_spec_extend_1 varchar(4000),
  smx_custom_gen_spec_extend_2 varchar(4000),
  smx_custom_where varchar(4000),
  smx_custom_where_extend_1 varchar(4000),
  smx_custom_where_extend_2 varchar(4000)
);

-- Where a source mapping's columns come from, by the parent table's column.
CREATE TABLE IF NOT EXISTS qx_source_mapping_col (
  smc_source_mapping_key integer NOT NULL,
  smc_src_table varchar(1024),
  smc_src_column varchar(1024),
  smc_transform_code varchar(4000),
  smc_parent_col_key integer,
  smc_obj_key integer,
  smc_col_name varchar(64),
  smc_data_type varchar(256),
  smc_order integer,
  smc_transform_type varchar(1),
  smc_transform_model varchar(4000),
  smc_join_flag varchar(1),
  smc_src_strategy varchar(4000),
  smc_pre_join_source varchar(64),
  smc_attributes varchar(4000)
);

-- Joins between tables; a join of several column pairs is a group of rows
-- numbered 1 to tj_max_part in tj_part.
CREATE TABLE IF NOT EXISTS qx_table_joins (
  tj_join_key integer PRIMARY KEY,
  tj_part integer NOT NULL,
  tj_max_part integer NOT NULL,
  tj_join_type integer,
  tj_priority integer,
  tj_parent_obj_type integer, tj_parent_obj_key integer,
  tj_child_obj_type integer, tj_child_obj_key integer,
  tj_parent_table varchar(64), tj_child_table varchar(64),
  tj_parent_col_key integer, tj_child_col_key integer,
  tj_parent_column varchar(64), tj_child_column varchar(64),
  tj_options varchar(64)
);

-- Stage tables with every column of the whole row; the tables of the other
-- table types with what a procedure's callers and lineage are looked up by.
CREATE TABLE IF NOT EXISTS qx_stage_tab (
  st_obj_key integer PRIMARY KEY,
  st_table_name varchar(64),
  st_short_name varchar(22),
  st_schema varchar(64),
  st_description varchar(4000),
  st_active varchar(1),
  st_type_ind varchar(1),
  st_created timestamp,
  st_updated timestamp,
  st_tablespace varchar(64),
  st_initial_kb integer,
  st_next_kb integer,
  st_min_extents integer,
  st_max_extents integer,
  st_pct_increase integer,
  st_build_key integer,
  st_update_key integer,
  st_author varchar(64),
  st_dbcreated_dt timestamp,
  st_dbmodified_dt timestamp,
  st_post_fix varchar(4000),
  st_gen_spec varchar(4000),
  st_where varchar(4000),
  st_attributes varchar(4000),
  st_pct_free integer,
  st_buffer_pool_ind varchar(1),
  st_primary_index_unique varchar(1),
  st_comments varchar(256),
  st_multiset_ind varchar(1),
  st_fallback_ind varchar(1),
  st_data_block_size varchar(24),
  st_tablespace2 varchar(64),
  st_indexspace varchar(64)
);
DO $$
DECLARE
  kind text[];
BEGIN
  FOREACH kind SLICE 1 IN ARRAY ARRAY[['agg', 'at'], ['ods', 'ot'], ['normal', 'nt']] LOOP
    EXECUTE format('CREATE TABLE IF NOT EXISTS qx_%1$s_tab (%2$s_obj_key integer PRIMARY KEY, %2$s_build_key integer, '
                   '%2$s_update_key integer, %2$s_gen_spec varchar(4000), %2$s_type_ind varchar(1))',
                   kind[1], kind[2]);
  END LOOP;
END
$$;

-- Retro tables: the detail an object lookup reads, and the source
-- connection that names the loader's work folder.
CREATE TABLE IF NOT EXISTS qx_retro_tab (
  rt_obj_key integer PRIMARY KEY,
  rt_table_name varchar(64),
  rt_source_connect_key integer,
  rt_source_schema varchar(64),
  rt_update_key integer,
  rt_build_key integer,
  rt_short_name varchar(64),
  rt_display_name varchar(64),
  rt_description varchar(256),
  rt_schema varchar(1024),
  rt_tablespace varchar(64),
  rt_tablespace2 varchar(64),
  rt_type_ind varchar(1)
);

-- The actions after a native load.
CREATE TABLE IF NOT EXISTS qx_load_act (
  la_obj_key integer NOT NULL,
  la_act_number integer NOT NULL,
  la_type varchar(1),
  la_program varchar(64),
  la_param1 varchar(4000),
  la_param2 varchar(4000),
  la_connect_key integer,
  PRIMARY KEY (la_obj_key, la_act_number)
);

-- Cubes, OLAP cubes and OLAP dimensions with their connections. A
-- dimension's source table is a long text, which statements cast before
-- comparing.
CREATE TABLE IF NOT EXISTS qx_cube_tab (
  ct_obj_key integer PRIMARY KEY,
  ct_fact_table varchar(4000),
  ct_connect_key integer,
  ct_db_key integer,
  ct_src_key integer,
  ct_cube_name varchar(64),
  ct_as_cube_name varchar(4000),
  ct_description varchar(4000),
  ct_source_table varchar(4000),
  ct_default_measure varchar(4000),
  ct_size integer,
  ct_agg_prefix varchar(4000),
  ct_visible_ind varchar(1),
  ct_source_filter varchar(4000),
  ct_processing_ind varchar(1),
  ct_stop_on_err_ind varchar(1),
  ct_key_error_limit integer,
  ct_key_error_log varchar(4000),
  ct_processed timestamp,
  ct_created timestamp,
  ct_updated timestamp,
  ct_status varchar(1),
  ct_measure_count integer,
  ct_dim_count integer,
  ct_parallel integer,
  ct_drill_through_ind varchar(1),
  ct_drill_filter varchar(4000),
  ct_process_method varchar(64),
  ct_process_dim_ind varchar(1),
  ct_partition_strategy varchar(64),
  ct_partition_by_dim_key integer,
  ct_partition_by_hie_key integer,
  ct_partition_by_level_number integer,
  ct_partition_by_dim_name varchar(4000),
  ct_partition_by_hie_name varchar(4000),
  ct_partition_by_level_name varchar(4000),
  ct_partition_rule varchar(4000),
  ct_partition_value_type varchar(64),
  ct_partition_initial_value varchar(256),
  ct_partition_increment_by varchar(256),
  ct_partition_default_ind varchar(1),
  ct_partition_max_auto integer,
  ct_partition_historic integer,
  ct_attributes varchar(4000),
  ct_gen_spec varchar(4000)
);
CREATE TABLE IF NOT EXISTS qx_olap_cube (
  oc_obj_key integer PRIMARY KEY,
  oc_modified_dt timestamp,
  oc_connect_key integer
);
CREATE TABLE IF NOT EXISTS qx_olap_dim (
  od_obj_key integer PRIMARY KEY,
  od_dim_name varchar(64),
  od_source_table text,
  od_connect_key integer
);
