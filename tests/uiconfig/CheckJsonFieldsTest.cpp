// One JSON object against one rule table: the first failing rule, repeated
// keys (which the JSON library keeps), unrecognised and optional members.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "uiconfig/CheckJsonFields.h"
#include "uiconfig/UiConfigDocument.h"

namespace {

using namespace Quorix::UiConfig;

// The rule table is held by reference, so a case must name a table that outlives it, not a
// temporary.
struct Case {
    const char* name;
    const UiConfigRuleTable& rules;
    std::wstring json;
    std::wstring message;  // empty: the object passes
};

// Each case parses its text, checks it against one table and compares the whole message list, so a
// second problem reported after the first would fail the test too.
TEST(CheckJsonFields, FirstProblemInRuleThenKeyOrder)
{
    // One object serves two cases: it passes the connection rules but fails the load-table rules,
    // which do not list three of its members.
    const std::wstring connectionField =
        LR"({"name":"n","type":"textbox","displayName":"N","page":"p","group":"g","required":true,"masked":false,)"
        LR"("description":"d","order":1,"setEnvVarForScripts":true,"documentation":false,"encryption":"none"})";
    // Missing members are reported before unlisted ones: tptOptions alone yields the message about
    // databaseSourceOptions. An array is treated like an object without the member. The int rule
    // goes by how the number is written, so 10 passes while 10.0 and 1e1 fail, although 1e1 also
    // equals ten.
    const Case cases[] = {
        {"empty object", ColumnConfigRules, L"{}", L"Column doesn't contain uiConfigFields Field"},
        {"wrong type", ColumnConfigRules, LR"({"uiConfigFields":{}})", L"uiConfigFields should have array Type"},
        {"unlisted member", ColumnConfigRules, LR"({"uiConfigFields":[],"extra":1})", L"Unrecognized field extra"},
        {"repeated member", ColumnConfigRules, LR"({"uiConfigFields":[],"uiConfigFields":[]})",
         L"Duplicate definition of uiConfigFields Field"},
        {"not an object", ColumnConfigRules, L"[1]", L"Column doesn't contain uiConfigFields Field"},
        {"first rule first", ConfigHeaderRules, L"{}", L"Config doesn't contain uiConfigName Field"},
        {"fraction is no int", TextBoxSettingsRules, LR"({"multiLineEdit":true,"length":10.0})",
         L"length should have int Type"},
        {"exponent is no int", TextBoxSettingsRules, LR"({"multiLineEdit":true,"length":1e1})",
         L"length should have int Type"},
        {"int", TextBoxSettingsRules, LR"({"multiLineEdit":true,"length":10})", L""},
        {"optional key of the context", TextBoxSettingsRules, LR"({"multiLineEdit":true,"length":10,"default":"x"})",
         L""},
        {"required as text", LoadTableFieldRules,
         LR"({"name":"n","type":"t","displayName":"N","page":"p","group":"g","required":"yes"})",
         L"required should have boolean Type"},
        {"connection field with encryption", ConnectionFieldRules, connectionField, L""},
        // encryption sorts before masked and setEnvVarForScripts, the other
        // members a load-table field may not carry.
        {"load-table field with encryption", LoadTableFieldRules, connectionField, L"Unrecognized field encryption"},
        {"null value is any", LoadTablePersistedFieldRules, LR"({"name":"n","value":null})", L""},
        {"member not in any table", SourceTabRules, LR"({"tptOptions":true})",
         L"sourceTab doesn't contain databaseSourceOptions Field"},
        {"non-ASCII key", ColumnPersistedRules, L"{\"uiConfigFields\":[],\"\u00f1\":1}", L"Unrecognized field \u00f1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<web::json::value> document = ParseUiConfigDocument(c.json);
        // Stops the test before the empty optional would be dereferenced below.
        ASSERT_TRUE(document);
        UiConfigMessages messages;
        const bool passed = CheckJsonFields(c.rules, *document, messages);
        EXPECT_EQ(passed, c.message.empty());
        // A pass must leave the list empty, and a failure must add exactly one message, even for
        // an object with several unlisted members.
        EXPECT_EQ(messages, c.message.empty() ? UiConfigMessages {} : UiConfigMessages {c.message});
    }
}

TEST(CheckJsonFields, AppendsToTheCallersMessages)
{
    // The list starts with an entry so that a check which cleared or replaced it would be noticed;
    // new messages go behind what the caller already has.
    UiConfigMessages messages {L"earlier"};
    EXPECT_FALSE(CheckJsonFields(ColumnConfigRules, web::json::value::object(), messages));
    EXPECT_THAT(messages, testing::ElementsAre(L"earlier", L"Column doesn't contain uiConfigFields Field"));
}

TEST(JsonTypeMatches, EachTypeName)
{
    // The optional is dereferenced without a check, so this literal has to remain a valid
    // document.
    const web::json::value value =
        *ParseUiConfigDocument(LR"({"s":"x","b":false,"a":[],"o":{},"i":-3,"d":2.5,"n":null})");
    // Null satisfies "any" but not "object", and false still counts as a boolean. A type name
    // outside the known ones, such as "text", matches nothing, even for a string value.
    const struct {
        const wchar_t* key;
        const wchar_t* type;
        bool matches;
    } cases[] = {
        {L"s", L"string", true}, {L"b", L"string", false}, {L"b", L"boolean", true}, {L"i", L"boolean", false},
        {L"a", L"array", true},  {L"o", L"array", false},  {L"o", L"object", true},  {L"n", L"object", false},
        {L"i", L"int", true},    {L"d", L"int", false},    {L"n", L"any", true},     {L"s", L"text", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(JsonTypeMatches(c.key, c.type, value), c.matches) << c.key << " " << c.type;
}

TEST(UiConfigDocument, TextsThatAreNoDocument)
{
    // The literal null is valid JSON and yet gives no document. The others fail as empty, blank,
    // followed by stray text, or holding an escaped surrogate without its partner.
    const std::wstring texts[] = {L"", L"null", L"  ", L"{\"a\":1} x", L"{\"\\ud800\":1}"};
    // Failures are named by index because the empty and blank texts would not be recognisable in
    // the output.
    for (std::size_t i = 0; i < std::size(texts); ++i)
        EXPECT_FALSE(ParseUiConfigDocument(texts[i])) << "text " << i;
    // A wide character that is no Unicode scalar value cannot be sent.
    EXPECT_FALSE(ParseUiConfigDocument(std::wstring(L"{\"a\":\"") + static_cast<wchar_t>(0xD800) + L"\"}"));
    // Deep nesting is refused by the library, not by a crash.
    EXPECT_FALSE(ParseUiConfigDocument(std::wstring(100000, L'[')));
}

}  // namespace
