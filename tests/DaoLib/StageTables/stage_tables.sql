-- A stage column key that an insert gives as NULL is filled from its
-- identity, as a Teradata identity column does.

CREATE TRIGGER qx_stage_col_key BEFORE INSERT ON qx_stage_col
  FOR EACH ROW EXECUTE FUNCTION qx_test_key_from_null('sc_col_key');
