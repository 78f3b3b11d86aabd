// The custom fields of a source connection kept in a UI configuration: read
// and validated over the scripted repository, then turned into script
// variables.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "common/TextConversion.h"
#include "tasks/hostscript/ConnectionUiConfig.h"
#include "tests/fixtures/ScriptedOdbcBackEnd.h"
#include "tests/tasks/hostscript/ScriptTaskHarness.h"

namespace {

using testing::ElementsAre;

// Feeds JSON texts through the scripted repository to ReadConnectionUiConfig, and checks the
// fields it returns or the notice with which it fails the task. The constants and helpers put
// together a definition and its stored values, and Repository scripts the lookups that deliver
// them. A separate test hands fields straight to ScriptEnvironment to see which become script
// variables and which of those are secret.
const std::string Visibility =
    R"({"databaseType":true,"databaseID":true,"odbcDataSourceName":true,"workDirectory":false,"extractUserID":true,)"
    R"("extractUserPassword":true,"administratorUserID":false,"administratorUserPassword":false,)"
    R"("defaultSchemaForBrowsing":true,"windowsHostName":false,"dbServerHomeDirectory":false,"windowsUser":false,)"
    R"("windowsUserPassword":false})";

std::string DefinitionField(const std::string& name, bool masked)
{
    // The name is pasted in as it is, so it must not contain a quote or backslash. Apart from the
    // name only masked varies.
    return R"({"name":")" + name + R"(","type":"textbox","displayName":"D","page":"P","group":"G","required":false,)" +
        R"("masked":)" + (masked ? "true" : "false") +
        R"(,"description":"","order":1,"setEnvVarForScripts":true,"documentation":false,)"
        R"("textBoxSettings":{"multiLineEdit":false,"length":20}})";
}

// This is put together when the program starts, from Visibility, which therefore has to stand
// above it in this file. Token is the one masked field.
const std::string Definition =
    R"({"ConnectionProperties":{"connectionPropertiesType":"Source","quorixFieldVisibility":)" + Visibility +
    R"(},"uiConfigFields":[)" + DefinitionField("Host", false) + "," + DefinitionField("Token", true) + "]}";

// The value goes in as raw JSON: a text must bring its own quotes, while true, 42 and null are
// passed bare. This lets a test store a value of any JSON type.
std::string Value(const std::string& name, const std::string& value, const std::string& encryption, bool forScripts)
{
    return R"({"name":")" + name + R"(","value":)" + value + R"(,"encryption":")" + encryption +
        R"(","setEnvVarForScripts":)" + (forScripts ? "true" : "false") + "}";
}

class ConnectionUiConfigTest : public testing::Test {
protected:
    // Members are initialised in the order of their declaration, so the scripted back end is in
    // use before the harness is built.
    ConnectionUiConfigTest() : odbc(qxtest::UseScriptedOdbc()), task("QxRepo", "qxuser", 2) { }

    void Repository(const std::string& values, const std::string& definition = Definition)
    {
        // Clearing the answers here means that a test must add its own after calling Repository,
        // not before.
        odbc.Reset();
        odbc.On("FROM qx_object_attributes").Columns({"json"}).Rows({{values}});
        // The name SrcProps returned here is what the next lookup asks for, so the two answers
        // have to agree.
        odbc.On("FROM qx_ui_config WHERE uc_key").Rows({{"SrcProps", "ConnectionProperties"}});
        odbc.On("WHERE uc_name = 'SrcProps'").Columns({"json"}).Rows({{definition}});
    }

    qxtest::ScriptedOdbcBackEnd& odbc;
    qxtest::ScriptTaskHarness task;
};

TEST_F(ConnectionUiConfigTest, ValuesBecomeTextsAndMaskedNamesAreCollected)
{
    // The values cover a text, a boolean, whole numbers of both signs, a fraction and null. Each
    // must come back as text, null as an empty one.
    Repository(R"({"uiConfigFields":[)" + Value("Host", R"("db.example")", "none", true) + "," +
               Value("Flag", "true", "none", true) + "," + Value("Port", "42", "none", true) + "," +
               Value("Offset", "-7", "none", false) + "," + Value("Ratio", "1.5", "none", true) + "," +
               Value("Empty", "null", "none", true) + "," + Value("Token", R"("abc")", "external", true) + "]}");
    ConnectionUiConfigFields fields;
    ASSERT_TRUE(ReadConnectionUiConfig(task.context, 12, fields));

    std::vector<std::string> values;
    // Each field is flattened into one line, so that name, value, encryption and script flag are
    // compared together and in stored order.
    for (const SourceConfigField& field : fields.values)
        values.push_back(ToUtf8(field.Name + L"=" + field.Value + L" " + field.Encryption) +
                         (field.setEnvVarForScripts ? " scripts" : ""));
    EXPECT_THAT(values,
                ElementsAre("Host=db.example none scripts", "Flag=true none scripts", "Port=42 none scripts",
                            "Offset=-7 none", "Ratio=1.5 none scripts", "Empty= none scripts",
                            "Token=abc external scripts"));
    // Masking is taken from the definition and not from the stored values. Flag and the other
    // names missing from the definition are still returned, but none is masked.
    EXPECT_EQ(fields.maskedNames, std::set<std::wstring> {L"Token"});
    EXPECT_EQ(task.exchange.status, 1);
}

TEST_F(ConnectionUiConfigTest, ScrambledAndMaskedValuesAreSecretsInAnyLetterCase)
{
    ScriptEnvironment environment;
    // Pw1 and Pw2 are secret through their encryption, whatever its letter case, and Token through
    // the set of masked names although its encryption is none. Hidden is not meant for scripts and
    // yields no variable, which leaves four.
    environment.AddSourceConfigVariables({{L"Host", L"h", L"none", true},
                                          {L"Pw1", L"scrambled", L"QUORIX", true},
                                          {L"Pw2", L"scrambled", L"quorix", true},
                                          {L"Token", L"t", L"none", true},
                                          {L"Hidden", L"x", L"none", false}},
                                         task.metaCom, {L"Token"});
    std::vector<std::string> variables;
    for (const ScriptVariable& variable : environment.Variables())
        variables.push_back(variable.Name + (variable.Secret ? " secret" : " plain"));
    EXPECT_THAT(variables,
                ElementsAre("QXL_SRCCFG_Host plain", "QXL_SRCCFG_Pw1 secret", "QXL_SRCCFG_Pw2 secret",
                            "QXL_SRCCFG_Token secret"));
    // A scrambled value never passes as its stored text.
    for (const ScriptVariable& variable : environment.Variables())
        EXPECT_NE(variable.Value, "scrambled") << variable.Name;
}

TEST_F(ConnectionUiConfigTest, UnusableConfigurationsFailTheTask)
{
    // These values are valid, so a case that uses them fails only through what it arranges itself.
    const std::string good = R"({"uiConfigFields":[)" + Value("Host", R"("h")", "none", true) + "]}";
    const struct {
        const char* name;
        std::function<void()> arrange;
        std::string notice;
    } cases[] = {
        {"values cannot be read",
         [&] {
             Repository(good);
             // This fragment is longer than the one Repository registered for the same table, and
             // longer fragments answer first, so the failure replaces the good values.
             odbc.On("FROM qx_object_attributes WHERE").Fails("42S02", "gone");
         },
         "Unexpected error occured while fetching UI Config Fields."},
        {"invalid values", [&] { Repository(R"({"uiConfigFields":[)" + Value("Host", "1", "aes", true) + "]}"); },
         "Unexpected error occured. encryption should be none|quorix|external"},
        {"no values stored",
         [&] {
             Repository(good);
             // A missing row is not taken as a connection without fields: it is refused as an
             // invalid structure.
             odbc.On("FROM qx_object_attributes WHERE").Columns({"json"}).Rows({});
         },
         "Unexpected error occured. Invalid Json Structure"},
        {"no configuration named",
         [&] {
             Repository(good);
             // Only the lookup of the configuration's name comes back empty here; the values
             // before it are read normally.
             odbc.On("FROM qx_ui_config WHERE uc_key = (").Rows({});
         },
         "Attempt to Associated configuration details has failed!\n"},
        {"invalid definition", [&] { Repository(good, R"({"uiConfigFields":[]})"); },
         "The Connection Properties Configuration is invalid. Please update it through UI Configuration "
         "Maintenance."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one harness. Without this, the -2 or the logged notice of the previous
        // case could satisfy the checks of the next.
        task.exchange.status = 1;
        task.log.clear();
        c.arrange();
        ConnectionUiConfigFields fields;
        EXPECT_FALSE(ReadConnectionUiConfig(task.context, 12, fields));
        EXPECT_EQ(task.exchange.status, -2);
        EXPECT_EQ(task.exchange.message, c.notice);
        EXPECT_TRUE(task.Logged("2 " + c.notice));
    }
}

}  // namespace
