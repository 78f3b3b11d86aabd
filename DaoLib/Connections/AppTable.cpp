/*
 * Builds and runs the SQL on qx_app. The four Insert overrides share InsertApplication for the
 * statement text and differ in where the key comes from: DB2 and SQL Server leave the key column
 * out and fetch the generated value, while Oracle and Teradata work out a key first and write it
 * in. Reading by key and updating the status need no variants and stay in AppTable.
 */
#include "DaoLib/Connections/AppTable.h"

#include "DaoLib/NewKeySql.h"
#include "DaoLib/SqlDialect.h"

namespace Quorix::Dao {

SqlText AppTable::InsertApplication(std::wstring_view keyValue, const std::wstring& identifier,
                                    const std::wstring& version, const std::wstring& name,
                                    const std::wstring& description, const std::wstring& status,
                                    std::wstring_view currentTime, std::wstring_view output) const
{
    SqlText sql = Sql();
    // keyValue, currentTime and output go in as bare SQL, so they must be ready expressions, while
    // the five texts pass through Quoted. Nothing is added after output, so a non-empty one has to
    // end with its own blank before VALUES.
    sql << L"INSERT INTO " << Table(L"qx_app ") << L"(" << (keyValue.empty() ? L"" : L"ap_app_key, ")
        << L"ap_identifier, ap_version, ap_name, ap_description, ap_status, ap_installed) " << output << L"VALUES (";
    // Same test as in the column list, so that names and values stay paired: a keyValue of 7 gives
    // "(ap_app_key, ap_identifier, ..." and "VALUES (7, ...", an empty one gives neither piece.
    if (!keyValue.empty())
        sql << keyValue << L", ";
    sql << Quoted(identifier) << L", " << Quoted(version) << L", " << Quoted(name) << L", " << Quoted(description)
        << L", " << Quoted(status) << L", " << currentTime << L")";
    return sql;
}

RowSet<AppTableRow> AppTable::GetByKey(int32_t key)
{
    return SelectRows<AppTableRow>(Sql() << L"SELECT " << SelectColumnList<AppTableRow>() << L"\n"
                                         << L"FROM " << Table(L"qx_app\n") << L"WHERE ap_app_key = " << key);
}

bool AppTable::UpdateStatus(int32_t key, const std::wstring& status, int32_t addCount, int32_t replaceCount,
                            int32_t createCount, int32_t alterCount, int32_t compileCount, int32_t deleteCount)
{
    // The counters are overwritten, not added to; ap_installed and ap_user_key stay as they are.
    return ExecuteReportingChange(Sql() << L"UPDATE " << Table(L"qx_app ") << L"SET     ap_status = " << Quoted(status)
                                        << L",     ap_add_count = " << addCount << L",     ap_replace_count = "
                                        << replaceCount << L",     ap_create_count = " << createCount
                                        << L",     ap_alter_count = " << alterCount << L",     ap_compile_count = "
                                        << compileCount << L",     ap_delete_count = " << deleteCount
                                        << L" WHERE ap_app_key = " << key);
}

int32_t AppTableDb2::Insert(const std::wstring& identifier, const std::wstring& version, const std::wstring& name,
                            const std::wstring& description, const std::wstring& status)
{
    // The empty keyValue leaves the key to DB2. The identity query has to run after the insert, as
    // it asks for the value which that insert generated.
    return InsertThenSelectKey(
        InsertApplication({}, identifier, version, name, description, status, SqlDialect::Db2().CurrentTimestamp()),
        Sql() << Db2IdentityQuery);
}

int32_t AppTableSqlServer::Insert(const std::wstring& identifier, const std::wstring& version, const std::wstring& name,
                                  const std::wstring& description, const std::wstring& status)
{
    return InsertOutputtingKey(InsertApplication({}, identifier, version, name, description, status,
                                                 SqlDialect::SqlServer().CurrentTimestamp(),
                                                 OutputInsertedKey(L"ap_app_key")));
}

int32_t AppTableOracle::Insert(const std::wstring& identifier, const std::wstring& version, const std::wstring& name,
                               const std::wstring& description, const std::wstring& status)
{
    // Both steps are functions because a repeated attempt has to read the maximum afresh and build
    // the INSERT again with the new key.
    return InsertWithNextKey(
        [&] {
            // MAX on an empty table gives NULL, which counts as 0 and leads to key 1; a largest
            // key of 41 leads to 42.
            const std::optional<int32_t> largest =
                SelectNullableNumber(Sql() << L"SELECT MAX(ap_app_key)\nFROM " << Table(L"qx_app"));
            return std::optional<int32_t>(largest.value_or(0) + 1);
        },
        [&](int32_t key) {
            return InsertApplication(std::to_wstring(key), identifier, version, name, description, status,
                                     SqlDialect::Oracle().CurrentTimestamp());
        });
}

int32_t AppTableTeradata::Insert(const std::wstring& identifier, const std::wstring& version, const std::wstring& name,
                                 const std::wstring& description, const std::wstring& status)
{
    // COALESCE does in the query what value_or does for Oracle, so the number read is already the
    // next key.
    return InsertWithNextKey(
        [&] { return SelectNumber(Sql() << L"SELECT COALESCE(MAX(ap_app_key), 0) + 1 FROM " << Table(L"qx_app")); },
        [&](int32_t key) {
            return InsertApplication(std::to_wstring(key), identifier, version, name, description, status,
                                     SqlDialect::Teradata().CurrentTimestamp());
        });
}

}  // namespace Quorix::Dao
