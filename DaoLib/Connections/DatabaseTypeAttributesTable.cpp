/*
 * Runs the SQL on qx_database_type_attributes. Rows are addressed either by the key alone or by
 * key, part number and database type together; the second form goes through RowCondition, so that
 * reading, updating and deleting one part pick the same rows. Insert compares nothing and simply
 * adds a row.
 */
#include "DaoLib/Connections/DatabaseTypeAttributesTable.h"

namespace Quorix::Dao {
namespace {

// "UPPER(dta_key) = UPPER('key') AND dta_part_number = n AND dta_db_type = t"
std::wstring RowCondition(const std::wstring& key, int32_t partNumber, int32_t dbType)
{
    // The parts are joined by AND alone, so the text can follow WHERE as it stands; an OR added
    // here would need parentheses around it.
    return UpperEquals(L"dta_key", key) + L" AND dta_part_number = " + std::to_wstring(partNumber) +
        L" AND dta_db_type = " + std::to_wstring(dbType);
}

}  // namespace

void DatabaseTypeAttributesTable::Insert(const std::wstring& key, int32_t partNumber, int32_t dbType,
                                         const std::wstring& value)
{
    // No earlier row is looked for or replaced, so changing a stored value is the work of Update.
    ExecuteStatement(Sql() << L"INSERT INTO " << Table(L"qx_database_type_attributes ")
                           << L"(dta_key, dta_part_number, dta_db_type, dta_value) VALUES (" << Quoted(key) << L", "
                           << partNumber << L", " << dbType << L", " << Quoted(value) << L")");
}

RowSet<DatabaseTypeAttributesTableRow> DatabaseTypeAttributesTable::GetByKey(const std::wstring& key)
{
    return SelectRows<DatabaseTypeAttributesTableRow>(
        Sql() << L"SELECT " << SelectColumnList<DatabaseTypeAttributesTableRow>() << L"\n"
              << L"FROM " << Table(L"qx_database_type_attributes\n") << L"WHERE " << UpperEquals(L"dta_key", key));
}

RowSet<DatabaseTypeAttributesTableRow>
DatabaseTypeAttributesTable::GetByKeyPartNumberAndDbType(const std::wstring& key, int32_t partNumber, int32_t dbType)
{
    return SelectRows<DatabaseTypeAttributesTableRow>(
        Sql() << L"SELECT " << SelectColumnList<DatabaseTypeAttributesTableRow>() << L"\n"
              << L"FROM " << Table(L"qx_database_type_attributes\n") << L"WHERE "
              << RowCondition(key, partNumber, dbType));
}

bool DatabaseTypeAttributesTable::Update(const std::wstring& key, int32_t partNumber, int32_t dbType,
                                         const std::wstring& value)
{
    // Only dta_value changes. Keys that differ just in case, such as abc and ABC, are both written
    // when the table holds both.
    return ExecuteReportingChange(Sql() << L"UPDATE " << Table(L"qx_database_type_attributes ")
                                        << L"SET     dta_value = " << Quoted(value) << L" WHERE "
                                        << RowCondition(key, partNumber, dbType));
}

bool DatabaseTypeAttributesTable::DeleteByKey(const std::wstring& key)
{
    return ExecuteReportingChange(Sql() << L"DELETE FROM " << Table(L"qx_database_type_attributes ") << L"WHERE "
                                        << UpperEquals(L"dta_key", key));
}

bool DatabaseTypeAttributesTable::DeleteByKeyPartNumberAndDbType(const std::wstring& key, int32_t partNumber,
                                                                 int32_t dbType)
{
    // The condition is the one GetByKeyPartNumberAndDbType reads with, so this removes exactly the
    // rows that a read with the same arguments would return.
    return ExecuteReportingChange(Sql() << L"DELETE FROM " << Table(L"qx_database_type_attributes ") << L"WHERE "
                                        << RowCondition(key, partNumber, dbType));
}

}  // namespace Quorix::Dao
