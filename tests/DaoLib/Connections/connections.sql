-- The connection table's documentation columns, which the sandbox leaves
-- out, and its version copy.
ALTER TABLE qx_dbc_connect
  ADD COLUMN dc_doc_1 varchar(4000), ADD COLUMN dc_doc_2 varchar(4000), ADD COLUMN dc_doc_3 varchar(4000),
  ADD COLUMN dc_doc_4 varchar(4000), ADD COLUMN dc_doc_5 varchar(4000), ADD COLUMN dc_doc_6 varchar(4000),
  ADD COLUMN dc_doc_7 varchar(4000), ADD COLUMN dc_doc_8 varchar(4000), ADD COLUMN dc_doc_9 varchar(4000),
  ADD COLUMN dc_doc_10 varchar(4000), ADD COLUMN dc_doc_11 varchar(4000), ADD COLUMN dc_doc_12 varchar(4000),
  ADD COLUMN dc_doc_13 varchar(4000), ADD COLUMN dc_doc_14 varchar(4000), ADD COLUMN dc_doc_15 varchar(4000),
  ADD COLUMN dc_doc_16 varchar(4000);

CREATE TABLE qx_dbc_connect_v (
  dc_version_no integer NOT NULL,
  dc_obj_key integer NOT NULL,
  dc_name varchar(64) NOT NULL,
  dc_type varchar(1),
  dc_method varchar(64),
  dc_host_id varchar(64),
  dc_dblink_id varchar(1024),
  dc_database_id varchar(1024),
  dc_odbc_source varchar(64),
  dc_extract_userid varchar(1024),
  dc_extract_pwd varchar(1024),
  dc_admin_userid varchar(1024),
  dc_admin_pwd varchar(1024),
  dc_work_dir varchar(256),
  dc_database_home varchar(256),
  dc_pre_login_act varchar(64),
  dc_login_prompt varchar(64),
  dc_password_prompt varchar(64),
  dc_post_login_act varchar(64),
  dc_command_prompt varchar(64),
  dc_telnet_attributes varchar(4000),
  dc_attributes varchar(4000),
  dc_connect_string varchar(4000),
  dc_server varchar(4000),
  dc_doc_1 varchar(4000), dc_doc_2 varchar(4000), dc_doc_3 varchar(4000), dc_doc_4 varchar(4000),
  dc_doc_5 varchar(4000), dc_doc_6 varchar(4000), dc_doc_7 varchar(4000), dc_doc_8 varchar(4000),
  dc_doc_9 varchar(4000), dc_doc_10 varchar(4000), dc_doc_11 varchar(4000), dc_doc_12 varchar(4000),
  dc_doc_13 varchar(4000), dc_doc_14 varchar(4000), dc_doc_15 varchar(4000), dc_doc_16 varchar(4000),
  dc_wizard_set_key integer,
  dc_db_type_ind integer,
  dc_authentication varchar(4000)
);
