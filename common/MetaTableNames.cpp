/*
 * Derives the table names and column prefixes of an object type from a single stem, such as
 * "fact". ObjectTypeTablePrefix holds the mapping and is the one place that refuses a type; the
 * other functions build on it and let its exception pass. Table names add "qx_" and an ending to
 * the stem, column prefixes add a letter to its initials, and the two OLAP types depart from both
 * patterns.
 */
#include "common/MetaTableNames.h"

#include <stdexcept>

namespace {

// The OLAP measure-group and dimension tables are named without the usual
// suffixes and their column tables end in their own words.
constexpr int32_t OlapMeasureGroup = 23;
constexpr int32_t OlapDimension = 24;

}  // namespace

std::wstring ObjectTypeTablePrefix(int32_t objectType)
{
    // Types that share a stem share their tables: 27 to 32 all lead to qx_normal_tab, so a table
    // name doesn't tell the type.
    switch (objectType) {
    case 2:
    case 5: return L"fact";
    case 6:
    case 12: return L"dim";
    case 7: return L"stage";
    case 8: return L"load";
    case 9: return L"agg";
    case 13: return L"export";
    case 18: return L"view";
    case 20: return L"join";
    case 21:
    case 22: return L"retro";
    case OlapMeasureGroup: return L"olap_mgp";
    case OlapDimension: return L"olap_dim";
    case 26: return L"ods";
    case 27:
    case 28:
    case 29:
    case 30:
    case 31:
    case 32: return L"normal";
    case 69: return L"source_mapping";
    default: throw std::logic_error("Object type does not correspond to a table in the MetaData repository");
    }
}

std::wstring ObjectTypeTableInitials(int32_t objectType)
{
    const std::wstring stem = ObjectTypeTablePrefix(objectType);
    std::wstring initials;
    // Starts as true so that the first letter counts; after that only a letter following an
    // underscore does. "source_mapping" gives "sm".
    bool atPartStart = true;
    for (const wchar_t c : stem) {
        if (c == L'_') {
            atPartStart = true;
        } else if (atPartStart) {
            initials += c;
            atPartStart = false;
        }
    }
    return initials;
}

std::wstring GetMetaTabTableName(int32_t objectType)
{
    const std::wstring table = L"qx_" + ObjectTypeTablePrefix(objectType);
    // Type 23 gives qx_olap_mgp, with no ending.
    if (objectType == OlapMeasureGroup || objectType == OlapDimension)
        return table;
    return table + L"_tab";
}

std::wstring GetMetaColTableName(int32_t objectType)
{
    const std::wstring table = L"qx_" + ObjectTypeTablePrefix(objectType);
    // Type 23 gives qx_olap_mgp_mea and type 24 gives qx_olap_dim_att.
    if (objectType == OlapMeasureGroup)
        return table + L"_mea";
    if (objectType == OlapDimension)
        return table + L"_att";
    return table + L"_col";
}

std::wstring GetMetaTabTableColumnPrefix(int32_t objectType)
{
    const std::wstring initials = ObjectTypeTableInitials(objectType);
    // Type 24 gives "od", while type 69 gives "smt".
    if (objectType == OlapMeasureGroup || objectType == OlapDimension)
        return initials;
    return initials + L"t";
}

std::wstring GetMetaColTableColumnPrefix(int32_t objectType)
{
    const std::wstring initials = ObjectTypeTableInitials(objectType);
    // Type 23 gives "omm", type 24 "oda" and type 69 "smc".
    if (objectType == OlapMeasureGroup)
        return initials + L"m";
    if (objectType == OlapDimension)
        return initials + L"a";
    return initials + L"c";
}
