-- The joins between tables.
CREATE TABLE qx_table_joins (
  tj_join_key integer PRIMARY KEY,
  tj_parent_obj_key integer,
  tj_parent_obj_type integer,
  tj_parent_col_key integer,
  tj_child_obj_key integer,
  tj_child_obj_type integer,
  tj_child_col_key integer,
  tj_join_type integer,
  tj_part integer,
  tj_max_part integer,
  tj_priority integer,
  tj_parent_table varchar(64),
  tj_parent_column varchar(64),
  tj_child_table varchar(64),
  tj_child_column varchar(64),
  tj_options varchar(64)
);
