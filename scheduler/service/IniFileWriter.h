#pragma once
// Writes settings into a service's ini file so that the reader reads them
// back: each value replaces the line the reader takes for its key, keys
// without a line join the end of their section, and every other byte of the
// file stays as it was. The file is replaced atomically, owner-only.

#include <optional>
#include <string>
#include <vector>

#include "scheduler/process/IniFileLocation.h"
#include "scheduler/process/IniFileReader.h"

struct IniEntry {
    IniSection section;
    std::string key;  // as the reader knows it, "Name=" ...
    std::string value;
};

// True when a line of the key with the value reads back as that key and
// value (no line break; no key that the reader tests earlier inside it).
bool IniValueReadsBack(const IniEntry& entry);

// The file's text with the entries in it; a missing "[Service]" section
// begins the file, a missing "[Odbc]" section ends it.
std::string UpdateIniText(const std::string& text, const std::vector<IniEntry>& entries);

// The file that the start-up reads first for the service name: beside the
// program when that file exists or the common one does not, else the
// common one. Nothing when neither place can be named.
std::optional<std::string> IniFileToWrite(const std::string& serviceName, const IniFileEnvironment& environment);

// Writes the entries into the file; an error text, empty on success.
std::string WriteIniEntries(const std::string& path, const std::vector<IniEntry>& entries);
