/*
 * Reads and writes the user rows. Lookups and the update by name are common to all databases,
 * while Insert has one variant for each, because they differ in how a new key is made and learned.
 * Each variant has InsertUser build the statement and hands it to a helper that runs it and
 * returns the key.
 */
#include "DaoLib/UsersAndTargets/UserAdmTable.h"

#include "DaoLib/ColumnValues.h"
#include "DaoLib/NewKeySql.h"
#include "DaoLib/SqlDialect.h"

namespace Quorix::Dao {
namespace {

constexpr std::wstring_view kSequence = L"qx_user_adm_seq";

}  // namespace

// Only builds the statement. Name, initials and version are quoted here, but keyValue, output and
// now go in as they stand and must be SQL already. An empty keyValue drops the key column and its
// value, leaving the key to the database.
SqlText UserAdmTable::InsertUser(const std::wstring& name, const std::wstring& initials, const std::wstring& version,
                                 std::wstring_view keyValue, std::wstring_view output, std::wstring_view now) const
{
    SqlText sql = Sql();
    sql << L"INSERT INTO " << Table(L"qx_user_adm ") << L"(" << (keyValue.empty() ? L"" : L"ua_user_key, ")
        << L"ua_name, ua_initials, ua_version, ua_last_login) " << output << L"VALUES (";
    // Must test the same as the column list above, or names and values would differ in number.
    if (!keyValue.empty())
        sql << keyValue << L", ";
    sql << Quoted(name) << L", " << Quoted(initials) << L", " << Quoted(version) << L", " << now << L")";
    return sql;
}

RowSet<UserAdmTableRow> UserAdmTable::GetByKey(int32_t userKey)
{
    return SelectRows<UserAdmTableRow>(Sql() << L"SELECT " << SelectColumnList<UserAdmTableRow>() << L" FROM "
                                             << Table(L"qx_user_adm ") << L"WHERE ua_user_key = " << userKey);
}

RowSet<UserAdmTableRow> UserAdmTable::GetByName(const std::wstring& name)
{
    return SelectRows<UserAdmTableRow>(Sql() << L"SELECT " << SelectColumnList<UserAdmTableRow>() << L" FROM "
                                             << Table(L"qx_user_adm ") << L"WHERE " << UpperEquals(L"ua_name", name));
}

std::vector<std::pair<int32_t, std::wstring>> UserAdmTable::GetNamesByKeys(const std::vector<int32_t>& userKeys)
{
    // IN needs at least one key, so an empty list is answered without a query.
    if (userKeys.empty())
        return {};
    // A key without a row is missing from the result and the order is the database's, so callers
    // should match by the returned key, not by position.
    return CollectRows(
        SelectRows<UserAdmTableRow>(Sql() << L"SELECT " << SelectColumnList<UserAdmTableRow>() << L" FROM "
                                          << Table(L"qx_user_adm ") << L"WHERE ua_user_key IN " << KeyList(userKeys)),
        [](const UserAdmTableRow& row) {
            return std::pair<int32_t, std::wstring>(row.ua_user_key.GetValue(), Rdbms::ToWString(row.ua_name));
        });
}

bool UserAdmTable::UpdateByName(const std::wstring& name, const std::wstring& initials, const std::wstring& version,
                                const Rdbms::TIMESTAMP_STRUCT& lastLogin)
{
    return ExecuteReportingChange(Sql() << L"UPDATE " << Table(L"qx_user_adm ") << L"SET ua_initials = "
                                        << Quoted(initials) << L", ua_version = " << Quoted(version)
                                        << L", ua_last_login = " << Dialect().TimestampLiteral(lastLogin) << L" WHERE "
                                        << UpperEquals(L"ua_name", name));
}

int32_t UserAdmTableSqlServer::Insert(const std::wstring& name, const std::wstring& initials,
                                      const std::wstring& version)
{
    // The OUTPUT clause stands between the column list and VALUES and returns the key from the
    // insert itself, with no second query.
    return InsertOutputtingKey(InsertUser(name, initials, version, {}, OutputInsertedKey(L"ua_user_key"),
                                          SqlDialect::SqlServer().CurrentTimestamp()));
}

int32_t UserAdmTableDb2::Insert(const std::wstring& name, const std::wstring& initials, const std::wstring& version)
{
    return InsertThenSelectKey(InsertUser(name, initials, version, {}, {}, SqlDialect::Db2().CurrentTimestamp()),
                               Sql() << Db2IdentityQuery);
}

int32_t UserAdmTableOracle::Insert(const std::wstring& name, const std::wstring& initials, const std::wstring& version)
{
    // Oracle defines a sequence's current value in a session only after its next value was taken
    // there, so the insert has to run first and on the same connection.
    return InsertThenSelectKey(
        InsertUser(name, initials, version, SequenceNextValue(kSequence), {}, SqlDialect::Oracle().CurrentTimestamp()),
        Sql() << SequenceCurrentValueQuery(kSequence));
}

int32_t UserAdmTableTeradata::Insert(const std::wstring& name, const std::wstring& initials,
                                     const std::wstring& version)
{
    // The key column is named but given NULL, and the new key is then looked up by name and
    // initials.
    return InsertFindingNewKey(
        L"qx_user_adm", InsertUser(name, initials, version, L"NULL", {}, SqlDialect::Teradata().CurrentTimestamp()),
        Sql() << L"SELECT ua_user_key FROM " << Table(L"qx_user_adm ") << L"WHERE " << UpperEquals(L"ua_name", name)
              << L" AND " << UpperEquals(L"ua_initials", initials));
}

}  // namespace Quorix::Dao
