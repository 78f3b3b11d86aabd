// Persisted UI configuration documents (the values entered for the custom
// fields of one object): the one message each invalid document yields.

#include <gtest/gtest.h>

#include "uiconfig/ValidatePersistedUiConfiguration.h"

namespace {

using namespace Quorix::UiConfig;

std::wstring Value(const std::wstring& name, const std::wstring& members)
{
    return LR"({"name":")" + name + L"\"," + members + L"}";
}

std::wstring Connection(const std::wstring& encryption, const std::wstring& value = L"\"v\"")
{
    return LR"("value":)" + value + LR"(,"encryption":")" + encryption + LR"(","setEnvVarForScripts":true)";
}

std::wstring Document(const std::wstring& elements)
{
    return LR"({"uiConfigFields":[)" + elements + L"]}";
}

constexpr auto Conn = UiConfigTypeCode::ConnectionProperties;
constexpr auto Load = UiConfigTypeCode::LoadTableProperties;
constexpr auto Col = UiConfigTypeCode::ColumnProperties;

struct Case {
    const char* name;
    UiConfigTypeCode type;
    std::wstring json;
    std::wstring message;  // empty: valid
};

TEST(ValidatePersistedUiConfiguration, DocumentsAndTheirMessage)
{
    const std::wstring notObjects = L"uiConfigFields contains invalid data. All elements should be json objects";
    const Case cases[] = {
        {"empty text", Conn, L"", L"Invalid Json Structure"},
        {"null", Load, L"null", L"Invalid Json Structure"},
        {"no fields, connection", Conn, Document(L""), L""},
        {"no fields, load table", Load, Document(L""), L""},
        {"no fields, column", Col, Document(L""), L""},
        {"member besides the fields", Conn, LR"({"uiConfigFields":[],"owner":"x"})", L"Unrecognized field owner"},
        {"fields missing", Col, L"{}", L"ColumnPersisted doesn't contain uiConfigFields Field"},
        {"fields twice", Conn, LR"({"uiConfigFields":[],"uiConfigFields":[]})",
         L"Duplicate definition of uiConfigFields Field"},
        {"connection values of every kind", Conn,
         Document(Value(L"a", Connection(L"none", L"1")) + L"," + Value(L"b", Connection(L"External", L"null")) + L"," +
                  Value(L"c", Connection(L"QUORIX", L"[1]")) + L"," + Value(L"d", Connection(L"quorix", L"{}"))),
         L""},
        {"not marked for scripts", Conn, Document(Value(L"a", LR"("value":1,"encryption":"none")")),
         L"uiConfigField doesn't contain setEnvVarForScripts Field"},
        {"marked for scripts as text", Conn,
         Document(Value(L"a", LR"("value":1,"encryption":"none","setEnvVarForScripts":"true")")),
         L"setEnvVarForScripts should have boolean Type"},
        {"unknown encryption stops at the first", Conn,
         Document(Value(L"a", Connection(L"aes")) + L"," + Value(L"b", Connection(L"des"))),
         L"encryption should be none|quorix|external"},
        {"first failing element is the only one reported", Conn,
         Document(Value(L"a", L"\"value\":1") + L"," + L"\"x\""), L"uiConfigField doesn't contain encryption Field"},
        {"column value with encryption", Col, Document(Value(L"a", LR"("value":1,"encryption":"none")")),
         L"Unrecognized field encryption"},
        {"load-table value marked for scripts", Load, Document(Value(L"a", LR"("value":1,"setEnvVarForScripts":true)")),
         L"Unrecognized field setEnvVarForScripts"},
        {"load-table values of every kind", Load,
         Document(Value(L"a", L"\"value\":null") + L"," + Value(L"b", L"\"value\":[]") + L"," +
                  Value(L"c", L"\"value\":{\"x\":1}")),
         L""},
        {"same name twice", Col, Document(Value(L"a", L"\"value\":1") + L"," + Value(L"a", L"\"value\":2")), L""},
        {"element that is a text", Load, Document(L"\"a\""), notObjects},
        {"value given twice", Conn, Document(Value(L"a", Connection(L"none") + LR"(,"value":"w")")),
         L"Duplicate definition of value Field"},
        {"name not a text", Col, Document(LR"({"name":1,"value":1})"), L"name should have string Type"},
        {"unknown type", static_cast<UiConfigTypeCode>(5), Document(L""), L"Invalid Config Type"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const UiConfigMessages messages = ValidatePersistedUiConfiguration(c.type, c.json);
        EXPECT_EQ(messages, c.message.empty() ? UiConfigMessages {} : UiConfigMessages {c.message});
    }
}

}  // namespace
