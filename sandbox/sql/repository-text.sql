SET client_min_messages = warning;

-- Repository tables read for text substitution, statistics, procedures,
-- load tables, scripts, views, exports and templates. Tables another file
-- already made are extended (ADD COLUMN IF NOT EXISTS), so this file runs
-- after repository-detail.sql.

-- Extended properties: definitions and values per object or connection.
CREATE TABLE IF NOT EXISTS qx_ext_prop_def (
  epd_key integer PRIMARY KEY,
  epd_variable_name varchar(256)
);
CREATE TABLE IF NOT EXISTS qx_ext_prop_value (
  epv_obj_key integer NOT NULL,
  epv_def_key integer NOT NULL,
  epv_value varchar(4000)
);

CREATE TABLE IF NOT EXISTS qx_pro_header (
  ph_obj_key integer PRIMARY KEY,
  ph_name varchar(64),
  ph_lock_ind varchar(1),
  ph_type varchar(1),
  ph_template_key integer,
  ph_connect_key integer,
  ph_purpose varchar(512),
  ph_author varchar(64),
  ph_status varchar(192),
  ph_created timestamp,
  ph_updated timestamp,
  ph_compiled timestamp,
  ph_user_key integer,
  ph_doc_3 varchar(4000)
);

CREATE TABLE IF NOT EXISTS qx_load_tab (
  lt_obj_key integer PRIMARY KEY,
  lt_table_name varchar(64),
  lt_type varchar(1),
  lt_source_schema varchar(64),
  lt_source_table varchar(2048),
  lt_source_columns varchar(4000),
  lt_where_clause varchar(2048),
  lt_view_name varchar(64),
  lt_view_where varchar(2048),
  lt_load_statement varchar(4000),
  lt_pre_action varchar(1),
  lt_pre_sql varchar(2048),
  lt_from_table varchar(2048),
  lt_view_table varchar(2048),
  lt_view_columns varchar(4000),
  lt_connect_key integer,
  lt_script_key integer,
  lt_procedure_key integer,
  lt_transform_ind varchar(1),
  lt_non_mandatory_ind varchar(1),
  lt_missing_col_act varchar(1),
  lt_load_options varchar(4000),
  lt_file_wait integer,
  lt_wait_action varchar(1),
  lt_file_name varchar(256),
  lt_file_path varchar(1024),
  lt_file_name_rename varchar(256),
  lt_file_path_rename varchar(1024),
  lt_trig_name varchar(256),
  lt_trig_path varchar(1024),
  lt_trig_name_rename varchar(256),
  lt_trig_path_rename varchar(1024),
  lt_trig_delimiter varchar(10),
  lt_trig_prefix varchar(64),
  lt_file_delimiter varchar(10),
  lt_file_header_line varchar(1),
  lt_file_parsed varchar(1),
  lt_script_connect_key integer
);

CREATE TABLE IF NOT EXISTS qx_ui_config (
  uc_key integer PRIMARY KEY,
  uc_name varchar(64),
  uc_type varchar(64),
  uc_config_json text
);

CREATE TABLE IF NOT EXISTS qx_view_tab (
  vt_obj_key integer PRIMARY KEY,
  vt_view_where varchar(4000),
  vt_type_ind varchar(1),
  vt_where varchar(4000),
  vt_attributes varchar(4000),
  vt_gen_spec varchar(4000),
  vt_post_fix varchar(4000),
  vt_lock_mode varchar(24)
);
ALTER TABLE qx_dim_tab
  ADD COLUMN IF NOT EXISTS dt_view_where varchar(4000),
  ADD COLUMN IF NOT EXISTS dt_where varchar(4000),
  ADD COLUMN IF NOT EXISTS dt_gen_spec varchar(4000);

-- Exports: the definition row (its attributes and sixteen documents added
-- below) and the source tables it names.
CREATE TABLE IF NOT EXISTS qx_export_tab (
  et_obj_key integer PRIMARY KEY,
  et_table_name varchar(64), et_short_name varchar(21), et_schema varchar(64), et_description varchar(256),
  et_active varchar(1), et_created varchar(64), et_updated varchar(64), et_tablespace varchar(64),
  et_initial_kb integer, et_next_kb integer, et_min_extents integer, et_max_extents integer,
  et_pct_increase integer, et_type varchar(1), et_connect_key integer, et_script_key integer,
  et_source_schema varchar(64), et_source_table varchar(4000), et_source_columns varchar(4000),
  et_from_table varchar(4000), et_view_table varchar(4000), et_view_columns varchar(4000),
  et_where_clause varchar(4000), et_view_name varchar(64), et_view_where varchar(4000),
  et_export_statement varchar(4000), et_author varchar(64), et_pre_action varchar(1), et_pre_sql varchar(4000),
  et_dbcreated_dt varchar(64), et_dbmodified_dt varchar(64), et_post_fix varchar(4000),
  et_file_name varchar(256), et_file_path varchar(1024), et_compress_ind varchar(1),
  et_compress_name varchar(256), et_compress_path varchar(1024), et_compress_param varchar(1024),
  et_trig_name varchar(256), et_trig_path varchar(1024), et_trig_delimiter varchar(10),
  et_trig_param_1 varchar(1024), et_trig_param_2 varchar(1024), et_trig_param_3 varchar(1024),
  et_procedure_key integer, et_transform_ind varchar(1), et_non_mandatory_ind varchar(1),
  et_missing_col_act varchar(1), et_attributes varchar(4000), et_pct_free integer, et_buffer_pool_ind varchar(1),
  et_export_options varchar(4000), et_from_clause varchar(4000), et_export_format varchar(64),
  et_export_routine varchar(64), et_file_delimiter varchar(10), et_comments varchar(256),
  et_header_row_ind varchar(1), et_enclosed_by varchar(12), et_indexspace varchar(64)
);
DO $$
BEGIN
  FOR n IN 1..16 LOOP
    EXECUTE format('ALTER TABLE qx_export_tab ADD COLUMN IF NOT EXISTS et_doc_%s varchar(4000)', n);
  END LOOP;
END
$$;
CREATE TABLE IF NOT EXISTS qx_export_col (
  ec_obj_key integer NOT NULL,
  ec_order integer NOT NULL,
  ec_src_table varchar(64)
);

-- Templates: header, lines, connection defaults, and the twelve link slots
-- of an object's attribute row.
CREATE TABLE IF NOT EXISTS qx_tem_header (
  th_obj_key integer PRIMARY KEY,
  th_name varchar(64),
  th_type varchar(1),
  th_author varchar(4000),
  th_purpose varchar(4000),
  th_created timestamp,
  th_updated timestamp,
  th_user_key integer,
  th_status varchar(64),
  th_script_language_key integer
);
CREATE TABLE IF NOT EXISTS qx_tem_line (
  tl_obj_key integer NOT NULL,
  tl_line_no integer NOT NULL,
  tl_line varchar(4000),
  PRIMARY KEY (tl_obj_key, tl_line_no)
);
CREATE TABLE IF NOT EXISTS qx_dbc_default_template (
  ddt_connect_key integer NOT NULL,
  ddt_template_key integer NOT NULL
);
DO $$
BEGIN
  FOR n IN 2..12 LOOP
    EXECUTE format('ALTER TABLE qx_table_attributes ADD COLUMN IF NOT EXISTS ta_val_%s integer', n);
    EXECUTE format('ALTER TABLE qx_table_attributes ADD COLUMN IF NOT EXISTS ta_ind_%s varchar(1)', n);
  END LOOP;
END
$$;
ALTER TABLE qx_source_mapping_att
  ADD COLUMN IF NOT EXISTS sma_update_template_key integer,
  ADD COLUMN IF NOT EXISTS sma_custom_template_key integer;
