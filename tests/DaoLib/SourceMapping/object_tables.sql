-- The version table of a dimension's columns, with the columns that source
-- mappings read and write.

CREATE TABLE qx_dim_col_v (
  dc_version_no integer NOT NULL,
  dc_obj_key integer NOT NULL,
  dc_col_key integer NOT NULL,
  dc_col_name varchar(64),
  dc_src_table varchar(64),
  dc_src_column varchar(64),
  dc_transform_type varchar(1),
  dc_transform_model varchar(4000),
  dc_transform_code varchar(4000),
  dc_join_flag varchar(1),
  dc_src_strategy varchar(4000),
  dc_pre_join_source varchar(64),
  dc_attributes varchar(4000)
);
