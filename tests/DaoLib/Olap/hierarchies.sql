SET client_min_messages = warning;

-- The hierarchies of OLAP dimensions and of cube dimensions.

CREATE TABLE qx_olap_dim_hie (
  odh_hie_key integer,
  odh_obj_key integer,
  odh_src_hie_key integer,
  odh_hie_name varchar(64),
  odh_as_hie_name varchar(4000),
  odh_description varchar(4000),
  odh_all_name varchar(4000),
  odh_display_folder varchar(4000),
  odh_dup_ind varchar(1),
  odh_keys_unique_ind varchar(1),
  odh_names_unique_ind varchar(1),
  odh_order integer
);

CREATE TABLE qx_cube_hie (
  ch_dim_key integer,
  ch_obj_key integer,
  ch_hie_key integer,
  ch_src_dim_key integer,
  ch_src_hie_key integer,
  ch_name varchar(4000),
  ch_description varchar(4000),
  ch_attributes varchar(4000),
  ch_gen_spec varchar(4000),
  ch_active varchar(1),
  ch_order integer
);
