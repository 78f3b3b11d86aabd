#pragma once

#include <compare>
#include <cstdint>
#include <optional>
#include <set>
#include <string>

// The type of a template that is neither a procedure nor a script template:
// one of ten built-in codes ("1".."9", "a"), a custom type ("x") carrying the
// key and name of its user-defined script language, or "0" for no type.
class DatabaseTypeDescriptor {
public:
    explicit DatabaseTypeDescriptor(char code);

    // For "x" the key (0 when its column was NULL) and name are kept; any
    // other code drops them.
    static DatabaseTypeDescriptor FromCodeKeyAndName(char code, int32_t key, bool keyIsNull, std::string name);

    bool IsValid() const;

    char Code() const { return code; }
    const std::optional<int32_t>& CustomKey() const { return customKey; }
    const std::string& Name() const { return name; }

    // The name takes no part in equality or order.
    bool operator==(const DatabaseTypeDescriptor& other) const;
    std::strong_ordering operator<=>(const DatabaseTypeDescriptor& other) const;

    static const DatabaseTypeDescriptor None;
    static const DatabaseTypeDescriptor Code1;
    static const DatabaseTypeDescriptor Code2;
    static const DatabaseTypeDescriptor Code3;
    static const DatabaseTypeDescriptor Code4;
    static const DatabaseTypeDescriptor Code5;
    static const DatabaseTypeDescriptor Code6;
    static const DatabaseTypeDescriptor Code7;
    static const DatabaseTypeDescriptor Code8;
    static const DatabaseTypeDescriptor Code9;
    static const DatabaseTypeDescriptor CodeA;

private:
    char code;
    std::optional<int32_t> customKey;
    std::string name;
};

// None and the ten built-in types, in descriptor order.
const std::set<DatabaseTypeDescriptor>& BuiltInDatabaseTypeDescriptors();
