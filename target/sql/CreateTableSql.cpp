/*
 * Builds a CREATE TABLE statement in pieces that are joined in order: head, columns, tail. The
 * head opens the parenthesis around the columns and the tail closes it, so neither is valid
 * without the other, and both need the same database type and storage settings. Each column is
 * first written on its own and the list is then broken into lines. No state is kept between the
 * calls.
 */
#include "target/sql/CreateTableSql.h"
#include "common/DatabaseTypes.h"

#include "common/Format.h"
#include "common/SqlQuoting.h"
#include "repository/RepositoryText.h"
#include "target/StatementOutput.h"

namespace Quorix::TargetAccess {
namespace {
// A larger value is left out, not lowered: 75 is written, 76 adds no clause.
constexpr uint32_t maxFreeSpacePercent = 75;

// Empty text gives a zero character, which matches no letter, so an unset distribution type adds
// no clause.
char FirstLetter(const std::string& text)
{
    return text.empty() ? '\0' : text[0];
}
}  // namespace

std::string CreateTableHead(int32_t databaseType, const std::string& objectName, const structQxlTableStorage& storage)
{
    if (databaseType != DatabaseType::Teradata)
        return "CREATE TABLE " + objectName + " (\n";
    std::string head = (storage.multiset ? "CREATE MULTISET TABLE " : "CREATE SET TABLE ") + objectName + " ";
    // Each Teradata option brings its own leading comma, so any later one can be left out without
    // disturbing the rest.
    head += storage.fallback ? " \n, FALLBACK" : " \n, NO FALLBACK ";
    // Unset (-1) reads as a large unsigned value and adds nothing.
    if (static_cast<uint32_t>(storage.pctFree) <= maxFreeSpacePercent)
        head += Format(" \n, FREESPACE = %d PERCENT", storage.pctFree);
    if (!storage.dataBlockSize.empty()) {
        // Only the comparison uses the trimmed upper-case copy. " maximum " matches the keyword,
        // while a size is written as stored.
        const std::string size = ToUpperAscii(Trim(storage.dataBlockSize));
        if (size == "MAXIMUM")
            head += " \n, MAXIMUM DATABLOCKSIZE ";
        else if (size == "MINIMUM")
            head += " \n, MINIMUM DATABLOCKSIZE ";
        else
            head += " \n, DATABLOCKSIZE = " + storage.dataBlockSize + " ";
    }
    return head + "(\n";
}

// The comma leads the piece instead of ending it. A source comment runs to the end of its line and
// would swallow a comma placed after it.
std::string CreateTableColumn(int32_t databaseType, const ObjectColumn& column, bool first, bool sourceComments)
{
    std::string piece = (first ? "  " : ", ") + column.name + " " + column.dataType;
    if (databaseType == DatabaseType::Teradata) {
        if (column.compress) {
            // COMPRESS without a value is complete in Teradata and compresses nulls.
            piece += " COMPRESS";
            if (!column.compressValue.empty())
                piece += " " + column.compressValue;
        }
        if (!column.caseText.empty())
            piece += " " + column.caseText;
        if (!column.format.empty())
            piece += " FORMAT " + QuoteSqlLiteral(column.format);
        if (!column.displayName.empty())
            piece += " TITLE " + QuoteSqlLiteral(column.displayName);
    }
    // The default is written as stored, so a text default must bring its own quotes.
    if (!column.defaultValue.empty())
        piece += " DEFAULT " + column.defaultValue;
    // Only an exact "N" forbids nulls; an empty flag or any other value adds nothing.
    if (column.nullsFlag == "N")
        piece += " NOT NULL";
    if (!column.characterSet.empty())
        piece += (databaseType == DatabaseType::ParallelDataWarehouse ? " COLLATE " : " CHARACTER SET ") +
            column.characterSet + " ";
    // This must stay the last part of the piece, and the layout must be called with the same
    // sourceComments value. Otherwise the next column would land on this line and become part of
    // the comment.
    if (sourceComments && !column.sourceTable.empty() && !column.sourceColumn.empty())
        piece += " -- " + column.sourceTable + "." + column.sourceColumn;
    return piece;
}

std::string LayOutColumns(const std::vector<std::string>& columns, int32_t lineWidth, int32_t columnsPerLine,
                          bool sourceComments)
{
    std::string text;
    size_t lineLength = 0;
    int32_t onLine = 0;
    for (const std::string& piece : columns) {
        ++onLine;
        // The piece is counted before it is placed, so the break comes ahead of the piece that
        // would overflow. With a width of 80, pieces of 50 and 40 add up to 90 and the second
        // starts a new line of length 40. A piece wider than the line is never split.
        lineLength += piece.size();
        if ((!sourceComments && onLine > columnsPerLine) || lineLength > static_cast<size_t>(lineWidth)) {
            text += " \n";
            onLine = 0;
            lineLength = piece.size();
        }
        text += piece;
        // Every piece ends its own line here, which closes its source comment.
        if (sourceComments) {
            text += " \n";
            onLine = 0;
            lineLength = 0;
        }
    }
    return text;
}

// The order of the clauses is part of the syntax: the type's own options, then the tablespace,
// then what must follow it, then the free post fix, and the end of statement last.
std::string CreateTableTail(int32_t databaseType, const structQxlTableStorage& storage, const std::string& tablespace,
                            const std::string& indexSpace, const std::string& endOfStatement)
{
    std::string tail = ") \n";
    switch (databaseType) {
    case DatabaseType::Teradata:
        if (storage.indexPresent != 0) {
            if (storage.indexUnique != 0)
                tail += "UNIQUE ";
            tail += "PRIMARY INDEX ";
            if (!storage.indexName.empty())
                tail += storage.indexName;
            tail += " (" + storage.indexColumns + ") \n";
        } else {
            // Said outright, because Teradata may otherwise choose a primary index itself.
            tail += "NO PRIMARY INDEX \n";
        }
        break;
    case DatabaseType::ParallelDataWarehouse: {
        // The WITH clause holds the distribution and the post fix; an empty
        // one, or one that opens with a comma, is refused.
        const std::string distribution = ToUpperAscii(storage.distributionType);
        // ROUND is looked for before the single letter R, since both remaining kinds begin with
        // it. "round_robin" gives ROUND_ROBIN and "Replicate" gives REPLICATE.
        std::string options;
        if (FirstLetter(distribution) == 'H')
            options = "DISTRIBUTION = HASH (" + storage.distributionColumns + ") \n";
        else if (distribution.find("ROUND") != std::string::npos)
            options = "DISTRIBUTION = ROUND_ROBIN \n";
        else if (FirstLetter(distribution) == 'R')
            options = "DISTRIBUTION = REPLICATE \n";
        // The comma is written only behind a distribution; a post fix on its own opens the clause
        // directly.
        if (!Trim(storage.postFix).empty())
            options += (options.empty() ? "" : "     ,") + storage.postFix + " \n";
        if (!options.empty())
            tail += "WITH (" + options + "     ) \n";
        break;
    }
    case DatabaseType::Netezza:
        // Netezza compares the letter as stored.
        if (FirstLetter(storage.distributionType) == 'H')
            tail += " DISTRIBUTE ON HASH (" + storage.distributionColumns + ") \n";
        else if (FirstLetter(storage.distributionType) == 'R')
            tail += " DISTRIBUTE ON RANDOM \n";
        if (!storage.indicatorColumns.empty())
            tail += " ORGANIZE ON (" + storage.indicatorColumns + ") \n";
        break;
    case DatabaseType::Oracle:
        // Unset (-1) is no value Oracle takes.
        if (storage.pctFree >= 0)
            tail += Format(" PCTFREE %d \n", storage.pctFree);
        break;
    case DatabaseType::Greenplum:
        // APPENDONLY is always written, so every later option can start with a comma. Orientation
        // and compression are added only to append-only tables, and a level only together with a
        // compression type.
        tail += storage.append != 0 ? " WITH (APPENDONLY = TRUE" : " WITH (APPENDONLY = FALSE";
        if (storage.append != 0) {
            if (!storage.orientation.empty())
                tail += "\n ,ORIENTATION = " + storage.orientation;
            if (!storage.dataCompression.empty()) {
                tail += "\n ,COMPRESSTYPE = " + storage.dataCompression;
                if (storage.compressionLevel > 0)
                    tail += Format("\n ,COMPRESSLEVEL = %d", storage.compressionLevel);
            }
        }
        // Zero and unset (-1) both leave the fill factor to the database.
        if (storage.pctFree > 0)
            tail += Format("\n ,FILLFACTOR = %d", storage.pctFree);
        tail += " ) \n";
        break;
    case DatabaseType::Db2:
        if (storage.compressRows != 0)
            tail += " COMPRESS YES ";
        break;
    default: break;
    }

    // A tablespace given for a type not listed here is ignored without a message.
    if (!tablespace.empty()) {
        switch (databaseType) {
        case DatabaseType::SqlServer: tail += "ON " + tablespace + " \n"; break;
        case DatabaseType::Db2: tail += "IN " + tablespace + " \n"; break;
        case DatabaseType::Oracle:
        case DatabaseType::Greenplum:
        case DatabaseType::ParAccel: tail += "TABLESPACE " + tablespace + " \n"; break;
        default: break;
        }
    }
    if (databaseType == DatabaseType::Db2 && !indexSpace.empty())
        tail += "INDEX IN " + indexSpace + " \n";
    // The clause is never empty, because PCTINCREASE is always written into it.
    if (databaseType == DatabaseType::Oracle) {
        tail += "STORAGE (";
        // The two sizes are written as a pair: 64 and 128 give INITIAL 64K NEXT 128K.
        if (storage.initialKb + storage.nextKb != 0)
            tail += Format(" INITIAL %dK ", storage.initialKb) + Format(" NEXT %dK ", storage.nextKb);
        const std::string extents = OracleExtents(storage.minExtents, storage.maxExtents);
        if (!extents.empty())
            tail += " " + extents;
        tail += Format(" PCTINCREASE %d ", storage.pctIncrease);
        if (!EqualsNoCase(storage.bufferPool, "(None)"))
            tail += " BUFFER_POOL " + storage.bufferPool + " ";
        tail += ") \n";
    }
    if (databaseType == DatabaseType::SqlServer && !storage.dataCompression.empty())
        tail += "WITH ( DATA_COMPRESSION=" + storage.dataCompression + " ) \n";
    // Greenplum takes its distribution after the tablespace, so it cannot be written with the
    // options above. The letter is compared as stored, and a lower-case "h" adds nothing.
    if (databaseType == DatabaseType::Greenplum) {
        if (FirstLetter(storage.distributionType) == 'H')
            tail += " DISTRIBUTED BY (" + storage.distributionColumns + ") \n";
        else if (FirstLetter(storage.distributionType) == 'R')
            tail += " DISTRIBUTED RANDOMLY \n";
    }
    // Parallel Data Warehouse is left out because its post fix already stands inside the WITH
    // clause and would appear twice.
    if (databaseType != DatabaseType::ParallelDataWarehouse && !Trim(storage.postFix).empty())
        tail += storage.postFix + " \n";
    return tail + endOfStatement;
}

// Limits of zero or less are left out, so 1 and 0 give only "MINEXTENTS 1 " and two unset limits
// give empty text, which the caller tests for.
std::string OracleExtents(int32_t minExtents, int32_t maxExtents)
{
    std::string extents;
    if (minExtents > 0)
        extents += Format("MINEXTENTS %d ", minExtents);
    if (maxExtents > 0)
        extents += Format("MAXEXTENTS %d ", maxExtents);
    return extents;
}

}  // namespace Quorix::TargetAccess
