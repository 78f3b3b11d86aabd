/*
 * Builds and runs the SQL that stores, copies, reads, changes and deletes default templates. The
 * operations that take the full key first reduce it with MakeKey, then let shared writers spell
 * out the column list, the values or the condition, so optional columns are left out in the same
 * way everywhere. Most reads begin with JoinedHead and add only their own condition. Each
 * statement is built afresh from the arguments of its call.
 */
#include "DaoLib/Connections/DbcDefaultTemplateTable.h"

#include <stdexcept>

#include "common/DatabaseTypes.h"

namespace Quorix::Dao {
namespace {

// The key fields of a default as its statements write them: each letter
// code reduced to its first character.
struct DefaultKey {
    int32_t connectionKey;
    int32_t tableTypeKey;
    std::optional<wchar_t> tableSubtype;
    wchar_t operationType;
    std::optional<wchar_t> routineType;
};

// Absent and empty codes both become nullopt, so the writers have one case to test. "View" becomes
// 'V'; the case is kept, because folding is left to the database.
std::optional<wchar_t> FirstCharacter(const OptionalCode& code)
{
    if (!code || code->empty())
        return std::nullopt;
    return code->front();
}

// Called first by each method that takes the full key, so an empty operation type throws before
// any SQL is written. For example, operation type "insert" with routine type "" gives the letter
// 'i' and no routine type.
DefaultKey MakeKey(int32_t connectionKey, int32_t tableTypeKey, const OptionalCode& tableSubtype,
                   const std::wstring& operationType, const OptionalCode& routineType)
{
    if (operationType.empty())
        throw std::out_of_range("invalid string position");
    return {connectionKey, tableTypeKey, FirstCharacter(tableSubtype), operationType.front(),
            FirstCharacter(routineType)};
}

std::wstring UpperCode(wchar_t code)
{
    return L"UPPER(" + Quoted(code) + L")";
}

// "(ddt_connect_key, ... ddt_operation_type[, ddt_table_subtype][, ddt_routine_type])"
void WriteInsertHead(SqlText& sql, const DefaultKey& key)
{
    // The column order fixed here has to match the values: the callers write the three keys, then
    // WriteCodeValues adds the letters. With a subtype and no routine type the head names five
    // columns, so five values must follow.
    sql << L"INSERT INTO " << Table(L"qx_dbc_default_template\n")
        << L"(ddt_connect_key, ddt_table_type_key, ddt_template_key, ddt_operation_type";
    if (key.tableSubtype)
        sql << L", ddt_table_subtype";
    if (key.routineType)
        sql << L", ddt_routine_type";
    sql << L")";
}

// "UPPER('o')[, UPPER('s')][, UPPER('r')]": the letters are stored upper-case.
void WriteCodeValues(SqlText& sql, const DefaultKey& key)
{
    // Must test the same optionals in the same order as WriteInsertHead, or values end up under
    // the wrong columns.
    sql << UpperCode(key.operationType);
    if (key.tableSubtype)
        sql << L", " << UpperCode(*key.tableSubtype);
    if (key.routineType)
        sql << L", " << UpperCode(*key.routineType);
}

// Shared by the read, the delete and the update of a default. The text starts with WHERE, so
// whatever the caller wrote before it must end in white space.
void WriteKeyCondition(SqlText& sql, const DefaultKey& key)
{
    sql << L"WHERE ddt_connect_key = " << key.connectionKey << L"\n"
        << L" AND ddt_table_type_key = " << key.tableTypeKey << L"\n"
        << L" AND " << UpperEquals(L"ddt_operation_type", std::wstring(1, key.operationType));
    // An absent subtype adds no test, not an IS NULL test, so the condition then matches rows with
    // any subtype and one delete or update can reach several rows. The routine type works the same
    // way.
    if (key.tableSubtype)
        sql << L"\n AND " << UpperEquals(L"ddt_table_subtype", std::wstring(1, *key.tableSubtype));
    if (key.routineType)
        sql << L"\n AND " << UpperEquals(L"ddt_routine_type", std::wstring(1, *key.routineType));
}

}  // namespace

// The inner joins drop a default that lacks its connection or its template from the reads built on
// this head. It ends with a line feed, so a caller can append its WHERE directly.
SqlText DbcDefaultTemplateTable::JoinedHead() const
{
    return std::move(Sql() << L"SELECT " << SelectColumnList<DbcDefaultTemplateTableRow>() << L"\n"
                           << L"FROM " << Table(L"qx_dbc_default_template\n") << L"JOIN " << Table(L"qx_dbc_connect\n")
                           << L"  ON dc_obj_key = ddt_connect_key\n"
                           << L"JOIN " << Table(L"qx_tem_header\n") << L"  ON th_obj_key = ddt_template_key\n");
}

// The row is selected from the templates of the name, so an unknown name
// inserts nothing instead of a default without template; the key's own
// sub-select makes the database refuse a name that several templates share.
bool DbcDefaultTemplateTable::InsertByTemplateName(int32_t connectionKey, int32_t tableTypeKey,
                                                   const OptionalCode& tableSubtype, const std::wstring& templateName,
                                                   const std::wstring& operationType, const OptionalCode& routineType)
{
    const DefaultKey key = MakeKey(connectionKey, tableTypeKey, tableSubtype, operationType, routineType);
    // Used twice, in the sub-select that supplies the template key and in the outer WHERE that
    // decides how many rows are inserted, so both look at the same templates.
    const std::wstring named = UpperEquals(L"th_name", templateName);
    SqlText sql = Sql();
    WriteInsertHead(sql, key);
    sql << L"\nSELECT\n"
        << key.connectionKey << L", " << key.tableTypeKey << L", (SELECT th_obj_key FROM " << Table(L"qx_tem_header ")
        << L"WHERE " << named << L"), ";
    WriteCodeValues(sql, key);
    return InsertReportingRows(sql << L"\nFROM " << Table(L"qx_tem_header\n") << L"WHERE " << named);
}

// Writes the row with plain VALUES: neither the connection nor the template is looked up first.
void DbcDefaultTemplateTable::Insert(int32_t connectionKey, int32_t tableTypeKey, const OptionalCode& tableSubtype,
                                     int32_t templateKey, const std::wstring& operationType,
                                     const OptionalCode& routineType)
{
    const DefaultKey key = MakeKey(connectionKey, tableTypeKey, tableSubtype, operationType, routineType);
    SqlText sql = Sql();
    WriteInsertHead(sql, key);
    sql << L"\nVALUES\n(" << key.connectionKey << L", " << key.tableTypeKey << L", " << templateKey << L", ";
    WriteCodeValues(sql, key);
    ExecuteStatement(sql << L")");
}

void DbcDefaultTemplateTable::InsertIfConnectionExists(int32_t connectionKey, int32_t tableTypeKey,
                                                       const OptionalCode& tableSubtype, int32_t templateKey,
                                                       const std::wstring& operationType,
                                                       const OptionalCode& routineType)
{
    const DefaultKey key = MakeKey(connectionKey, tableTypeKey, tableSubtype, operationType, routineType);
    SqlText sql = Sql();
    WriteInsertHead(sql, key);
    // A select of constants yields one row, which the EXISTS condition below lets through or
    // drops; a VALUES list could not carry that WHERE.
    sql << L"\nSELECT\n" << key.connectionKey << L", " << key.tableTypeKey << L", " << templateKey << L", ";
    WriteCodeValues(sql, key);
    // Oracle and DB2 select only from a table: their one-row tables.
    if (Repository().GetType() == DatabaseType::Oracle)
        sql << L" FROM Dual";
    else if (Repository().GetType() == DatabaseType::Db2)
        sql << L" FROM SYSIBM.SYSDUMMY1";
    // EXISTS tests for the connection without joining it, so the row is not multiplied. The method
    // returns nothing, so the caller is not told when the insert was skipped.
    ExecuteStatement(sql << L"\nWHERE EXISTS (SELECT 1 FROM " << Table(L"qx_dbc_connect ") << L"WHERE dc_obj_key = "
                         << key.connectionKey << L")");
}

// Copies inside the database with one statement and no joins, so defaults whose template is gone
// are copied too. The version number is a constant in front of the selected columns, and both
// column lists must keep the same order. A NULL subtype or routine type stays NULL.
void DbcDefaultTemplateTable::CopyToVersion(int32_t versionNumber, int32_t connectionKey)
{
    ExecuteStatement(Sql() << L"INSERT INTO " << Table(L"qx_dbc_default_template_v ")
                           << L"(ddt_version_no, ddt_connect_key, ddt_table_type_key, ddt_template_key, "
                              L"ddt_operation_type, ddt_table_subtype, ddt_routine_type) SELECT "
                           << versionNumber
                           << L", ddt_connect_key, ddt_table_type_key, ddt_template_key, ddt_operation_type, "
                              L"ddt_table_subtype, ddt_routine_type FROM "
                           << Table(L"qx_dbc_default_template ") << L"WHERE ddt_connect_key = " << connectionKey);
}

RowSet<DbcDefaultTemplateTableRow> DbcDefaultTemplateTable::ListByConnection(int32_t connectionKey)
{
    return SelectRows<DbcDefaultTemplateTableRow>(JoinedHead() << L"WHERE ddt_connect_key = " << connectionKey);
}

RowSet<DbcDefaultTemplateTableRow> DbcDefaultTemplateTable::ListByTemplate(int32_t templateKey)
{
    return SelectRows<DbcDefaultTemplateTableRow>(JoinedHead() << L"WHERE ddt_template_key = " << templateKey);
}

// Optional codes left out of the key widen the result: without a subtype, the row set can hold one
// default for each subtype stored under the other fields.
RowSet<DbcDefaultTemplateTableRow> DbcDefaultTemplateTable::GetDefault(int32_t connectionKey, int32_t tableTypeKey,
                                                                       const OptionalCode& tableSubtype,
                                                                       const std::wstring& operationType,
                                                                       const OptionalCode& routineType)
{
    const DefaultKey key = MakeKey(connectionKey, tableTypeKey, tableSubtype, operationType, routineType);
    SqlText sql = JoinedHead();
    WriteKeyCondition(sql, key);
    return SelectRows<DbcDefaultTemplateTableRow>(sql);
}

// JoinedHead would hide the rows wanted here, as its inner join drops defaults without a
// connection. The LEFT JOIN keeps them and fills dc_name with NULL. The template join stays inner,
// so a default that lacks both its connection and its template does not appear.
RowSet<DbcDefaultTemplateTableRow> DbcDefaultTemplateTable::ListWithMissingConnection()
{
    return SelectRows<DbcDefaultTemplateTableRow>(
        Sql() << L"SELECT " << SelectColumnList<DbcDefaultTemplateTableRow>() << L"\n"
              << L"FROM " << Table(L"qx_dbc_default_template\n") << L"JOIN " << Table(L"qx_tem_header\n")
              << L"  ON th_obj_key = ddt_template_key\n"
              << L"LEFT JOIN " << Table(L"qx_dbc_connect\n") << L"  ON dc_obj_key = ddt_connect_key\n"
              << L"WHERE ddt_connect_key NOT IN (  SELECT dc_obj_key FROM " << Table(L"qx_dbc_connect)"));
}

// The mirror image of ListWithMissingConnection: here the connection must exist, and only the
// template is left-joined.
RowSet<DbcDefaultTemplateTableRow> DbcDefaultTemplateTable::ListWithMissingTemplate()
{
    return SelectRows<DbcDefaultTemplateTableRow>(
        Sql() << L"SELECT " << SelectColumnList<DbcDefaultTemplateTableRow>() << L"\n"
              << L"FROM " << Table(L"qx_dbc_default_template\n") << L"JOIN " << Table(L"qx_dbc_connect\n")
              << L"  ON dc_obj_key = ddt_connect_key\n"
              << L"LEFT JOIN " << Table(L"qx_tem_header\n") << L"  ON th_obj_key = ddt_template_key\n"
              << L"WHERE ddt_template_key NOT IN (  SELECT th_obj_key FROM " << Table(L"qx_tem_header)"));
}

RowSet<DbcDefaultTemplateTableRow> DbcDefaultTemplateTable::ListByConnectionAndSubtype(int32_t connectionKey,
                                                                                       const OptionalCode& tableSubtype)
{
    // MakeKey is not used here: value() throws on an absent subtype, while a present but empty one
    // is accepted and compared as it is.
    const std::wstring& subtype = tableSubtype.value();
    return SelectRows<DbcDefaultTemplateTableRow>(JoinedHead() << L"WHERE ddt_connect_key = " << connectionKey << L"\n"
                                                               << L"AND ddt_table_subtype = " << Quoted(subtype));
}

// Works on the one table without joins, so it also removes defaults whose connection no longer
// exists.
void DbcDefaultTemplateTable::DeleteByConnection(int32_t connectionKey)
{
    ExecuteStatement(Sql() << L"DELETE FROM " << Table(L"qx_dbc_default_template\n") << L"WHERE ddt_connect_key = "
                           << connectionKey);
}

void DbcDefaultTemplateTable::DeleteByTemplate(int32_t templateKey)
{
    ExecuteStatement(Sql() << L"DELETE FROM " << Table(L"qx_dbc_default_template\n") << L"WHERE ddt_template_key = "
                           << templateKey);
}

void DbcDefaultTemplateTable::DeleteDefault(int32_t connectionKey, int32_t tableTypeKey,
                                            const OptionalCode& tableSubtype, const std::wstring& operationType,
                                            const OptionalCode& routineType)
{
    const DefaultKey key = MakeKey(connectionKey, tableTypeKey, tableSubtype, operationType, routineType);
    SqlText sql = Sql();
    sql << L"DELETE FROM " << Table(L"qx_dbc_default_template\n");
    WriteKeyCondition(sql, key);
    ExecuteStatement(sql);
}

// Only the template key changes. When no row meets the condition nothing is inserted, and the
// caller is not told.
void DbcDefaultTemplateTable::UpdateTemplate(int32_t connectionKey, int32_t tableTypeKey,
                                             const OptionalCode& tableSubtype, int32_t templateKey,
                                             const std::wstring& operationType, const OptionalCode& routineType)
{
    const DefaultKey key = MakeKey(connectionKey, tableTypeKey, tableSubtype, operationType, routineType);
    SqlText sql = Sql();
    sql << L"UPDATE " << Table(L"qx_dbc_default_template\n") << L"SET ddt_template_key = " << templateKey << L"\n";
    WriteKeyCondition(sql, key);
    ExecuteStatement(sql);
}

}  // namespace Quorix::Dao
