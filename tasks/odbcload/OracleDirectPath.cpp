/*
 * Loads rows into an Oracle table through the client's direct-path stream, one row at a time. Open
 * connects and creates the load context, DescribeColumn is called for the load columns, and
 * Prepare makes the column array and the stream. Each row then takes BeginRow, SetValue for its
 * values and LoadRow, and Finish completes the load. A failure during the setup only turns the
 * path off and keeps the reason. Once rows are being sent a failure returns Step::Failed, except
 * that LoadRow returns Step::GaveUp when no row has been loaded yet.
 */
#include "tasks/odbcload/OracleDirectPath.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "common/DatabaseTypes.h"
#include "common/Format.h"
#include "common/LogLevel.h"
#include "common/ShellEscaping.h"
#include "common/SqlDialectSpelling.h"
#include "common/SqlQuoting.h"
#include "repository/RepositoryText.h"
#include "tasks/CommandResult.h"
#include "tasks/odbcload/DateTimeText.h"

using namespace Quorix::Odbc;

namespace {

constexpr std::size_t ReasonLength = 219;
constexpr std::uint32_t ErrorTextCapacity = 220;
constexpr std::size_t AuditLength = 255;
constexpr std::size_t DatesNoteLimit = 200;
// Added to the row size for each date column, because dates travel as text: a DATE is 7 bytes in
// the dictionary but 19 characters in DateFormat, and 7 + 18 leaves room for it.
constexpr std::int32_t DateRowSize = 18;
constexpr std::int32_t MaxBufferSize = 64000;
const char* const DateFormat = "YYYY-MM-DD HH24:MI:SS";
const char* const DatesNoteLead = "The following dates do not appear to be in YYYY-MM-DD HH24:MI:SS format as required "
                                  "for Direct Path loading. ";

std::uint32_t Length(std::string_view text)
{
    return static_cast<std::uint32_t>(text.size());
}

}  // namespace

OracleDirectPath::OracleDirectPath(TaskContext& task, bool active) : task_(task), active_(active)
{
}

// Covers a load that stops without GiveUp or Finish, as after a value refused by SetValue.
OracleDirectPath::~OracleDirectPath()
{
    Release();
}

// Leaves the handles and the connection as they are; GiveUp is the variant that frees them too.
void OracleDirectPath::TurnOff(const std::string& reason)
{
    active_ = false;
    reason_ = CutTo(reason, ReasonLength);
}

// The client's error text has to be fetched before this call, because Release frees the handle it
// is read from.
void OracleDirectPath::GiveUp(const std::string& reason)
{
    TurnOff(reason);
    Release();
}

// Reads the first error record only. Without a client library or a handle the text is empty and
// the code 0, so it can be called at whatever stage the setup stopped.
std::string OracleDirectPath::ErrorText(void* handle, std::uint32_t handleType, std::int32_t* code) const
{
    std::array<unsigned char, ErrorTextCapacity> text {};
    std::int32_t errorCode = 0;
    if (oci_ != nullptr && handle != nullptr)
        oci_->ErrorGet(handle, 1, nullptr, &errorCode, text.data(), ErrorTextCapacity, handleType);
    if (code != nullptr)
        *code = errorCode;
    const char* chars = reinterpret_cast<const char*>(text.data());
    // The length is bounded by the buffer, so a text that fills it without a terminator is not
    // read past its end.
    return std::string(chars, strnlen(chars, text.size()));
}

// Callers pass size 0 for numbers and handles, whose size the client knows from the attribute, and
// the byte length for texts. Failures are reported into error_, so that handle must exist before
// the first call.
bool OracleDirectPath::SetAttribute(void* handle, std::uint32_t type, const void* value, std::uint32_t size,
                                    std::uint32_t attribute)
{
    return Oci::Succeeded(oci_->AttrSet(handle, type, const_cast<void*>(value), size, attribute, error_));
}

bool OracleDirectPath::SetText(void* handle, std::uint32_t type, std::string_view text, std::uint32_t attribute)
{
    return SetAttribute(handle, type, text.data(), Length(text), attribute);
}

// When the audit row cannot be written the warning goes to the log instead, followed by
// failureLine, which tells the places that write warnings apart.
void OracleDirectPath::WriteWarning(const std::string& text, const char* failureLine)
{
    if (!task_.metaCom.WriteAuditRow("W", task_.task.jobName, task_.task.taskName, task_.sequence, text, "", "",
                                     task_.task.taskKey, task_.task.jobKey)) {
        Log(LogLevel::Error, text);
        Log(LogLevel::Connection, failureLine);
    }
}

// Gets the number of columns and the sum of their lengths for the target table. The count sizes
// the per-column vectors and bounds the positions, and the sum feeds the stream buffer size in
// Prepare. user_tab_columns lists only the session user's own tables, so a table of another schema
// counts as having no columns and is refused.
bool OracleDirectPath::ReadDictionary(const std::string& objectName)
{
    Log(LogLevel::Trace, Format("Task %d Counting columns for object %d", task_.task.taskKey, task_.object.objectKey));
    Quorix::Rdbms::SessionStatement& statement = task_.statement;
    // The statement is shared through the task, so bindings and a cursor left by earlier use are
    // cleared before the new ones are set.
    statement.Unbind();
    statement.CloseCursor();
    SQLINTEGER count = 0;
    SQLINTEGER rowSize = 0;
    SQLLEN countIndicator = 0;
    SQLLEN sizeIndicator = 0;
    statement.BindColumn(1, SQL_C_SLONG, &count, sizeof count, &countIndicator);
    statement.BindColumn(2, SQL_C_SLONG, &rowSize, sizeof rowSize, &sizeIndicator);
    // Oracle stores unquoted names in upper case, hence upper() around the literal.
    const std::string query = std::string("Select count(*), sum(data_length)") + " from " +
        "user_tab_columns where table_name = upper(" + QuoteSqlLiteral(objectName) + ")" +
        StatementEnd(task_.settings.repositoryType);
    bool read = true;
    if (!SQL_SUCCEEDED(statement.ExecuteDirect(query))) {
        const auto error = statement.Error();
        Log(LogLevel::Connection,
            Format("user_tab_columns lookup error %s. %s", error.state.c_str(), error.message.c_str()));
        reason_ = "Could not read user_tab_columns. Reverting to an ODBC based load.";
        read = false;
    } else {
        for (;;) {
            const SQLRETURN rc = statement.Fetch();
            if (rc == SQL_NO_DATA)
                break;
            if (!SQL_SUCCEEDED(rc)) {
                const auto error = statement.Error();
                Log(LogLevel::Connection,
                    Format("user_tab_columns fetch lookup error %s. %s", error.state.c_str(), error.message.c_str()));
                reason_ = "Could not fetch user_tab_columns. Reverting to an ODBC based load.";
                read = false;
                break;
            }
            // The aggregate returns a row even when no table matches. The count is then 0 and the
            // sum null, which becomes 0 here and is refused by the check below.
            columnCount_ = countIndicator == SQL_NULL_DATA ? 0 : count;
            rowSize_ = sizeIndicator == SQL_NULL_DATA ? 0 : rowSize;
        }
    }
    // The bound variables are locals of this method. Left bound, a later fetch on the shared
    // statement would write into memory that is no longer theirs.
    statement.Unbind();
    statement.CloseCursor();
    if (read && (columnCount_ == 0 || rowSize_ == 0)) {
        reason_ = Format("Col count %d, Row Size %d Invalid. Reverting to an ODBC based load.", columnCount_, rowSize_);
        read = false;
    }
    return read;
}

// Does nothing when the path is off. A failure is not returned to the caller: it shows only in the
// path being turned off, in the log and in an audit warning.
void OracleDirectPath::Open(const std::string& objectName)
{
    if (!active_)
        return;
    const std::int32_t taskKey = task_.task.taskKey;
    const TaskSettings& settings = task_.settings;
    // Each step that fails leaves its reason in reason_ and returns false. The code after the
    // lambda then frees whatever had been created up to that point.
    auto open = [&]() -> bool {
        if (!ReadDictionary(objectName))
            return false;
        table_ = objectName;
        // One entry for each column of the table, not of the load. A column that is never
        // described keeps an empty name and a default type.
        types_.assign(static_cast<std::size_t>(columnCount_), {});
        names_.assign(static_cast<std::size_t>(columnCount_), {});

        Log(LogLevel::Trace, Format("Task %d Direct Path creating environment", taskKey));
        std::string loadError;
        oci_ = Oci::LoadFunctions(settings.oracleClientLibrary, loadError);
        if (oci_ == nullptr) {
            reason_ = "The Oracle client library " + settings.oracleClientLibrary + " cannot be used: " + loadError;
            return false;
        }
        // UTF-8 whatever NLS_LANG says: its character set would garble or
        // replace what it cannot hold.
        if (!Oci::Succeeded(oci_->EnvNlsCreate(&environment_, Oci::Threaded, nullptr, nullptr, nullptr, nullptr, 0,
                                               nullptr, Oci::Utf8CharacterSet, Oci::Utf8CharacterSet))) {
            // The error handle does not exist yet, so the text is read from the environment
            // itself.
            reason_ = ErrorText(environment_, Oci::EnvironmentHandle);
            return false;
        }
        // The error handle comes first because the calls from here on report into it.
        if (oci_->HandleAlloc(environment_, &error_, Oci::ErrorHandle, 0, nullptr) != Oci::Success ||
            oci_->HandleAlloc(environment_, &server_, Oci::ServerHandle, 0, nullptr) != Oci::Success ||
            oci_->HandleAlloc(environment_, &serviceContext_, Oci::ServiceContextHandle, 0, nullptr) != Oci::Success ||
            oci_->HandleAlloc(environment_, &session_, Oci::SessionHandle, 0, nullptr) != Oci::Success) {
            reason_ = "Unable to allocate direct path handle";
            return false;
        }

        Log(LogLevel::Trace, Format("Task %d Direct Path attaching to server", taskKey));
        const std::string& service = settings.tnsService;
        if (!Oci::Succeeded(oci_->ServerAttach(server_, error_, reinterpret_cast<const unsigned char*>(service.c_str()),
                                               static_cast<std::int32_t>(service.size()), 0))) {
            // Fetches the error text and frees the handles before the external command runs. The
            // GiveUp after the lambda then repeats this with the same reason, which does no harm
            // because Release has cleared every handle.
            GiveUp(ErrorText());
            Log(LogLevel::Trace, Format("Task %d Direct Path server attach failed. Atempting TNS Ping", taskKey));
            // Only a diagnosis for whoever reads the log file: the result of the command does not
            // change the outcome. The redirection puts its error output into the same file.
            RunCommand("tnsping " + EscapeForCommandShell(service, 0, 0, 0, false) + " > \"" +
                       EscapeForCommandShell(settings.workDirectory + "tnserror.log", 2, 0, 0, false) + "\" 2>&1");
            Log(LogLevel::Trace,
                Format("Task %d Direct Path server attach failed. TNS Ping output written to %stnserror.log", taskKey,
                       settings.workDirectory.c_str()));
            return false;
        }
        // This flag and sessionBegun_ tell Release which of the two ends it owes the server, so a
        // half-finished logon is undone only as far as it got.
        attached_ = true;

        // The service context needs its server, and the session its user and password, before
        // SessionBegin. The session is set on the service context only after it has begun.
        if (!SetAttribute(serviceContext_, Oci::ServiceContextHandle, server_, 0, Oci::ServerAttribute) ||
            !SetText(session_, Oci::SessionHandle, settings.user, Oci::UserNameAttribute) ||
            !SetText(session_, Oci::SessionHandle, settings.password, Oci::PasswordAttribute)) {
            reason_ = ErrorText();
            return false;
        }
        Log(LogLevel::Trace, Format("Task %d Direct Path logon in progress", taskKey));
        if (!Oci::Succeeded(oci_->SessionBegin(serviceContext_, error_, session_, Oci::DatabaseCredentials, 0))) {
            reason_ = ErrorText();
            return false;
        }
        sessionBegun_ = true;
        if (!SetAttribute(serviceContext_, Oci::ServiceContextHandle, session_, 0, Oci::SessionAttribute)) {
            reason_ = ErrorText();
            return false;
        }

        if (oci_->HandleAlloc(environment_, &context_, Oci::DirectPathContextHandle, 0, nullptr) != Oci::Success) {
            context_ = nullptr;
            reason_ = ErrorText(environment_, Oci::EnvironmentHandle);
            return false;
        }
        const std::uint16_t columns = static_cast<std::uint16_t>(columnCount_);
        const auto setContext = [&](std::string_view text, std::uint32_t attribute) {
            return SetText(context_, Oci::DirectPathContextHandle, text, attribute);
        };
        // The schema is the logon user. The date format set here is the default for the whole
        // load, and DescribeColumn sets one for each date column, which adds the fraction for a
        // TIMESTAMP.
        bool described = setContext(table_, Oci::NameAttribute) &&
            setContext(settings.user, Oci::SchemaNameAttribute) && setContext(DateFormat, Oci::DateFormatAttribute);
        if (described) {
            Log(LogLevel::Trace, Format("Task %d Direct load processing %d columns", taskKey, columns));
            // The column list can be read only after the count is set. DescribeColumn takes its
            // parameters from that list.
            described = SetAttribute(context_, Oci::DirectPathContextHandle, &columns, 0, Oci::ColumnCountAttribute) &&
                Oci::Succeeded(oci_->AttrGet(context_, Oci::DirectPathContextHandle, &columnList_, nullptr,
                                             Oci::ColumnListAttribute, error_));
        }
        if (!described) {
            reason_ = ErrorText();
            return false;
        }
        Log(LogLevel::Trace, Format("Task %d Direct Path init completed", taskKey));
        return true;
    };

    if (open()) {
        Log(LogLevel::Trace, Format("Task %d Direct Path load successfully initiated", taskKey));
        return;
    }
    // The texts below are built after this call, so they carry the reason as cut by TurnOff.
    GiveUp(reason_);
    const std::string text = "Direct load disabled (1). " + reason_;
    task_.writePlainLog(LogLevel::ThreadStartEnd, text);
    WriteWarning(text, "Direc Path failed QxWrkAudit write error7.");
}

// Must run between Open and Prepare, because the client takes the column descriptions when the
// path is prepared. One column that cannot be described turns the path off for the whole load, and
// later calls then return at once.
void OracleDirectPath::DescribeColumn(std::int32_t position, const std::string& columnName, const std::string& dataType,
                                      bool derived, const std::string& transformCode)
{
    if (!active_)
        return;
    void* parameter = nullptr;
    // The parameter descriptor is freed first, while the context whose column list it came from
    // still exists.
    auto giveUp = [&](const std::string& reason) {
        Log(LogLevel::Trace, reason);
        if (parameter != nullptr)
            oci_->DescriptorFree(parameter, Oci::ParameterDescriptor);
        GiveUp(reason);
    };
    // Positions count from 1. With a table of 5 columns, 1 to 5 pass, while 0 or 6 would index
    // outside names_ and types_.
    if (position < 1 || position > columnCount_) {
        giveUp(Format("Load column %s at position %d is beyond the table's %d columns. Reverting to ODBC based load",
                      columnName.c_str(), position, columnCount_));
        return;
    }
    const auto index = static_cast<std::size_t>(position - 1);
    // Kept beyond the description, because Culprit names the column from it when a value is
    // refused.
    names_[index] = columnName;
    if (!Oci::Succeeded(oci_->ParamGet(columnList_, Oci::ParameterDescriptor, error_, &parameter,
                                       static_cast<std::uint32_t>(position))) ||
        !SetText(parameter, Oci::ParameterDescriptor, names_[index], Oci::NameAttribute)) {
        giveUp(ErrorText());
        return;
    }

    const OracleColumnType type = DescribeOracleColumnType(dataType);
    if (!type.refusal.empty()) {
        giveUp(type.refusal);
        return;
    }
    types_[index] = type;
    if (type.date)
        rowSize_ += DateRowSize;
    const std::uint16_t external = Oci::CharacterData;
    bool set = SetAttribute(parameter, Oci::ParameterDescriptor, &external, 0, Oci::DataTypeAttribute) &&
        SetAttribute(parameter, Oci::ParameterDescriptor, &type.dataSize, 0, Oci::DataSizeAttribute);
    if (set && type.precision > 0)
        set = SetAttribute(parameter, Oci::ParameterDescriptor, &type.precision, 0, Oci::PrecisionAttribute);
    if (set && type.scale > 0)
        set = SetAttribute(parameter, Oci::ParameterDescriptor, &type.scale, 0, Oci::ScaleAttribute);
    if (set && type.date)
        set = SetText(parameter, Oci::ParameterDescriptor, type.dateFormat, Oci::DateFormatAttribute);
    if (!set) {
        giveUp(ErrorText());
        return;
    }

    // Only collects names and refuses nothing. A derived column built with TO_DATE may not yield
    // text in the required format, and LoadRow adds this note to its warning if the first row
    // fails.
    if (derived && type.date && ToUpperAscii(transformCode).find("TO_DATE") != std::string::npos) {
        if (datesNote_.empty())
            datesNote_ = DatesNoteLead;
        // The limit is tested before a name is added, so the last name can take the note past 200
        // characters. LoadRow cuts the finished warning.
        if (datesNote_.size() < DatesNoteLimit)
            datesNote_ += columnName + " ";
    }
    oci_->DescriptorFree(parameter, Oci::ParameterDescriptor);
}

// The last step before the rows, after the columns have been described. If the path is already off
// although the setting asks for it, the reason is written here, so a failure in Open is reported a
// second time.
void OracleDirectPath::Prepare()
{
    if (!active_) {
        if (task_.settings.directPathSetting) {
            Log(LogLevel::ThreadStartEnd, "Direct load disabled (2). " + reason_);
            WriteWarning("Direct load disabled (3). " + reason_, "Direc Path failed QxWrkAudit write error9.");
        }
        return;
    }
    // SetValue hands the client pointers into these strings, so the vector gets its full size here
    // and is not resized while rows are loaded.
    values_.assign(static_cast<std::size_t>(columnCount_), {});
    // Room for 1000 rows, each with two extra bytes per column, up to the maximum. A row size of
    // 50 with 5 columns gives 60 * 1000 = 60000, and a row size of 60 gives 70000, cut to 64000.
    // The sum is done in 64 bits because a row size of 4,000,000 would already overflow 32.
    const std::uint32_t bufferSize = static_cast<std::uint32_t>(
        std::min<std::int64_t>((std::int64_t {rowSize_} + 2 * std::int64_t {columnCount_}) * 1000, MaxBufferSize));
    std::uint32_t rows = 0;
    std::uint16_t columns = 0;
    // The order matters: the buffer size must be set before the path is prepared, and the column
    // array and the stream are allocated from the prepared context. The chain stops at the first
    // failure, so the error text read below belongs to that step.
    const bool prepared =
        SetAttribute(context_, Oci::DirectPathContextHandle, &bufferSize, 0, Oci::BufferSizeAttribute) &&
        Oci::Succeeded(oci_->DirPathPrepare(context_, serviceContext_, error_)) &&
        oci_->HandleAlloc(context_, &columnArray_, Oci::ColumnArrayHandle, 0, nullptr) == Oci::Success &&
        oci_->HandleAlloc(context_, &stream_, Oci::StreamHandle, 0, nullptr) == Oci::Success &&
        Oci::Succeeded(
            oci_->AttrGet(columnArray_, Oci::ColumnArrayHandle, &rows, nullptr, Oci::RowCountAttribute, error_)) &&
        Oci::Succeeded(
            oci_->AttrGet(columnArray_, Oci::ColumnArrayHandle, &columns, nullptr, Oci::ColumnCountAttribute, error_));
    if (prepared)
        return;
    const std::string text = "Direct load disabled (4). " + ErrorText();
    task_.writePlainLog(LogLevel::ThreadStartEnd, text);
    WriteWarning(text, "Direc Path failed QxWrkAudit write error10.");
    GiveUp(text);
}

// Empties the column array and the stream, so that nothing of the previous row is sent again. A
// failure here ends the load even before the first row, unlike one in LoadRow.
OracleDirectPath::Step OracleDirectPath::BeginRow(std::int32_t rowsLoaded, std::string& message)
{
    if (Oci::Succeeded(oci_->DirPathColArrayReset(columnArray_, error_)) &&
        Oci::Succeeded(oci_->DirPathStreamReset(stream_, error_)))
        return Step::Done;
    const std::string text = "Direct load disabled (5). " + ErrorText();
    task_.writePlainLog(LogLevel::ThreadStartEnd, text);
    WriteWarning(text, "Direc Path failed QxWrkAudit write error11.");
    GiveUp(text);
    message = Format("Failure in direct load processing after %d rows.", rowsLoaded);
    return Step::Failed;
}

// The failing row is the one after those loaded: with 41 rows loaded it is row 42. An index of -1,
// or one outside the vectors, leaves the column name and value empty.
std::string OracleDirectPath::Culprit(std::int32_t rowsLoaded, int index) const
{
    const auto at = static_cast<std::size_t>(index);
    const bool known = index >= 0 && at < names_.size() && at < values_.size();
    return RefusedValueCause(rowsLoaded + 1, known ? names_[at] : "", known ? values_[at] : "");
}

// Needs a prepared path and a row begun with BeginRow. Positions count from 1, while the client's
// column index starts at 0.
OracleDirectPath::Step OracleDirectPath::SetValue(std::int32_t position, std::string_view value, ValueForm form,
                                                  bool null, std::int32_t rowsLoaded, std::string& message)
{
    const auto index = static_cast<std::size_t>(position - 1);
    // A source row wider than the table fails the load instead of losing its extra values. The
    // index -1 keeps the message from naming a column.
    if (index >= values_.size())
        return EntryRefused(-1, 0, Format("The source's row has more than the table's %d columns", columnCount_),
                            rowsLoaded, message);
    std::string& text = values_[index];
    text.clear();
    // The order decides overlapping cases: bytes are written as text whatever the column type, and
    // a date column is handled before booleans are looked at. A boolean becomes a digit only for a
    // numeric column; elsewhere its text goes through unchanged.
    if (!null && form == ValueForm::Bytes)
        AppendBinaryText(value, false, text);
    else if (!null && index < types_.size() && types_[index].date)
        text = FitTimeFraction(value, types_[index].fractionDigits, FractionFit::Round);
    else if (!null && form == ValueForm::Boolean && index < types_.size() && types_[index].numeric)
        text = BooleanDigit(value);
    else if (!null)
        text = value;
    // An empty text is sent as null, in line with Oracle, which treats an empty string as null.
    const bool empty = null || text.empty();
    // The client reads the value when the row goes into the stream: it is
    // kept in values_ until the next row.
    if (Oci::Succeeded(oci_->DirPathColArrayEntrySet(columnArray_, error_, 0, static_cast<std::uint16_t>(index),
                                                     reinterpret_cast<unsigned char*>(text.data()), Length(text),
                                                     empty ? Oci::EntryNull : Oci::EntryComplete)))
        return Step::Done;
    std::int32_t code = 0;
    const std::string reason = ErrorText(error_, Oci::ErrorHandle, &code);
    return EntryRefused(static_cast<int>(index), code, reason, rowsLoaded, message);
}

// Does not turn the path off, unlike the failures in BeginRow, LoadRow and Finish. The handles
// stay open until a later Release, at the latest the one in the destructor.
OracleDirectPath::Step OracleDirectPath::EntryRefused(int index, std::int32_t code, const std::string& reason,
                                                      std::int32_t rowsLoaded, std::string& message)
{
    Log(LogLevel::Connection,
        Format("Attempt to convert direct path load data failed. %s. %s", std::to_string(code).c_str(),
               reason.c_str()));
    message = Format("Failed on convert Load Stream after %d rows. ", rowsLoaded) + Culprit(rowsLoaded, index) + reason;
    return Step::Failed;
}

// Turns the single row of the column array into stream form and sends the stream. The flag
// converted records which of the two steps failed and selects the texts below.
OracleDirectPath::Step OracleDirectPath::LoadRow(std::int32_t rowsLoaded, std::string& message)
{
    const bool converted = Oci::Succeeded(oci_->DirPathColArrayToStream(columnArray_, context_, stream_, error_, 1, 0));
    if (converted && Oci::Succeeded(oci_->DirPathLoadStream(context_, stream_, error_)))
        return Step::Done;

    // Read before the calls below, since GiveUp frees the error handle.
    const std::string reason = ErrorText();
    const std::string warning = CutTo(converted ? "Attempt to Load Direct Path stream has failed. " + reason
                                                : "Attempt to convert direct path load data failed. " + reason,
                                      AuditLength);
    Log(LogLevel::Connection, warning);
    WriteWarning(warning,
                 converted ? "Direct Path failed QxWrkAudit write error13."
                           : "Direct Path failed QxWrkAudit write error12.");
    // With rows already sent, another way of loading could not simply start from the beginning
    // without repeating them, so the load fails. With none sent, the method goes on to return
    // Step::GaveUp and leaves the caller free to use another way.
    if (rowsLoaded > 0) {
        Log(LogLevel::Trace, converted ? reason : "Direct path failed on convert");
        // A conversion names the column it stopped at.
        std::uint16_t column = 0;
        // Has to be read before GiveUp frees the column array. When the stream itself was refused
        // there is no single column to name, and Culprit gets -1.
        const bool named = !converted &&
            Oci::Succeeded(oci_->AttrGet(columnArray_, Oci::ColumnArrayHandle, &column, nullptr,
                                         Oci::ColumnCountAttribute, error_));
        GiveUp(reason);
        message = Format(converted ? "Failed on Load Stream after %d rows. "
                                   : "Failed on convert Load Stream after %d "
                                     "rows. ",
                         rowsLoaded) +
            Culprit(rowsLoaded, named ? column : -1) + reason;
        return Step::Failed;
    }
    WriteWarning(CutTo("Direct load disabled (6). " + datesNote_, AuditLength),
                 "Direc Path failed QxWrkAudit write error14.");
    Log(LogLevel::Trace, "direct path load disabled");
    GiveUp(reason);
    return Step::GaveUp;
}

// The client makes the loaded rows permanent in this call, so a load that skips it has not stored
// them. On success the path is released and switched off, and used_ tells that afterwards from a
// path that was given up. On failure the message carries only the row count, while the client's
// text goes to the log and the reason.
OracleDirectPath::Step OracleDirectPath::Finish(std::int32_t rowsLoaded, std::string& message)
{
    if (Oci::Succeeded(oci_->DirPathFinish(context_, error_))) {
        Log(LogLevel::Trace, "Direct Path load okay");
        Release();
        active_ = false;
        used_ = true;
        return Step::Done;
    }
    std::int32_t code = 0;
    const std::string text = ErrorText(error_, Oci::ErrorHandle, &code);
    Log(LogLevel::Connection,
        Format("Attempt to finish direct path load data failed. %s. %s", std::to_string(code).c_str(), text.c_str()));
    GiveUp(text);
    message = Format("Failed on Path Finish after %d rows. ", rowsLoaded);
    return Step::Failed;
}

// Frees children before their parents: the stream and column array before the context, and the
// environment last. The session is ended and the server detached while their handles and error_
// still exist. Handles and flags are cleared on the way, so GiveUp, Finish and the destructor can
// each call it, in whatever state the setup stopped.
void OracleDirectPath::Release()
{
    if (oci_ == nullptr)
        return;
    const auto free = [this](void*& handle, std::uint32_t type) {
        if (handle != nullptr)
            oci_->HandleFree(handle, type);
        handle = nullptr;
    };
    free(stream_, Oci::StreamHandle);
    free(columnArray_, Oci::ColumnArrayHandle);
    free(context_, Oci::DirectPathContextHandle);
    // Only cleared, not freed: the list belongs to the context that has just gone.
    columnList_ = nullptr;
    if (sessionBegun_)
        oci_->SessionEnd(serviceContext_, error_, session_, 0);
    sessionBegun_ = false;
    if (attached_)
        oci_->ServerDetach(server_, error_, 0);
    attached_ = false;
    free(session_, Oci::SessionHandle);
    free(serviceContext_, Oci::ServiceContextHandle);
    free(server_, Oci::ServerHandle);
    free(error_, Oci::ErrorHandle);
    free(environment_, Oci::EnvironmentHandle);
}
