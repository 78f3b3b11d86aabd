#include "tasks/hostscript/XmlRowReader.h"

#include "common/RepositoryTypes.h"
#include "common/SqlQuoting.h"

namespace {

constexpr std::size_t LineBufferSize = 4500;
constexpr std::size_t WindowFull = 110000;
constexpr std::size_t RootTagLength = 4000;
constexpr std::size_t RowNameLength = 1000;
constexpr std::size_t RowTextLength = 8000;
constexpr std::size_t ValueLength = 4000;

bool IsWhiteSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

std::string CutAtBlank(const std::string& name)
{
    return name.substr(0, name.find(' '));
}

// Twelve digits of year, month, day, hours and minutes of a value such as
// 2021-03-17T05:30:22; nothing for any other form.
std::optional<std::string> OracleDateDigits(const std::string& value)
{
    const std::size_t lastColon = value.rfind(':');
    if (lastColon == std::string::npos || value.find('T') == std::string::npos)
        return std::nullopt;
    std::string digits;
    for (char c : value.substr(0, lastColon)) {
        if (c == '-' || c == ':' || c == 'T')
            continue;
        if (c < '0' || c > '9')
            return std::nullopt;
        digits += c;
    }
    if (digits.size() != 12)
        return std::nullopt;
    return digits;
}

}  // namespace

XmlRowReader::XmlRowReader(std::FILE* file) : file_(file)
{
    Fill();
}

void XmlRowReader::Fill()
{
    char line[LineBufferSize];
    while (!wholeFileRead_ && window_.size() <= WindowFull) {
        if (!std::fgets(line, sizeof line, file_))
            wholeFileRead_ = true;
        else
            window_ += line;
    }
}

bool XmlRowReader::ReadMore()
{
    if (wholeFileRead_)
        return false;
    window_.erase(0, position_);
    position_ = 0;
    const std::size_t before = window_.size();
    Fill();
    return window_.size() > before;
}

void XmlRowReader::SkipWhiteSpace()
{
    while (position_ < window_.size() && IsWhiteSpace(window_[position_]))
        ++position_;
}

bool XmlRowReader::SkipComments()
{
    SkipWhiteSpace();
    while (window_.compare(position_, 4, "<!--") == 0) {
        const std::size_t end = window_.find("-->", position_ + 4);
        if (end == std::string::npos)
            return false;
        position_ = end + 3;
        SkipWhiteSpace();
    }
    return true;
}

std::size_t XmlRowReader::FindTag(const std::string& tag, std::size_t from) const
{
    for (std::size_t at = window_.find(tag, from); at != std::string::npos; at = window_.find(tag, at + 1)) {
        const std::size_t after = at + tag.size();
        if (after >= window_.size() || window_[after] == '>' || window_[after] == '/' || IsWhiteSpace(window_[after]))
            return at;
    }
    return std::string::npos;
}

XmlRowReader::Prologue XmlRowReader::ReadPrologue()
{
    SkipWhiteSpace();
    if (const std::size_t declaration = window_.find("<?xml", position_); declaration != std::string::npos) {
        const std::size_t end = window_.find("?>", declaration);
        if (end == std::string::npos)
            return Prologue::NoRootElement;
        position_ = end + 2;
    }
    SkipWhiteSpace();
    while (window_.substr(position_, 10).find("<!--") != std::string::npos) {
        const std::size_t end = window_.find("-->", position_);
        if (end == std::string::npos)
            return Prologue::NoRootElement;
        position_ = end + 3;
        SkipWhiteSpace();
    }
    const std::size_t open = window_.find('<', position_);
    const std::size_t close = open == std::string::npos ? std::string::npos : window_.find('>', open);
    if (close == std::string::npos || close - open > RootTagLength)
        return Prologue::NoRootElement;
    rootName_ = CutAtBlank(window_.substr(open + 1, close - open - 1));
    position_ = close + 1;

    if (!SkipComments())
        return Prologue::NoRowElement;
    if (window_.compare(position_, 8, "<Schema ") == 0) {
        const std::size_t end = window_.find("</Schema>", position_);
        if (end == std::string::npos)
            return Prologue::NoRowElement;
        position_ = end + 9;
        if (!SkipComments())
            return Prologue::NoRowElement;
    }
    if (position_ >= window_.size() || window_[position_] != '<')
        return Prologue::NoRowElement;
    const std::size_t nameEnd = window_.find('>', position_);
    if (nameEnd == std::string::npos || nameEnd - position_ - 1 >= RowNameLength)
        return Prologue::NoRowElement;
    rowName_ = CutAtBlank(window_.substr(position_ + 1, nameEnd - position_ - 1));
    return Prologue::Found;
}

XmlRowReader::Row XmlRowReader::NextRow(std::string& rowText)
{
    // The root's own end tag where a row should start: an empty root.
    if (rowName_.empty() || rowName_.front() == '/')
        return Row::End;
    const std::string startTag = "<" + rowName_;
    const std::string endTag = "</" + rowName_;
    for (;;) {
        if (FindTag(startTag, position_) == std::string::npos) {
            if (ReadMore())
                continue;
            return Row::End;
        }
        if (!SkipComments())
            return Row::Broken;
        // Text that is neither a row nor a comment is passed over.
        if (const std::size_t next = FindTag(startTag, position_); next != position_) {
            position_ = next == std::string::npos ? window_.size() : next;
            continue;
        }
        const std::size_t end = FindTag(endTag, position_);
        if (end == std::string::npos) {
            if (ReadMore())
                continue;
            return Row::Broken;
        }
        const std::size_t length = end + endTag.size() + 1 - position_;
        if (length >= RowTextLength)
            return Row::Broken;
        rowText = window_.substr(position_, length);
        position_ += length;
        if (!SkipComments())
            return Row::Found;
        if (!wholeFileRead_ && window_.size() - position_ < RowTextLength)
            ReadMore();
        return Row::Found;
    }
}

std::optional<std::string> BuildXmlInsert(const std::string& table, const std::vector<XmlLoadColumn>& columns,
                                          const std::string& rowText, std::int32_t repositoryType)
{
    std::string names, values;
    for (const XmlLoadColumn& column : columns) {
        std::string value = "NULL";
        const std::string open = "<" + column.sourceElement + ">";
        if (const std::size_t start = rowText.find(open); start != std::string::npos) {
            const std::size_t valueStart = start + open.size();
            const std::size_t close = rowText.find("</" + column.sourceElement + ">", valueStart);
            if (close == std::string::npos || close - valueStart >= ValueLength)
                return std::nullopt;
            const std::string text = rowText.substr(valueStart, close - valueStart);
            if (column.dataType == "date" && repositoryType == RepositoryOracle) {
                const std::optional<std::string> digits = OracleDateDigits(text);
                if (!digits)
                    return std::nullopt;
                value = "to_date('" + *digits + "','YYYYMMDDHH24MI')";
            } else if (column.dataType == "datetime" && repositoryType == RepositorySqlServer) {
                value = "convert(datetime," + QuoteSqlLiteral(text) + ",126)";
            } else {
                value = QuoteSqlLiteral(text);
            }
        }
        names += (names.empty() ? "" : ", ") + column.name;
        values += (values.empty() ? "" : ", ") + value;
    }
    return "Insert into " + table + " (" + names + ") values (" + values + ")";
}
