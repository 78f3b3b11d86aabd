-- Users' logins; the keys of users and logins come from NULL.
CREATE TRIGGER qx_user_adm_key BEFORE INSERT ON qx_user_adm
  FOR EACH ROW EXECUTE FUNCTION qx_test_key_from_null('ua_user_key');

CREATE TABLE qx_user_login (
  ul_login_key serial PRIMARY KEY,
  ul_user_key integer,
  ul_login_ts timestamp,
  ul_db_user varchar(64),
  ul_os_user varchar(64),
  ul_host_name varchar(64),
  ul_mac_address varchar(24)
);
CREATE TRIGGER qx_user_login_key BEFORE INSERT ON qx_user_login
  FOR EACH ROW EXECUTE FUNCTION qx_test_key_from_null('ul_login_key');
