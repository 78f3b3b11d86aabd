// The statements on a load table's file settings and the repository's
// parameters, in the repository dialects.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "repository/LoadTableQueries.h"

namespace {

using testing::HasSubstr;

// Checks the text of the load file settings query, the trigger parameter reset and the parameter
// write call for several repository types, with nothing executed. The builders take a schema
// prefix that already ends in its dot, or an empty one. Quotes in values are doubled, and lengths
// are counted on the value before that doubling.
TEST(LoadFileTexts, QueriesAndCallsOfEachRepository)
{
    EXPECT_EQ(BuildLoadFileSettingsQuery("", 2, 31),
              "Select lt_file_wait, lt_wait_action, lt_file_name, lt_file_path, lt_file_name_rename, "
              "lt_file_path_rename, lt_trig_name, lt_trig_path, lt_trig_name_rename, lt_trig_path_rename, "
              "lt_trig_delimiter, lt_trig_prefix  from qx_load_tab where lt_obj_key = 31;");
    EXPECT_THAT(BuildLoadFileSettingsQuery("META.", 3, 31), HasSubstr(" from META.qx_load_tab where"));
    // Ending in the last digit of key 31 shows that the Oracle form has no closing semicolon.
    EXPECT_EQ(BuildLoadFileSettingsQuery("", 5, 31).back(), '1');

    // The prefix O'P_ has four characters; its quote is doubled only in the literal.
    EXPECT_EQ(BuildTriggerParameterClear("META.", 3, "O'P"),
              "Update META.dss_parameter set dss_parameter_value = NULL where substr(dss_parameter_name, 1, 4) = "
              "'O''P_' ");
    // Characters, not bytes, are compared.
    EXPECT_THAT(BuildTriggerParameterClear("", 5, "\xc3\xa9t\xc3\xa9"), HasSubstr("substr(dss_parameter_name, 1, 4)"));

    EXPECT_EQ(BuildParameterWriteCall("", 5, "P_0", "a'b", "f loaded at x"),
              "{?=Call QxParameterWrite('P_0','a''b','f loaded at x')}");
    EXPECT_EQ(BuildParameterWriteCall("META.", 3, "P_1", "v", "c"), "{Call META.QxParameterWrite('P_1','v','c')}");
    // SQL Server keeps every character of an N'' literal only.
    EXPECT_EQ(BuildParameterWriteCall("", 2, "P_2", "\xE5\xA4\x9C", "it's"),
              "{Call QxParameterWrite(N'P_2',N'\xE5\xA4\x9C',N'it''s')}");
    EXPECT_EQ(BuildParameterWriteCall("", 4, "P_3", "\xE5\xA4\x9C", "c"),
              "{Call QxParameterWrite('P_3','\xE5\xA4\x9C','c')}");
}

}  // namespace
