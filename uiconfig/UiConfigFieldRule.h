#pragma once
// The declarative schema of the UI configuration documents: which members
// each object of a definition (the custom fields of connections, load tables
// and columns) or of a persisted document (the values entered for them) must
// carry, and with which JSON type.

#include <map>
#include <string>
#include <vector>

namespace Quorix::UiConfig {

// The kind of object a UI configuration describes.
enum class UiConfigTypeCode { ConnectionProperties = 0, LoadTableProperties = 1, ColumnProperties = 2 };

// One member an object must carry: its JSON type ("string", "object",
// "boolean", "array", "int" or "any"), its key, and the name of the object
// the rule describes (named in the missing-member message; the context of a
// table's first rule also selects the table's optional keys).
struct UiConfigFieldRule {
    std::wstring type;
    std::wstring key;
    std::wstring context;
};

// An ordered list of rules of one context; the first failing rule is the
// one reported.
using UiConfigRuleTable = std::vector<UiConfigFieldRule>;

// The problems a validator found, in the order found; empty when valid.
using UiConfigMessages = std::vector<std::wstring>;

// Definitions: header (documents that carry their own name and type), top
// level of each type, the properties objects and their visibility flags, the
// custom fields of each type and their settings objects.
extern const UiConfigRuleTable ConfigHeaderRules;
extern const UiConfigRuleTable ConnectionConfigRules;
extern const UiConfigRuleTable LoadTableConfigRules;
extern const UiConfigRuleTable ColumnConfigRules;
extern const UiConfigRuleTable ConnectionPropertiesRules;
extern const UiConfigRuleTable ConnectionFieldVisibilityRules;
extern const UiConfigRuleTable LoadTablePropertiesRules;
extern const UiConfigRuleTable LoadTableFieldVisibilityRules;
extern const UiConfigRuleTable SourceTabRules;
extern const UiConfigRuleTable ConnectionFieldRules;
extern const UiConfigRuleTable LoadTableFieldRules;
extern const UiConfigRuleTable ColumnFieldRules;
extern const UiConfigRuleTable ListViewSettingsRules;
extern const UiConfigRuleTable TextBoxSettingsRules;

// Persisted documents: top level and the field values of each type.
extern const UiConfigRuleTable ConnectionPersistedRules;
extern const UiConfigRuleTable LoadTablePersistedRules;
extern const UiConfigRuleTable ColumnPersistedRules;
extern const UiConfigRuleTable ConnectionPersistedFieldRules;
extern const UiConfigRuleTable LoadTablePersistedFieldRules;
extern const UiConfigRuleTable ColumnPersistedFieldRules;

// The keys an object of a context may carry beyond its rules; objects of
// every other context may carry none.
extern const std::map<std::wstring, std::vector<std::wstring>> OptionalFieldKeys;

}  // namespace Quorix::UiConfig
