/*
 * Decides whether a value from outside may stand in text that is run again as code or given to a
 * shell. One function answers yes or no by checking the start of the value, then its characters,
 * then whether it is a reserved word. The other calls it and reports a value that fails under the
 * name it was given.
 */
#include "common/SqlCodeValueRules.h"

#include "common/SqlReservedWords.h"
#include "common/SubstitutedValue.h"
#include "common/Utf8Codec.h"

#include <unicode/uchar.h>

#include <algorithm>
#include <string>

namespace SqlCodeValueRules {

namespace {

// A letter or a decimal digit of any script. Modifier letters (U+02BC reads
// as an apostrophe) and the Latin click letters, which look like | ‖ ǂ !
// and which a code page's best fit turns into them, are none.
bool IsWordCharacter(char32_t c)
{
    if (c < 0x80)
        return (c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z') || (c >= U'0' && c <= U'9');
    if (c >= 0x01C0 && c <= 0x01C3)
        return false;
    // Combining marks fall to the default, so a letter written as base plus accent is refused,
    // while its precomposed form passes.
    switch (u_charType(static_cast<UChar32>(c))) {
    case U_UPPERCASE_LETTER:
    case U_LOWERCASE_LETTER:
    case U_TITLECASE_LETTER:
    case U_OTHER_LETTER:
    case U_DECIMAL_DIGIT_NUMBER: return true;
    default: return false;
    }
}

bool IsIdentifierWord(std::string_view value)
{
    return !value.empty() && std::all_of(value.begin(), value.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
    });
}

}  // namespace

bool IsPlainWord(std::string_view value, SqlTextReader::Family family, bool windowsCommand)
{
    // A leading - or, on Windows, / would read as a command's option, and -- begins an SQL
    // comment: a-b passes, a--b does not.
    if (value.starts_with('-') || (windowsCommand && value.starts_with('/')) ||
        value.find("--") != std::string_view::npos)
        return false;
    // Decode moves the position on; malformed UTF-8 ends in refusal. An empty value skips the loop
    // and passes.
    for (std::size_t at = 0; at < value.size();) {
        const std::optional<char32_t> c = Quorix::Utf8Codec::Decode(value, at);
        if (!c || !(IsWordCharacter(*c) || std::u32string_view(U"_./:+-@").find(*c) != std::u32string_view::npos))
            return false;
    }
    // Only a pure ASCII identifier is looked up: select can be refused here, a.select is not.
    return !IsIdentifierWord(value) || SqlReservedPart(value, family, false, false).empty();
}

void RequirePlainWord(std::string_view value, std::string_view name, SqlTextReader::Family family, bool windowsCommand)
{
    if (IsPlainWord(value, family, windowsCommand))
        return;
    RefuseValue(name, ValueOrigin::Outside,
                std::string("cannot stand in this text, which runs a text or hands one to a shell: there a value from "
                            "outside is one plain word of letters, digits and _ . / : + - @ (no blank, no --, not "
                            "starting with -") +
                    (windowsCommand ? " or /" : "") + ", not a word the database reserves)");
}

}  // namespace SqlCodeValueRules
