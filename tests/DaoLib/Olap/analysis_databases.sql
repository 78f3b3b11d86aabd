SET client_min_messages = warning;

-- The OLAP and cube databases. A key that an insert gives as NULL is
-- filled from the column's identity, as a Teradata identity column does.

CREATE TABLE qx_olap_db (
  odb_db_key serial PRIMARY KEY,
  odb_db_name varchar(4000),
  odb_description varchar(4000),
  odb_created timestamp,
  odb_updated timestamp,
  odb_status varchar(1),
  odb_attributes varchar(4000),
  odb_gen_spec varchar(4000),
  odb_doc_1 varchar(4000),
  odb_doc_2 varchar(4000),
  odb_doc_3 varchar(4000),
  odb_doc_4 varchar(4000),
  odb_doc_5 varchar(4000),
  odb_doc_6 varchar(4000),
  odb_doc_7 varchar(4000),
  odb_doc_8 varchar(4000)
);

CREATE TABLE qx_cube_db (
  cdb_db_key serial PRIMARY KEY,
  cdb_db_name varchar(4000),
  cdb_description varchar(4000),
  cdb_created timestamp,
  cdb_updated timestamp,
  cdb_status varchar(1),
  cdb_attributes varchar(4000),
  cdb_gen_spec varchar(4000),
  cdb_doc_1 varchar(4000),
  cdb_doc_2 varchar(4000),
  cdb_doc_3 varchar(4000),
  cdb_doc_4 varchar(4000),
  cdb_doc_5 varchar(4000),
  cdb_doc_6 varchar(4000),
  cdb_doc_7 varchar(4000),
  cdb_doc_8 varchar(4000)
);

CREATE TRIGGER qx_olap_db_key BEFORE INSERT ON qx_olap_db
  FOR EACH ROW EXECUTE FUNCTION qx_test_key_from_null('odb_db_key');
CREATE TRIGGER qx_cube_db_key BEFORE INSERT ON qx_cube_db
  FOR EACH ROW EXECUTE FUNCTION qx_test_key_from_null('cdb_db_key');
