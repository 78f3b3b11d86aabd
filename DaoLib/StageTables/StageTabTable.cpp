/*
 * Builds and runs the SQL that reads, adds, changes and removes qx_stage_tab rows. The public
 * methods turn their argument into a condition and hand it to Select, Update or Delete, while both
 * insert forms meet in InsertColumns. Values to be written first pass through Literals, which
 * renders them for the repository's database. Reads give row sets; writes tell whether a row
 * changed.
 */
#include "DaoLib/StageTables/StageTabTable.h"

#include "DaoLib/SqlDialect.h"

namespace Quorix::Dao {
namespace {

// InsertWithoutProcedureKeys spells out the same two names, so a change to this pair belongs there
// too.
bool IsProcedureKey(std::wstring_view column)
{
    return column == L"st_build_key" || column == L"st_update_key";
}

}  // namespace

ColumnLiterals StageTabTable::Literals(const StageTabValues& values) const
{
    return values.Literals(SqlDialect::ForRepositoryType(Repository().GetType()));
}

// Names and values are both made from the one list, so the nth value belongs to the nth name.
bool StageTabTable::InsertColumns(const ColumnLiterals& columns)
{
    // The text given to Table runs on past the table name, here to the opening parenthesis that
    // the later L")" closes.
    return ExecuteReportingChange(Sql() << L"INSERT INTO " << Table(L"qx_stage_tab (") << ColumnNameList(columns)
                                        << L") VALUES (" << ValueList(columns) << L")");
}

bool StageTabTable::InsertWithoutProcedureKeys(const StageTabValues& values)
{
    return InsertColumns(Omitting(Literals(values), {L"st_build_key", L"st_update_key"}));
}

// The procedure keys name procedure objects, which a new stage table does
// not have yet.
bool StageTabTable::InsertWithNullProcedureKeys(const StageTabValues& values)
{
    ColumnLiterals columns = Literals(values);
    for (ColumnLiteral& column : columns) {
        // Whatever keys the caller filled in are replaced, so 17 in st_build_key still goes out as
        // NULL.
        if (IsProcedureKey(column.column))
            column.literal = L"NULL";
    }
    return InsertColumns(columns);
}

// The condition follows WHERE as it stands, so it must be a complete predicate and never empty.
RowSet<StageTabTableRow> StageTabTable::Select(const std::wstring& condition)
{
    return SelectRows<StageTabTableRow>(Sql() << L"SELECT " << SelectColumnList<StageTabTableRow>() << L" FROM "
                                              << Table(L"qx_stage_tab WHERE ") << condition);
}

bool StageTabTable::Update(const StageTabValues& values, std::wstring_view selectingColumn,
                           const std::wstring& condition)
{
    // Of the 49 columns, an update by name writes 47. By object key both omitted names are the
    // same column, so 48 are written.
    const ColumnLiterals written = Omitting(Literals(values), {L"st_obj_key", selectingColumn});
    return ExecuteReportingChange(Sql() << L"UPDATE " << Table(L"qx_stage_tab SET ") << AssignmentList(written)
                                        << L" WHERE " << condition);
}

bool StageTabTable::Delete(const std::wstring& condition)
{
    return ExecuteReportingChange(Sql() << L"DELETE FROM " << Table(L"qx_stage_tab WHERE ") << condition);
}

RowSet<StageTabTableRow> StageTabTable::GetByObjectKey(int32_t objectKey)
{
    return Select(L"st_obj_key = " + std::to_wstring(objectKey));
}

RowSet<StageTabTableRow> StageTabTable::GetByTableName(const std::wstring& tableName)
{
    return Select(UpperEquals(L"st_table_name", tableName));
}

RowSet<StageTabTableRow> StageTabTable::GetByShortName(const std::wstring& shortName)
{
    return Select(UpperEquals(L"st_short_name", shortName));
}

// SQL equality never matches NULL, so rows whose build key is still NULL are not found by any
// number, 0 included.
RowSet<StageTabTableRow> StageTabTable::GetByBuildKey(int32_t buildKey)
{
    return Select(L"st_build_key = " + std::to_wstring(buildKey));
}

RowSet<StageTabTableRow> StageTabTable::GetByUpdateKey(int32_t updateKey)
{
    return Select(L"st_update_key = " + std::to_wstring(updateKey));
}

RowSet<StageTabTableRow> StageTabTable::GetByTypeIndicator(const std::wstring& typeLetter)
{
    return Select(UpperEquals(L"st_type_ind", typeLetter));
}

bool StageTabTable::UpdateByObjectKey(const StageTabValues& values)
{
    return Update(values, L"st_obj_key", L"st_obj_key = " + std::to_wstring(values.st_obj_key));
}

// The match ignores case and the name itself is not written: values holding Stage_A update a row
// stored as STAGE_A, which keeps its spelling.
bool StageTabTable::UpdateByTableName(const StageTabValues& values)
{
    return Update(values, L"st_table_name", UpperEquals(L"st_table_name", values.st_table_name));
}

bool StageTabTable::UpdateByShortName(const StageTabValues& values)
{
    return Update(values, L"st_short_name", UpperEquals(L"st_short_name", values.st_short_name));
}

bool StageTabTable::UpdateByBuildKey(const StageTabValues& values)
{
    return Update(values, L"st_build_key", L"st_build_key = " + std::to_wstring(values.st_build_key));
}

// The build key is among the written columns here, so the values must carry the one that is to
// remain.
bool StageTabTable::UpdateByUpdateKey(const StageTabValues& values)
{
    return Update(values, L"st_update_key", L"st_update_key = " + std::to_wstring(values.st_update_key));
}

bool StageTabTable::DeleteByObjectKey(int32_t objectKey)
{
    return Delete(L"st_obj_key = " + std::to_wstring(objectKey));
}

bool StageTabTable::DeleteByTableName(const std::wstring& tableName)
{
    return Delete(UpperEquals(L"st_table_name", tableName));
}

bool StageTabTable::DeleteByShortName(const std::wstring& shortName)
{
    return Delete(UpperEquals(L"st_short_name", shortName));
}

bool StageTabTable::DeleteByBuildKey(int32_t buildKey)
{
    return Delete(L"st_build_key = " + std::to_wstring(buildKey));
}

bool StageTabTable::DeleteByUpdateKey(int32_t updateKey)
{
    return Delete(L"st_update_key = " + std::to_wstring(updateKey));
}

bool StageTabTableSqlServer::Insert(const StageTabValues& values)
{
    return InsertWithoutProcedureKeys(values);
}

bool StageTabTableDb2::Insert(const StageTabValues& values)
{
    return InsertWithoutProcedureKeys(values);
}

bool StageTabTableTeradata::Insert(const StageTabValues& values)
{
    return InsertWithNullProcedureKeys(values);
}

bool StageTabTableOracle::Insert(const StageTabValues& values)
{
    return InsertWithNullProcedureKeys(values);
}

}  // namespace Quorix::Dao
