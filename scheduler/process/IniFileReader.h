#pragma once
// Reads the ini file's "[Service]" and "[Odbc]" sections into the settings
// record, completes the derived settings and descrambles the stored
// repository password.

#include <istream>
#include <string>
#include <vector>

#include "scheduler/process/IniFileLocation.h"
#include "scheduler/process/SchedulerLog.h"
#include "scheduler/process/SchedulerSettings.h"

enum class IniSection { Service, Odbc };

// The key ("Name=", "ODBC=" ...) that the reader takes a line of the section
// for, in its own order of testing; null when the line holds none.
const char* IniKeyOfLine(IniSection section, const std::string& line);

class IniFileReader {
public:
    IniFileReader(SchedulerSettings& settings, SchedulerLog& log, IniFileEnvironment environment);

    // Lookup kind 1, 2 or 3. False when the file cannot be found or opened,
    // or when its stored password cannot be descrambled.
    bool ReadIniFile(int kind);

    // True once a file was found and read: no other place is looked at
    // then, also when its password could not be descrambled.
    bool Found() const { return !filePath_.empty(); }
    // The files looked for, in order.
    const std::vector<std::string>& PathsLookedFor() const { return pathsLookedFor_; }
    // How many of them were there but could not be read (a folder, no
    // permission); each is named with its reason among the rejected lines.
    int UnreadableFiles() const { return unreadableFiles_; }
    // How many lines of the file set a setting.
    int LinesUnderstood() const { return linesUnderstood_; }

    // What was wrong with the file, each naming its file and line: a file
    // that could not be read, values longer than their fields, lines not
    // understood (their values not shown), a password that could not be
    // descrambled. The start-up reports them once the log file is open.
    const std::vector<std::string>& RejectedLines() const { return rejectedLines_; }

    // True when the file gave a "Password=" line.
    bool PasswordGiven() const { return passwordGiven_; }
    // True when that line holds a password as it stands, not scrambled.
    bool PlainPasswordGiven() const { return plainPassword_; }

    // The file read last; empty when none could be opened.
    const std::string& FilePath() const { return filePath_; }

private:
    struct Lines;
    void ParseServiceSection(Lines& lines);
    void ParseOdbcSection(Lines& lines);
    void NotUnderstood(int number, const std::string& line, const char* why);
    void CompleteDerivedSettings();
    bool DescramblePassword(const std::string& path);
    // Re-reads the "Password=" value of the file as counted raw bytes.
    bool ReadRawIniPassword(const std::string& path);

    SchedulerSettings& settings_;
    SchedulerLog& log_;
    IniFileEnvironment environment_;
    std::vector<std::string> rejectedLines_;
    std::vector<std::string> pathsLookedFor_;
    int linesUnderstood_ = 0;
    int unreadableFiles_ = 0;
    bool passwordGiven_ = false;
    bool plainPassword_ = false;
    std::string filePath_;
};
