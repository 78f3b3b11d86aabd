#include "common/SqlDialectTokens.h"

#include <algorithm>
#include <cctype>

#include "common/MetaConnectionSettings.h"
#include "common/TextReplace.h"

namespace {

struct DialectSpelling {
    const char* now;
    const char* substring;
    const char* coalesce;
    const char* length;
};

DialectSpelling SpellingFor(int32_t databaseType)
{
    switch (databaseType) {
    case 2: return {"getdate()", "substring", "coalesce", "len"};
    case 3: return {"current timestamp", "substr", "coalesce", "length"};
    case 4: return {"current_timestamp", "substr", "coalesce", "character_length"};
    case 5: return {"sysdate", "substr", "nvl", "length"};
    default: return {"current_timestamp", "substr", "coalesce", "length"};
    }
}

std::string NullSpelling(int32_t databaseType, const std::string& type)
{
    return databaseType == 3 ? "cast(null as " + type + ")" : "NULL";
}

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
    const DialectSpelling spelling = SpellingFor(databaseType);
    // Each round spells one more %QXNULL type; the rounds end when nothing
    // changes any more.
    while (true) {
        const std::string before = sql;
        std::string nullType;
        const std::size_t start = sql.find(NullTokenStart);
        if (start != std::string::npos) {
            const std::size_t typeStart = start + NullTokenStart.size();
            const std::size_t end = sql.find(NullTokenEnd, typeStart);
            if (end != std::string::npos)
                nullType = sql.substr(typeStart, end - typeStart);
        }
        ReplaceAll(sql, "%QXNOW%", spelling.now);
        ReplaceAll(sql, "%QXSUBSTRING%", spelling.substring);
        ReplaceAll(sql, "%QXCOALESCE%", spelling.coalesce);
        ReplaceAll(sql, "%QXLENGTH%", spelling.length);
        if (!nullType.empty()) {
            ReplaceAll(sql, std::string(NullTokenStart) + nullType + std::string(NullTokenEnd),
                       NullSpelling(databaseType, nullType));
        }
        if (EqualIgnoringCase(sql, before))
            return sql;
    }
}
