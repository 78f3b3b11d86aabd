#include "tasks/hostscript/XmlFileLoad.h"

#include <array>
#include <cstdint>
#include <cstring>
#include <memory>

#include "common/Format.h"
#include "common/LogLevel.h"
#include "platform/OwnFile.h"
#include "repository/LoadTableReads.h"
#include "repository/RepositoryText.h"
#include "tasks/TaskSteps.h"
#include "tasks/hostscript/XmlRowReader.h"

using namespace Quorix::Odbc;

namespace {

constexpr std::size_t MaxColumns = 2048;
constexpr std::size_t TableNameLength = 69;

enum class ColumnsRead { Complete, Incomplete, Failed };

// The load table's columns in their order; Incomplete when a fetch failed
// after some rows (the load goes on with those), Failed when the task stops.
ColumnsRead ReadXmlLoadColumns(ScriptTaskContext& context, std::vector<XmlLoadColumn>& columns)
{
    SessionRead read = ThreadStatement(context);
    const SessionRows<XmlLoadColumnRow> rows =
        ::ReadXmlLoadColumns(read, RepositoryNamingOf(context.settings), context.header.loadKey, MaxColumns);
    if (rows.Failed(SessionStep::Execute)) {
        FailLookup(context, "Load table lookup error", rows.failure->error,
                   "Could not find load table in qx_load_col. Failed ");
        return ColumnsRead::Failed;
    }
    for (const XmlLoadColumnRow& row : rows.rows)
        columns.push_back({row.name, row.dataType, row.sourceColumn});
    if (rows.failure) {
        FailLookup(context, "Load table fetch lookup error", rows.failure->error,
                   "Could not fetch load table from qx_load_col. Failed ");
        return ColumnsRead::Incomplete;
    }
    if (rows.tooMany) {
        FailTask(context, Format("More than %d XML load columns defined. Failed ", static_cast<int>(MaxColumns)));
        return ColumnsRead::Failed;
    }
    if (columns.empty()) {
        FailTask(context, "Load table data not found. Failed ");
        return ColumnsRead::Failed;
    }
    return ColumnsRead::Complete;
}

// The table the rows go into, "schema.table" when the load table has a
// schema; empty, with the task failed, when a name cannot be used.
std::string TargetTable(ScriptTaskContext& context, const std::vector<XmlLoadColumn>& columns)
{
    const std::string table = CutTo(TrimRight(context.task.taskName), TableNameLength);
    std::string schema;
    context.metaCom.GetObjectSchema(context.header.loadKey, schema);
    if (!IsPlainSqlName(table, false) || (!schema.empty() && !IsPlainSqlName(schema, true))) {
        FailTask(context,
                 "The XML load table name " + (schema.empty() ? table : schema + "." + table) +
                     " is not a plain SQL name. Failed ");
        return {};
    }
    for (const XmlLoadColumn& column : columns) {
        if (!IsPlainSqlName(column.name, false)) {
            FailTask(context, "The XML load column name " + column.name + " is not a plain SQL name. Failed ");
            return {};
        }
    }
    return schema.empty() ? table : schema + "." + table;
}

// A row of the load in the task's error log ("I") or audit log ("W"); one
// that cannot be written is logged instead.
void WriteLoadRow(ScriptTaskContext& context, bool errorRow, const std::string& text)
{
    const bool written = errorRow
        ? context.metaCom.WriteErrorRow("I", context.task.jobName, context.task.taskName, context.sequence, text, "",
                                        "", context.auditTaskKey, context.auditJobKey, "")
        : context.metaCom.WriteAuditRow("W", context.task.jobName, context.task.taskName, context.sequence, text, "",
                                        "", context.auditTaskKey, context.auditJobKey);
    if (!written) {
        context.writePlainLog(LogLevel::Error, text);
        context.Log(LogLevel::Error, errorRow ? "QxWrkError write error." : "QxWrkAudit write error.");
    }
}

}  // namespace

bool IsPlainSqlName(const std::string& name, bool dotsAllowed)
{
    if (name.empty())
        return false;
    for (unsigned char c : name) {
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
            c == '$' || c == '#' || c == '@' || c >= 0x80 || (dotsAllowed && c == '.');
        if (!plain)
            return false;
    }
    return true;
}

bool RunXmlFileLoad(ScriptTaskContext& context)
{
    TaskExchangeState& exchange = context.exchange;
    context.Log(LogLevel::Trace, Format("Task %d Starting XML file load", context.task.taskKey));
    std::vector<XmlLoadColumn> columns;
    const ColumnsRead columnsRead = ReadXmlLoadColumns(context, columns);
    if (columnsRead == ColumnsRead::Failed)
        return false;

    const LoadFileSettings& files = context.loadFile;
    const std::string path = JoinDirectoryAndName(files.filePath, files.fileName);
    const std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(platform::OpenExistingFile(path, "r"), std::fclose);
    if (!file) {
        const std::string text = Format("Xml File %s could not be opened", path.c_str());
        context.writePlainLog(LogLevel::ThreadSetup, text);
        FailTask(context, text);
        return false;
    }
    const std::string table = TargetTable(context, columns);
    if (table.empty())
        return false;

    XmlRowReader reader(file.get());
    switch (reader.ReadPrologue()) {
    case XmlRowReader::Prologue::NoRootElement:
        FailTask(context, "Unable to find the root element. Failed ");
        return false;
    case XmlRowReader::Prologue::NoRowElement:
        FailTask(context, "Unable to find the row elements. Failed ");
        return false;
    case XmlRowReader::Prologue::Found: break;
    }

    const std::int32_t repositoryType = context.settings.repositoryType;
    int loaded = 0, failed = 0, notUtf8 = 0;
    // Values that reached the table changed say so, also when the load
    // stops early.
    auto reportNotUtf8 = [&] {
        if (notUtf8 > 0)
            WriteLoadRow(context, false,
                         Format("%d values of %s are not UTF-8 text: their invalid bytes were loaded as U+FFFD",
                                notUtf8, path.c_str()));
    };
    std::string rowText;
    for (;;) {
        const XmlRowReader::Row row = reader.NextRow(rowText);
        if (row == XmlRowReader::Row::End)
            break;
        int rowNotUtf8 = 0;
        const std::optional<std::string> insert = row == XmlRowReader::Row::Found
            ? BuildXmlInsert(table, columns, rowText, repositoryType, &rowNotUtf8)
            : std::nullopt;
        if (!insert) {
            // No row after one that cannot be read is loaded; the error log
            // says which row stopped the load and why.
            const bool broken = row == XmlRowReader::Row::Broken;
            const std::uint64_t offset = reader.Offset() - (broken ? 0 : rowText.size());
            WriteLoadRow(context, true,
                         Format("Row %d of %s, at byte %llu, cannot be loaded: %s", loaded + failed + 1, path.c_str(),
                                static_cast<unsigned long long>(offset),
                                broken ? reader.Problem().c_str() : "a value cannot be read"));
            FailTask(context, "Unable to parse the row data. Failed ");
            reportNotUtf8();
            return true;
        }
        context.writePlainLog(LogLevel::Trace, *insert);
        if (SQL_SUCCEEDED(context.statement.ExecuteDirect(*insert))) {
            ++loaded;
            notUtf8 += rowNotUtf8;
        } else {
            const Quorix::Rdbms::SessionError error = StatementError(context);
            context.Log(LogLevel::Error,
                        Format("Failed insert into Xml load table %s,%s,%s", table.c_str(), error.state.c_str(),
                               error.message.c_str()));
            ++failed;
        }
        ReleaseStatement(context);
    }
    reportNotUtf8();
    // A failure already reported (columns partly read) stands.
    if (columnsRead == ColumnsRead::Incomplete)
        return true;
    std::string message =
        Format("Xml load complete, %d rows have been loaded into %s from %s", loaded, table.c_str(), path.c_str());
    if (failed > 0)
        message += Format(", %d rows failed", failed);
    exchange.status = failed == 0 ? 1 : (loaded > 0 ? -1 : -2);
    exchange.message = CutTo(message, TaskMessageLength);
    return true;
}
