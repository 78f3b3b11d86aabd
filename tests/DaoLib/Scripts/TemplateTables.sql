-- Template headers and lines with their version copies.
CREATE TABLE qx_tem_header (
  th_obj_key integer PRIMARY KEY,
  th_name varchar(64),
  th_purpose varchar(4000),
  th_type varchar(1),
  th_created timestamp,
  th_updated timestamp,
  th_author varchar(64),
  th_user_key integer,
  th_status varchar(64),
  th_script_language_key integer
);

CREATE TABLE qx_tem_header_v (
  th_version_no integer NOT NULL,
  LIKE qx_tem_header
);

CREATE TABLE qx_tem_line (
  tl_obj_key integer NOT NULL,
  tl_line_no integer NOT NULL,
  tl_line varchar(4000)
);

CREATE TABLE qx_tem_line_v (
  tl_version_no integer NOT NULL,
  LIKE qx_tem_line
);
