CREATE TABLE qx_database_type_attributes (
  dta_key varchar(512) NOT NULL,
  dta_part_number integer NOT NULL,
  dta_db_type integer NOT NULL,
  dta_value varchar(4000)
);
