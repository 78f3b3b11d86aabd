-- The version copies of objects' attribute documents, and the documents of
-- columns.
CREATE TABLE qx_object_attributes_v (
  oat_version_no integer NOT NULL,
  oat_obj_key integer NOT NULL,
  oat_att_type varchar(64) NOT NULL,
  oat_att_values_json varchar(40000)
);

CREATE TABLE qx_column_attributes (
  ca_obj_key integer NOT NULL,
  ca_col_key integer NOT NULL,
  ca_att_type varchar(64) NOT NULL,
  ca_att_values_json varchar(40000)
);
