/*
 * Reads an object's columns from the repository into an ObjectColumnList, and reads short name
 * lists as comma-separated text. GetColumnInfo builds the query, binds one ColumnRow, and for each
 * fetched row copies the buffers into a column, works out its join state and derives its source
 * reference. A last pass over the filled columns spreads manual joins to columns of the same
 * source table. For a source mapping, the columns come from the parent object and the mapping adds
 * its own details through a join. The select list and the bind order must stay in step.
 */
#include "repository/CQxlMetaCom.h"

#include "common/AttributeText.h"
#include "common/DatabaseTypes.h"
#include "common/MetaConnectionSettings.h"
#include "common/MetaSqlPlaceholders.h"
#include "repository/RepositoryStatement.h"
#include "repository/RepositoryText.h"

#include <algorithm>
#include <vector>

namespace {
constexpr int32_t firstObjectType = 1;
constexpr int32_t lastObjectType = 33;

std::string Trim(std::string_view text)
{
    constexpr const char* whiteSpace = " \t\r\n\v\f";
    const auto first = text.find_first_not_of(whiteSpace);
    if (first == std::string_view::npos)
        return {};
    return std::string(text.substr(first, text.find_last_not_of(whiteSpace) - first + 1));
}

// Expects the flag trimmed and in upper case, as FillColumn passes it. An unknown or empty flag
// gives empty text, so no case clause results.
std::string CaseText(const std::string& caseFlag)
{
    if (caseFlag == "C")
        return "CASESPECIFIC";
    if (caseFlag == "N")
        return "NOT CASESPECIFIC";
    if (caseFlag == "U")
        return "UPPERCASE CASESPECIFIC";
    if (caseFlag == "B")
        return "UPPERCASE NOT CASESPECIFIC";
    return {};
}

// The transform code without its "--" comments: each runs to the end of
// its line, the last one to the end of the text.
std::string WithoutLineComments(std::string code)
{
    // The search restarts from the beginning after each cut, which ends because each pass removes
    // one marker. The line feed is kept so that code on the next line stays separate: "a -- x",
    // line feed, "+ b" becomes "a ", line feed, "+ b".
    for (auto at = code.find("--"); at != std::string::npos; at = code.find("--")) {
        const auto lineFeed = code.find('\n', at);
        if (lineFeed == std::string::npos)
            code.resize(at);
        else
            code.erase(at, lineFeed - at);
    }
    return Trim(code);
}

// The result columns of the column query, bound in select order.
struct ColumnRow {
    BoundInteger key;
    BoundText name {65}, dataType {257}, nullsFlag {2}, format {65}, displayName {257}, caseFlag {2}, compressFlag {2};
    BoundText compressValue {4001}, defaultValue {1025}, numericFlag {2}, sourceTable {1025}, sourceColumn {1025};
    BoundText sourceStrategy {4001}, transformType {2}, transformCode {4001}, attributes {4001}, joinFlag {2};
    BoundText keyType {2}, preJoinSource {65}, additive {2}, zeroKeyValue {4001}, eulFlag {2}, artificialKey {2};
    // Each document needs a buffer of its own, since a fetch fills them together.
    std::vector<BoundText> documents = std::vector<BoundText>(ObjectColumn::documentCount, BoundText(4001));

    // Binding is by position: the key is column 1, the 23 texts are columns 2 to 24 and the
    // documents start at 25. A column added to ColumnSql must be added here at the same place, or
    // later values land in the wrong fields. The row must not move or go out of scope while the
    // statement still fetches into it.
    void Bind(RepositoryStatement& statement)
    {
        int column = 0;
        statement.Bind(++column, key);
        for (auto* text : {&name,           &dataType,      &nullsFlag,     &format,      &displayName,  &caseFlag,
                           &compressFlag,   &compressValue, &defaultValue,  &numericFlag, &sourceTable,  &sourceColumn,
                           &sourceStrategy, &transformType, &transformCode, &attributes,  &joinFlag,     &keyType,
                           &preJoinSource,  &additive,      &zeroKeyValue,  &eulFlag,     &artificialKey})
            statement.Bind(++column, *text);
        for (auto& document : documents)
            statement.Bind(++column, document);
    }
};

// objectType and objectKey name the object whose columns are read, while list names what the
// caller asked for. The two differ when a source mapping is read through its parent.
std::string ColumnSql(const ObjectColumnList& list, int32_t objectType, int32_t objectKey,
                      const MetaConnectionSettings& settings)
{
    std::string sql = "SELECT qx_ZA_col_key, qx_ZA_col_name, qx_ZA_data_type, "
                      "qx_ZA_nulls_flag, qx_ZA_format, qx_ZA_display_name,"
                      "qx_ZA_case_flag, qx_ZA_compress_flag, qx_ZA_compress_value, qx_ZA_default_value, "
                      "qx_ZA_numeric_flag, qx_ZB_src_table, qx_ZB_src_column, qx_ZB_src_strategy, "
                      "qx_ZB_transform_type, qx_ZB_transform_code, "
                      "qx_ZB_attributes ,qx_ZB_join_flag ,qx_ZA_key_type, "
                      "qx_ZB_pre_join_source, qx_ZA_additive_flag, qx_ZA_zero_key_value, "
                      "qx_ZA_eul_flag, qx_ZA_artificial_key_ind";
    for (size_t n = 1; n <= ObjectColumn::documentCount; ++n)
        sql += ", qx_ZA_doc_" + std::to_string(n);
    sql += " FROM qx_ZAAA_col ";
    // The mapping key is tested in the join condition, not in the WHERE clause, so a parent column
    // without a mapping row still comes back, with nulls on the mapping side.
    if (list.objectType == structQxlObject::sourceMappingType)
        sql += "LEFT JOIN " + settings.MetaSchema + "qx_source_mapping_col ON qx_ZA_col_key = smc_parent_col_key " +
            "AND smc_source_mapping_key = " + std::to_string(list.objectKey) + " ";
    sql += "WHERE qx_ZA_obj_key = " + std::to_string(objectKey) + " ORDER BY qx_ZA_order";
    sql = PrepareMetaSqlForTypePair(sql, objectType, "COLUMN", list.objectType, "COLUMN");
    return ReplaceMissingMetaColumns(sql, "COLUMN") + settings.MetaStatementTerminator;
}

// Copies one fetched row into a column. Most texts are trimmed, but keyType, attributes,
// preJoinSource and the documents are taken as they stand. attributes must be set before the
// character set and the position values, which are parsed from it.
void FillColumn(ObjectColumn& column, const ColumnRow& row, int32_t targetDbType)
{
    auto upper = [](const BoundText& text) { return ToUpperAscii(Trim(text.Value())); };
    // Only an exact "Y" counts; a lower-case or padded value reads as no.
    auto isYes = [](const BoundText& text) { return text.Value() == "Y"; };
    column.columnKey = row.key.Value();
    column.name = Trim(row.name.Value());
    column.dataType = Trim(row.dataType.Value());
    column.nullsFlag = upper(row.nullsFlag);
    column.format = Trim(row.format.Value());
    column.displayName = Trim(row.displayName.Value());
    column.caseFlag = upper(row.caseFlag);
    column.caseText = CaseText(column.caseFlag);
    column.compress = isYes(row.compressFlag);
    // A value stored for a column that is not compressed is ignored, so a non-empty compressValue
    // implies compress.
    column.compressValue = column.compress ? Trim(row.compressValue.Value()) : std::string();
    column.defaultValue = Trim(row.defaultValue.Value());
    column.numericFlag = upper(row.numericFlag);
    column.sourceTable = Trim(row.sourceTable.Value());
    column.sourceColumn = Trim(row.sourceColumn.Value());
    column.sourceStrategy = Trim(row.sourceStrategy.Value());
    column.transformType = Trim(row.transformType.Value());
    column.transformCode = Trim(row.transformCode.Value());
    column.zeroKeyValue = Trim(row.zeroKeyValue.Value());
    column.keyType = row.keyType.Value();
    column.attributes = row.attributes.Value();
    column.preJoinSource = row.preJoinSource.Value();
    column.additive = isYes(row.additive);
    column.eulFlag = isYes(row.eulFlag);
    column.artificialKey = isYes(row.artificialKey);
    column.characterSet = targetDbType == DatabaseType::Teradata
        ? CQxlMetaCom::ParseColumnCharacterSet(column.attributes)
        : std::string();
    column.partitionColumn = HasAttributeFlag(column.attributes, "QxPartFlag~");
    column.clusterPosition = GetAttributeInt(column.attributes, "QxClust~", 0);
    column.sortPosition = GetAttributeInt(column.attributes, "QxClustSort~", 0);
    column.skewPosition = GetAttributeInt(column.attributes, "QxSkew~", 0);
    for (size_t n = 0; n < ObjectColumn::documentCount; ++n)
        column.documents[n] = row.documents[n].Value();
}

// The transform code wins when anything is left after its comments are removed; code made up only
// of comments falls through to the source names. With joinState 3, preJoinSource "orders" and
// sourceColumn "id" give "orders.id". Without any table the bare column name is used.
void SetSourceReference(ObjectColumn& column)
{
    column.sourceReference = WithoutLineComments(column.transformCode);
    if (!column.sourceReference.empty())
        return;
    if (column.joinState == 3)
        column.sourceReference = column.preJoinSource + "." + column.sourceColumn;
    else if (!column.sourceTable.empty())
        column.sourceReference = column.sourceTable + "." + column.sourceColumn;
    else
        column.sourceReference = column.sourceColumn;
}
}  // namespace

// The value is stored with its length in front: four characters of length, one separator, then the
// text. In "CSET=0005,LATIN" the length is read at offset 5, the value starts at offset 10 and
// five characters give "LATIN". A missing key, a length of zero or less, or text that ends before
// the value gives an empty result.
std::string CQxlMetaCom::ParseColumnCharacterSet(const std::string& attributes)
{
    const std::string key = "CSET=";
    const auto at = attributes.find(key);
    if (at == std::string::npos)
        return {};
    const auto lengthStart = at + key.size();
    const int32_t length = LeadingInteger(std::string_view(attributes).substr(lengthStart, 4));
    const auto valueStart = lengthStart + 5;
    if (length <= 0 || valueStart > attributes.size())
        return {};
    return Trim(std::string_view(attributes).substr(valueStart, static_cast<size_t>(length)));
}

// On failure valid stays false and count stays 0, though some columns may already have been
// overwritten. Entries beyond count can be left from an earlier use of the same list, so readers
// must stop at count.
bool CQxlMetaCom::GetColumnInfo(const structQxlObject& object, ObjectColumnList& list)
{
    list.valid = false;
    list.count = 0;
    int32_t objectType = list.objectType;
    int32_t objectKey = list.objectKey;
    // The parent's type and key are used when they are set, otherwise the object's own. The range
    // check below then applies to the type that is really queried.
    if (objectType == structQxlObject::sourceMappingType) {
        objectType = object.parentType > 0 ? object.parentType : object.objectType;
        objectKey = object.parentKey > 0 ? object.parentKey : object.objectKey;
    }
    if (list.objectKey == 0 || objectType < firstObjectType || objectType > lastObjectType) {
        lastErrorText = "Invalid Key or Object Type passed to GetColumn Info";
        return false;
    }
    const auto settings = GetMetaSettings();
    const std::string sql = ColumnSql(list, objectType, objectKey, *settings);

    RepositoryStatement statement(*this);
    if (!statement.Acquired() || !statement.Execute(sql, "Attempt to find meta columns has failed!\n"))
        return false;
    ColumnRow row;
    row.Bind(statement);

    // For a source mapping, name is the mapping's own and parentName the table's, so the pre-join
    // comparison below has to use the parent name when there is one.
    const std::string& physicalTable = object.parentName.empty() ? object.name : object.parentName;
    std::vector<std::string> manualJoinTables;
    int32_t filled = 0;
    for (;;) {
        const auto fetched = statement.Fetch("Attempt to read meta columns has failed!\n");
        if (fetched == RepositoryStatement::Fetched::Failed)
            return false;
        if (fetched == RepositoryStatement::Fetched::NoData)
            break;
        ++filled;
        // Columns are numbered from 1 and slot 0 is not filled. Adding a single slot is enough
        // only because the list is expected to hold slot 0 already. Assigning a fresh ObjectColumn
        // clears values left from an earlier read.
        if (static_cast<size_t>(filled) >= list.columns.size())
            list.columns.emplace_back();
        auto& column = list.columns[static_cast<size_t>(filled)] = ObjectColumn {};
        FillColumn(column, row, list.targetDbType);
        if (row.joinFlag.Value() == "Y") {
            column.joinState = 1;
            if (column.attributes.find("MANUAL_JOIN;") != std::string::npos) {
                manualJoinTables.push_back(column.sourceTable);
                column.joinState = 2;
            } else if (!column.preJoinSource.empty() && column.preJoinSource != physicalTable)
                column.joinState = 3;
        }
        // rowJoinState keeps what this row alone said, because joinState may still be changed
        // after the loop. The source reference is also built from the row's own state.
        column.rowJoinState = column.joinState;
        SetSourceReference(column);
    }
    statement.Release();

    // One manual join marks its whole source table. If column 2 from "cust" is manual and column 5
    // from "cust" has joinState 0, column 5 ends with joinState 2 and rowJoinState 0. This needs a
    // second pass because the manual column can come after the others.
    for (const auto& table : manualJoinTables)
        for (int32_t n = 1; n <= filled; ++n)
            if (list.columns[static_cast<size_t>(n)].sourceTable == table)
                list.columns[static_cast<size_t>(n)].joinState = 2;
    list.count = filled;
    list.valid = true;
    return true;
}

bool CQxlMetaCom::GetIndicatorColumns(int32_t objectType, int32_t objectKey, std::string& columns)
{
    const auto settings = GetMetaSettings();
    // Rows whose indicator is null, blank or 'N' are left out. Oracle treats an empty string as
    // null, so one NVL around the trimmed value covers null and blank; the other databases need a
    // separate test for blanks.
    std::string filter;
    if (settings->MetaDatabaseType == DatabaseType::Oracle)
        filter = "AND NVL(LTRIM(RTRIM(qx_ZA_ind_1)),'N') <> 'N' ";
    else
        filter = std::string("AND COALESCE(qx_ZA_ind_1,'N') <> 'N' ") +
            (settings->MetaDatabaseType == DatabaseType::Teradata
                 ? "AND COALESCE( TRIM ( BOTH FROM qx_ZA_ind_1),'N') <> '' "
                 : "AND COALESCE( LTRIM ( RTRIM ( qx_ZA_ind_1)),'N') <> '' ");
    const std::string sql = PrepareMetaSqlForType("SELECT qx_ZA_col_name FROM qx_ZAAA_col WHERE qx_ZA_obj_key = " +
                                                      std::to_string(objectKey) + " " + filter + "ORDER BY qx_ZA_ind_1",
                                                  objectType, "COLUMN") +
        settings->MetaStatementTerminator;
    return ReadNameList(sql, "Attempt to find Ind_1 columns has failed!\n",
                        "Attempt to read ind_1 columns has failed!\n", columns);
}

// Runs a query whose first column is a name and joins the names with commas in query order. names
// is replaced only after a complete read, so a failure leaves the caller's value alone; no rows
// gives an empty list and true.
bool CQxlMetaCom::ReadNameList(const std::string& sql, const std::string& executeMessage,
                               const std::string& fetchMessage, std::string& names)
{
    RepositoryStatement statement(*this);
    if (!statement.Acquired() || !statement.Execute(sql, executeMessage))
        return false;
    BoundText name(65);
    statement.Bind(1, name);
    std::string list;
    for (;;) {
        const auto fetched = statement.Fetch(fetchMessage);
        if (fetched == RepositoryStatement::Fetched::Failed)
            return false;
        if (fetched == RepositoryStatement::Fetched::NoData)
            break;
        const auto value = name.Value();
        if (value.empty())
            continue;
        if (!list.empty())
            list += ",";
        // Trimming after each append removes the padding of fixed-width names before the next
        // comma, so "A  " and "B" give "A,B".
        list = TrimRight(list + value);
    }
    statement.Release();
    names = std::move(list);
    return true;
}
