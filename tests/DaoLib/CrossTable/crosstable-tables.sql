-- The tables only the cross-table lookups and settings tables read and
-- write, with the columns and widths the classes use. A key column that an
-- insert gives as NULL is filled from its identity, as a Teradata identity
-- column does.

CREATE TABLE qx_meta_admin (
  ma_type varchar(1),
  ma_text_1 varchar(4000),
  ma_text_2 varchar(4000),
  ma_text_3 varchar(4000),
  ma_text_4 varchar(4000),
  ma_text_5 varchar(4000),
  ma_text_6 varchar(4000),
  ma_text_7 varchar(4000),
  ma_text_8 varchar(4000),
  ma_text_9 varchar(4000),
  ma_text_10 varchar(4000),
  ma_text_11 varchar(4000),
  ma_text_12 varchar(4000),
  ma_ind_1 varchar(1),
  ma_ind_2 varchar(1),
  ma_ind_3 varchar(1),
  ma_ind_4 varchar(1),
  ma_ind_5 varchar(1),
  ma_ind_6 varchar(1),
  ma_ind_7 varchar(1),
  ma_ind_8 varchar(1),
  ma_ind_9 varchar(1),
  ma_ind_10 varchar(1),
  ma_ind_11 varchar(1),
  ma_ind_12 varchar(1),
  ma_val_1 integer,
  ma_val_2 integer,
  ma_val_3 integer,
  ma_val_4 integer,
  ma_val_5 integer,
  ma_val_6 integer,
  ma_val_7 integer,
  ma_val_8 integer,
  ma_val_9 integer,
  ma_val_10 integer,
  ma_val_11 integer,
  ma_val_12 integer
);

CREATE TABLE qx_meta_tables (
  mt_name varchar(64),
  mt_schema varchar(64),
  mt_table varchar(64),
  mt_version integer
);

CREATE TABLE qx_meta (
  meta_name varchar(64),
  meta_type_code varchar(1),
  meta_type_desc varchar(40),
  meta_tables varchar(64),
  meta_database varchar(1024),
  meta_dss_schema varchar(1024),
  meta_satellite_ind varchar(1),
  meta_parent_schema varchar(64),
  meta_version_table_delete varchar(1),
  meta_version_table_create varchar(1),
  meta_version_script_delete varchar(1),
  meta_version_script_save varchar(1),
  meta_version_proc_delete varchar(1),
  meta_version_proc_compile varchar(1),
  meta_version_connect_delete varchar(1),
  meta_version_connect_save varchar(1),
  meta_version_template_save varchar(1),
  meta_version_index_delete varchar(1),
  meta_icon_set integer,
  meta_flags varchar(64),
  meta_wizard_set_key integer,
  meta_version_template_delete varchar(1)
);

CREATE TABLE qx_meta_db_functions (
  mdf_func_key serial PRIMARY KEY,
  mdf_name varchar(128),
  mdf_set_name varchar(128),
  mdf_db_name varchar(128),
  mdf_group varchar(128),
  mdf_group_order integer,
  mdf_func_order integer,
  mdf_description varchar(1024),
  mdf_syntax varchar(256),
  mdf_model varchar(4000),
  mdf_def_col_start integer,
  mdf_def_col_end integer,
  mdf_updated timestamp
);
CREATE TRIGGER qx_meta_db_functions_key BEFORE INSERT ON qx_meta_db_functions
  FOR EACH ROW EXECUTE FUNCTION qx_test_key_from_null('mdf_func_key');
