/*
 * Rewrites the tokens in a statement by repeated passes over the whole text. Each pass first notes
 * the type of the first closed NULL token, then replaces the four function tokens and that one
 * NULL token. A pass that changes nothing ends the work, so text without tokens takes one pass.
 */
#include "common/SqlDialectTokens.h"

#include <algorithm>
#include <cctype>

#include "common/MetaConnectionSettings.h"
#include "common/SqlDialectSpelling.h"
#include "common/TextReplace.h"

namespace {

bool EqualIgnoringCase(const std::string& a, const std::string& b)
{
    return std::ranges::equal(a, b, [](char x, char y) {
        return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
    });
}

constexpr std::string_view NullTokenStart = "%QXNULL(";
constexpr std::string_view NullTokenEnd = ")%";

}  // namespace

std::string ReplaceSqlDialectTokens(std::string sql, int32_t databaseType)
{
    if (databaseType == -1)
        databaseType = GetMetaSettings()->MetaDatabaseType;
    // The reference keeps the returned temporary alive until the function ends.
    const SqlFunctionNames& names = SqlFunctionNamesFor(databaseType);
    // Each round spells one more %QXNULL type; the rounds end when nothing
    // changes any more.
    while (true) {
        const std::string before = sql;
        std::string nullType;
        const std::size_t start = sql.find(NullTokenStart);
        if (start != std::string::npos) {
            const std::size_t typeStart = start + NullTokenStart.size();
            // The search starts after the opening, so an earlier ")%" cannot match.
            // "%QXNULL(decimal(10,2))%" yields "decimal(10,2)", as the inner parenthesis has no %
            // after it.
            const std::size_t end = sql.find(NullTokenEnd, typeStart);
            if (end != std::string::npos)
                nullType = sql.substr(typeStart, end - typeStart);
        }
        ReplaceAll(sql, "%QXNOW%", names.currentTimestamp);
        ReplaceAll(sql, "%QXSUBSTRING%", names.substring);
        ReplaceAll(sql, "%QXCOALESCE%", names.coalesce);
        ReplaceAll(sql, "%QXLENGTH%", names.length);
        if (!nullType.empty()) {
            ReplaceAll(sql, std::string(NullTokenStart) + nullType + std::string(NullTokenEnd),
                       TypedNull(databaseType, nullType));
        }
        if (EqualIgnoringCase(sql, before))
            return sql;
    }
}
