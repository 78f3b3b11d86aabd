/*
 * Stores a template's text as numbered rows, one per line, inside a transaction.
 * WriteTemplateLines optionally deletes the old rows, hands the text to TemplateLineWriter and
 * commits at the end. The writer splits the text at line feeds, turns each line into SQL and sends
 * a batch whenever the next row would exceed a limit. SQL Server and Teradata get a series of
 * single-row INSERT statements, while other databases get one INSERT fed by SELECTs joined with
 * UNION ALL.
 */
#include "repository/CQxlMetaCom.h"

#include "common/DatabaseTypes.h"
#include "common/Format.h"
#include "common/MetaConnectionSettings.h"
#include "common/SqlQuoting.h"
#include "repository/RepositoryStatement.h"
#include "repository/RepositoryTransaction.h"

using namespace odbc;

namespace {
constexpr size_t maxBatchLength = 1000000;
constexpr int32_t maxDb2BatchLines = 10;
const std::string insertFailed = "Attempt to insert template line has failed!\n";

// Used for the text after the last line feed, which loses white space at both ends. Lines that end
// in a line feed are stored unchanged, including that line feed.
std::string TrimLine(const std::string& text)
{
    const auto first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos)
        return {};
    return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

// Sends the insert statements of a template's lines in as few batches as the
// repository's dialect allows.
class TemplateLineWriter {
public:
    TemplateLineWriter(CQxlMetaCom& meta, RepositoryStatement& statement, int32_t objectKey)
        : meta(meta), statement(statement), objectKey(objectKey), settings(GetMetaSettings())
    {
        const int32_t type = settings->MetaDatabaseType;
        singleRowInserts = type == DatabaseType::SqlServer || type == DatabaseType::Teradata;
        head = "INSERT INTO " + settings->MetaSchema +
            (type == DatabaseType::Teradata ? "qx_zt_tem_line" : "qx_tem_line") + " (tl_obj_key, tl_line_no, tl_line)" +
            (singleRowInserts ? " VALUES (" : "");
    }

    bool Write(const std::string& text)
    {
        size_t start = 0;
        size_t end;
        while ((end = text.find('\n', start)) != std::string::npos) {
            const std::string row = Row(text.substr(start, end - start + 1), true);
            start = end + 1;
            const bool full = batch.size() + row.size() >= maxBatchLength ||
                (settings->MetaDatabaseType == DatabaseType::Db2 && lineNumber - batchFirst == maxDb2BatchLines);
            // A single row that is longer than the limit cannot be split, so with an empty batch
            // it is joined and sent as it is.
            if (full && !batch.empty()) {
                if (!Send(false))
                    return false;
                batch = singleRowInserts ? row : head + row;
                batchFirst = lineNumber;
            } else
                Join(row);
        }
        const std::string rest = TrimLine(text.substr(start));
        if (!rest.empty())
            Join(Row(rest, false));
        // The row of a line that ended in a line feed carries its statement
        // end: a second would be an empty statement, which Teradata refuses
        // in a request.
        if (!(singleRowInserts && !batch.empty() && batch.ends_with(settings->MetaStatementTerminator + "\r\n")))
            batch += settings->MetaStatementTerminator;
        return Send(true);
    }

private:
    // The row of the next line; a row of a line that ends the text carries no
    // statement end of its own.
    std::string Row(const std::string& line, bool endsWithLineFeed)
    {
        ++lineNumber;
        const std::string quoted = QuoteUnicodeText(line, settings->MetaDatabaseType);
        if (singleRowInserts) {
            // The quoted text is appended after formatting, so a percent sign in a template line
            // is not taken as a format directive.
            std::string row = Format("%s%d,%d,", head.c_str(), objectKey, lineNumber) + quoted + ")";
            if (endsWithLineFeed)
                row += settings->MetaStatementTerminator + "\r\n";
            return row;
        }
        std::string row = lineNumber == 1 ? Format("%s SELECT %d,%d,", head.c_str(), objectKey, lineNumber)
                                          : Format(" SELECT %d,%d,", objectKey, lineNumber);
        row += quoted;
        if (settings->MetaDatabaseType == DatabaseType::Oracle)
            row += " FROM DUAL";
        else
            row += " FROM " + settings->MetaSchema + "qx_obj_object WHERE oo_obj_key = " + std::to_string(objectKey);
        return row;
    }

    void Join(const std::string& row)
    {
        // The first row of a batch follows the INSERT head directly, so the separator goes only
        // between rows.
        if (!singleRowInserts && lineNumber > 1 && !batch.empty())
            batch += " UNION ALL ";
        batch += row;
    }

    bool Send(bool finalBatch)
    {
        const int32_t linesInBatch = lineNumber - batchFirst + 1;
        const SQLRETURN rc = statement.Statement().ExecuteDirect(batch);
        if (rc != SQL_SUCCESS && rc != SQL_SUCCESS_WITH_INFO) {
            meta.CheckOdbcResult(statement.Slot(), rc, batch, insertFailed, finalBatch, true, false);
            return false;
        }
        if (singleRowInserts) {
            int64_t confirmed = 0;
            SQLRETURN more;
            while ((more = statement.Statement().MoreResults()) == SQL_SUCCESS) {
                SQLLEN count = -1;
                const SQLRETURN countRc = statement.Statement().RowCount(&count);
                if ((countRc == SQL_SUCCESS || countRc == SQL_SUCCESS_WITH_INFO) && count >= 0)
                    confirmed += count;
            }
            if (confirmed != linesInBatch - 1 &&
                meta.CheckOdbcResult(statement.Slot(), more, batch,
                                     "Attempt to insert template line has failed, not all rows saved. Please retry "
                                     "to save.\n",
                                     false, true, false))
                return false;
        }
        return true;
    }

    CQxlMetaCom& meta;
    RepositoryStatement& statement;
    int32_t objectKey;
    std::shared_ptr<const MetaConnectionSettings> settings;
    bool singleRowInserts = false;
    std::string head;
    std::string batch;
    // Counts the lines built so far over all batches, so numbering runs on from one batch to the
    // next.
    int32_t lineNumber = 0;
    int32_t batchFirst = 1;
};
}  // namespace

// Adds rows without deleting any, and numbering starts at 1 on each call.
bool CQxlMetaCom::SaveTemplateLines(int32_t objectKey, std::string& text)
{
    return WriteTemplateLines(objectKey, text, false);
}

bool CQxlMetaCom::ReplaceTemplateLines(int32_t objectKey, const std::string& text)
{
    return WriteTemplateLines(objectKey, text, true);
}

bool CQxlMetaCom::WriteTemplateLines(int32_t objectKey, std::string text, bool deleteOldLines)
{
    // Declared before the transaction, so on an early return the transaction is destroyed first,
    // while the statement it refers to still exists.
    RepositoryStatement statement(*this);
    if (!statement.Acquired())
        return false;
    // All lines or none: a failed batch leaves the stored lines as they were.
    RepositoryTransaction transaction(*this, statement);
    if (!transaction.Started())
        return false;
    const auto settings = GetMetaSettings();
    if (deleteOldLines) {
        const std::string sql = "DELETE FROM " + settings->MetaSchema +
            "qx_tem_line WHERE tl_obj_key = " + std::to_string(objectKey) + settings->MetaStatementTerminator;
        OdbcCheck check;
        // The transaction still refers to this statement after a failed delete, so the check must
        // not release it.
        check.releaseOnFailure = false;
        if (!statement.ExecuteAllowingNoRows(sql, "Attempt to delete template line records has failed!\n", check))
            return false;
    }
    // An empty text inserts nothing but still reaches the commit, so a replace with empty text
    // just removes the old lines.
    if (!text.empty() && !TemplateLineWriter(*this, statement, objectKey).Write(text))
        return false;
    statement.Statement().Unbind();
    statement.Statement().CloseCursor();
    return transaction.Commit("Attempt to commit template lines has failed!\n");
}
