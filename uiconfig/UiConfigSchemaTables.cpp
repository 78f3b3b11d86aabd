// The rule tables of the UI configuration documents, built once at start-up
// and never changed.

#include "uiconfig/UiConfigFieldRule.h"

namespace Quorix::UiConfig {

namespace {

// Rows of one context, each given as its type and key.
UiConfigRuleTable Rules(const std::wstring& context,
                        std::initializer_list<std::pair<const wchar_t*, const wchar_t*>> rows)
{
    UiConfigRuleTable table;
    for (const auto& [type, key] : rows)
        table.push_back({type, key, context});
    return table;
}

}  // namespace

const UiConfigRuleTable ConfigHeaderRules =
    Rules(L"Config", {{L"string", L"uiConfigName"}, {L"string", L"uiConfigType"}, {L"string", L"uiConfigDescription"}});
const UiConfigRuleTable ConnectionConfigRules =
    Rules(L"Connection", {{L"object", L"ConnectionProperties"}, {L"array", L"uiConfigFields"}});
const UiConfigRuleTable LoadTableConfigRules =
    Rules(L"LoadTable", {{L"object", L"LoadTableProperties"}, {L"array", L"uiConfigFields"}});
const UiConfigRuleTable ColumnConfigRules = Rules(L"Column", {{L"array", L"uiConfigFields"}});

const UiConfigRuleTable ConnectionPropertiesRules =
    Rules(L"ConnectionProperties", {{L"string", L"connectionPropertiesType"}, {L"object", L"quorixFieldVisibility"}});
const UiConfigRuleTable ConnectionFieldVisibilityRules = Rules(L"quorixFieldVisibility",
                                                               {{L"boolean", L"databaseType"},
                                                                {L"boolean", L"databaseID"},
                                                                {L"boolean", L"odbcDataSourceName"},
                                                                {L"boolean", L"workDirectory"},
                                                                {L"boolean", L"extractUserID"},
                                                                {L"boolean", L"extractUserPassword"},
                                                                {L"boolean", L"administratorUserID"},
                                                                {L"boolean", L"administratorUserPassword"},
                                                                {L"boolean", L"defaultSchemaForBrowsing"},
                                                                {L"boolean", L"windowsHostName"},
                                                                {L"boolean", L"dbServerHomeDirectory"},
                                                                {L"boolean", L"windowsUser"},
                                                                {L"boolean", L"windowsUserPassword"}});
const UiConfigRuleTable LoadTablePropertiesRules =
    Rules(L"LoadTableProperties", {{L"object", L"quorixFieldVisibility"}});
const UiConfigRuleTable LoadTableFieldVisibilityRules = Rules(L"quorixFieldVisibility", {{L"object", L"sourceTab"}});
const UiConfigRuleTable SourceTabRules = Rules(L"sourceTab",
                                               {{L"boolean", L"databaseSourceOptions"},
                                                {L"boolean", L"sourceFileOptions"},
                                                {L"boolean", L"triggerFileOptions"},
                                                {L"boolean", L"loaderOptions"},
                                                {L"boolean", L"sqoopOptions"},
                                                {L"boolean", L"ssisOptions"},
                                                {L"boolean", L"tptOptions"}});

const UiConfigRuleTable ConnectionFieldRules = Rules(L"Connection-UiConfigField",
                                                     {{L"string", L"name"},
                                                      {L"string", L"type"},
                                                      {L"string", L"displayName"},
                                                      {L"string", L"page"},
                                                      {L"string", L"group"},
                                                      {L"boolean", L"required"},
                                                      {L"boolean", L"masked"},
                                                      {L"string", L"description"},
                                                      {L"int", L"order"},
                                                      {L"boolean", L"setEnvVarForScripts"},
                                                      {L"boolean", L"documentation"}});
const UiConfigRuleTable LoadTableFieldRules = Rules(L"Load-UiConfigField",
                                                    {{L"string", L"name"},
                                                     {L"string", L"type"},
                                                     {L"string", L"displayName"},
                                                     {L"string", L"page"},
                                                     {L"string", L"group"},
                                                     {L"boolean", L"required"},
                                                     {L"string", L"description"},
                                                     {L"int", L"order"},
                                                     {L"boolean", L"documentation"}});
const UiConfigRuleTable ColumnFieldRules = Rules(L"Column-UiConfigField",
                                                 {{L"string", L"name"},
                                                  {L"string", L"type"},
                                                  {L"string", L"displayName"},
                                                  {L"string", L"page"},
                                                  {L"string", L"group"},
                                                  {L"boolean", L"required"},
                                                  {L"boolean", L"masked"},
                                                  {L"string", L"description"},
                                                  {L"int", L"order"},
                                                  {L"boolean", L"documentation"}});
const UiConfigRuleTable ListViewSettingsRules =
    Rules(L"listUIConfigField", {{L"array", L"list"}, {L"boolean", L"editable"}});
const UiConfigRuleTable TextBoxSettingsRules =
    Rules(L"textBoxUIConfigField", {{L"boolean", L"multiLineEdit"}, {L"int", L"length"}});

const UiConfigRuleTable ConnectionPersistedRules = Rules(L"ConnectionPersisted", {{L"array", L"uiConfigFields"}});
const UiConfigRuleTable LoadTablePersistedRules = Rules(L"LoadTablePersisted", {{L"array", L"uiConfigFields"}});
const UiConfigRuleTable ColumnPersistedRules = Rules(L"ColumnPersisted", {{L"array", L"uiConfigFields"}});
const UiConfigRuleTable ConnectionPersistedFieldRules =
    Rules(L"uiConfigField",
          {{L"string", L"name"}, {L"any", L"value"}, {L"string", L"encryption"}, {L"boolean", L"setEnvVarForScripts"}});
const UiConfigRuleTable LoadTablePersistedFieldRules =
    Rules(L"uiConfigField", {{L"string", L"name"}, {L"any", L"value"}});
const UiConfigRuleTable ColumnPersistedFieldRules = Rules(L"uiConfigField", {{L"string", L"name"}, {L"any", L"value"}});

const std::map<std::wstring, std::vector<std::wstring>> OptionalFieldKeys = {
    {L"Connection-UiConfigField",
     {L"encryption", L"checkBoxSettings", L"textBoxSettings", L"listViewSettings", L"numericSettings"}},
    {L"Load-UiConfigField", {L"checkBoxSettings", L"textBoxSettings", L"listViewSettings", L"numericSettings"}},
    {L"Column-UiConfigField",
     {L"setEnvVarForScripts", L"checkBoxSettings", L"textBoxSettings", L"listViewSettings", L"numericSettings"}},
    {L"listUIConfigField", {L"defaultListItem", L"length"}},
    {L"textBoxUIConfigField", {L"default"}},
};

}  // namespace Quorix::UiConfig
