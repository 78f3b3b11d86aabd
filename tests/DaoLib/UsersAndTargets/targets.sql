-- The keys of connections' targets come from NULL.
CREATE TRIGGER qx_dbc_target_key BEFORE INSERT ON qx_dbc_target
  FOR EACH ROW EXECUTE FUNCTION qx_test_key_from_null('dt_target_key');
