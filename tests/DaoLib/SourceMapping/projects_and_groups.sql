-- Projects, groups and the maps of objects to projects and of projects to
-- groups.

CREATE TABLE qx_obj_project (
  op_project_key integer PRIMARY KEY,
  op_description varchar(256)
);

CREATE TABLE qx_obj_pro_map (
  opm_obj_key integer NOT NULL,
  opm_project_key integer NOT NULL
);

CREATE TABLE qx_obj_group (
  og_group_key integer PRIMARY KEY,
  og_description varchar(256)
);

CREATE TABLE qx_pro_gro_map (
  pgm_project_key integer NOT NULL,
  pgm_group_key integer NOT NULL
);
