#pragma once
// The text idioms of each repository database as the source-mapping
// statements write them: the position of a text in a text, concatenation,
// the cutting out of the first hand-join marker, the text-length function.

#include <cstdint>
#include <string>
#include <vector>

#include "tests/DaoLib/TableGolden.h"

namespace Quorix::Dao::Testing {

struct DialectPieces {
    int32_t type;
    std::wstring (*position)(const std::wstring& sought, const std::wstring& text);
    std::wstring (*concat)(const std::wstring& first, const std::wstring& second);
    std::wstring (*cut)(const std::wstring& text);
    std::wstring length;

    std::wstring MarkerPosition(const std::wstring& text) const { return position(L"'MANUAL_JOIN;'", text); }
    // Tests of a column that holds no marker, and of an empty one, NULL
    // included in both: Oracle stores the empty text as NULL, which no
    // comparison with '' finds and whose INSTR is NULL, not 0.
    std::wstring MarkerAbsent(const std::wstring& column) const
    {
        if (type == DatabaseType::Oracle)
            return L"(" + column + L" IS NULL OR " + MarkerPosition(column) + L" = 0)";
        return MarkerPosition(L"COALESCE(" + column + L", '')") + L" = 0";
    }
    std::wstring Empty(const std::wstring& column) const
    {
        return type == DatabaseType::Oracle ? column + L" IS NULL" : L"COALESCE(" + column + L", '') = ''";
    }
};

inline const std::vector<DialectPieces>& EveryDialect()
{
    static const std::vector<DialectPieces> dialects = {
        {DatabaseType::Db2,
         [](const std::wstring& s, const std::wstring& t) { return L"LOCATE(" + s + L", " + t + L")"; },
         [](const std::wstring& a, const std::wstring& b) { return a + L"||" + b; },
         [](const std::wstring& s) {
             return L"SUBSTR(" + s + L", 1, LOCATE('MANUAL_JOIN;', " + s + L") - 1)||SUBSTR(" + s +
                 L", LOCATE('MANUAL_JOIN;', " + s + L") + 12)";
         },
         L"LENGTH"},
        {DatabaseType::Oracle,
         [](const std::wstring& s, const std::wstring& t) { return L"INSTR(" + t + L", " + s + L")"; },
         [](const std::wstring& a, const std::wstring& b) { return a + L"||" + b; },
         [](const std::wstring& s) {
             return L"SUBSTR(" + s + L", 1, INSTR(" + s + L", 'MANUAL_JOIN;') - 1)||SUBSTR(" + s + L", INSTR(" + s +
                 L", 'MANUAL_JOIN;') + 12)";
         },
         L"LENGTH"},
        {DatabaseType::SqlServer,
         [](const std::wstring& s, const std::wstring& t) { return L"CHARINDEX(" + s + L", " + t + L")"; },
         [](const std::wstring& a, const std::wstring& b) { return L"CONCAT(" + a + L", " + b + L")"; },
         [](const std::wstring& s) {
             return L"CONCAT(SUBSTRING(" + s + L", 1, CHARINDEX('MANUAL_JOIN;', " + s + L") - 1), SUBSTRING(" + s +
                 L", CHARINDEX('MANUAL_JOIN;', " + s + L") + 12, LEN(CAST(" + s + L" AS VARCHAR(MAX)))))";
         },
         L"LEN"},
        {DatabaseType::Teradata,
         [](const std::wstring& s, const std::wstring& t) { return L"POSITION(" + s + L" IN " + t + L")"; },
         [](const std::wstring& a, const std::wstring& b) { return a + L"||" + b; },
         [](const std::wstring& s) {
             return L"SUBSTR(" + s + L", 1, POSITION('MANUAL_JOIN;' IN " + s + L") - 1)||SUBSTR(" + s +
                 L", POSITION('MANUAL_JOIN;' IN " + s + L") + 12)";
         },
         L"CHARACTER_LENGTH"},
    };
    return dialects;
}

}  // namespace Quorix::Dao::Testing
