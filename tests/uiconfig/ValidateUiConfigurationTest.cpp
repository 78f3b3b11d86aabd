// UI configuration definitions: every message a user can see, as a table of
// documents with the messages each must yield, in order.

#include <gtest/gtest.h>

#include "uiconfig/ValidateUiConfiguration.h"

namespace {

using namespace Quorix::UiConfig;

const std::wstring Visibility =
    LR"({"databaseType":true,"databaseID":true,"odbcDataSourceName":true,"workDirectory":false,"extractUserID":true,)"
    LR"("extractUserPassword":true,"administratorUserID":false,"administratorUserPassword":false,)"
    LR"("defaultSchemaForBrowsing":true,"windowsHostName":false,"dbServerHomeDirectory":false,"windowsUser":false,)"
    LR"("windowsUserPassword":false})";

// A field of a connection definition; extra members are appended as written.
std::wstring Field(const std::wstring& name, const std::wstring& type, const std::wstring& extra = L"")
{
    std::wstring settings;
    if (type == L"textbox")
        settings = LR"(,"textBoxSettings":{"multiLineEdit":false,"length":20})";
    return LR"({"name":")" + name + LR"(","type":")" + type +
        LR"(","displayName":"D","page":"P","group":"G","required":false,"masked":false,"description":"",)"
        LR"("order":1,"setEnvVarForScripts":true,"documentation":false)" +
        settings + extra + L"}";
}

// A connection definition body with the fields given.
std::wstring Connection(const std::wstring& fields, const std::wstring& propertiesType = L"Source",
                        const std::wstring& extraTop = L"")
{
    return LR"({"ConnectionProperties":{"connectionPropertiesType":")" + propertiesType +
        LR"(","quorixFieldVisibility":)" + Visibility + LR"(},"uiConfigFields":[)" + fields + L"]" + extraTop + L"}";
}

// A column definition body with the fields given (columns carry no
// properties object and may leave out setEnvVarForScripts).
std::wstring Column(const std::wstring& fields)
{
    return LR"({"uiConfigFields":[)" + fields + L"]}";
}

std::wstring ColumnField(const std::wstring& extra, const std::wstring& checkBoxSettings = L"{}")
{
    return LR"({"name":"c1","type":"checkbox","displayName":"D","page":"P","group":"G","required":false,)"
           LR"("masked":true,"description":"","order":2,"documentation":true,"checkBoxSettings":)" +
        checkBoxSettings + extra + L"}";
}

const std::wstring SourceTab = LR"({"databaseSourceOptions":true,"sourceFileOptions":true,"triggerFileOptions":true,)"
                               LR"("loaderOptions":false,"sqoopOptions":false,"ssisOptions":false,"tptOptions":false})";

std::wstring LoadTable(const std::wstring& fields, const std::wstring& sourceTab = SourceTab)
{
    return LR"({"LoadTableProperties":{"quorixFieldVisibility":{"sourceTab":)" + sourceTab +
        LR"(}},"uiConfigFields":[)" + fields + L"]}";
}

std::wstring LoadField(const std::wstring& extra)
{
    return LR"({"name":"l1","type":"numeric","displayName":"D","page":"P","group":"G","required":false,)"
           LR"("description":"","order":3,"documentation":false,"numericSettings":{})" +
        extra + L"}";
}

std::wstring Header(const std::wstring& members, const std::wstring& body)
{
    return L"{" + members + body.substr(1);
}

constexpr auto Conn = UiConfigTypeCode::ConnectionProperties;
constexpr auto Load = UiConfigTypeCode::LoadTableProperties;
constexpr auto Col = UiConfigTypeCode::ColumnProperties;
constexpr int Body = 0;
constexpr int Head = HeaderValidationMode;

struct Case {
    const char* name;
    UiConfigTypeCode type;
    int mode;
    std::wstring json;
    UiConfigMessages messages;
};

TEST(ValidateUiConfiguration, DocumentsAndTheirMessages)
{
    const std::wstring invalidType = L". Valid types are listview, textbox, numeric and checkbox";
    const Case cases[] = {
        // Texts that are no document.
        {"empty text", Conn, Body, L"", {L"Invalid Json Structure"}},
        {"null", Conn, Body, L"null", {L"Invalid Json Structure"}},
        {"broken", Conn, Body, L"{\"uiConfigFields\":[", {L"Invalid Json Structure"}},

        // Valid definitions of each type.
        {"connection",
         Conn,
         Body,
         Connection(Field(L"Host", L"textbox") + L"," + Field(L"Port2", L"numeric", LR"(,"numericSettings":{})")),
         {}},
        {"column", Col, Body, Column(ColumnField(L"")), {}},
        {"load table", Load, Body, LoadTable(LoadField(L"")), {}},
        {"no fields", Conn, Body, Connection(L""), {}},

        // Top level and header.
        {"body mode with a header member",
         Conn,
         Body,
         Connection(L"", L"Source", LR"(,"uiConfigName":"x")"),
         {L"Unrecognized field uiConfigName"}},
        {"header names its type in any case",
         Conn,
         Head,
         Header(LR"("uiConfigName":"cols","uiConfigType":"columnproperties","uiConfigDescription":"",)",
                Column(ColumnField(L""))),
         {}},
        {"header with an unknown type",
         Conn,
         Head,
         Header(LR"("uiConfigName":"x","uiConfigType":"Other",)", Column(L"")),
         {L"Invalid Config Type"}},
        {"header without its members", Conn, Head, Column(L""), {L"uiConfigType not found"}},
        {"header type not a text",
         Conn,
         Head,
         Header(LR"("uiConfigType":2,)", Column(L"")),
         {L"uiConfigType should be string"}},
        {"header without a name",
         Conn,
         Head,
         Header(LR"("uiConfigType":"ColumnProperties",)", Column(L"")),
         {L"uiConfigName not found"}},
        {"header name not a text",
         Conn,
         Head,
         Header(LR"("uiConfigType":"ColumnProperties","uiConfigName":[],)", Column(L"")),
         {L"uiConfigName should be string"}},
        {"header without a description",
         Col,
         Head,
         Header(LR"("uiConfigType":"ColumnProperties","uiConfigName":"x",)", Column(L"")),
         {L"Config doesn't contain uiConfigDescription Field"}},
        {"body of a type without rules", static_cast<UiConfigTypeCode>(7), Body, Column(L""), {L"Invalid Config Type"}},
        {"fields twice",
         Col,
         Body,
         LR"({"uiConfigFields":[],"uiConfigFields":[]})",
         {L"Duplicate definition of uiConfigFields Field"}},

        // Properties objects.
        {"properties type in capitals", Conn, Body, Connection(L"", L"SOURCE"), {}},
        {"target connection",
         Conn,
         Body,
         Connection(L"", L"Target"),
         {L"conenctionPropertiesType should be \"Source\""}},
        {"properties message, then the first field's only",
         Conn,
         Body,
         Connection(Field(L"a b", L"textbox") + L"," + Field(L"x", L"date"), L"Target"),
         {L"conenctionPropertiesType should be \"Source\"", L"name should not contain spaces or special characters"}},
        {"properties message stops the walk after a good first field",
         Conn,
         Body,
         Connection(Field(L"a", L"textbox") + L"," + Field(L"x", L"date"), L"Target"),
         {L"conenctionPropertiesType should be \"Source\""}},
        {"visibility flag missing",
         Conn,
         Body,
         LR"({"ConnectionProperties":{"connectionPropertiesType":"Source","quorixFieldVisibility":{}},)"
         LR"("uiConfigFields":[]})",
         {L"quorixFieldVisibility doesn't contain databaseType Field"}},
        {"load-table source tab flag missing",
         Load,
         Body,
         LoadTable(L"", LR"({"databaseSourceOptions":true})"),
         {L"sourceTab doesn't contain sourceFileOptions Field"}},
        {"load-table visibility without source tab",
         Load,
         Body,
         LR"({"LoadTableProperties":{"quorixFieldVisibility":{}},"uiConfigFields":[]})",
         {L"quorixFieldVisibility doesn't contain sourceTab Field"}},

        // Field names and types.
        {"names differing in case",
         Conn,
         Body,
         Connection(Field(L"Abc", L"textbox") + L"," + Field(L"abc", L"textbox")),
         {}},
        {"same name twice",
         Conn,
         Body,
         Connection(Field(L"abc", L"textbox") + L"," + Field(L"abc", L"textbox")),
         {L"UI Config Field 'name' already in use"}},
        {"blank in name",
         Conn,
         Body,
         Connection(Field(L"Order Id", L"textbox")),
         {L"name should not contain spaces or special characters"}},
        {"underscore in name",
         Conn,
         Body,
         Connection(Field(L"order_id", L"textbox")),
         {L"name should not contain spaces or special characters"}},
        {"letter outside ASCII in name",
         Conn,
         Body,
         Connection(Field(L"caf\u00e9", L"textbox")),
         {L"name should not contain spaces or special characters"}},
        {"type in any case",
         Conn,
         Body,
         Connection(Field(L"lv", L"ListView", LR"(,"listViewSettings":{"list":["a"],"editable":false})")),
         {}},
        {"unknown type",
         Conn,
         Body,
         Connection(Field(L"When", L"date")),
         {L"Invalid Field type for When" + invalidType}},
        {"field not an object",
         Conn,
         Body,
         Connection(L"\"text\""),
         {L"uiConfigFields contains invalid data. All elements should be json objects"}},
        {"field member twice",
         Conn,
         Body,
         Connection(Field(L"a", L"textbox", LR"(,"masked":true)")),
         {L"Duplicate definition of masked Field"}},
        {"field member missing",
         Conn,
         Body,
         Connection(LR"({"name":"a"})"),
         {L"Connection-UiConfigField doesn't contain type Field"}},

        // Encryption and script variables.
        {"encryption in capitals", Conn, Body, Connection(Field(L"pw", L"textbox", LR"(,"encryption":"QUORIX")")), {}},
        {"unknown encryption",
         Conn,
         Body,
         Connection(Field(L"pw", L"textbox", LR"(,"encryption":"aes")")),
         {L"encryption should be none|quorix|external"}},
        {"encryption not a text",
         Conn,
         Body,
         Connection(Field(L"pw", L"textbox", LR"(,"encryption":1)")),
         {L"encryption should be a string"}},
        {"load-table field with encryption",
         Load,
         Body,
         LoadTable(LoadField(LR"(,"encryption":"none")")),
         {L"Unrecognized field encryption"}},
        {"column field marked for scripts as text",
         Col,
         Body,
         Column(ColumnField(LR"(,"setEnvVarForScripts":"yes")")),
         {L"setEnvVarForScripts should have a boolean value."}},
        {"column field marked for scripts", Col, Body, Column(ColumnField(LR"(,"setEnvVarForScripts":true)")), {}},
        {"load-table field marked for scripts",
         Load,
         Body,
         LoadTable(LoadField(LR"(,"setEnvVarForScripts":true)")),
         {L"Unrecognized field setEnvVarForScripts"}},

        // List views.
        {"editable list without length",
         Conn,
         Body,
         Connection(Field(L"lv", L"listview", LR"(,"listViewSettings":{"list":[],"editable":true})")),
         {L"length should be provided for editable list item"}},
        {"editable list with length",
         Conn,
         Body,
         Connection(Field(L"lv", L"listview", LR"(,"listViewSettings":{"list":[],"editable":true,"length":8})")),
         {}},
        {"editable list with fractional length",
         Conn,
         Body,
         Connection(Field(L"lv", L"listview", LR"(,"listViewSettings":{"list":[],"editable":true,"length":8.5})")),
         {L"length should be integer for editable list item"}},
        {"list item not a text",
         Conn,
         Body,
         Connection(Field(L"lv", L"listview", LR"(,"listViewSettings":{"list":["a",2],"editable":false})")),
         {L"listViewSettings list doesn't contain valid items. It can contain only strings."}},
        {"default item as text",
         Conn,
         Body,
         Connection(Field(L"lv", L"listview",
                          LR"(,"listViewSettings":{"list":["a"],"editable":false,"defaultListItem":"0"})")),
         {L"listViewSettings default item should be an integer (position)"}},
        {"list settings missing",
         Conn,
         Body,
         Connection(Field(L"lv", L"listview")),
         {L"listViewSettings missing from list uiConfig Item"}},
        {"list settings not an object",
         Conn,
         Body,
         Connection(Field(L"lv", L"listview", LR"(,"listViewSettings":[])")),
         {L"listViewSettings should be a json object"}},
        {"list settings without editable",
         Conn,
         Body,
         Connection(Field(L"lv", L"listview", LR"(,"listViewSettings":{"list":[]})")),
         {L"listUIConfigField doesn't contain editable Field"}},

        // Numeric and check-box settings.
        {"numeric default with fraction",
         Conn,
         Body,
         Connection(Field(L"n", L"numeric", LR"(,"numericSettings":{"defaultValue":1.5})")),
         {L"numericSettings defaultValue should be a number"}},
        {"numeric default integer",
         Conn,
         Body,
         Connection(Field(L"n", L"numeric", LR"(,"numericSettings":{"defaultValue":2,"min":0})")),
         {}},
        {"numeric settings missing",
         Conn,
         Body,
         Connection(Field(L"n", L"numeric")),
         {L"numericSettings missing from numeric uiConfig Item"}},
        {"numeric settings not an object",
         Conn,
         Body,
         Connection(Field(L"n", L"numeric", LR"(,"numericSettings":3)")),
         {L"numericSettings should be a json object"}},
        {"check box default as text",
         Col,
         Body,
         Column(ColumnField(L"", LR"({"defaultValue":"yes"})")),
         {L"checkBoxSettings defaultValue should be a boolean"}},
        {"check box settings missing",
         Conn,
         Body,
         Connection(Field(L"cb", L"checkbox")),
         {L"checkBoxSettings missing from checkbox uiConfig Item"}},
        {"check box settings not an object",
         Conn,
         Body,
         Connection(Field(L"cb", L"checkbox", LR"(,"checkBoxSettings":true)")),
         {L"checkBoxSettings should be a json object"}},
        {"settings message, then the next field's check",
         Conn,
         Body,
         Connection(Field(L"n", L"numeric", LR"(,"numericSettings":{"defaultValue":"1"})") + L"," + LR"({"name":"b"})"),
         {L"numericSettings defaultValue should be a number", L"Connection-UiConfigField doesn't contain type Field"}},
        {"settings message ends the walk at the next field",
         Conn,
         Body,
         Connection(Field(L"n", L"numeric", LR"(,"numericSettings":{"defaultValue":"1"})") + L"," +
                    Field(L"x", L"date")),
         {L"numericSettings defaultValue should be a number"}},
        {"settings of another kind are not examined",
         Conn,
         Body,
         Connection(Field(L"t", L"textbox", LR"(,"numericSettings":"whatever")")),
         {}},

        // Text boxes.
        {"text box settings without length",
         Conn,
         Body,
         Connection(LR"({"name":"t","type":"textbox","displayName":"D","page":"P","group":"G","required":false,)"
                    LR"("masked":false,"description":"","order":1,"setEnvVarForScripts":true,"documentation":false,)"
                    LR"("textBoxSettings":{"multiLineEdit":true}})"),
         {L"textBoxUIConfigField doesn't contain length Field"}},
        {"text box default not a text",
         Conn,
         Body,
         Connection(LR"({"name":"t","type":"textbox","displayName":"D","page":"P","group":"G","required":false,)"
                    LR"("masked":false,"description":"","order":1,"setEnvVarForScripts":true,"documentation":false,)"
                    LR"("textBoxSettings":{"multiLineEdit":true,"length":3,"default":3}})"),
         {L"Default Value for textbox should be string"}},
        // Only a type written "textbox" gets settings from Field().
        {"text box settings missing",
         Conn,
         Body,
         Connection(Field(L"t", L"TextBox")),
         {L"textBoxSettings missing from list uiConfig Item"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ValidateUiConfiguration(L"", c.type, c.json, c.mode), c.messages);
    }
}

}  // namespace
