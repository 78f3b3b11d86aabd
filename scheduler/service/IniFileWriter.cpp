#include "scheduler/service/IniFileWriter.h"

#include <filesystem>
#include <fstream>
#include <iterator>

#include "platform/AtomicFile.h"

namespace {

constexpr const char* ServiceHeader = "[Service]";
constexpr const char* OdbcHeader = "[Odbc]";

struct Line {
    std::string text;  // without its line end
    // "\n", "\r\n"; on a last line without a line feed "\r" or "".
    std::string end;
};

std::vector<Line> SplitLines(const std::string& text)
{
    std::vector<Line> lines;
    size_t start = 0;
    while (start < text.size()) {
        size_t feed = text.find('\n', start);
        if (feed == std::string::npos) {
            // The reader drops a carriage return that ends the file too: a
            // last line of one is empty and ends its section.
            const bool cr = text.back() == '\r';
            lines.push_back({text.substr(start, text.size() - start - (cr ? 1 : 0)), cr ? "\r" : ""});
            break;
        }
        bool crlf = feed > start && text[feed - 1] == '\r';
        lines.push_back({text.substr(start, feed - start - (crlf ? 1 : 0)), crlf ? "\r\n" : "\n"});
        start = feed + 1;
    }
    return lines;
}

class IniUpdate {
public:
    IniUpdate(const std::vector<IniEntry>& entries, std::string lineEnd)
        : entries_(entries), written_(entries.size(), false), lineEnd_(std::move(lineEnd))
    {
    }

    // Walks the lines as the reader does: a section runs from its header
    // to the first empty line; "[Odbc]" counts only after "[Service]".
    std::string Apply(const std::vector<Line>& lines)
    {
        std::optional<IniSection> section;
        for (const Line& line : lines) {
            if (!section) {
                if (line.text.find(ServiceHeader) != std::string::npos) {
                    section = IniSection::Service;
                    serviceSeen_ = true;
                } else if (serviceSeen_ && line.text.find(OdbcHeader) != std::string::npos) {
                    section = IniSection::Odbc;
                    odbcSeen_ = true;
                }
                Append(line);
            } else if (line.text.empty()) {
                AddMissing(*section);
                section.reset();
                Append(line);
            } else {
                Append(Replaced(*section, line));
            }
        }
        if (section)
            AddMissing(*section);
        if (!odbcSeen_ && Wanted(IniSection::Odbc)) {
            EndLastLine();
            // A section still open at the end of the file needs its empty
            // line, or the header would be read as one of its lines.
            if (section)
                out_ += lineEnd_;
            out_ += OdbcHeader + lineEnd_;
            AddMissing(IniSection::Odbc);
        }
        return out_;
    }

    bool ServiceSeen() const { return serviceSeen_; }

private:
    Line Replaced(IniSection section, const Line& line)
    {
        const char* key = IniKeyOfLine(section, line.text);
        for (size_t i = 0; key && i < entries_.size(); ++i) {
            if (entries_[i].section == section && entries_[i].key == key) {
                written_[i] = true;
                return {entries_[i].key + entries_[i].value, line.end};
            }
        }
        return line;
    }

    void AddMissing(IniSection section)
    {
        for (size_t i = 0; i < entries_.size(); ++i) {
            if (entries_[i].section != section || written_[i])
                continue;
            EndLastLine();
            out_ += entries_[i].key + entries_[i].value + lineEnd_;
            written_[i] = true;
        }
    }

    bool Wanted(IniSection section) const
    {
        for (size_t i = 0; i < entries_.size(); ++i)
            if (entries_[i].section == section && !written_[i])
                return true;
        return false;
    }

    void Append(const Line& line) { out_ += line.text + line.end; }

    // A last line without a line end gets one before anything follows it;
    // one that ends in a carriage return gets only the line feed, so that
    // it reads as the same line.
    void EndLastLine()
    {
        if (!out_.empty() && out_.back() != '\n')
            out_ += out_.back() == '\r' ? "\n" : lineEnd_;
    }

    const std::vector<IniEntry>& entries_;
    std::vector<bool> written_;
    std::string lineEnd_;
    std::string out_;
    bool serviceSeen_ = false;
    bool odbcSeen_ = false;
};

}  // namespace

bool IniValueReadsBack(const IniEntry& entry)
{
    if (entry.value.find_first_of("\r\n") != std::string::npos)
        return false;
    const char* key = IniKeyOfLine(entry.section, entry.key + entry.value);
    return key && entry.key == key;
}

std::string UpdateIniText(const std::string& text, const std::vector<IniEntry>& entries)
{
    const std::string lineEnd = text.find("\r\n") != std::string::npos ? "\r\n" : "\n";
    IniUpdate update(entries, lineEnd);
    std::string updated = update.Apply(SplitLines(text));
    if (update.ServiceSeen())
        return updated;
    // An "[Odbc]" section before any "[Service]" one is read only once a
    // service section precedes it.
    IniUpdate withService(entries, lineEnd);
    return withService.Apply(SplitLines(ServiceHeader + lineEnd + lineEnd + text));
}

std::optional<std::string> IniFileToWrite(const std::string& serviceName, const IniFileEnvironment& environment)
{
    std::optional<std::string> besideProgram = IniFilePath(1, serviceName, environment);
    std::optional<std::string> common = IniFilePath(2, serviceName, environment);
    if (besideProgram && (std::filesystem::exists(*besideProgram) || !common || !std::filesystem::exists(*common)))
        return besideProgram;
    return common;
}

std::string WriteIniEntries(const std::string& path, const std::vector<IniEntry>& entries)
{
    std::string text;
    if (std::filesystem::exists(path)) {
        std::ifstream file(path, std::ios::binary);
        text.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
        if (!file.is_open() || file.bad())
            return "Cannot read " + path;
    }
    return platform::ReplaceFileAtomically(path, UpdateIniText(text, entries));
}
