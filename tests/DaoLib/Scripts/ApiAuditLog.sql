-- The API audit log; the key is made on insert.
CREATE TABLE qx_ziv_api_audit_log (
  zaal_key serial PRIMARY KEY,
  zaal_parent_key integer,
  zaal_name varchar(100),
  zaal_description varchar(4000),
  zaal_time_started timestamp,
  zaal_time_finished timestamp,
  zaal_result_code integer,
  zaal_result_message varchar(4000),
  zaal_num_inserted integer,
  zaal_num_updated integer,
  zaal_num_deleted integer
);
