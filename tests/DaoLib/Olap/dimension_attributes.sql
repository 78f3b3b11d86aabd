SET client_min_messages = warning;

-- The attributes of OLAP dimensions and their source columns.

CREATE TABLE qx_olap_dim_att (
  oda_att_key integer,
  oda_obj_key integer,
  oda_att_name varchar(64),
  oda_as_att_name varchar(4000),
  oda_description varchar(4000),
  oda_hie_display_folder varchar(4000),
  oda_hie_enabled_ind varchar(1),
  oda_hie_optimized varchar(24),
  oda_hie_ordered_ind varchar(1),
  oda_hie_visible_ind varchar(1),
  oda_rollup_col_key integer,
  oda_rollup_prop_col_key integer,
  oda_default_member varchar(4000),
  oda_dis_bucket_count integer,
  oda_dis_method varchar(24),
  oda_estimated_count integer,
  oda_grouping varchar(24),
  oda_instance varchar(24),
  oda_aggredatable_ind varchar(1),
  oda_name_column_key integer,
  oda_key_column_key integer,
  oda_names_unique_ind varchar(1),
  oda_with_data varchar(24),
  oda_with_data_caption varchar(4000),
  oda_naming_template varchar(4000),
  oda_order_by varchar(24),
  oda_order_by_att_key integer,
  oda_root_member_if varchar(64),
  oda_skip_level_col_key integer,
  oda_type varchar(4000),
  oda_unary_col_key integer,
  oda_usage varchar(24),
  oda_usage_col_key integer,
  oda_order integer,
  oda_attributes varchar(4000),
  oda_gen_spec varchar(4000),
  oda_value_column_key integer
);

CREATE TABLE qx_olap_dim_att_src (
  odas_src_key integer,
  odas_att_key integer,
  odas_column varchar(64)
);
