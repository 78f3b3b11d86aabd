/*
 * Builds the SQL text that creates and drops an index or primary-key constraint for a target
 * database type. ParseIndexOptions turns the keyword text into an IndexOptions, which
 * CreateIndexStatement combines with the definition and the caller's names and column lists,
 * appending clauses left to right in the order the database's grammar wants. IsConstraint is the
 * switch shared by create, follow-ups and drop, so the three must see the same definition and
 * database type. CreateIndexFollowUps supplies what the create leaves out and belongs after it.
 * The functions only return text and keep no state between calls.
 */
#include "target/sql/IndexSql.h"
#include "common/DatabaseTypes.h"

#include "common/Format.h"
#include "repository/RepositoryText.h"
#include "target/StatementOutput.h"
#include "target/sql/CreateTableSql.h"

#include <optional>

namespace Quorix::TargetAccess {
namespace {
// CountedEntry both reads the length field and steps over it by this width, so it has to match how
// the entries are written.
constexpr int32_t lengthDigits = 4;

// An empty text gives '\0', which equals no type letter, so callers need no check for empty. Their
// comparisons are case-sensitive: 'b' does not select a bitmap index, whereas IsLetter takes
// either case.
char FirstLetter(const std::string& text)
{
    return text.empty() ? '\0' : text[0];
}

bool IsLetter(const std::string& flag, char upper)
{
    return !flag.empty() && (flag[0] == upper || flag[0] == upper - 'A' + 'a');
}

// The text of an entry "keyword" + 4-digit length + a separator + text.
std::string CountedEntry(const std::string& options, const char* keyword)
{
    const size_t at = options.find(keyword);
    if (at == std::string::npos)
        return {};
    const size_t start = at + std::string_view(keyword).size();
    // The length, not a delimiter, ends the text, so the text may itself contain ';'. In
    // "buildopts=0012:PAD_INDEX=ON" start is 10, the length is 12 and the text begins at 10 + 4 +
    // 1 = 15. The separator is skipped whatever character it is.
    const int32_t length = LeadingNumber(std::string_view(options).substr(start, lengthDigits));
    // substr throws when its start lies past the end, so an entry that stops before its separator
    // counts as absent. A text shorter than its stated length is taken as far as it goes.
    if (length <= 0 || start + lengthDigits + 1 > options.size())
        return {};
    return options.substr(start + lengthDigits + 1, static_cast<size_t>(length));
}

// The value of an entry "keyword" + value + ";" (or the rest of the text).
std::optional<std::string> ValueEntry(const std::string& options, const char* keyword)
{
    // A missing keyword gives nullopt, a keyword without a value an empty string;
    // ParseIndexOptions relies on the difference for "compressed=".
    const size_t at = options.find(keyword);
    if (at == std::string::npos)
        return std::nullopt;
    const size_t start = at + std::string_view(keyword).size();
    const size_t end = options.find(';', start);
    return options.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

bool StartsWithWhere(const std::string& text)
{
    return EqualsNoCase(std::string_view(text).substr(0, 5), "where");
}

// The index is named bare, or by the table's place.
std::string NameInStatement(const IndexDefinition& index, const IndexStatementInput& input)
{
    // The bare name is for statements that name the table separately, and for constraints, which
    // belong to their table. What remains, such as a plain Oracle or DB2 index or a Teradata hash
    // index, takes the qualified name the caller prepared.
    const int32_t type = input.databaseType;
    const bool bare = index.IsConstraint(type) || type == DatabaseType::SqlServer || type == DatabaseType::Greenplum ||
        type == DatabaseType::ParAccel || type == DatabaseType::ParallelDataWarehouse || type == DatabaseType::Custom ||
        (type == DatabaseType::Teradata && FirstLetter(index.indexType) != 'H');
    return bare ? index.name : input.qualifiedName;
}

std::string BuildOptions(const IndexOptions& options)
{
    std::string build = options.buildOptions;
    // The separate compression entry gives way to a DATA_COMPRESSION already in the build options,
    // in any case, because SQL Server refuses the same option twice.
    if (!options.dataCompression.empty() && ToUpperAscii(build).find("DATA_COMPRESSION") == std::string::npos)
        build += (build.empty() ? "" : ", ") + Format("DATA_COMPRESSION=%s ", options.dataCompression.c_str());
    return Trim(build);
}

std::string SqlServerWith(const IndexDefinition& index, const IndexOptions& options, bool columnstore)
{
    const std::string build = BuildOptions(options);
    std::string with;
    // Unlike the row index below, a columnstore index may end up with no WITH clause at all, so
    // whichever part comes first has to open the bracket. With parallel 4 and build options X the
    // result is "WITH ( MAXDOP = 4 , X ) "; with X alone it is "WITH ( X ) ".
    if (columnstore) {
        if (index.parallel > 0)
            with += Format("WITH ( MAXDOP = %d ", index.parallel);
        if (!build.empty())
            with += (index.parallel > 0 ? ", " : "WITH ( ") + build + " " + ") ";
        else if (index.parallel > 0)
            with += ") ";
        return with;
    }
    // SORT_IN_TEMPDB is written in both states, so the bracket is never empty and the options
    // after it can start with a comma unconditionally.
    with = std::string("WITH (") + (options.sortInTempdb ? "SORT_IN_TEMPDB = ON" : "SORT_IN_TEMPDB = OFF");
    if (!build.empty())
        with += ", " + build;
    if (index.parallel > 0)
        with += Format(", MAXDOP = %d", index.parallel);
    if (index.pctFree > 0)
        with += Format(", FILLFACTOR = %d", index.pctFree);
    return with + ") ";
}

// Teradata: a column list in parentheses, as BY and ORDER BY of a hash
// index take it; one the repository wrote with them stays as it is. ORDER
// BY may name VALUES or HASH before its column, or alone, when the index's
// first column orders it.
std::string TeradataColumnList(const std::string& columns, bool orderKeyword)
{
    // Callers check that the trimmed text is not empty before calling; without orderKeyword an
    // empty text would reach text.front(), which is undefined on an empty string.
    std::string text = Trim(columns);
    std::string keyword;
    if (orderKeyword) {
        for (const char* word : {"VALUES", "HASH"}) {
            const size_t length = std::string_view(word).size();
            // The keyword counts only when the text ends there or a space or bracket follows, so a
            // column called HASHKEY becomes "(HASHKEY)", while "hash a" becomes "hash (a)" and
            // "VALUES" alone is returned as it is.
            if (text.size() >= length && EqualsNoCase(std::string_view(text).substr(0, length), word) &&
                (text.size() == length || text[length] == ' ' || text[length] == '(')) {
                keyword = text.substr(0, length);
                text = Trim(text.substr(length));
                break;
            }
        }
        if (text.empty())
            return keyword;
        keyword += keyword.empty() ? "" : " ";
    }
    return keyword + (text.front() == '(' ? text : "(" + text + ")");
}

std::string OracleTail(const IndexDefinition& index, const IndexOptions& options)
{
    std::string tail;
    // Oracle refuses prefix compression on a bitmap index.
    const bool bitmap = FirstLetter(index.indexType) == 'B';
    if (!index.options.empty()) {
        if (options.invisible)
            tail += "INVISIBLE ";
        if (options.computeStatistics)
            tail += "COMPUTE STATISTICS ";
        // compressedGiven keeps the default 0 apart from a written 0: "compressed=2" gives
        // COMPRESS 2, "compressed=0" gives COMPRESS without a prefix length, and no entry or a
        // negative number gives nothing.
        const bool compress = options.compressedGiven && !bitmap;
        if (compress && options.compressed > 0)
            tail += Format("COMPRESS %d ", options.compressed);
        else if (compress && options.compressed == 0)
            tail += "COMPRESS ";
    }
    // A percent increase above 1000 carries the free percentage in its
    // thousands.
    const bool packed = index.pctIncrease > 1000;
    // A pctIncrease of 10050 yields PCTFREE 10 here and PCTINCREASE 50 below, and index.pctFree is
    // then ignored. Exactly 1000 is not split.
    tail += Format("PCTFREE %d ", packed ? index.pctIncrease / 1000 : index.pctFree);
    tail += " STORAGE (";
    if (index.initialKb + index.nextKb != 0)
        tail += Format("INITIAL %dK ", index.initialKb) + Format("NEXT %dK ", index.nextKb);
    tail += OracleExtents(index.minExtents, index.maxExtents);
    // PCTINCREASE is written unconditionally, so the STORAGE bracket has content even when sizes,
    // extents and buffer pool are all unset.
    tail += Format("PCTINCREASE %d ", packed ? index.pctIncrease % 1000 : index.pctIncrease);
    if (IsLetter(index.bufferPool, 'K'))
        tail += "BUFFER_POOL KEEP ";
    else if (IsLetter(index.bufferPool, 'R'))
        tail += "BUFFER_POOL RECYCLE ";
    else if (IsLetter(index.bufferPool, 'D'))
        tail += "BUFFER_POOL DEFAULT ";
    tail += ")";
    // The partitions listed are the table's, which only a local index
    // follows; a global index would need bounds of its own, which the
    // repository does not hold, so it stays a global index of one partition.
    if (index.IsPartitioned() && FirstLetter(index.partitionType) == 'L') {
        tail += "LOCAL ( ";
        for (size_t number = 0; number < index.partitions.size(); ++number)
            tail += (number == 0 ? "" : ", ") + Format("PARTITION %s ", index.partitions[number].c_str());
        tail += " ) ";
    }
    return tail;
}
}  // namespace

bool IndexDefinition::IsUnique() const
{
    return IsLetter(unique, 'Y');
}

bool IndexDefinition::IsClustered() const
{
    return IsLetter(clustered, 'Y');
}

bool IndexDefinition::IsConstraint(int32_t databaseType) const
{
    // On Oracle the answer depends on partitions, so that list has to be filled before both the
    // create and the drop are built; otherwise the drop would name a constraint where a plain
    // index had been created, or the reverse.
    return IsUnique() && IsLetter(keyType, 'A') &&
        (databaseType == DatabaseType::SqlServer || databaseType == DatabaseType::Db2 ||
         (databaseType == DatabaseType::Oracle && !IsPartitioned()));
}

IndexOptions ParseIndexOptions(const std::string& options)
{
    // The entries are found by searching the whole text, so their order does not matter, but their
    // case does. Flags count by presence alone: "columnstore=TR" also matches "columnstore=TRUE".
    IndexOptions parsed;
    parsed.functionIndex = CountedEntry(options, "function_index=");
    parsed.invisible = options.find("invisible=TRUE;") != std::string::npos;
    parsed.createStats = CountedEntry(options, "create_stats=");
    parsed.columnstore = options.find("columnstore=TR") != std::string::npos;
    parsed.sortInTempdb = options.find("sortintemp=TR") != std::string::npos;
    parsed.buildOptions = CountedEntry(options, "buildopts=");
    parsed.dataCompression = ValueEntry(options, "datacompression=").value_or("");
    parsed.computeStatistics = options.find("compute_stats;") != std::string::npos;
    if (const auto compressed = ValueEntry(options, "compressed=")) {
        parsed.compressedGiven = true;
        parsed.compressed = LeadingNumber(*compressed);
    }
    return parsed;
}

std::string QualifiedIndexName(const structQxlObject& table, const std::string& indexName)
{
    // The table's name is the last part of its reference name; a schema or
    // database whose name holds the table's name stays as it is.
    std::string qualified = table.referenceName;
    // Searching from the end turns "ORDERS_DB.ORDERS" with table ORDERS and index IX1 into
    // "ORDERS_DB.IX1". The check for an empty name is needed because rfind of an empty text
    // returns the end, which would append the index name to the table's.
    const size_t at = table.name.empty() ? std::string::npos : qualified.rfind(table.name);
    return at == std::string::npos ? qualified : qualified.replace(at, table.name.size(), indexName);
}

std::string CreateIndexStatement(const IndexDefinition& index, const IndexOptions& options,
                                 const IndexStatementInput& input)
{
    const int32_t type = input.databaseType;
    const bool constraint = index.IsConstraint(type);
    const bool clustered = index.IsClustered();
    // The columnstore entry is ignored on other database types, which then get an ordinary index
    // with a column list.
    const bool columnstore =
        options.columnstore && (type == DatabaseType::SqlServer || type == DatabaseType::ParallelDataWarehouse);
    const std::string name = NameInStatement(index, input);

    std::string statement;
    if (constraint) {
        statement = "ALTER TABLE " + input.referenceName + " " + "ADD CONSTRAINT " + name + " PRIMARY KEY ";
        if (type == DatabaseType::SqlServer)
            statement += clustered ? "CLUSTERED " : "NONCLUSTERED ";
    } else {
        statement = "CREATE ";
        if (index.IsUnique())
            statement += "UNIQUE ";
        if (type == DatabaseType::Oracle && FirstLetter(index.indexType) == 'B')
            statement += "BITMAP ";
        if (type == DatabaseType::Teradata && FirstLetter(index.indexType) == 'H')
            statement += "HASH ";
        if (type == DatabaseType::SqlServer || type == DatabaseType::ParallelDataWarehouse) {
            if (!columnstore)
                statement += clustered ? "CLUSTERED " : "NONCLUSTERED ";
            else
                statement += std::string(clustered ? "CLUSTERED " : "") + "COLUMNSTORE ";
        }
        statement += "INDEX " + name + " ";
        // Teradata puts ON after the column list, so its table name follows in the switch below.
        if (type != DatabaseType::Teradata)
            statement += "ON " + input.referenceName + " ";
    }
    if (type == DatabaseType::Greenplum)
        statement += FirstLetter(index.indexType) == 'B' ? "USING BITMAP " : "USING BTREE ";

    // A clustered columnstore index takes the whole table: no column list.
    if (!(columnstore && clustered)) {
        // Without key columns no database creates the index, clustered or
        // not.
        const std::string columns = !input.columns.empty() ? input.columns : options.functionIndex;
        if (columns.empty())
            return {};
        statement += "(" + columns + ") ";
        // A primary key and a columnstore index include no columns.
        if (type == DatabaseType::SqlServer && !constraint && !columnstore && !input.includedColumns.empty())
            statement += "INCLUDE (" + input.includedColumns + ") ";
    }

    const std::string where = Trim(index.where);
    // SQL Server allows a filter only on a nonclustered index that is not a constraint. A
    // condition without its keyword is wrapped, so "status = 1" becomes "WHERE (status = 1)".
    if (type == DatabaseType::SqlServer && !clustered && !constraint && !where.empty())
        statement += StartsWithWhere(where) ? " " + where + " " : "WHERE (" + where + ") ";
    if (type == DatabaseType::Oracle) {
        // After USING INDEX, the tablespace and the storage tail describe the index behind the
        // constraint. Its NOLOGGING and PARALLEL come from CreateIndexFollowUps instead.
        if (constraint) {
            statement += "USING INDEX ";
        } else {
            statement += "NOLOGGING ";
            if (index.parallel == 1)
                statement += "PARALLEL ";
            else if (index.parallel > 1)
                statement += Format("PARALLEL %d ", index.parallel);
        }
    }
    if (type == DatabaseType::SqlServer)
        statement += SqlServerWith(index, options, columnstore);
    if (type == DatabaseType::Greenplum && index.pctFree > 0)
        statement += Format("WITH ( FILLFACTOR = %d ) ", index.pctFree);

    // The place comes after SQL Server's and Greenplum's WITH clauses, as both grammars demand.
    // SQL Server names a filegroup with ON where the others say TABLESPACE.
    if (!index.tablespace.empty()) {
        if (type == DatabaseType::SqlServer)
            statement += "ON " + index.tablespace + " ";
        else if (type == DatabaseType::Oracle || type == DatabaseType::Greenplum || type == DatabaseType::ParAccel)
            statement += "TABLESPACE " + index.tablespace + " ";
    }

    switch (type) {
    case DatabaseType::Greenplum:
        // Greenplum wants WHERE last, after TABLESPACE, hence its place here and not beside SQL
        // Server's. A clustered index gets none because CLUSTER ON, issued as a follow-up, refuses
        // a partial index.
        if (!clustered && !where.empty())
            statement += StartsWithWhere(where) ? where + " " : "WHERE (" + where + ") ";
        break;
    case DatabaseType::Teradata:
        statement += "ON " + input.referenceName + " ";
        if (FirstLetter(index.indexType) == 'H') {
            if (!Trim(index.hashPartition).empty())
                statement += "BY " + TeradataColumnList(index.hashPartition, false) + " ";
            if (!Trim(index.hashOrderBy).empty())
                statement += "ORDER BY " + TeradataColumnList(index.hashOrderBy, true) + " ";
        }
        break;
    case DatabaseType::Db2:
        if (constraint)
            break;
        if (clustered)
            statement += "CLUSTER ";
        // On DB2 a percentage of -1 stands for NULL and is left out, while 0 is a real setting and
        // is written; hence >= 0 here and > 0 for the other databases.
        if (index.pctFree >= 0)
            statement += Format("PCTFREE %d ", index.pctFree);
        if (index.pctFree2 >= 0)
            statement += Format("LEVEL2 PCTFREE %d ", index.pctFree2);
        if (index.minPctUsed >= 0)
            statement += Format("MINPCTUSED %d ", index.minPctUsed);
        if (!options.createStats.empty())
            statement += options.createStats + " ";
        break;
    case DatabaseType::Oracle: statement += OracleTail(index, options); break;
    default: break;
    }
    return Trim(statement);
}

std::vector<std::string> CreateIndexFollowUps(const IndexDefinition& index, const IndexStatementInput& input)
{
    std::vector<std::string> statements;
    // Both follow-ups name the index as an existing object, so they fail unless the create has
    // succeeded. Other databases, and indexes that need neither, get an empty list.
    if (input.databaseType == DatabaseType::Oracle && index.IsConstraint(DatabaseType::Oracle)) {
        std::string statement = "ALTER INDEX " + input.qualifiedName + " NOLOGGING";
        if (index.parallel == 1)
            statement += " PARALLEL";
        else if (index.parallel > 1)
            statement += Format(" PARALLEL %d", index.parallel);
        statements.push_back(statement);
    }
    if (input.databaseType == DatabaseType::Greenplum && index.IsClustered())
        statements.push_back("ALTER TABLE " + input.referenceName + " CLUSTER ON " + index.name);
    return statements;
}

std::string DropIndexStatement(const IndexDefinition& index, const structQxlObject& table)
{
    const int32_t type = table.targetDbType;
    std::string statement;
    // The choice mirrors CreateIndexStatement: what was added as a constraint has to be dropped as
    // one. Here the type comes from the table, so it must equal the databaseType given to the
    // create.
    if (index.IsConstraint(type)) {
        statement = "ALTER TABLE " + table.referenceName + " " + "DROP CONSTRAINT " + index.name + " ";
    } else {
        statement = "DROP ";
        if (type == DatabaseType::SqlServer)
            statement += "INDEX " + table.schemaName + "." + index.name + " ";
        else if (type == DatabaseType::Teradata && FirstLetter(index.indexType) == 'H')
            statement += "HASH INDEX " + QualifiedIndexName(table, index.name) + " ";
        else if (type == DatabaseType::Teradata || type == DatabaseType::ParallelDataWarehouse)
            statement += "INDEX " + index.name + " ON " + table.referenceName + " ";
        else if (type == DatabaseType::Custom)
            statement += "INDEX " + table.schema + "." + index.name + " ";
        else
            statement += "INDEX " + QualifiedIndexName(table, index.name) + " ";
    }
    return statement + table.terminator;
}

}  // namespace Quorix::TargetAccess
