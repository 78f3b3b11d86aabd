SET client_min_messages = warning;

-- The OLAP dimensions, only as the statements look them up: by name and
-- by source table, a long text that the statements cast before comparing.

CREATE TABLE qx_olap_dim (
  od_obj_key integer,
  od_dim_name varchar(64),
  od_source_table text
);
