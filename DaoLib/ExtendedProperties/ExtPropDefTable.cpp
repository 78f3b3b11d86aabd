/*
 * Stores the definitions, reads them back and returns the key of a new one. Both public Insert
 * forms turn the display order into an SQL expression and hand it to InsertWithOrderExpression,
 * which each database variant overrides. The variants share InsertText for the statement; they
 * differ in the three pieces they fit into it and in the helper that gets the key back. Reading,
 * updating and deleting need no variants.
 */
#include "DaoLib/ExtendedProperties/ExtPropDefTable.h"

#include "DaoLib/NewKeySql.h"

namespace Quorix::Dao {
namespace {

// Returns a finished SQL literal with its quotes, so it goes into a statement without Quoted.
std::wstring MaskFlag(bool mask)
{
    return mask ? L"'Y'" : L"'N'";
}

}  // namespace

// keyColumn and keyValue go together: both empty where the database fills the key unasked, or both
// given, each with its trailing comma and blank. "epd_key, " and "NULL, " make "(epd_key,
// epd_variable_name, ...) VALUES (NULL, 'name', ...)". One without the other would leave the
// column list and the values of different length.
SqlText ExtPropDefTable::InsertText(const std::wstring& variableName, const std::wstring& displayName,
                                    const std::wstring& description, bool mask, const std::wstring& orderExpression,
                                    std::wstring_view keyColumn, std::wstring_view betweenListAndValues,
                                    std::wstring_view keyValue) const
{
    SqlText sql = Sql();
    // The texts are quoted here, so callers pass them raw; the order expression goes in unquoted
    // because it may be a subquery. VALUES follows betweenListAndValues directly, so that piece
    // must end in a blank of its own.
    sql << L"INSERT INTO " << Table(L"qx_ext_prop_def (") << keyColumn
        << L"epd_variable_name, epd_display_name, epd_desc, epd_mask, epd_order) " << betweenListAndValues
        << L"VALUES (" << keyValue << Quoted(variableName) << L", " << Quoted(displayName) << L", "
        << Quoted(description) << L", " << MaskFlag(mask) << L", " << orderExpression << L")";
    return sql;
}

int32_t ExtPropDefTable::Insert(const std::wstring& variableName, const std::wstring& displayName,
                                const std::wstring& description, bool mask, int32_t order)
{
    return InsertWithOrderExpression(variableName, displayName, description, mask, std::to_wstring(order));
}

// The repository computes the next order inside the INSERT.
int32_t ExtPropDefTable::Insert(const std::wstring& variableName, const std::wstring& displayName,
                                const std::wstring& description, bool mask)
{
    // With the orders 0, 1 and 5 stored this gives 6. In an empty table MAX is NULL, NULL + 1 is
    // NULL too, and COALESCE turns it into 0.
    const std::wstring nextOrder =
        (Sql() << L"(SELECT COALESCE(MAX(epd_order)+1, 0) FROM " << Table(L"qx_ext_prop_def)")).Text();
    return InsertWithOrderExpression(variableName, displayName, description, mask, nextOrder);
}

RowSet<ExtPropDefTableRow> ExtPropDefTable::GetAll()
{
    // Nothing here keeps the orders distinct; definitions that share one come in whatever sequence
    // the database picks.
    return SelectRows<ExtPropDefTableRow>(Sql() << L"SELECT " << SelectColumnList<ExtPropDefTableRow>() << L" FROM "
                                                << Table(L"qx_ext_prop_def ORDER BY epd_order"));
}

std::optional<ExtPropDefTableRow> ExtPropDefTable::GetByVariableName(const std::wstring& variableName)
{
    RowSet<ExtPropDefTableRow> rows = SelectRows<ExtPropDefTableRow>(
        Sql() << L"SELECT " << SelectColumnList<ExtPropDefTableRow>() << L" FROM " << Table(L"qx_ext_prop_def WHERE ")
              << UpperEquals(L"epd_variable_name", variableName));
    if (rows->IsEmpty())
        return std::nullopt;
    return rows->GetRow();
}

bool ExtPropDefTable::Update(int32_t key, const std::wstring& variableName, const std::wstring& displayName,
                             const std::wstring& description, bool mask, int32_t order)
{
    // All five columns besides the key are written, so a caller that changes one must pass the
    // present values of the others.
    return ExecuteReportingChange(Sql() << L"UPDATE " << Table(L"qx_ext_prop_def SET epd_variable_name = ")
                                        << Quoted(variableName) << L", epd_display_name = " << Quoted(displayName)
                                        << L", epd_desc = " << Quoted(description) << L", epd_mask = " << MaskFlag(mask)
                                        << L", epd_order = " << order << L" WHERE epd_key = " << key);
}

bool ExtPropDefTable::DeleteByKey(int32_t key)
{
    return ExecuteReportingChange(Sql() << L"DELETE FROM " << Table(L"qx_ext_prop_def WHERE epd_key = ") << key);
}

int32_t ExtPropDefTableSqlServer::InsertWithOrderExpression(const std::wstring& variableName,
                                                            const std::wstring& displayName,
                                                            const std::wstring& description, bool mask,
                                                            const std::wstring& orderExpression)
{
    // SQL Server fills epd_key itself, so both key pieces stay empty. The OUTPUT clause has its
    // place between the column list and VALUES, and makes the INSERT itself return the key.
    return InsertOutputtingKey(InsertText(variableName, displayName, description, mask, orderExpression, L"",
                                          OutputInsertedKey(L"epd_key"), L""));
}

int32_t ExtPropDefTableDb2::InsertWithOrderExpression(const std::wstring& variableName, const std::wstring& displayName,
                                                      const std::wstring& description, bool mask,
                                                      const std::wstring& orderExpression)
{
    // The database fills the key here too, but the INSERT does not hand it back. The identity
    // query asks for the number just made, so it has to run after the INSERT.
    return InsertThenSelectKey(InsertText(variableName, displayName, description, mask, orderExpression, L"", L"", L""),
                               Sql() << Db2IdentityQuery);
}

// Teradata has no query of this session's identity: the key is the one of
// the definitions of the name that was not there before (none: -1).
int32_t ExtPropDefTableTeradata::InsertWithOrderExpression(const std::wstring& variableName,
                                                           const std::wstring& displayName,
                                                           const std::wstring& description, bool mask,
                                                           const std::wstring& orderExpression)
{
    // The NULL given for epd_key lets the database number the row. If the name already had key 4
    // and the INSERT adds 9, the SELECT finds both, and 9 is the result. Its test on the name
    // keeps other definitions out of the comparison.
    return InsertFindingNewKey(
        L"qx_ext_prop_def",
        InsertText(variableName, displayName, description, mask, orderExpression, L"epd_key, ", L"", L"NULL, "),
        Sql() << L"SELECT epd_key FROM " << Table(L"qx_ext_prop_def WHERE ")
              << UpperEquals(L"epd_variable_name", variableName));
}

int32_t ExtPropDefTableOracle::InsertWithOrderExpression(const std::wstring& variableName,
                                                         const std::wstring& displayName,
                                                         const std::wstring& description, bool mask,
                                                         const std::wstring& orderExpression)
{
    // The key is drawn from the sequence inside the INSERT and then read back as the sequence's
    // current value. Both must name the same sequence. Oracle keeps the current value per session
    // and defines it only once that session has drawn a number, so the INSERT has to come first,
    // and draws by other sessions do not change the answer.
    return InsertThenSelectKey(InsertText(variableName, displayName, description, mask, orderExpression, L"epd_key, ",
                                          L"", SequenceNextValue(L"qx_ext_prop_def_seq") + L", "),
                               Sql() << SequenceCurrentValueQuery(L"qx_ext_prop_def_seq"));
}

}  // namespace Quorix::Dao
