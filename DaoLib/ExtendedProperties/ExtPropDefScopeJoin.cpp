/*
 * Finds the key of the definition that has a given variable name and is linked to a scope of one
 * kind. The three public forms differ only in which member of ScopeKindTests they replace with an
 * equality test. GetEnabledKey then joins the definitions to the subquery of those scopes and
 * accepts one row at most.
 */
#include "DaoLib/ExtendedProperties/ExtPropDefScopeJoin.h"

#include <stdexcept>

#include "DaoLib/ExtendedProperties/EnabledScopes.h"
#include "DaoLib/RowDeclaration.h"

namespace Quorix::Dao {
namespace {

#define QX_EXT_PROP_DEF_KEY_COLUMNS(COLUMN) COLUMN(Integer, epd_key)

struct ExtPropDefKeyRow {
    QX_DAO_ROW(ExtPropDefKeyRow, QX_EXT_PROP_DEF_KEY_COLUMNS)
};

}  // namespace

std::optional<int32_t> ExtPropDefScopeJoin::GetEnabledKey(const std::wstring& variableName, const ScopeKindTests& tests)
{
    SqlText sql = Sql();
    sql << L"SELECT epd_key FROM " << Table(L"qx_ext_prop_def JOIN ");
    // The subquery closes its own parenthesis, so the alias enabled_prop follows directly. The
    // link's epds_def_key comes out of its SELECT * and ties it to the definition.
    AppendEnabledScopes(sql, tests) << L" enabled_prop ON epd_key = epds_def_key WHERE "
                                    << UpperEquals(L"epd_variable_name", variableName);
    RowSet<ExtPropDefKeyRow> rows = SelectRows<ExtPropDefKeyRow>(sql);
    if (rows->IsEmpty())
        return std::nullopt;
    // The key is copied out before MoveNext, which leaves the row it is read from.
    const int32_t key = rows->GetRow().epd_key.GetValue();
    rows->MoveNext();
    // Rows are counted here, not distinct keys: the join gives one row per matching link, and a
    // second row throws whichever key it carries.
    if (!rows->IsEnd())
        throw std::logic_error("multiple rows found for variable name in "
                               "IExtPropDefScopeJoin::GetEnabledExtPropDefKeyByVariableName()");
    return key;
}

std::optional<int32_t> ExtPropDefScopeJoin::GetEnabledExtPropDefKeyByVariableName(const std::wstring& variableName,
                                                                                  wchar_t connectionType)
{
    ScopeKindTests tests;
    // The connection type is a text column, so its literal needs quotes. The two members left
    // alone keep their default "IS NULL".
    tests.connectionType = IsEqualTo(Quoted(connectionType));
    return GetEnabledKey(variableName, tests);
}

std::optional<int32_t> ExtPropDefScopeJoin::GetEnabledExtPropDefKeyByVariableName(const std::wstring& variableName,
                                                                                  DatabaseTypeCode databaseType)
{
    ScopeKindTests tests;
    // An integer column takes its literal without quotes: code 3 gives "= 3".
    tests.databaseType = IsEqualTo(std::to_wstring(databaseType.code));
    return GetEnabledKey(variableName, tests);
}

std::optional<int32_t> ExtPropDefScopeJoin::GetEnabledExtPropDefKeyByVariableName(const std::wstring& variableName,
                                                                                  ObjectTypeKey objectType)
{
    ScopeKindTests tests;
    tests.objectType = IsEqualTo(std::to_wstring(objectType.key));
    return GetEnabledKey(variableName, tests);
}

}  // namespace Quorix::Dao
