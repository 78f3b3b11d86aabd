SET client_min_messages = warning;

-- The procedure headers and lines of a Teradata repository, which keeps
-- its live rows in the qx_zt_ tables, and the headers' version copies.
-- Widths as the table classes read them.

CREATE TABLE qx_zt_pro_header (
  ph_obj_key integer,
  ph_name varchar(64),
  ph_purpose varchar(4000),
  ph_type varchar(1),
  ph_user_key integer,
  ph_created timestamp,
  ph_updated timestamp,
  ph_compiled timestamp,
  ph_author varchar(64),
  ph_status varchar(64),
  ph_lock_ind varchar(1),
  ph_qxl_ind varchar(1),
  ph_doc_1 varchar(4000),
  ph_doc_2 varchar(4000),
  ph_doc_3 varchar(4000),
  ph_checkout_by integer,
  ph_checkout_till timestamp,
  ph_checkout_reason varchar(4000),
  ph_modified varchar(1),
  ph_created_by varchar(64),
  ph_last_modify_by varchar(64),
  ph_modify_history varchar(4000),
  ph_template_type varchar(1),
  ph_template_key integer,
  ph_connect_key integer
);

-- Headers are written to qx_zt_pro_header and read through the view
-- qx_pro_header, in place of the table other repositories have.
DROP TABLE qx_pro_header;
CREATE VIEW qx_pro_header AS SELECT * FROM qx_zt_pro_header;

CREATE TABLE qx_pro_header_v (
  ph_version_no integer,
  ph_obj_key integer,
  ph_name varchar(64),
  ph_purpose varchar(4000),
  ph_type varchar(1),
  ph_user_key integer,
  ph_created timestamp,
  ph_updated timestamp,
  ph_compiled timestamp,
  ph_author varchar(64),
  ph_status varchar(64),
  ph_lock_ind varchar(1),
  ph_qxl_ind varchar(1),
  ph_doc_1 varchar(4000),
  ph_doc_2 varchar(4000),
  ph_doc_3 varchar(4000),
  ph_checkout_by integer,
  ph_checkout_till timestamp,
  ph_checkout_reason varchar(4000),
  ph_modified varchar(1),
  ph_created_by varchar(64),
  ph_last_modify_by varchar(64),
  ph_modify_history varchar(4000),
  ph_template_type varchar(1),
  ph_template_key integer,
  ph_connect_key integer
);

CREATE TABLE qx_zt_pro_line (
  pl_obj_key integer,
  pl_line_no integer,
  pl_line varchar(4000)
);

CREATE TABLE qx_zt_pro_line_v (
  pl_version_no integer,
  pl_obj_key integer,
  pl_line_no integer,
  pl_line varchar(4000)
);
