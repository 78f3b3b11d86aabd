#include "common/MetaConnectionSettings.h"
#include "http/TemplateEngineClientSupport.h"
#include "tests/fixtures/ProcessState.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <stdexcept>

using namespace Quorix;
using namespace Quorix::TemplateEngine;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;
using testing::StartsWith;

namespace {

ServiceConnection Connection(MetadataParameters metadata)
{
    return ServiceConnection(std::move(metadata), L"TemplateEngine", 3, [](const char*, std::size_t) {});
}

std::string Body(const InitialData& data, const std::string& name = "T")
{
    return BuildEvaluateBody(name, data).serialize();
}

// The operator's stand-in takes its scenario from the data source name.
MetadataParameters Scenario(const std::wstring& mode)
{
    return {mode, L"u", L"p", L"dbo.", L"meta", 2, L"qx", 1};
}

std::string Rendered(Client& client, const std::string& name = "T")
{
    return client.Evaluate(name, ObjectInitialData {42, 5, {u'3', 1}}).get().text;
}

// "rendered <name> by <pid> ..." names the engine process that answered.
std::string Renderer(const std::string& rendered)
{
    const auto by = rendered.find(" by ");
    return rendered.substr(by + 4, rendered.find(' ', by + 4) - by - 4);
}

}  // namespace

TEST(ServiceOperatorCommand, CarriesMarkersNeverCredentials)
{
    const ServiceConnection full = Connection({L"QxRepo", L"qxuser", L"pa ss", L"dbo.", L"QxMeta", 2, L"jane", 1});
    const ServiceOperatorCommand command =
        BuildServiceOperatorCommand(L"/opt/qx/QxlServiceOperator", full, 3, L"TemplateEngine");
    EXPECT_THAT(command.arguments,
                ElementsAre(L"/opt/qx/QxlServiceOperator", L"--meta-dsn", L"QXENV~ZIV_META_DSN~", L"--meta-user",
                            L"QXENV~ZIV_META_USER~", L"--meta-password", L"QXENV~ZIV_META_PWD~", L"--meta-schema",
                            L"QXENV~ZIV_META_SCHEMA~", L"--meta-database", L"QXENV~ZIV_META_DB~", L"--meta-db-type",
                            L"2", L"--qx-user", L"QXENV~ZIV_META_QX_USER~", L"--log-level", L"3", L"--meta-dsn-arch",
                            L"QXENV~ZIV_META_DSN_ARCH~", L"--service", L"TemplateEngine"));
    EXPECT_EQ(command.environment,
              (std::map<std::wstring, std::wstring> {{L"ZIV_META_DB", L"QxMeta"},
                                                     {L"ZIV_META_DSN", L"QxRepo"},
                                                     {L"ZIV_META_DSN_ARCH", L"64"},
                                                     {L"ZIV_META_PWD", L"pa ss"},
                                                     {L"ZIV_META_QX_USER", L"jane"},
                                                     {L"ZIV_META_SCHEMA", L"dbo."},
                                                     {L"ZIV_META_USER", L"qxuser"}}));

    const ServiceConnection sparse = Connection({L"QxRepo", L"", L"", L"", L"", 5, L"", 0});
    const ServiceOperatorCommand few = BuildServiceOperatorArguments(sparse, 1);
    EXPECT_THAT(few.arguments,
                ElementsAre(L"--meta-dsn", L"QXENV~ZIV_META_DSN~", L"--meta-db-type", L"5", L"--log-level", L"1",
                            L"--meta-dsn-arch", L"QXENV~ZIV_META_DSN_ARCH~"));
    EXPECT_EQ(few.environment.size(), 7u);
    EXPECT_EQ(few.environment.at(L"ZIV_META_DSN_ARCH"), L"32");
    EXPECT_EQ(few.environment.at(L"ZIV_META_PWD"), L"");

    EXPECT_THROW(BuildServiceOperatorArguments(Connection({L"d", L"", L"", L"", L"", 2, L"", 7}), 3),
                 std::out_of_range);
}

TEST(EvaluateBody, ReferencesTheObjectInItsCollection)
{
    const OperationType create {u'3', 1};
    struct Case {
        InitialData data;
        std::string initialData;
    };
    const Case cases[] = {
        {ObjectInitialData {42, 5, create},
         R"({"env":null,"options":{"_REF":"/options"},"settings":{"_REF":"/table/codeGenSettings/3"},)"
         R"("table":{"_REF":"/objectsById/42"}})"},
        {ObjectInitialData {5, 68, create},
         R"({"env":null,"options":{"_REF":"/options"},"settings":{"_REF":"/table/codeGenSettings/3"},)"
         R"("table":{"_REF":"/viewAliasesById/5"}})"},
        {ObjectInitialData {5, 69, create},
         R"({"env":null,"options":{"_REF":"/options"},"settings":{"_REF":"/table/codeGenSettings/3"},)"
         R"("table":{"_REF":"/sourceMappingsById/5"}})"},
        {ObjectInitialData {-1, 10, {u'7', 1}},
         R"({"env":null,"index":{"_REF":"/objectsById/-1"},"options":{"_REF":"/options"}})"},
        {ProcedureInitialData {{u'1', 1}, 9, 1, "upd_\xc3\xa9"},
         R"({"env":null,"options":{"_REF":"/options"},"procedureName":"upd_é",)"
         R"("settings":{"_REF":"/table/codeGenSettings/1"},"table":{"_REF":"/objectsById/9"}})"},
        {TableChangesInitialData {7, 5, std::nullopt, {}},
         R"({"actualTable":null,"changes":[],"env":null,"options":{"_REF":"/options"},"table":{"_REF":"/objectsById/7"}})"},
        {TableChangesInitialData {7, 5, TableNode {L"c", L"s", L"t", {}, {}}, {ColumnAddition {L"a"}}},
         R"({"actualTable":{"additionalInformation":[],"catalog":"c","columns":[],"name":"t","schema":"s"},)"
         R"("changes":[{"changeType":{"_REF":"/Types/ChangeType/ColumnAddition"},"data":{"columnName":"a"}}],)"
         R"("env":null,"options":{"_REF":"/options"},"table":{"_REF":"/objectsById/7"}})"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Body(c.data), R"({"initial_data":)" + c.initialData + R"(,"template_name":"T"})");
    EXPECT_THROW(Body(ObjectInitialData {1, 5, create}, "bad\xff"), std::range_error);
}

TEST(TemplateEngineClient, EvaluateNeedsAConnection)
{
    Client client;
    try {
        client.Evaluate("T", ObjectInitialData {42, 5, {u'3', 1}});
        FAIL();
    } catch (const HttpClient::LocalException& error) {
        EXPECT_STREQ(error.what(), "evaluate: Not connected to service");
    }
}

TEST(TemplateEngineClient, StartsTheOperatorOnceAndAgainAfterItEnded)
{
    Client client;
    client.Connect(Scenario(L"good"), 3, Client::LogChannelAction::Collect);
    const std::string first = Rendered(client);
    EXPECT_THAT(first, StartsWith("rendered T by "));
    EXPECT_THAT(first, HasSubstr(R"("table":{"_REF":"/objectsById/42"})"));
    EXPECT_EQ(Renderer(Rendered(client)), Renderer(first));

    // The engine ends after this answer; the next request starts a new one.
    Rendered(client, "exit");
    ASSERT_TRUE(qxtest::EndsWithin(std::stoi(Renderer(first))));
    EXPECT_NE(Renderer(Rendered(client)), Renderer(first));

    // A new connection stops the old operator; its output stays collected.
    client.Connect(Scenario(L"good"), 3, Client::LogChannelAction::Collect);
    EXPECT_THAT(client.TakeCollectedOutput(), HasSubstr("pid "));
    EXPECT_EQ(client.TakeCollectedOutput(), "");
}

TEST(TemplateEngineClientSupport, RendersSynchronouslyWithErrorsAndServiceLines)
{
    InitialiseGlobalStatics("good", "qxuser", "secret", "QxMeta", "dbo.", 2, 1);
    ClientSupport support(3, "jane");
    std::string result = "untouched";
    std::string error;
    std::vector<std::string> lines;

    EXPECT_TRUE(support.EvaluateSynchronous("T", 42, 5, "", {u'3', 1}, result, error, lines)) << error;
    EXPECT_THAT(result, StartsWith("rendered T by "));
    EXPECT_THAT(result, HasSubstr(R"("settings":{"_REF":"/table/codeGenSettings/3"})"));
    EXPECT_TRUE(support.EvaluateSynchronous("T", 8, 10, "", {u'7', 1}, result, error, lines));
    EXPECT_THAT(result, HasSubstr(R"({"env":null,"index":{"_REF":"/objectsById/8"},"options":{"_REF":"/options"}})"));
    EXPECT_TRUE(support.EvaluateSynchronous("nul", 42, 5, "", {u'8', 1}, result, error, lines));
    EXPECT_EQ(result, "ab");

    lines.clear();
    EXPECT_TRUE(support.EvaluateSynchronous("log", 42, 5, "", {u'3', 1}, result, error, lines));
    EXPECT_EQ(result, "logged");
    EXPECT_THAT(lines, ElementsAre("a", "", "b"));

    result = "kept";
    EXPECT_FALSE(support.EvaluateSynchronous("fail-400", 42, 5, "", {u'3', 1}, result, error, lines));
    EXPECT_EQ(error, "evaluate: Template fail-400 failed");
    EXPECT_EQ(result, "kept");
    // A redirection is no rendered text.
    EXPECT_FALSE(support.EvaluateSynchronous("redirect", 42, 5, "", {u'3', 1}, result, error, lines));
    EXPECT_EQ(result, "kept");

    for (const char16_t code : {u'6', u'9', u'0'}) {
        try {
            support.EvaluateSynchronous("T", 42, 5, "", {code, 1}, result, error, lines);
            FAIL();
        } catch (const std::logic_error& rejected) {
            EXPECT_EQ(std::string(rejected.what()), std::string("Invalid operation type: ") + static_cast<char>(code));
        }
    }
    EXPECT_EQ(result, "kept");
}

TEST(TemplateEngineClientSupport, AFailedStartIsReportedAndTriedAgain)
{
    InitialiseGlobalStatics("fail", "qxuser", "secret", "QxMeta", "dbo.", 2, 1);
    ClientSupport support(3, "jane");
    std::string result, error;
    std::vector<std::string> lines;
    for (int attempt = 0; attempt < 2; ++attempt) {
        error.clear();
        EXPECT_FALSE(support.EvaluateSynchronous("T", 42, 5, "", {u'3', 1}, result, error, lines));
        EXPECT_EQ(error, "no engine");
    }
    EXPECT_THAT(lines, testing::Contains(StartsWith("pid ")));
}

TEST(TemplateEngineClientSupport, OutputBecomesLines)
{
    struct Case {
        std::string output;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {"a\r\n\r\nb", {"a", "", "b"}},     {"a\n", {"a"}},
        {"no line feed", {"no line feed"}}, {"", {}},
        {"a\r\r\nb\r", {"a", "b\r"}},       {std::string("x\0y\nz", 5), {"x"}},
    };
    for (const auto& c : cases) {
        std::vector<std::string> lines {"earlier"};
        AppendOutputLines(c.output, lines);
        std::vector<std::string> expected {"earlier"};
        expected.insert(expected.end(), c.lines.begin(), c.lines.end());
        EXPECT_EQ(lines, expected) << c.output;
    }
}
