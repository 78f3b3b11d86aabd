SET client_min_messages = warning;

-- The attributes of OLAP dimensions and their source columns.

CREATE TABLE qx_olap_dim_att_src (
  odas_src_key integer,
  odas_att_key integer,
  odas_column varchar(64)
);
