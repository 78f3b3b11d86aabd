/*
 * Reads export definitions and facts derived from them out of the repository. GetQxlExportInfo is
 * driven by the table from ExportColumns, from which it builds the select list, the buffers and
 * the copying into the record. The smaller queries use a QuietStatement, which borrows a slot for
 * its lifetime, and they report failure through their return value alone. Keys and names come from
 * the caller, table prefix and statement terminator from the repository settings.
 */
#include "repository/CQxlMetaCom.h"

#include "common/AttributeText.h"
#include "common/DatabaseTypes.h"
#include "common/MetaConnectionSettings.h"
#include "common/SqlQuoting.h"
#include "repository/RepositoryStatement.h"
#include "repository/RepositoryText.h"

#include <variant>

using namespace odbc;

namespace {
using TextField = std::string structQxlExport::*;
using CharField = char structQxlExport::*;
// A NULL is stored as nullValue: -1 for most keys, where 0 would look like a value, and 0 for
// sizes, percentages and the procedure key.
struct IntegerField {
    int32_t structQxlExport::*field;
    int32_t nullValue;
};
// An element of the documents array cannot be named by a member pointer, so its index is kept
// instead.
struct DocumentField {
    size_t index;
};
// A marker without data: the column's text is not stored but parsed into useTempTable and the SSIS
// options.
struct AttributesField { };

// One column of the export row: its name, the longest value kept, and where
// it goes.
struct ExportColumn {
    const char* name;
    // Excludes the terminator, which is added when the buffer is made; 0 for integers, which need
    // no text buffer.
    size_t size;
    // The alternative held here decides how the column is bound and how its value is copied.
    std::variant<TextField, CharField, IntegerField, DocumentField, AttributesField> target;
};

// The position in this list is also the position in the select and the number of the bound column.
// A new column therefore needs one entry here and no change in GetQxlExportInfo, unless it needs a
// new kind of target.
std::vector<ExportColumn> ExportColumns()
{
    using E = structQxlExport;
    std::vector<ExportColumn> columns = {
        {"et_obj_key", 0, IntegerField {&E::objectKey, -1}},
        {"et_table_name", 63, &E::tableName},
        {"et_short_name", 21, &E::shortName},
        {"et_schema", 63, &E::schema},
        {"et_description", 256, &E::description},
        {"et_active", 1, &E::active},
        {"et_created", 63, &E::created},
        {"et_updated", 63, &E::updated},
        {"et_tablespace", 63, &E::tablespace},
        {"et_initial_kb", 0, IntegerField {&E::initialKb, 0}},
        {"et_next_kb", 0, IntegerField {&E::nextKb, 0}},
        {"et_min_extents", 0, IntegerField {&E::minExtents, 0}},
        {"et_max_extents", 0, IntegerField {&E::maxExtents, 0}},
        {"et_pct_increase", 0, IntegerField {&E::pctIncrease, 0}},
        {"et_type", 1, &E::exportType},
        {"et_connect_key", 0, IntegerField {&E::connectKey, -1}},
        {"et_script_key", 0, IntegerField {&E::scriptKey, -1}},
        {"et_source_schema", 63, &E::sourceSchema},
        {"et_source_table", 4000, &E::sourceTable},
        {"et_source_columns", 4000, &E::sourceColumns},
        {"et_from_table", 4000, &E::fromTable},
        {"et_view_table", 4000, &E::viewTable},
        {"et_view_columns", 4000, &E::viewColumns},
        {"et_where_clause", 4000, &E::whereClause},
        {"et_view_name", 63, &E::viewName},
        {"et_view_where", 4000, &E::viewWhere},
        {"et_export_statement", 4000, &E::exportStatement},
        {"et_author", 63, &E::author},
        {"et_pre_action", 1, &E::preAction},
        {"et_pre_sql", 4000, &E::preSql},
        {"et_dbcreated_dt", 63, &E::dbCreated},
        {"et_dbmodified_dt", 63, &E::dbModified},
        {"et_post_fix", 4000, &E::postFix},
        {"et_file_name", 255, &E::fileName},
        {"et_file_path", 1023, &E::filePath},
        {"et_compress_ind", 1, &E::compressIndicator},
        {"et_compress_name", 255, &E::compressName},
        {"et_compress_path", 1023, &E::compressPath},
        {"et_compress_param", 1023, &E::compressParameter},
        {"et_trig_name", 255, &E::triggerName},
        {"et_trig_path", 1023, &E::triggerPath},
        {"et_trig_delimiter", 9, &E::triggerDelimiter},
        {"et_trig_param_1", 1023, &E::triggerParameter1},
        {"et_trig_param_2", 1023, &E::triggerParameter2},
        {"et_trig_param_3", 1023, &E::triggerParameter3},
        {"et_procedure_key", 0, IntegerField {&E::procedureKey, 0}},
        {"et_transform_ind", 1, &E::transformIndicator},
        {"et_non_mandatory_ind", 1, &E::nonMandatoryIndicator},
        {"et_missing_col_act", 1, &E::missingColumnAction},
        {"et_attributes", 4000, AttributesField {}},
        {"et_pct_free", 0, IntegerField {&E::pctFree, 0}},
        {"et_buffer_pool_ind", 1, &E::bufferPoolIndicator},
        {"et_export_options", 4000, &E::exportOptions},
        {"et_from_clause", 4000, &E::fromClause},
        {"et_export_format", 63, &E::exportFormat},
        {"et_export_routine", 63, &E::exportRoutine},
    };
    // Must have at least documentCount names, because the loop below indexes it up to that count.
    static const char* const documentNames[] = {
        "et_doc_1", "et_doc_2",  "et_doc_3",  "et_doc_4",  "et_doc_5",  "et_doc_6",  "et_doc_7",  "et_doc_8",
        "et_doc_9", "et_doc_10", "et_doc_11", "et_doc_12", "et_doc_13", "et_doc_14", "et_doc_15", "et_doc_16"};
    for (size_t index = 0; index < structQxlExport::documentCount; ++index)
        columns.push_back({documentNames[index], 4000, DocumentField {index}});
    columns.push_back({"et_file_delimiter", 9, &E::fileDelimiter});
    columns.push_back({"et_comments", 255, &E::comments});
    columns.push_back({"et_header_row_ind", 1, &E::headerRowIndicator});
    columns.push_back({"et_enclosed_by", 11, &E::enclosedBy});
    columns.push_back({"et_indexspace", 63, &E::indexSpace});
    return columns;
}

constexpr const char* blankCharacters = " \t\r\n";

// Unlike a trim of blanks alone, this also strips tabs and line ends at both ends of the text.
std::string TrimBlanks(const std::string& text)
{
    const auto first = text.find_first_not_of(blankCharacters);
    if (first == std::string::npos)
        return {};
    return text.substr(first, text.find_last_not_of(blankCharacters) - first + 1);
}

// The where clause on one line, without statement ends.
std::string CleanWhereClause(const std::string& clause)
{
    std::string cleaned;
    for (const char c : clause) {
        // Dropping the carriage return and turning the newline into a blank makes a Windows line
        // end one blank: "a = 1\r\nAND b = 2;" becomes "a = 1 AND b = 2".
        if (c == ';' || c == '\r')
            continue;
        cleaned += (c == '\t' || c == '\n') ? ' ' : c;
    }
    return TrimBlanks(cleaned);
}

// A statement slot whose calls are tested here, without error rows.
class QuietStatement {
public:
    // Acquires in the body, after the default member values are in place, so those cannot
    // overwrite the slot and pointer stored by the call.
    explicit QuietStatement(CQxlMetaCom& meta) : meta(meta) { held = meta.AcquireStatement(slot, statement); }
    ~QuietStatement()
    {
        // A slot that was not obtained must not be released, since slot would still be a default
        // number.
        if (held)
            meta.ReleaseStatement(slot);
    }
    // A copy would release the same slot a second time.
    QuietStatement(const QuietStatement&) = delete;
    QuietStatement& operator=(const QuietStatement&) = delete;

    bool Acquired() const { return held; }
    bool Execute(const std::string& sql) { return SQL_SUCCEEDED(statement->ExecuteDirect(sql)); }
    SQLRETURN Fetch() { return statement->Fetch(); }
    Quorix::Rdbms::SessionStatement& Statement() { return *statement; }

private:
    CQxlMetaCom& meta;
    bool held = false;
    int32_t slot = 0;
    Quorix::Rdbms::SessionStatement noStatement;  // answers SQL_INVALID_HANDLE until a slot is held
    Quorix::Rdbms::SessionStatement* statement = &noStatement;
};
}  // namespace

// Looks up one export by name or key and fills the record from it. The name wins if both are
// given. Returns true for exactly one matching row; with several rows the record holds the last
// one, but the result is false.
bool CQxlMetaCom::GetQxlExportInfo(structQxlExport& exportInfo)
{
    if (exportInfo.objectKey < 1 && exportInfo.tableName.empty()) {
        lastErrorText = "No object key or name provided for GetQxlExportInfo";
        return false;
    }
    RepositoryStatement statement(*this);
    if (!statement.Acquired())
        return false;
    const auto settings = GetMetaSettings();
    const auto columns = ExportColumns();
    std::string sql = "SELECT ";
    for (size_t index = 0; index < columns.size(); ++index)
        sql += (index ? ", " : "") + std::string(columns[index].name);
    sql += " FROM " + settings->MetaSchema + "qx_export_tab ";
    if (!exportInfo.tableName.empty()) {
        // Upper case on both sides makes the search independent of spelling; the stored name
        // replaces this one when a row is read. Quotes are doubled by EscapeSqlQuotes so that a
        // name cannot end the literal.
        exportInfo.tableName = ToUpperAscii(exportInfo.tableName);
        sql += "WHERE UPPER(et_table_name) = '" + EscapeSqlQuotes(exportInfo.tableName) + "'";
    } else
        sql += "WHERE et_obj_key = " + std::to_string(exportInfo.objectKey);
    sql += settings->MetaStatementTerminator;

    std::vector<BoundText> texts;
    std::vector<BoundInteger> integers(columns.size());
    // The statement keeps the addresses of the bound buffers. Without the reserve a growing vector
    // would move the earlier ones, and the fetch would write to freed memory.
    texts.reserve(columns.size());
    for (size_t index = 0; index < columns.size(); ++index) {
        const auto column = static_cast<int>(index + 1);
        if (std::holds_alternative<IntegerField>(columns[index].target)) {
            // A dummy for integer columns, so that texts[index] and columns[index] keep the same
            // index.
            texts.emplace_back(1);
            statement.Bind(column, integers[index]);
        } else
            statement.Bind(column, texts.emplace_back(columns[index].size + 1));
    }
    const OdbcCheck allFlags {.appendDriverText = true, .acceptNative100 = true};
    if (!statement.Execute(sql, "Attempt to fetch export info has failed", allFlags))
        return false;

    int rows = 0;
    // Fetches on the underlying statement, so the messages and result kinds of
    // RepositoryStatement::Fetch play no part here; the loop ends at the first code that is not a
    // success.
    while (SQL_SUCCEEDED(statement.Statement().Fetch())) {
        ++rows;
        for (size_t index = 0; index < columns.size(); ++index) {
            const auto& text = texts[index];
            // Picks the copy rule at compile time for each kind of target. The final else stands
            // for AttributesField, so a new alternative in the variant needs its own branch before
            // it.
            std::visit(
                [&](const auto& target) {
                    using Target = std::decay_t<decltype(target)>;
                    if constexpr (std::is_same_v<Target, TextField>)
                        exportInfo.*target = text.Value();
                    else if constexpr (std::is_same_v<Target, CharField>)
                        exportInfo.*target = text.Value().empty() ? ' ' : text.Value().front();
                    else if constexpr (std::is_same_v<Target, IntegerField>)
                        exportInfo.*(target.field) = integers[index].Value(target.nullValue);
                    else if constexpr (std::is_same_v<Target, DocumentField>)
                        exportInfo.documents[target.index] = text.Value();
                    else {
                        const std::string attributes = text.Value();
                        exportInfo.useTempTable = HasAttributeFlag(attributes, "UseTempTable=true") ? 1 : 0;
                        ParseSsisOptions(attributes, exportInfo.ssisOptions);
                    }
                },
                columns[index].target);
        }
    }
    // Done once after the loop, on the record's final values.
    exportInfo.whereClause = CleanWhereClause(exportInfo.whereClause);
    for (auto* field : {&exportInfo.fileName, &exportInfo.filePath, &exportInfo.triggerName, &exportInfo.triggerPath,
                        &exportInfo.fileDelimiter})
        *field = TrimBlanks(*field);
    statement.Release();
    return rows == 1;
}

// Collects the distinct source tables of an export. With clearFirst false the names are added to
// those already in the set, so that several exports can be gathered in one.
bool CQxlMetaCom::GetExportSourceTables(int32_t exportKey, std::set<std::string>& tables, bool clearFirst)
{
    QuietStatement statement(*this);
    if (!statement.Acquired())
        return false;
    // Happens once a statement is held but before the query runs: without a slot the caller's set
    // is untouched, while after a failed query it is empty.
    if (clearFirst)
        tables.clear();
    const auto settings = GetMetaSettings();
    const std::string sql = "SELECT ec_src_table FROM " + settings->MetaSchema + "qx_export_col " +
        "WHERE ec_obj_key = " + std::to_string(exportKey) + " " + "ORDER BY ec_order" +
        settings->MetaStatementTerminator;
    if (!statement.Execute(sql))
        return false;
    char name[65] = {};
    SQLLEN indicator = SQL_NULL_DATA;
    statement.Statement().BindColumn(1, SQL_C_CHAR, name, sizeof name, &indicator);
    SQLRETURN rc;
    // NULL and empty names are skipped. The set sorts by name, so the order of the select is not
    // kept.
    while (SQL_SUCCEEDED(rc = statement.Fetch()))
        if (indicator != SQL_NULL_DATA && name[0] != '\0')
            tables.insert(name);
    // Running out of rows is the one good ending. After a failed fetch the result is false, though
    // the names read so far remain in the set.
    return rc == SQL_NO_DATA;
}

// Gives the work directory of the connection an export uses. A NULL directory is a success with an
// empty text; no row at all returns false and leaves workDirectory unchanged.
bool CQxlMetaCom::GetExportWorkDirectory(int32_t exportKey, std::string& workDirectory)
{
    QuietStatement statement(*this);
    if (!statement.Acquired())
        return false;
    const auto settings = GetMetaSettings();
    const std::string sql = "SELECT dc_work_dir FROM " + settings->MetaSchema + "qx_dbc_connect " + "JOIN " +
        settings->MetaSchema + "qx_export_tab " +
        "ON et_connect_key = dc_obj_key AND et_obj_key = " + std::to_string(exportKey) +
        settings->MetaStatementTerminator;
    if (!statement.Execute(sql))
        return false;
    char directory[1025] = {};
    SQLLEN indicator = SQL_NULL_DATA;
    statement.Statement().BindColumn(1, SQL_C_CHAR, directory, sizeof directory, &indicator);
    // One fetch is enough, as further rows would be ignored.
    if (!SQL_SUCCEEDED(statement.Fetch()))
        return false;
    workDirectory = indicator == SQL_NULL_DATA ? std::string() : std::string(directory);
    return true;
}

// Follows the export's source tables to their objects, on to the target and from there to the
// connection's database type. Returns -1 on failure or unless exactly one object matches.
int32_t CQxlMetaCom::GetExportSourceDbType(int32_t exportKey)
{
    QuietStatement statement(*this);
    if (!statement.Acquired())
        return -1;
    const auto settings = GetMetaSettings();
    const std::string& prefix = settings->MetaSchema;
    // The outer joins keep an object that has no target or connection; its type then arrives as
    // NULL instead of the row disappearing.
    const std::string sql = "SELECT dc_db_type_ind FROM " + prefix + "qx_obj_object " + "LEFT OUTER JOIN " + prefix +
        "qx_dbc_target  ON oo_target_key = dt_target_key " + "LEFT OUTER JOIN " + prefix +
        "qx_dbc_connect ON dc_obj_key = dt_connect_key " + "WHERE UPPER(oo_name) IN (" +
        "SELECT DISTINCT UPPER(ec_src_table) " + "FROM " + prefix + "qx_export_col " +
        "WHERE ec_obj_key = " + std::to_string(exportKey) + ") " + settings->MetaStatementTerminator;
    if (!statement.Execute(sql))
        return -1;
    SQLINTEGER value = 0;
    SQLLEN indicator = SQL_NULL_DATA;
    statement.Statement().BindColumn(1, SQL_C_SLONG, &value, sizeof value, &indicator);
    int rows = 0;
    int32_t result = -1;
    while (SQL_SUCCEEDED(statement.Fetch())) {
        ++rows;
        // NULL or 0 means that no type is stored, and the object is taken to lie in the
        // repository's own database.
        result = (indicator == SQL_NULL_DATA || value == 0) ? settings->MetaDatabaseType : value;
    }
    // Rows are counted, not types: two source objects give -1 even if both have the same database
    // type.
    return rows == 1 ? result : -1;
}
