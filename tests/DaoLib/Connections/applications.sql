-- Installed applications; the key is unique, as the largest-key-plus-one
-- insert relies on.
CREATE TABLE qx_app (
  ap_app_key integer PRIMARY KEY,
  ap_identifier varchar(12),
  ap_version varchar(12),
  ap_name varchar(256),
  ap_description varchar(4000),
  ap_status varchar(256),
  ap_installed timestamp,
  ap_add_count integer DEFAULT 0,
  ap_replace_count integer DEFAULT 0,
  ap_create_count integer DEFAULT 0,
  ap_alter_count integer DEFAULT 0,
  ap_compile_count integer DEFAULT 0,
  ap_user_key integer,
  ap_delete_count integer DEFAULT 0
);
