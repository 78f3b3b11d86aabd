SET client_min_messages = warning;

-- Check-outs and versions of objects; object and fact column keys come
-- from NULL, as Teradata makes them.
CREATE TRIGGER qx_obj_object_key BEFORE INSERT ON qx_obj_object
  FOR EACH ROW EXECUTE FUNCTION qx_test_key_from_null('oo_obj_key');

CREATE TABLE qx_obj_checkout (
  oc_obj_key integer NOT NULL,
  oc_user_key integer,
  oc_checkout_date timestamp,
  oc_checkout_till timestamp,
  oc_checkout_by varchar(64),
  oc_checkout_pwd varchar(256),
  oc_checkout_reason varchar(4000),
  oc_checkout_contact varchar(4000),
  oc_checkout_flags varchar(4000)
);

CREATE TABLE qx_obj_versions (
  ov_version_no integer NOT NULL,
  ov_obj_key integer NOT NULL,
  ov_obj_name varchar(64),
  ov_obj_type_key integer,
  ov_version_description varchar(256),
  ov_version_detail varchar(4000),
  ov_creation_date timestamp,
  ov_retain_till_date timestamp,
  ov_target_key integer
);

CREATE TRIGGER qx_fact_col_key BEFORE INSERT ON qx_fact_col
  FOR EACH ROW EXECUTE FUNCTION qx_test_key_from_null('fc_col_key');
