SET client_min_messages = warning;

-- The object tables as the object table classes read and write them, added
-- to the sandbox tables (tables.sql, loaded first).

-- Teradata makes a key where the insert gives NULL; so do these tables.
CREATE FUNCTION qx_test_new_object_key() RETURNS trigger LANGUAGE plpgsql AS $$
BEGIN
  IF NEW.oo_obj_key IS NULL THEN
    NEW.oo_obj_key := nextval(pg_get_serial_sequence(TG_TABLE_SCHEMA || '.' || TG_TABLE_NAME, 'oo_obj_key'));
  END IF;
  RETURN NEW;
END
$$;
CREATE FUNCTION qx_test_new_column_key() RETURNS trigger LANGUAGE plpgsql AS $$
BEGIN
  IF NEW.fc_col_key IS NULL THEN
    NEW.fc_col_key := nextval(pg_get_serial_sequence(TG_TABLE_SCHEMA || '.' || TG_TABLE_NAME, 'fc_col_key'));
  END IF;
  RETURN NEW;
END
$$;

ALTER TABLE qx_obj_object
  ADD COLUMN oo_group_key integer,
  ADD COLUMN oo_project_key integer,
  ADD COLUMN oo_schema varchar(64),
  ADD COLUMN oo_active varchar(1);
CREATE TRIGGER qx_obj_object_key BEFORE INSERT ON qx_obj_object
  FOR EACH ROW EXECUTE FUNCTION qx_test_new_object_key();

ALTER TABLE qx_obj_type
  ADD COLUMN ot_short_code varchar(1),
  ADD COLUMN ot_class varchar(1),
  ADD COLUMN ot_pre_fix varchar(12),
  ADD COLUMN ot_post_fix varchar(12),
  ADD COLUMN ot_tablespace varchar(64),
  ADD COLUMN ot_index_tablespace varchar(64),
  ADD COLUMN ot_like_obj integer,
  ADD COLUMN ot_sub_type integer,
  ADD COLUMN ot_position integer,
  ADD COLUMN ot_end_user_visible varchar(1),
  ADD COLUMN ot_flags varchar(64),
  ADD COLUMN ot_index_options varchar(4000),
  ADD COLUMN ot_storage_otions varchar(4000),
  ADD COLUMN ot_options varchar(4000);

CREATE TABLE qx_obj_checkout (
  oc_obj_key integer NOT NULL,
  oc_user_key integer,
  oc_checkout_date timestamp,
  oc_checkout_till timestamp,
  oc_checkout_by varchar(64),
  oc_checkout_pwd varchar(256),
  oc_checkout_reason varchar(4000),
  oc_checkout_contact varchar(4000),
  oc_checkout_flags varchar(4000)
);

CREATE TABLE qx_index_header (
  ih_index_key serial PRIMARY KEY,
  ih_obj_key integer,
  ih_table varchar(64)
);

CREATE TABLE qx_obj_versions (
  ov_version_no integer NOT NULL,
  ov_obj_key integer NOT NULL,
  ov_obj_name varchar(64),
  ov_obj_type_key integer,
  ov_version_description varchar(256),
  ov_version_detail varchar(4000),
  ov_creation_date timestamp,
  ov_retain_till_date timestamp,
  ov_target_key integer
);

CREATE TABLE qx_table_attributes (
  ta_obj_key integer NOT NULL,
  ta_type varchar(1) NOT NULL
);

CREATE TABLE qx_source_mapping_tab (
  smt_source_mapping_key integer PRIMARY KEY,
  smt_obj_key integer,
  smt_parent_obj_key integer
);
CREATE TABLE qx_fact_tab (ft_obj_key integer PRIMARY KEY, ft_script_key integer, ft_procedure_key integer,
                          ft_get_key integer);
CREATE TABLE qx_view_tab (vt_obj_key integer PRIMARY KEY);
CREATE TABLE qx_fact_col (fc_obj_key integer NOT NULL, fc_col_key serial PRIMARY KEY);
CREATE TRIGGER qx_fact_col_key BEFORE INSERT ON qx_fact_col
  FOR EACH ROW EXECUTE FUNCTION qx_test_new_column_key();
CREATE TABLE qx_load_col (lc_obj_key integer NOT NULL, lc_col_key serial PRIMARY KEY);

DO $$
DECLARE
  kind record;
  col text;
BEGIN
  FOR n IN 1..12 LOOP
    EXECUTE format('ALTER TABLE qx_table_attributes ADD COLUMN ta_text_%s varchar(4000), '
                   'ADD COLUMN ta_ind_%s varchar(1), ADD COLUMN ta_val_%s integer', n, n, n);
  END LOOP;

  -- The object tables: every column of the whole row, under each prefix; the
  -- source-mapping table has no display name, schema, active flag, author,
  -- type indicator or comments.
  FOR kind IN SELECT * FROM (VALUES ('qx_fact_tab', 'ft'), ('qx_source_mapping_tab', 'smt'),
                                    ('qx_view_tab', 'vt')) AS k(name, prefix) LOOP
    FOREACH col IN ARRAY ARRAY[
      'table_name varchar(64)', 'display_name varchar(256)', 'short_name varchar(22)', 'schema varchar(64)',
      'description varchar(4000)', 'active varchar(1)', 'build_key integer', 'update_key integer',
      'author varchar(64)', 'type_ind varchar(1)', 'gen_spec varchar(4000)', 'attributes varchar(4000)',
      'where varchar(4000)', 'comments varchar(256)'] LOOP
      CONTINUE WHEN kind.prefix = 'smt' AND split_part(col, ' ', 1) IN
        ('display_name', 'schema', 'active', 'author', 'type_ind', 'comments');
      EXECUTE format('ALTER TABLE %I ADD COLUMN %s_%s', kind.name, kind.prefix, col);
    END LOOP;
    FOR n IN 1..16 LOOP
      EXECUTE format('ALTER TABLE %I ADD COLUMN %s_doc_%s varchar(4000)', kind.name, kind.prefix, n);
    END LOOP;
  END LOOP;

  -- The column tables; the load column table has no join flag, key type or
  -- pre-join source.
  FOR kind IN SELECT * FROM (VALUES ('qx_fact_col', 'fc'), ('qx_load_col', 'lc')) AS k(name, prefix) LOOP
    FOREACH col IN ARRAY ARRAY[
      'col_name varchar(64)', 'display_name varchar(256)', 'data_type varchar(256)', 'nulls_flag varchar(1)',
      'numeric_flag varchar(1)', 'additive_flag varchar(1)', 'attribute_flag varchar(1)', 'format varchar(64)',
      'src_table varchar(4000)', 'src_column varchar(4000)', 'src_strategy varchar(4000)', 'order integer',
      'attributes varchar(4000)', 'transform_type varchar(1)', 'transform_model varchar(4000)',
      'transform_code varchar(4000)', 'primary_index_ind varchar(1)', 'default_value varchar(1024)',
      'case_flag varchar(1)', 'title varchar(64)', 'compress_flag varchar(1)', 'compress_value varchar(4000)',
      'comments varchar(256)', 'update_flag varchar(1)', 'display_type varchar(64)', 'join_flag varchar(1)',
      'key_type varchar(1)', 'pre_join_source varchar(64)', 'ind_1 varchar(1)'] LOOP
      CONTINUE WHEN kind.prefix = 'lc' AND split_part(col, ' ', 1) IN ('join_flag', 'key_type', 'pre_join_source');
      EXECUTE format('ALTER TABLE %I ADD COLUMN %s_%s', kind.name, kind.prefix, col);
    END LOOP;
    FOR n IN 1..16 LOOP
      EXECUTE format('ALTER TABLE %I ADD COLUMN %s_doc_%s varchar(4000)', kind.name, kind.prefix, n);
    END LOOP;
  END LOOP;
END
$$;
