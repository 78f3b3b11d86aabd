/*
 * Builds, checks and orders template types made of a one-character code and, for custom types, a
 * key. FromCodeKeyAndName makes them from stored column values, IsValid tells usable types from
 * the rest, and the two comparison operators let descriptors serve as elements of ordered sets
 * such as the built-in one.
 */
#include "repository/DatabaseTypeDescriptor.h"

namespace {
constexpr char customCode = 'x';

// '0' and 'x' are both outside this range, so IsValid has to treat them on its own.
bool IsBuiltInCode(char code)
{
    return (code >= '1' && code <= '9') || code == 'a';
}
}  // namespace

const DatabaseTypeDescriptor DatabaseTypeDescriptor::None {'0'};
const DatabaseTypeDescriptor DatabaseTypeDescriptor::Code1 {'1'};
const DatabaseTypeDescriptor DatabaseTypeDescriptor::Code2 {'2'};
const DatabaseTypeDescriptor DatabaseTypeDescriptor::Code3 {'3'};
const DatabaseTypeDescriptor DatabaseTypeDescriptor::Code4 {'4'};
const DatabaseTypeDescriptor DatabaseTypeDescriptor::Code5 {'5'};
const DatabaseTypeDescriptor DatabaseTypeDescriptor::Code6 {'6'};
const DatabaseTypeDescriptor DatabaseTypeDescriptor::Code7 {'7'};
const DatabaseTypeDescriptor DatabaseTypeDescriptor::Code8 {'8'};
const DatabaseTypeDescriptor DatabaseTypeDescriptor::Code9 {'9'};
const DatabaseTypeDescriptor DatabaseTypeDescriptor::CodeA {'a'};

DatabaseTypeDescriptor::DatabaseTypeDescriptor(char code) : code(code)
{
}

DatabaseTypeDescriptor DatabaseTypeDescriptor::FromCodeKeyAndName(char code, int32_t key, bool keyIsNull,
                                                                  std::string name)
{
    DatabaseTypeDescriptor descriptor(code);
    if (code == customCode) {
        // A NULL key becomes 0 rather than absent, so the result still passes IsValid. A
        // descriptor made from 'x' by the constructor alone has no key and does not.
        descriptor.customKey = keyIsNull ? 0 : key;
        descriptor.name = std::move(name);
    }
    return descriptor;
}

bool DatabaseTypeDescriptor::IsValid() const
{
    if (IsBuiltInCode(code))
        return !customKey.has_value();
    if (code == customCode)
        return customKey.has_value();
    // None ends here: it is a member of the built-in set and yet not valid.
    return false;
}

bool DatabaseTypeDescriptor::operator==(const DatabaseTypeDescriptor& other) const
{
    // Must compare the same parts as the ordering below, or sets and equality tests would disagree
    // about a renamed custom type.
    return code == other.code && customKey == other.customKey;
}

std::strong_ordering DatabaseTypeDescriptor::operator<=>(const DatabaseTypeDescriptor& other) const
{
    // Whether plain char is signed depends on the platform; the casts keep the order of codes the
    // same everywhere.
    const auto byCode = static_cast<unsigned char>(code) <=> static_cast<unsigned char>(other.code);
    if (byCode != 0)
        return byCode;
    // An absent key orders before any present one.
    return customKey <=> other.customKey;
}

const std::set<DatabaseTypeDescriptor>& BuiltInDatabaseTypeDescriptors()
{
    // Copies the constants above on the first call, so that call must come after they have been
    // constructed, not from another file's static initialisation.
    static const std::set<DatabaseTypeDescriptor> values {
        DatabaseTypeDescriptor::None,  DatabaseTypeDescriptor::Code1, DatabaseTypeDescriptor::Code2,
        DatabaseTypeDescriptor::Code3, DatabaseTypeDescriptor::Code4, DatabaseTypeDescriptor::Code5,
        DatabaseTypeDescriptor::Code6, DatabaseTypeDescriptor::Code7, DatabaseTypeDescriptor::Code8,
        DatabaseTypeDescriptor::Code9, DatabaseTypeDescriptor::CodeA};
    return values;
}
