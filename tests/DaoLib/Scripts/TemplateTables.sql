-- The version copies of template headers and lines.
CREATE TABLE qx_tem_header_v (
  th_version_no integer NOT NULL,
  LIKE qx_tem_header
);

CREATE TABLE qx_tem_line_v (
  tl_version_no integer NOT NULL,
  LIKE qx_tem_line
);
