// The inserts of the index headers, in the time expressions of the database
// the variant stands for.

#include "DaoLib/ExtendedProperties/IndexHeaderTable.h"

namespace Quorix::Dao {
namespace {

// ih_rebuilt, ih_created and ih_updated of a new index: created now.
std::wstring NewIndexTimes(const SqlDialect& dialect)
{
    // The order must match the last three names in the column lists of the inserts below. These
    // are SQL expressions, not quoted texts, so the database works out the creation time when it
    // runs the insert. There is no trailing comma, as the closing bracket follows directly.
    return std::wstring(dialect.NullTimestamp())
        .append(L", ")
        .append(dialect.CurrentTimestamp())
        .append(L", ")
        .append(dialect.NullTimestamp());
}

}  // namespace

// The defaults are spliced in as raw SQL. They must hold ten values, for ih_description through
// ih_parallel in that order, and end with their own comma and space, because the times follow at
// once. With four values before them and three times after, that fills the 17 columns named.
bool IndexHeaderTable::InsertDefaultIndexIn(const SqlDialect& dialect, int32_t objectKey, int32_t indexKey,
                                            const std::wstring& indexName, const std::wstring& tableName,
                                            std::wstring_view defaults)
{
    return ExecuteReportingChange(
        Sql() << L"INSERT INTO "
              << Table(L"qx_index_header (ih_obj_key, ih_index_key, ih_index_name, ih_table, ih_description, "
                       L"ih_index_type, ih_key_type, ih_foreign_flag, ih_pre_drop_flag, ih_rebuild_freq, ih_pct_free, "
                       L"ih_pct_free2, ih_min_pct_used, ih_parallel, ih_rebuilt, ih_created, ih_updated) VALUES (")
              << objectKey << L", " << indexKey << L", " << Quoted(indexName) << L", " << Quoted(tableName) << L", "
              << defaults << NewIndexTimes(dialect) << L")");
}

// Names seven columns; the database gives the others their declared default, or NULL where there
// is none.
bool IndexHeaderTable::InsertMinimalIn(const SqlDialect& dialect, int32_t objectKey, int32_t indexKey,
                                       const std::wstring& indexName, const std::wstring& tableName)
{
    return ExecuteReportingChange(Sql() << L"INSERT INTO "
                                        << Table(L"qx_index_header (ih_obj_key, ih_index_key, ih_index_name, "
                                                 L"ih_table, ih_rebuilt, ih_created, ih_updated) VALUES (")
                                        << objectKey << L", " << indexKey << L", " << Quoted(indexName) << L", "
                                        << Quoted(tableName) << L", " << NewIndexTimes(dialect) << L")");
}

bool IndexHeaderTable::InsertIn(const SqlDialect& dialect, const IndexHeaderValues& values)
{
    // One list supplies both the names and the values, which keeps them in step. The three times
    // come from the values too, not from NewIndexTimes.
    const ColumnLiterals columns = values.Literals(dialect);
    return ExecuteReportingChange(Sql() << L"INSERT INTO " << Table(L"qx_index_header (") << ColumnNameList(columns)
                                        << L") VALUES (" << ValueList(columns) << L")");
}

}  // namespace Quorix::Dao
