-- Object detail tables: fact and dimension tables with their columns
-- (placeholder tables qx_ZAAA_tab and qx_ZBBB_col of object types 5 and 6),
-- index headers and source mappings, with every column that object lookups,
-- target-table builds and the table classes read or write.

-- Fact and dimension tables have the same columns under their prefixes;
-- so do their columns and the columns of load tables and views, as every
-- column read takes them.
CREATE TABLE qx_fact_tab (ft_obj_key integer PRIMARY KEY);
CREATE TABLE qx_dim_tab (dt_obj_key integer PRIMARY KEY);
CREATE TABLE qx_fact_col (fc_obj_key integer NOT NULL, fc_col_key serial PRIMARY KEY);
CREATE TABLE qx_dim_col (dc_obj_key integer NOT NULL, dc_col_key serial PRIMARY KEY);
CREATE TABLE qx_load_col (lc_obj_key integer NOT NULL, lc_col_key serial PRIMARY KEY);
CREATE TABLE qx_view_col (vc_obj_key integer NOT NULL, vc_col_key serial PRIMARY KEY);
DO $$
DECLARE
  table_cols text[] := ARRAY[
    'table_name varchar(64)', 'short_name varchar(64)', 'display_name varchar(256)',
    'description varchar(4000)', 'schema varchar(1024)', 'active varchar(1)', 'author varchar(64)',
    'comments varchar(256)', 'tablespace varchar(64)', 'indexspace varchar(64)', 'build_key integer',
    'update_key integer', 'get_key integer', 'script_key integer', 'procedure_key integer',
    'type_ind varchar(1)', 'artificial_seq varchar(4000)', 'gen_spec varchar(4000)', 'where varchar(4000)',
    'view_where varchar(4000)', 'initial_kb integer', 'next_kb integer', 'min_extents integer',
    'max_extents integer', 'pct_increase integer', 'pct_free integer', 'post_fix varchar(4000)',
    'multiset_ind varchar(1)', 'fallback_ind varchar(1)', 'data_block_size varchar(24)',
    'attributes varchar(4000)', 'primary_index_unique varchar(1)', 'buffer_pool_ind varchar(1)',
    'part_function varchar(4000)', 'part_scheme varchar(4000)', 'dbcreated_dt timestamp',
    'dbmodified_dt timestamp'];
  column_cols text[] := ARRAY[
    'col_name varchar(64)', 'display_name varchar(256)', 'data_type varchar(256)', 'nulls_flag varchar(1)',
    'numeric_flag varchar(1)', 'additive_flag varchar(1)', 'attribute_flag varchar(1)', 'format varchar(64)',
    'src_table varchar(4000)', 'src_column varchar(4000)', 'src_strategy varchar(4000)', 'order integer',
    'attributes varchar(4000)', 'transform_type varchar(1)', 'transform_model varchar(4000)',
    'transform_code varchar(4000)', 'primary_index_ind varchar(1)', 'default_value varchar(1024)',
    'case_flag varchar(1)', 'title varchar(64)', 'compress_flag varchar(1)', 'compress_value varchar(4000)',
    'comments varchar(256)', 'update_flag varchar(1)', 'display_type varchar(64)', 'join_flag varchar(1)',
    'key_type varchar(1)', 'pre_join_source varchar(64)', 'zero_key_value varchar(4000)',
    'eul_flag varchar(1)', 'artificial_key_ind varchar(1)', 'ind_1 varchar(1)'];
  kind record;
BEGIN
  -- One ALTER TABLE a table, all columns and sixteen documents at once.
  FOR kind IN SELECT * FROM (VALUES ('qx_fact_tab', 'ft', table_cols), ('qx_dim_tab', 'dt', table_cols),
                                    ('qx_fact_col', 'fc', column_cols), ('qx_dim_col', 'dc', column_cols),
                                    ('qx_load_col', 'lc', column_cols), ('qx_view_col', 'vc', column_cols))
                         AS k(name, prefix, cols) LOOP
    EXECUTE format('ALTER TABLE %I ', kind.name) || (
      SELECT string_agg(format('ADD COLUMN %s_%s', kind.prefix, col), ', ')
        FROM unnest(kind.cols || ARRAY(SELECT 'doc_' || n || ' varchar(4000)' FROM generate_series(1, 16) n)) col);
  END LOOP;
END
$$;

-- Index definitions with every column creating, dropping, rebuilding and
-- versioning an index reads.
CREATE TABLE qx_index_header (
  ih_obj_key integer NOT NULL,
  ih_index_key serial PRIMARY KEY,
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
  ih_rebuild_freq varchar(64),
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

-- The columns of an index; the defaults are what an insert that leaves
-- them out stores.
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

CREATE TABLE qx_source_mapping_tab (
  smt_source_mapping_key integer GENERATED BY DEFAULT AS IDENTITY PRIMARY KEY,
  smt_parent_obj_key integer,
  smt_table_name varchar(64),
  smt_short_name varchar(64),
  smt_description varchar(4000),
  smt_build_key integer,
  smt_update_key integer,
  smt_gen_spec varchar(4000),
  smt_where varchar(12000),
  smt_attributes varchar(4000),
  smt_obj_key integer
);
DO $$
BEGIN
  EXECUTE 'ALTER TABLE qx_source_mapping_tab '
    || (SELECT string_agg(format('ADD COLUMN smt_doc_%s varchar(4000)', n), ', ') FROM generate_series(1, 16) n);
END
$$;
