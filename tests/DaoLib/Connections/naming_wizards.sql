-- The naming-wizard sets, name mappings and data-type mappings. Their keys
-- are made as Teradata makes an identity column's: from NULL in the insert.
CREATE TABLE qx_meta_wizard_set (
  mws_wizard_set_key integer PRIMARY KEY,
  mws_name varchar(64),
  mws_description varchar(4000)
);

CREATE TABLE qx_meta_wizard_name (
  mwn_wizard_set_key integer,
  mwn_wizard_key integer PRIMARY KEY,
  mwn_name_in varchar(64),
  mwn_order integer,
  mwn_active_flag varchar(1),
  mwn_name_out varchar(64),
  mwn_display_name_out varchar(256),
  mwn_attributes varchar(4000)
);

CREATE TABLE qx_meta_wizard_type (
  mwt_wizard_set_key integer,
  mwt_wizard_key integer PRIMARY KEY,
  mwt_data_type_in varchar(256),
  mwt_order integer,
  mwt_active_flag varchar(1),
  mwt_data_type_out varchar(256),
  mwt_transform_type varchar(1),
  mwt_transform_model varchar(4000),
  mwt_transform_code varchar(4000),
  mwt_attributes varchar(4000),
  mwt_nulls varchar(1),
  mwt_numeric varchar(1),
  mwt_additive varchar(1),
  mwt_collation_out varchar(256),
  mwt_format_out varchar(64)
);

CREATE SEQUENCE qx_wizard_identity;

CREATE TRIGGER qx_wizard_set_identity BEFORE INSERT ON qx_meta_wizard_set
  FOR EACH ROW EXECUTE FUNCTION qx_test_key_from_null('mws_wizard_set_key', 'qx_wizard_identity');

CREATE TRIGGER qx_wizard_name_identity BEFORE INSERT ON qx_meta_wizard_name
  FOR EACH ROW EXECUTE FUNCTION qx_test_key_from_null('mwn_wizard_key', 'qx_wizard_identity');

CREATE TRIGGER qx_wizard_type_identity BEFORE INSERT ON qx_meta_wizard_type
  FOR EACH ROW EXECUTE FUNCTION qx_test_key_from_null('mwt_wizard_key', 'qx_wizard_identity');
