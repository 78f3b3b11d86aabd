#pragma once
// The Oracle direct-path stream of an ODBC load: the target table (named
// like the object, in the repository user's schema) described to the Oracle
// client, each row converted into the stream and loaded, and the load
// finished at the end. It runs beside the row-by-row road: a failure while
// it is set up, while the columns are described or on the first row gives
// it up and the rows go row by row; once a row is in the stream, a failure
// ends the load, naming the source row and, where one value is to blame,
// its column and the value. Texts go as UTF-8, whatever the client's
// language settings say.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "tasks/TaskContext.h"
#include "tasks/odbcload/OracleCallInterface.h"
#include "tasks/odbcload/OracleColumnType.h"
#include "tasks/odbcload/ValueBinding.h"

class OracleDirectPath {
public:
    // Active when `active` (direct-path loading on for this task); the
    // client library is the one the settings name.
    OracleDirectPath(TaskContext& task, bool active);
    // Releases what is still held.
    ~OracleDirectPath();
    OracleDirectPath(const OracleDirectPath&) = delete;
    OracleDirectPath& operator=(const OracleDirectPath&) = delete;

    bool Active() const { return active_; }
    // Finished: every row of the load went through the stream.
    bool Used() const { return used_; }

    // Leaves the path off, with the reason reported when the load prepares.
    void TurnOff(const std::string& reason);

    // The dictionary lookup, the Oracle session and the load's context.
    void Open(const std::string& objectName);
    // Types the load column at position (from 1).
    void DescribeColumn(std::int32_t position, const std::string& columnName, const std::string& dataType, bool derived,
                        const std::string& transformCode);
    // Reports a path given up before; else prepares the load.
    void Prepare();

    // The outcome of a row step. Failed: the load ends with the message.
    enum class Step { Done, GaveUp, Failed };
    Step BeginRow(std::int32_t rowsLoaded, std::string& message);
    // The source's value for the column at position (from 1): its text, a
    // fraction of a second finer than the column holds rounded to its
    // digits, a boolean for a number column as 1 or 0, or bytes, as their
    // hex digits.
    Step SetValue(std::int32_t position, std::string_view value, ValueForm form, bool null, std::int32_t rowsLoaded,
                  std::string& message);
    // GaveUp: the row (and every later one) goes row by row.
    Step LoadRow(std::int32_t rowsLoaded, std::string& message);
    Step Finish(std::int32_t rowsLoaded, std::string& message);

private:
    void GiveUp(const std::string& reason);
    void Release();
    std::string ErrorText(void* handle, std::uint32_t handleType, std::int32_t* code = nullptr) const;
    std::string ErrorText() const { return ErrorText(error_, Oci::ErrorHandle); }
    bool ReadDictionary(const std::string& objectName);
    bool SetAttribute(void* handle, std::uint32_t type, const void* value, std::uint32_t size, std::uint32_t attribute);
    // A text attribute: the client may keep only the pointer, so the text
    // must stay where it is for the rest of the load.
    bool SetText(void* handle, std::uint32_t type, std::string_view text, std::uint32_t attribute);
    // "Source row R, column C, value 'V': " for the column at index (from
    // 0), or "Source row R: " without one.
    std::string Culprit(std::int32_t rowsLoaded, int index) const;
    // A column entry that cannot be set, at index (from 0; -1 for none):
    // the load ends.
    Step EntryRefused(int index, std::int32_t code, const std::string& reason, std::int32_t rowsLoaded,
                      std::string& message);
    // Writes the audit row; when it cannot be written, logs the text and the
    // line.
    void WriteWarning(const std::string& text, const char* failureLine);
    void Log(int level, const std::string& text) const { task_.Log(level, text); }

    TaskContext& task_;
    bool active_;
    bool used_ = false;
    std::string reason_;
    std::string datesNote_;
    std::int32_t columnCount_ = 0;
    std::int32_t rowSize_ = 0;
    // The client keeps pointers to the texts it is handed and may read them
    // only when it uses them (the names when the load is prepared, a row's
    // values when the row goes into the stream): the table's name, the
    // columns' names and the row's values stay where they are, each sized
    // once per load, one for each of the table's columns, by position from 1.
    std::string table_;
    std::vector<OracleColumnType> types_;
    std::vector<std::string> names_;
    std::vector<std::string> values_;

    const Oci::Functions* oci_ = nullptr;
    void* environment_ = nullptr;
    void* error_ = nullptr;
    void* server_ = nullptr;
    void* serviceContext_ = nullptr;
    void* session_ = nullptr;
    void* context_ = nullptr;
    void* columnArray_ = nullptr;
    void* stream_ = nullptr;
    void* columnList_ = nullptr;
    bool attached_ = false;
    bool sessionBegun_ = false;
};
