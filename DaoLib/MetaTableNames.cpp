/*
 * Maps object type keys to the names of their metadata tables and to the prefixes of those tables'
 * columns. One switch holds the mapping: the getters look a key up in it, while the checks run
 * through the list of known keys and accept a caller's names only if some key yields that very
 * pair. The column-table map at the end states the reverse direction separately, so a new key has
 * to be entered in the switch, the key list and that map.
 */
#include "DaoLib/MetaTableNames.h"

#include <stdexcept>
#include <string>

#include "common/TextConversion.h"

namespace Quorix::Dao {
namespace {

struct MetaTablePair {
    const wchar_t* objectTable;
    const wchar_t* objectPrefix;
    const wchar_t* columnTable;
    const wchar_t* columnPrefix;
};

// Returns null for a key without tables, which the getters turn into an exception. The pairs are
// static, so the pointer stays valid, and keys that share tables, such as 6 and 12, get the same
// pair.
const MetaTablePair* FindMetaTablePair(int32_t objectType)
{
    static const MetaTablePair fact {L"qx_fact_tab", L"ft", L"qx_fact_col", L"fc"};
    static const MetaTablePair dim {L"qx_dim_tab", L"dt", L"qx_dim_col", L"dc"};
    static const MetaTablePair stage {L"qx_stage_tab", L"st", L"qx_stage_col", L"sc"};
    static const MetaTablePair load {L"qx_load_tab", L"lt", L"qx_load_col", L"lc"};
    static const MetaTablePair agg {L"qx_agg_tab", L"at", L"qx_agg_col", L"ac"};
    static const MetaTablePair exportTable {L"qx_export_tab", L"et", L"qx_export_col", L"ec"};
    static const MetaTablePair view {L"qx_view_tab", L"vt", L"qx_view_col", L"vc"};
    static const MetaTablePair join {L"qx_join_tab", L"jt", L"qx_join_col", L"jc"};
    static const MetaTablePair retro {L"qx_retro_tab", L"rt", L"qx_retro_col", L"rc"};
    static const MetaTablePair ods {L"qx_ods_tab", L"ot", L"qx_ods_col", L"oc"};
    static const MetaTablePair normal {L"qx_normal_tab", L"nt", L"qx_normal_col", L"nc"};
    static const MetaTablePair sourceMapping {L"qx_source_mapping_tab", L"smt", L"qx_source_mapping_col", L"smc"};

    switch (objectType) {
    case 2:
    case 5: return &fact;
    case 6:
    case 12: return &dim;
    case 7: return &stage;
    case 8: return &load;
    case 9: return &agg;
    case 13: return &exportTable;
    case 18: return &view;
    case 20: return &join;
    case 21:
    case 22: return &retro;
    case 26: return &ods;
    case 27:
    case 28:
    case 29:
    case 30:
    case 31:
    case 32: return &normal;
    case 69: return &sourceMapping;
    default: return nullptr;
    }
}

// Every object type key that has tables of its own.
constexpr int32_t kTypesWithTables[] = {2, 5, 6, 12, 7, 8, 9, 13, 18, 20, 21, 22, 26, 27, 28, 29, 30, 31, 32, 69};

template <class Names>
void CheckTablePair(std::wstring_view table, std::wstring_view columnPrefix, Names names, const char* kind)
{
    for (int32_t type : kTypesWithTables) {
        // Dereferenced without a null test, so each key in kTypesWithTables must have a case in
        // the switch. Name and prefix must come from the same pair: "qx_dim_tab" with "dt" passes,
        // while with "ft" the loop runs out and the throw follows.
        const MetaTablePair& pair = *FindMetaTablePair(type);
        if (table == names(pair).first && columnPrefix == names(pair).second)
            return;
    }
    throw std::invalid_argument(std::string("Not a per-type ") + kind + " table: " + ToUtf8(table) +
                                " with the column prefix " + ToUtf8(columnPrefix));
}

}  // namespace

void CheckMetaTabTable(std::wstring_view table, std::wstring_view columnPrefix)
{
    CheckTablePair(
        table, columnPrefix,
        [](const MetaTablePair& p) {
            // The views point into string literals, so they stay valid after the lambda returns.
            return std::pair<std::wstring_view, std::wstring_view>(p.objectTable, p.objectPrefix);
        },
        "object");
}

void CheckMetaColTable(std::wstring_view table, std::wstring_view columnPrefix)
{
    CheckTablePair(
        table, columnPrefix,
        [](const MetaTablePair& p) {
            return std::pair<std::wstring_view, std::wstring_view>(p.columnTable, p.columnPrefix);
        },
        "column");
}

std::pair<std::wstring, std::wstring> GetMetaTabTableNameAndColumnPrefix(int32_t objectType)
{
    const MetaTablePair* pair = FindMetaTablePair(objectType);
    if (pair == nullptr)
        throw std::logic_error("Unknown object type in GetMetaTabTableNameAndColumnPrefix()");
    return {pair->objectTable, pair->objectPrefix};
}

std::pair<std::wstring, std::wstring> GetMetaColTableNameAndColumnPrefix(int32_t objectType)
{
    const MetaTablePair* pair = FindMetaTablePair(objectType);
    if (pair == nullptr)
        throw std::logic_error("Unknown object type in GetMetaColTableNameAndColumnPrefix()");
    return {pair->columnTable, pair->columnPrefix};
}

const std::wstring SourceMappingTabTableName = L"qx_source_mapping_tab";

// The keys are upper case while the switch gives lower-case names, and the map compares exactly:
// "qx_dim_col" has to be upper-cased before a lookup finds {6, 12}.
const std::map<std::wstring, std::vector<int32_t>> ColumnTableObjectTypes = {
    {L"QX_AGG_COL", {9}},
    {L"QX_DIM_COL", {6, 12}},
    {L"QX_EXPORT_COL", {13}},
    {L"QX_FACT_COL", {5, 2}},
    {L"QX_JOIN_COL", {20}},
    {L"QX_LOAD_COL", {8}},
    {L"QX_NORMAL_COL", {27, 28, 29, 30, 31, 32}},
    {L"QX_ODS_COL", {26}},
    {L"QX_RETRO_COL", {21, 22}},
    {L"QX_SOURCE_MAPPING_COL", {69}},
    {L"QX_STAGE_COL", {7}},
    {L"QX_VIEW_COL", {18}},
};

}  // namespace Quorix::Dao
