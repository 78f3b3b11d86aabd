-- Tables of the sandbox repository: the work tables of running jobs, the
-- repository tables the scheduler reads on its way to a task, and the
-- sandbox's own bookkeeping (qx_sandbox_*). Names and column orders follow
-- what the scheduler and the data-access library read; some readers bind
-- columns by position ("select * from qx_scr_header"), so keep the order.

-- Sequence numbers of job runs; one row per run handed out.
CREATE TABLE qx_wrk_sequence (
  qx_sequence serial PRIMARY KEY,
  qx_date timestamp NOT NULL DEFAULT localtimestamp
);

CREATE TABLE qx_wrk_job_ctrl (
  wjc_job_key serial PRIMARY KEY,
  wjc_name varchar(64) NOT NULL,
  wjc_description varchar(256),
  wjc_sequence integer,
  wjc_group_key integer,
  wjc_project_key integer,
  wjc_status varchar(1),
  wjc_last_status varchar(1),
  wjc_type varchar(1),
  wjc_submitted timestamp,
  wjc_first_schedule timestamp,
  wjc_start_hour integer,
  wjc_start_minute integer,
  wjc_start_day integer,
  wjc_user_key integer,
  wjc_start_after timestamp,
  wjc_started timestamp,
  wjc_completed timestamp,
  wjc_max_elapsed integer,
  wjc_task_elapsed integer,
  wjc_avg_elapsed integer,
  wjc_avg_count integer,
  wjc_publish_okay varchar(256),
  wjc_publish_fail varchar(256),
  wjc_task_fatal integer,
  wjc_task_error integer,
  wjc_task_warning integer,
  wjc_task_info integer,
  wjc_task_okay integer,
  wjc_chkp_count integer,
  wjc_max_threads integer,
  wjc_priority integer,
  wjc_publish_flag varchar(1),
  wjc_scheduler varchar(8),
  wjc_cust_sa_hh integer,
  wjc_cust_sa_mm integer,
  wjc_cust_sb_hh integer,
  wjc_cust_sb_mm integer,
  wjc_cust_min integer,
  wjc_cust_days integer,
  wjc_warn_act_ind varchar(1),
  wjc_publish_warn varchar(256),
  wjc_run_userid varchar(64),
  wjc_run_pwd varchar(24),
  wjc_doc_1 varchar(4000),
  wjc_doc_2 varchar(4000),
  wjc_doc_3 varchar(4000),
  wjc_doc_4 varchar(4000),
  wjc_doc_5 varchar(4000),
  wjc_doc_6 varchar(4000),
  wjc_doc_7 varchar(4000),
  wjc_doc_8 varchar(4000),
  wjc_doc_9 varchar(4000),
  wjc_doc_10 varchar(4000),
  wjc_doc_11 varchar(4000),
  wjc_doc_12 varchar(4000),
  wjc_doc_13 varchar(4000),
  wjc_doc_14 varchar(4000),
  wjc_doc_15 varchar(4000),
  wjc_doc_16 varchar(4000),
  wjc_attribute1 varchar(4000),
  wjc_attribute2 varchar(4000),
  wjc_attribute3 varchar(4000),
  wjc_attribute4 varchar(4000),
  wjc_attribute5 varchar(4000),
  wjc_attribute6 varchar(4000),
  wjc_attribute7 varchar(4000),
  wjc_attribute8 varchar(4000),
  wjc_idle_thread_wait integer
);

CREATE TABLE qx_wrk_job_run (
  wjr_job_key integer NOT NULL,
  wjr_name varchar(64) NOT NULL,
  wjr_sequence integer PRIMARY KEY,
  wjr_restart integer,
  wjr_status varchar(1),
  wjr_scheduled timestamp,
  wjr_started timestamp,
  wjr_completed timestamp,
  wjr_elapsed_hh integer,
  wjr_elapsed_mi integer,
  wjr_okay_count integer,
  wjr_info_count integer,
  wjr_warning_count integer,
  wjr_error_count integer,
  wjr_detail_count integer,
  wjr_chkp_count integer,
  wjr_chkp_number integer,
  wjr_user_key integer,
  wjr_max_threads integer,
  wjr_publish_okay varchar(256),
  wjr_publish_fail varchar(256),
  wjr_scheduler varchar(8),
  wjr_okay_act_ind varchar(1),
  wjr_fail_act_ind varchar(1),
  wjr_warn_act_ind varchar(1),
  wjr_publish_warn varchar(256),
  wjr_run_userid varchar(64),
  wjr_run_pwd varchar(24),
  wjr_doc_1 varchar(4000),
  wjr_doc_2 varchar(4000),
  wjr_doc_3 varchar(4000),
  wjr_doc_4 varchar(4000),
  wjr_doc_5 varchar(4000),
  wjr_doc_6 varchar(4000),
  wjr_doc_7 varchar(4000),
  wjr_doc_8 varchar(4000),
  wjr_doc_9 varchar(4000),
  wjr_doc_10 varchar(4000),
  wjr_doc_11 varchar(4000),
  wjr_doc_12 varchar(4000),
  wjr_doc_13 varchar(4000),
  wjr_doc_14 varchar(4000),
  wjr_doc_15 varchar(4000),
  wjr_doc_16 varchar(4000),
  wjr_attribute1 varchar(4000),
  wjr_attribute2 varchar(4000),
  wjr_attribute3 varchar(4000),
  wjr_attribute4 varchar(4000),
  wjr_attribute5 varchar(4000),
  wjr_attribute6 varchar(4000),
  wjr_attribute7 varchar(4000),
  wjr_attribute8 varchar(4000),
  wjr_restart_after timestamp,
  wjr_idle_thread_wait integer
);

CREATE TABLE qx_wrk_mon_job (
  wmj_job_key integer,
  wmj_job_name varchar(64),
  wmj_mon varchar(1),
  wmj_tue varchar(1),
  wmj_wed varchar(1),
  wmj_thu varchar(1),
  wmj_fri varchar(1),
  wmj_sat varchar(1),
  wmj_sun varchar(1),
  wmj_first_day varchar(1),
  wmj_last_day varchar(1),
  wmj_nominal_hh integer,
  wmj_nominal_mm integer,
  wmj_period_hh integer,
  wmj_period_mm integer,
  wmj_prior_start_elapsed integer,
  wmj_start_active varchar(1),
  wmj_start_elapsed integer,
  wmj_start_param varchar(4000),
  wmj_start_script_key integer,
  wmj_finish_active varchar(1),
  wmj_finish_elapsed integer,
  wmj_finish_param varchar(4000),
  wmj_finish_script_key integer,
  wmj_run_warn_active varchar(1),
  wmj_run_warn_count integer,
  wmj_run_warn_param varchar(4000),
  wmj_run_warn_script_key integer,
  wmj_run_err_active varchar(1),
  wmj_run_err_count integer,
  wmj_run_err_param varchar(4000),
  wmj_run_err_script_key integer,
  wmj_fin_warn_active varchar(1),
  wmj_fin_warn_count integer,
  wmj_fin_warn_param varchar(4000),
  wmj_fin_warn_script_key integer,
  wmj_fin_err_active varchar(1),
  wmj_fin_err_count integer,
  wmj_fin_err_param varchar(4000),
  wmj_fin_err_script_key integer,
  wmj_fin_ok_active varchar(1),
  wmj_fin_ok_param varchar(4000),
  wmj_fin_ok_script_key integer,
  wmj_cp1_active varchar(1),
  wmj_cp1_elapsed integer,
  wmj_cp1_task_count integer,
  wmj_cp1_info_count integer,
  wmj_cp1_param varchar(4000),
  wmj_cp1_script_key integer,
  wmj_cp2_active varchar(1),
  wmj_cp2_elapsed integer,
  wmj_cp2_task_count integer,
  wmj_cp2_info_count integer,
  wmj_cp2_param varchar(4000),
  wmj_cp2_script_key integer,
  wmj_cp3_active varchar(1),
  wmj_cp3_elapsed integer,
  wmj_cp3_task_count integer,
  wmj_cp3_info_count integer,
  wmj_cp3_param varchar(4000),
  wmj_cp3_script_key integer,
  wmj_last_notify_date timestamp,
  wmj_last_notify_type varchar(64),
  wmj_last_updated timestamp
);

CREATE TABLE qx_wrk_task_ctrl (
  wtc_task_key serial PRIMARY KEY,
  wtc_job_key integer NOT NULL,
  wtc_obj_key integer,
  wtc_name varchar(64) NOT NULL,
  wtc_type varchar(1),
  wtc_sequence integer,
  wtc_obj_type integer,
  wtc_action_type integer,
  wtc_order integer,
  wtc_order_a integer,
  wtc_order_b integer,
  wtc_order_c integer,
  wtc_run_status varchar(1),
  wtc_audit_status varchar(1),
  wtc_started timestamp,
  wtc_completed timestamp,
  wtc_avg_elapsed integer,
  wtc_avg_count integer,
  wtc_task_fatal integer,
  wtc_task_error integer,
  wtc_task_warning integer,
  wtc_task_info integer,
  wtc_task_okay integer,
  wtc_chkp_number integer,
  wtc_abort_level integer,
  wtc_action_ind varchar(1)
);

-- One row per task of one job run. wtr_order, wtr_started and
-- wtr_return_status are the sandbox's own.
CREATE TABLE qx_wrk_task_run (
  wtr_task_key integer NOT NULL,
  wtr_job_key integer NOT NULL,
  wtr_sequence integer NOT NULL,
  wtr_name varchar(64),
  wtr_obj_key integer,
  wtr_obj_type integer,
  wtr_action_type integer,
  wtr_order integer,
  wtr_thread integer,
  wtr_run_status varchar(1),
  wtr_started timestamp,
  wtr_completed timestamp,
  wtr_return_status integer,
  wtr_return_msg varchar(1024),
  PRIMARY KEY (wtr_sequence, wtr_task_key)
);

CREATE TABLE qx_wrk_task_scr_hdr (
  wtsh_job_key integer NOT NULL,
  wtsh_task_key integer NOT NULL,
  wtsh_sequence integer NOT NULL,
  wtsh_host_type varchar(1),
  wtsh_script_type varchar(1),
  wtsh_load_type varchar(1),
  wtsh_work_dir varchar(256),
  wtsh_script_key integer,
  wtsh_load_key integer,
  wtsh_connect_key integer
);

CREATE TABLE qx_wrk_task_scr_line (
  wtsl_job_key integer NOT NULL,
  wtsl_task_key integer NOT NULL,
  wtsl_sequence integer NOT NULL,
  wtsl_line_no integer NOT NULL,
  wtsl_line varchar(4000)
);

CREATE TABLE qx_wrk_job_thread (
  wjt_job_key integer,
  wjt_sequence integer,
  wjt_thread integer,
  wjt_sid integer,
  wjt_serial integer
);

CREATE TABLE qx_wrk_dependency (
  wdp_job_key integer NOT NULL,
  wdp_parent_task_key integer NOT NULL,
  wdp_child_task_key integer NOT NULL
);

CREATE TABLE qx_wrk_job_dependency (
  wjd_sequence serial PRIMARY KEY,
  wjd_parent_job_name varchar(64),
  wjd_child_job_name varchar(64),
  wjd_first_check_lag integer,
  wjd_wait_interval integer,
  wjd_require_parent varchar(1)
);

CREATE TABLE qx_wrk_audit_log (
  wa_time_stamp timestamp NOT NULL DEFAULT localtimestamp,
  wa_sequence integer,
  wa_job varchar(64),
  wa_task varchar(64),
  wa_status varchar(1),
  wa_message varchar(1024),
  wa_db_msg_code varchar(10),
  wa_db_msg_desc varchar(1024),
  wa_task_key integer,
  wa_job_key integer,
  wa_row_number serial
);

CREATE TABLE qx_wrk_error_log (
  wd_time_stamp timestamp NOT NULL DEFAULT localtimestamp,
  wd_sequence integer,
  wd_job varchar(64),
  wd_task varchar(64),
  wd_status varchar(1),
  wd_message varchar(1024),
  wd_msg_type_code varchar(10),
  wd_db_msg_code varchar(10),
  wd_db_msg_desc varchar(1024),
  wd_severity varchar(1),
  wd_action varchar(256),
  wd_task_key integer,
  wd_job_key integer,
  wd_row_number serial
);

-- Repository objects, their types, connections and targets.
CREATE TABLE qx_obj_type (
  ot_type_key integer PRIMARY KEY,
  ot_description varchar(64),
  ot_short_code varchar(1),
  ot_class varchar(1),
  ot_pre_fix varchar(12),
  ot_post_fix varchar(12),
  ot_tablespace varchar(64),
  ot_index_tablespace varchar(64),
  ot_like_obj integer,
  ot_sub_type integer,
  ot_position integer,
  ot_end_user_visible varchar(1),
  ot_flags varchar(64),
  ot_index_options varchar(4000),
  ot_storage_otions varchar(4000),
  ot_options varchar(4000)
);

CREATE TABLE qx_obj_object (
  oo_obj_key serial PRIMARY KEY,
  oo_name varchar(64) NOT NULL,
  oo_type_key integer NOT NULL,
  oo_target_key integer,
  oo_group_key integer,
  oo_project_key integer,
  oo_schema varchar(64),
  oo_active varchar(1)
);

CREATE TABLE qx_meta_names (
  mn_object varchar(64) NOT NULL,
  mn_name varchar(256),
  mn_prefix varchar(64),
  mn_postfix varchar(64),
  mn_default varchar(1)
);

CREATE TABLE qx_dbc_connect (
  dc_obj_key integer PRIMARY KEY,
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
  dc_wizard_set_key integer,
  dc_db_type_ind integer,
  dc_authentication varchar(4000),
  dc_doc_1 varchar(4000),
  dc_doc_2 varchar(4000),
  dc_doc_3 varchar(4000),
  dc_doc_4 varchar(4000),
  dc_doc_5 varchar(4000),
  dc_doc_6 varchar(4000),
  dc_doc_7 varchar(4000),
  dc_doc_8 varchar(4000),
  dc_doc_9 varchar(4000),
  dc_doc_10 varchar(4000),
  dc_doc_11 varchar(4000),
  dc_doc_12 varchar(4000),
  dc_doc_13 varchar(4000),
  dc_doc_14 varchar(4000),
  dc_doc_15 varchar(4000),
  dc_doc_16 varchar(4000)
);

CREATE TABLE qx_dbc_target (
  dt_target_key serial PRIMARY KEY,
  dt_name varchar(64),
  dt_connect_key integer,
  dt_database varchar(1024),
  dt_schema varchar(1024),
  dt_work_url varchar(1024),
  dt_work_dir varchar(1024),
  dt_tgt_attributes varchar(4000)
);

-- Property documents of objects (the JSON UI configuration of connections).
CREATE TABLE qx_object_attributes (
  oat_obj_key integer NOT NULL,
  oat_att_type varchar(64) NOT NULL,
  oat_att_values_json text
);

-- Scripts: header, lines, their version copy and script languages.
CREATE TABLE qx_scr_header (
  sh_obj_key integer PRIMARY KEY,
  sh_name varchar(64),
  sh_purpose varchar(4000),
  sh_type varchar(1),
  sh_user_key integer,
  sh_connect_key integer,
  sh_created timestamp,
  sh_updated timestamp,
  sh_compiled timestamp,
  sh_author varchar(64),
  sh_status varchar(64),
  sh_doc_1 varchar(4000),
  sh_doc_2 varchar(4000),
  sh_doc_3 varchar(4000),
  sh_lock_ind varchar(1),
  sh_checkout_by integer,
  sh_checkout_till timestamp,
  sh_checkout_reason varchar(4000),
  sh_modified varchar(1),
  sh_created_by varchar(64),
  sh_last_modify_by varchar(64),
  sh_modify_history varchar(4000),
  sh_template_type varchar(1),
  sh_template_key integer,
  sh_script_language_key integer
);

CREATE TABLE qx_scr_line (
  sl_obj_key integer NOT NULL,
  sl_line_no integer NOT NULL,
  sl_line varchar(4000)
);

CREATE TABLE qx_scr_line_v (
  sl_version_no integer NOT NULL,
  sl_obj_key integer NOT NULL,
  sl_line_no integer NOT NULL,
  sl_line varchar(4000)
);

CREATE TABLE qx_script_language (
  sl_key serial PRIMARY KEY,
  sl_name varchar(64),
  sl_description varchar(4000),
  sl_file_extension varchar(64),
  sl_command varchar(256)
);

-- Users (the last editor of a script is named by one), their initials,
-- settings, version and last login.
CREATE TABLE qx_user_adm (
  ua_user_key serial PRIMARY KEY,
  ua_name varchar(64),
  ua_initials varchar(4),
  ua_settings varchar(256),
  ua_version varchar(64),
  ua_last_login timestamp
);

-- Repository parameters ($Pname$ tokens, trigger-file values).
CREATE TABLE dss_parameter (
  dss_parameter_name varchar(256) PRIMARY KEY,
  dss_parameter_value varchar(4000),
  dss_parameter_comments varchar(256),
  dss_parameter_type varchar(1)
);

-- The sandbox's own bookkeeping.

-- Result code that the task exchange answers for a task, by object type.
CREATE TABLE qx_sandbox_result_code (
  rc_obj_type integer PRIMARY KEY,
  rc_result_code integer NOT NULL
);

-- Answers queued for the job poll (5 status report, 9 stop, -98 failed job);
-- each is given once, oldest first, before any due job.
CREATE TABLE qx_sandbox_wait_request (
  wr_id serial PRIMARY KEY,
  wr_scheduler varchar(64) NOT NULL,
  wr_status integer NOT NULL,
  wr_job_name varchar(64),
  wr_sequence integer,
  wr_answered timestamp
);

-- Every status report the scheduler sent.
CREATE TABLE qx_sandbox_sched_status (
  ss_row serial PRIMARY KEY,
  ss_time timestamp NOT NULL DEFAULT localtimestamp,
  ss_action varchar(64),
  ss_host_type varchar(64),
  ss_scheduler varchar(64),
  ss_host varchar(256),
  ss_message varchar(1024),
  ss_user varchar(256),
  ss_refresh integer,
  ss_version integer,
  ss_extra integer
);

-- Every job abort the scheduler asked for.
CREATE TABLE qx_sandbox_job_abort (
  ja_row serial PRIMARY KEY,
  ja_time timestamp NOT NULL DEFAULT localtimestamp,
  ja_job_name varchar(256),
  ja_sequence integer,
  ja_message varchar(1024)
);

-- Every task statistics row (ten integers whose meaning is the caller's).
CREATE TABLE qx_sandbox_task_row (
  tr_row serial PRIMARY KEY,
  tr_time timestamp NOT NULL DEFAULT localtimestamp,
  tr_value1 integer, tr_value2 integer, tr_value3 integer, tr_value4 integer, tr_value5 integer,
  tr_value6 integer, tr_value7 integer, tr_value8 integer, tr_value9 integer, tr_value10 integer
);

-- Every call of the task exchange, as received and as answered, so that
-- tests can see what the scheduler sent back.
CREATE TABLE qx_sandbox_exchange (
  ex_row serial PRIMARY KEY,
  ex_time timestamp NOT NULL DEFAULT localtimestamp,
  ex_job_name varchar(256),
  ex_task_name varchar(256),
  ex_flag varchar(256),
  ex_thread integer,
  ex_sequence integer,
  ex_job_key integer,
  ex_task_key integer,
  ex_status integer,
  ex_message varchar(1024),
  ex_echo1 varchar(256),
  ex_echo2 varchar(256),
  ex_result_code integer,
  ex_next_task_key integer
);
