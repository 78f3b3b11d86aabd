SET client_min_messages = warning;

-- Repository detail the scheduler reads to build and maintain target tables:
-- the storage and column definitions of fact and dimension tables, their
-- indexes, per-object attribute rows, table joins and source-mapping
-- attributes. Tables another file already made are extended with the
-- columns read here (ADD COLUMN IF NOT EXISTS), so this file runs last.

CREATE TABLE IF NOT EXISTS qx_fact_tab (ft_obj_key integer PRIMARY KEY);
CREATE TABLE IF NOT EXISTS qx_dim_tab (dt_obj_key integer PRIMARY KEY);
CREATE TABLE IF NOT EXISTS qx_fact_col (fc_obj_key integer NOT NULL, fc_col_key serial PRIMARY KEY);
CREATE TABLE IF NOT EXISTS qx_dim_col (dc_obj_key integer NOT NULL, dc_col_key serial PRIMARY KEY);

-- The same columns for both kinds of table, under each one's prefix.
DO $$
DECLARE
  kind record;
  col text;
BEGIN
  FOR kind IN SELECT * FROM (VALUES ('qx_fact_tab', 'ft'), ('qx_dim_tab', 'dt')) AS k(name, prefix) LOOP
    FOREACH col IN ARRAY ARRAY[
      'initial_kb integer', 'next_kb integer', 'min_extents integer', 'max_extents integer',
      'pct_increase integer', 'pct_free integer', 'post_fix varchar(4000)', 'multiset_ind varchar(1)',
      'fallback_ind varchar(1)', 'data_block_size varchar(24)', 'attributes varchar(4000)',
      'indexspace varchar(64)', 'type_ind varchar(1)', 'primary_index_unique varchar(1)',
      'buffer_pool_ind varchar(1)', 'part_function varchar(4000)', 'part_scheme varchar(4000)',
      'dbcreated_dt timestamp', 'dbmodified_dt timestamp'] LOOP
      EXECUTE format('ALTER TABLE %I ADD COLUMN IF NOT EXISTS %s_%s', kind.name, kind.prefix, col);
    END LOOP;
  END LOOP;
  FOR kind IN SELECT * FROM (VALUES ('qx_fact_col', 'fc'), ('qx_dim_col', 'dc')) AS k(name, prefix) LOOP
    FOREACH col IN ARRAY ARRAY[
      'col_name varchar(64)', 'data_type varchar(256)', 'nulls_flag varchar(1)', 'format varchar(64)',
      'display_name varchar(256)', 'case_flag varchar(1)', 'compress_flag varchar(1)',
      'compress_value varchar(4000)', 'default_value varchar(1024)', 'numeric_flag varchar(1)',
      'src_table varchar(1024)', 'src_column varchar(1024)', 'src_strategy varchar(4000)',
      'transform_type varchar(1)', 'transform_code varchar(4000)', 'attributes varchar(4000)',
      'join_flag varchar(1)', 'key_type varchar(1)', 'pre_join_source varchar(64)',
      'additive_flag varchar(1)', 'zero_key_value varchar(4000)', 'eul_flag varchar(1)',
      'artificial_key_ind varchar(1)', 'order integer', 'ind_1 varchar(1)',
      'primary_index_ind varchar(1)'] LOOP
      EXECUTE format('ALTER TABLE %I ADD COLUMN IF NOT EXISTS %s_%s', kind.name, kind.prefix, col);
    END LOOP;
    FOR n IN 1..16 LOOP
      EXECUTE format('ALTER TABLE %I ADD COLUMN IF NOT EXISTS %s_doc_%s varchar(4000)', kind.name, kind.prefix, n);
    END LOOP;
  END LOOP;
END
$$;

CREATE TABLE IF NOT EXISTS qx_index_header (ih_index_key serial PRIMARY KEY);
ALTER TABLE qx_index_header
  ADD COLUMN IF NOT EXISTS ih_obj_key integer,
  ADD COLUMN IF NOT EXISTS ih_index_name varchar(64),
  ADD COLUMN IF NOT EXISTS ih_index_type varchar(1),
  ADD COLUMN IF NOT EXISTS ih_unique varchar(1),
  ADD COLUMN IF NOT EXISTS ih_active varchar(1),
  ADD COLUMN IF NOT EXISTS ih_clustered_ind varchar(1),
  ADD COLUMN IF NOT EXISTS ih_index_options varchar(4000),
  ADD COLUMN IF NOT EXISTS ih_pre_drop_flag varchar(1),
  ADD COLUMN IF NOT EXISTS ih_rebuild_freq varchar(64),
  ADD COLUMN IF NOT EXISTS ih_rebuilt timestamp;

CREATE TABLE IF NOT EXISTS qx_index_col (
  ic_index_key integer NOT NULL,
  ic_column_no integer NOT NULL,
  ic_column varchar(64)
);

-- Per-object option texts; object 0 holds repository-wide rows.
CREATE TABLE IF NOT EXISTS qx_table_attributes (
  ta_obj_key integer NOT NULL,
  ta_type varchar(1) NOT NULL,
  ta_val_1 integer,
  ta_ind_1 varchar(1),
  ta_text_1 varchar(4000), ta_text_2 varchar(4000), ta_text_3 varchar(4000), ta_text_4 varchar(4000),
  ta_text_5 varchar(4000), ta_text_6 varchar(4000), ta_text_7 varchar(4000), ta_text_8 varchar(4000),
  ta_text_9 varchar(4000), ta_text_10 varchar(4000), ta_text_11 varchar(4000), ta_text_12 varchar(4000)
);

CREATE TABLE IF NOT EXISTS qx_source_mapping_att (
  sma_source_mapping_key integer PRIMARY KEY,
  sma_build_parameter varchar(4000),
  sma_where_extend_1 varchar(4000), sma_where_extend_2 varchar(4000),
  sma_gen_spec_extend_1 varchar(4000), sma_gen_spec_extend_2 varchar(4000),
  sma_autoadd_1 varchar(4000), sma_autoadd_2 varchar(4000), sma_autoadd_3 varchar(4000),
  sma_autoadd_4 varchar(4000), sma_autoadd_5 varchar(4000), sma_autoadd_proc varchar(4000)
);

CREATE TABLE IF NOT EXISTS qx_source_mapping_xat (
  smx_source_mapping_key integer PRIMARY KEY,
  smx_custom_gen_spec_extend_1 varchar(4000), smx_custom_gen_spec_extend_2 varchar(4000),
  smx_custom_where_extend_1 varchar(4000), smx_custom_where_extend_2 varchar(4000)
);

-- Where a source mapping's columns come from, by the parent table's column.
CREATE TABLE IF NOT EXISTS qx_source_mapping_col (
  smc_source_mapping_key integer NOT NULL,
  smc_parent_col_key integer NOT NULL,
  smc_src_table varchar(1024), smc_src_column varchar(1024), smc_src_strategy varchar(4000),
  smc_transform_type varchar(1), smc_transform_code varchar(4000), smc_attributes varchar(4000),
  smc_join_flag varchar(1), smc_pre_join_source varchar(64)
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
  tj_parent_column varchar(64), tj_child_column varchar(64)
);

CREATE TABLE IF NOT EXISTS qx_cube_tab (ct_obj_key integer PRIMARY KEY, ct_updated timestamp);
CREATE TABLE IF NOT EXISTS qx_olap_cube (oc_obj_key integer PRIMARY KEY, oc_modified_dt timestamp);
