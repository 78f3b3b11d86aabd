-- What the target DDL operations read in the repository, and definitions of
-- tables and views that live in the sandbox's target database (loaded after
-- target.sql, whose connection 3 and target it copies).
SET client_min_messages = warning;

-- New index headers take their key from a sequence of their own.
CREATE SEQUENCE IF NOT EXISTS qx_sandbox_index_key START 1000;
ALTER TABLE qx_index_header ALTER COLUMN ih_index_key SET DEFAULT nextval('qx_sandbox_index_key');

-- The target database under two more database types that PostgreSQL
-- stands in for: ParAccel (10) and Netezza (6), each a connection with a
-- target in the schema public; and a target in the schema sandbox_alias of
-- connection 3, where view aliases go.
DO $$
DECLARE
  kind record;
  key integer;
BEGIN
  FOR kind IN SELECT * FROM (VALUES ('Sandbox ParAccel Target', 10), ('Sandbox Netezza Target', 6)) AS k(name, type)
  LOOP
    INSERT INTO qx_obj_object (oo_name, oo_type_key) VALUES (kind.name, 11) RETURNING oo_obj_key INTO key;
    INSERT INTO qx_dbc_connect (dc_obj_key, dc_name, dc_type, dc_odbc_source, dc_database_id, dc_extract_userid,
                                dc_attributes, dc_db_type_ind)
    SELECT key, kind.name, dc_type, dc_odbc_source, dc_database_id, dc_extract_userid, dc_attributes, kind.type
      FROM qx_dbc_connect WHERE dc_obj_key = 3;
    INSERT INTO qx_dbc_target (dt_name, dt_connect_key, dt_database, dt_schema)
    SELECT kind.name, key, dt_database, 'public' FROM qx_dbc_target WHERE dt_name = 'Sandbox Target';
  END LOOP;
END
$$;
INSERT INTO qx_dbc_target (dt_name, dt_connect_key, dt_database, dt_schema)
SELECT 'Sandbox Alias Target', 3, dt_database, 'sandbox_alias' FROM qx_dbc_target WHERE dt_name = 'Sandbox Target';

-- Adds a fact table (object type 5) on the named target: five columns, two
-- of them with source strategies that become column comments, a
-- description, a unique index on id (fill factor 90) and a clustered index
-- on region, and statistics to gather after its creation.
CREATE FUNCTION qx_sandbox_add_fact_table(table_name text, target_name text) RETURNS integer
LANGUAGE plpgsql AS $$
DECLARE
  key integer;
  unique_index integer;
  region_index integer;
BEGIN
  INSERT INTO qx_obj_object (oo_name, oo_type_key, oo_target_key)
  SELECT table_name, 5, dt_target_key FROM qx_dbc_target WHERE dt_name = target_name
  RETURNING oo_obj_key INTO key;
  INSERT INTO qx_fact_tab (ft_obj_key, ft_short_name, ft_display_name, ft_description, ft_tablespace)
  VALUES (key, table_name, table_name, 'Sales of the sandbox''s shops', 'pg_default');
  INSERT INTO qx_fact_col (fc_obj_key, fc_col_name, fc_data_type, fc_nulls_flag, fc_order, fc_src_table,
                           fc_src_column, fc_src_strategy)
  VALUES (key, 'id', 'integer', 'N', 1, 'sales_stage', 'id', 'The sale''s number'),
         (key, 'region', 'varchar(20)', 'Y', 2, 'sales_stage', 'region', 'Where it was sold'),
         (key, 'amount', 'numeric(10,2)', 'Y', 3, 'sales_stage', 'amount', NULL),
         (key, 'sold_on', 'date', 'Y', 4, 'sales_stage', 'sold_on', ''),
         (key, 'note', 'varchar(64)', 'Y', 5, NULL, NULL, NULL);
  INSERT INTO qx_index_header (ih_obj_key, ih_index_name, ih_index_type, ih_key_type, ih_unique, ih_active,
                               ih_clustered_ind, ih_pct_free, ih_pre_drop_flag, ih_rebuild_freq)
  VALUES (key, table_name || '_id', 'N', 'A', 'Y', 'Y', 'N', 90, 'N', 'Daily')
  RETURNING ih_index_key INTO unique_index;
  INSERT INTO qx_index_header (ih_obj_key, ih_index_name, ih_index_type, ih_unique, ih_active, ih_clustered_ind,
                               ih_pre_drop_flag, ih_rebuild_freq)
  VALUES (key, table_name || '_region', 'N', 'N', 'Y', 'Y', 'Y', 'Never')
  RETURNING ih_index_key INTO region_index;
  INSERT INTO qx_index_col (ic_obj_key, ic_index_key, ic_column_no, ic_column)
  VALUES (key, unique_index, 1, 'id'), (key, region_index, 1, 'region');
  INSERT INTO qx_table_attributes (ta_obj_key, ta_type, ta_text_12)
  VALUES (key, 'S', '-- gathered after the create' || chr(10) || 'ANALYZE $OBJECT$ (amount);ANALYZE $OBJECT$');
  RETURN key;
END
$$;

-- Adds a view (object type 18) of a fact table's id, region and amount
-- with a WHERE text, on the named target, and an alias of it on the alias
-- target (none when alias_target is NULL).
CREATE FUNCTION qx_sandbox_add_view(view_name text, table_name text, target_name text, alias_target text)
RETURNS integer LANGUAGE plpgsql AS $$
DECLARE
  key integer;
BEGIN
  INSERT INTO qx_obj_object (oo_name, oo_type_key, oo_target_key)
  SELECT view_name, 18, dt_target_key FROM qx_dbc_target WHERE dt_name = target_name
  RETURNING oo_obj_key INTO key;
  INSERT INTO qx_view_tab (vt_obj_key, vt_short_name, vt_display_name, vt_description, vt_view_where)
  VALUES (key, view_name, view_name, 'Positive sales by region', 'WHERE amount > 0');
  INSERT INTO qx_view_col (vc_obj_key, vc_col_name, vc_data_type, vc_order, vc_src_table, vc_src_column,
                           vc_src_strategy)
  VALUES (key, 'id', 'integer', 1, table_name, 'id', NULL),
         (key, 'region', 'varchar(20)', 2, table_name, 'region', 'Where it was sold'),
         (key, 'amount', 'numeric(10,2)', 3, table_name, 'amount', NULL);
  IF alias_target IS NOT NULL THEN
    INSERT INTO qx_view_repl (vr_obj_key, vr_view_name, vr_target_key, vr_active, vr_order)
    SELECT key, view_name || '_alias', dt_target_key, 'Y', 1 FROM qx_dbc_target WHERE dt_name = alias_target;
  END IF;
  RETURN key;
END
$$;

-- What the sandbox's target-aware sample jobs create and drop: a fact table
-- and a view of it with an alias, on the ParAccel target, where every
-- statement of a built create runs on PostgreSQL.
SELECT qx_sandbox_add_fact_table('sandbox_sales', 'Sandbox ParAccel Target');
SELECT qx_sandbox_add_view('sandbox_sales_view', 'sandbox_sales', 'Sandbox ParAccel Target', 'Sandbox Alias Target');
