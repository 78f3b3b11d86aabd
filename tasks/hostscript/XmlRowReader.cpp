/*
 * Scans the rows of an XML file through a moving window and turns one row's text into an SQL
 * INSERT. The constructor fills the window, ReadPrologue must then set the root and row names, and
 * each successful NextRow call copies out one row and leaves the position after it; without a row
 * name NextRow reports the end at once. The scanning steps share window_, position_ and
 * windowOffset_. ReadMore drops the text before position_, so an index into window_ taken earlier
 * must not be used after it. BuildXmlInsert uses no scan state and works on a row's text alone.
 */
#include "tasks/hostscript/XmlRowReader.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "common/DatabaseTypes.h"
#include "common/SqlQuoting.h"
#include "common/Utf8Codec.h"

namespace {

constexpr std::size_t BlockSize = 16384;
// Fill tests this before each block, so it is a threshold and not a cap: from an empty window six
// blocks make 98,304 bytes, and the seventh brings it to 114,688 and ends the loop.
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
    // Cutting at the last colon drops the seconds, so 2021-03-17T05:30:22 becomes 202103170530. A
    // value without seconds loses its minutes here instead and then fails the test for twelve
    // digits.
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
    char block[BlockSize];
    while (!wholeFileRead_ && window_.size() <= WindowFull) {
        const std::size_t read = std::fread(block, 1, sizeof block, file_);
        window_.append(block, read);
        // A short count from fread means the file's end or an error, so one test stops the reading
        // for both. The error number is saved at once because later library calls may change
        // errno.
        if (read < sizeof block) {
            wholeFileRead_ = true;
            readError_ = std::ferror(file_) ? errno : 0;
        }
    }
}

bool XmlRowReader::ReadMore()
{
    if (wholeFileRead_)
        return false;
    // The offset grows by exactly the bytes erased, and before position_ is reset, so Offset names
    // the same byte of the file before and after the move.
    window_.erase(0, position_);
    windowOffset_ += position_;
    position_ = 0;
    const std::size_t before = window_.size();
    Fill();
    return window_.size() > before;
}

void XmlRowReader::EnsureAhead(std::size_t count)
{
    // One read is enough for a count below the window's threshold: if fewer bytes follow even
    // then, the file has ended.
    if (window_.size() - position_ < count)
        ReadMore();
}

bool XmlRowReader::MoveTo(const std::string& marker, std::size_t from)
{
    for (;;) {
        if (const std::size_t at = window_.find(marker, from); at != std::string::npos) {
            position_ = at;
            return true;
        }
        // Only the window's last bytes may begin the marker.
        const std::size_t keep = std::min(window_.size(), marker.size() - 1);
        // A marker may lie across two reads, so its length less one is kept: for "-->" in a window
        // of 114,688 bytes the position becomes 114,686. It never falls before from, so text the
        // caller has ruled out is not searched again.
        position_ = std::max(std::min(from, window_.size()), window_.size() - keep);
        if (!ReadMore())
            return false;
        from = position_;
    }
}

void XmlRowReader::SkipWhiteSpace()
{
    do {
        while (position_ < window_.size() && IsWhiteSpace(window_[position_]))
            ++position_;
    } while (position_ == window_.size() && ReadMore());
}

bool XmlRowReader::SkipComments()
{
    SkipWhiteSpace();
    // The four bytes must be in the window before the compare, or an opening cut by its end would
    // be missed. At the file's end the shorter text simply compares unequal.
    for (EnsureAhead(4); window_.compare(position_, 4, "<!--") == 0; EnsureAhead(4)) {
        if (!MoveTo("-->", position_ + 4))
            return false;
        position_ += 3;
        SkipWhiteSpace();
    }
    return true;
}

bool XmlRowReader::IsTagAt(const std::string& tag, std::size_t at) const
{
    if (window_.compare(at, tag.size(), tag) != 0)
        return false;
    const std::size_t after = at + tag.size();
    // The character after the name keeps "<ROW" from matching "<ROWS>". A name that ends exactly
    // at the window's end counts as a match.
    return after >= window_.size() || window_[after] == '>' || window_[after] == '/' || IsWhiteSpace(window_[after]);
}

std::size_t XmlRowReader::FindTag(const std::string& tag, std::size_t from) const
{
    for (std::size_t at = window_.find(tag, from); at != std::string::npos; at = window_.find(tag, at + 1))
        if (IsTagAt(tag, at))
            return at;
    return std::string::npos;
}

XmlRowReader::Row XmlRowReader::Broken(std::string problem)
{
    problem_ = std::move(problem);
    return Row::Broken;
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
        if (!MoveTo("-->", position_))
            return Prologue::NoRootElement;
        position_ += 3;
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
        if (!MoveTo("</Schema>", position_))
            return Prologue::NoRowElement;
        position_ += 9;
        if (!SkipComments())
            return Prologue::NoRowElement;
    }
    if (position_ >= window_.size() || window_[position_] != '<')
        return Prologue::NoRowElement;
    const std::size_t nameEnd = window_.find('>', position_);
    if (nameEnd == std::string::npos || nameEnd - position_ - 1 >= RowNameLength)
        return Prologue::NoRowElement;
    // An empty root leaves its own end tag here: "</DATA>" gives the row name "/DATA", which
    // NextRow takes as the end.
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
        if (!SkipComments())
            return Broken("a comment has no end");
        // FindTag searches only the window, so a row of permitted length must be there whole, end
        // tag included, before the search.
        EnsureAhead(RowTextLength + endTag.size());
        if (position_ == window_.size())
            break;
        // Text that is neither a row nor a comment is passed over, up to
        // the next element.
        if (!IsTagAt(startTag, position_)) {
            if (!MoveTo("<", position_ + 1))
                break;
            continue;
        }
        const std::size_t end = FindTag(endTag, position_);
        // Fewer than 8,000 bytes left at this point mean that the file has ended and no end tag
        // can follow. With more left, the row is over the limit and is refused below.
        if (end == std::string::npos && window_.size() - position_ < RowTextLength)
            return Broken(readError_ != 0 ? std::string("the file cannot be read: ") + std::strerror(readError_)
                                          : "the row has no end tag");
        // The end tag is held without its ">", hence the 1: in "<r><a>1</a></r>" it is found at
        // 11, and 11 + 3 + 1 gives all 15 characters.
        const std::size_t length = end == std::string::npos ? RowTextLength : end + endTag.size() + 1 - position_;
        if (length >= RowTextLength)
            return Broken("the row is 8,000 characters or longer");
        rowText = window_.substr(position_, length);
        if (rowText.find('\0') != std::string::npos)
            return Broken("the row holds a NUL byte");
        // An end tag cut off by the file's end leaves no character after it.
        position_ = std::min(position_ + length, window_.size());
        return Row::Found;
    }
    // A failed read also runs out of text here, so it must be told apart from the true end, or a
    // partly read file would pass as complete.
    if (readError_ != 0)
        return Broken(std::string("the file cannot be read: ") + std::strerror(readError_));
    return Row::End;
}

std::optional<std::string> BuildXmlInsert(const std::string& table, const std::vector<XmlLoadColumn>& columns,
                                          const std::string& rowText, std::int32_t repositoryType, int* notUtf8)
{
    std::string names, values;
    for (const XmlLoadColumn& column : columns) {
        std::string value = "NULL";
        // The start tag must hold the bare name, and the first match in the row is used. An empty
        // element still matches and is handled as empty text, not as NULL.
        const std::string open = "<" + column.sourceElement + ">";
        if (const std::size_t start = rowText.find(open); start != std::string::npos) {
            const std::size_t valueStart = start + open.size();
            const std::size_t close = rowText.find("</" + column.sourceElement + ">", valueStart);
            if (close == std::string::npos || close - valueStart >= ValueLength)
                return std::nullopt;
            const std::string text = rowText.substr(valueStart, close - valueStart);
            // Such a value is counted but not refused. The count is only added to, so the caller
            // sets its start, and it keeps its additions when a later column makes the function
            // return nothing.
            if (notUtf8 != nullptr && !Quorix::Utf8Codec::IsValid(text))
                ++*notUtf8;
            if (column.dataType == "date" && repositoryType == DatabaseType::Oracle) {
                const std::optional<std::string> digits = OracleDateDigits(text);
                if (!digits)
                    return std::nullopt;
                value = "to_date('" + *digits + "','YYYYMMDDHH24MI')";
            } else if (column.dataType == "datetime" && repositoryType == DatabaseType::SqlServer) {
                // Style 126 is SQL Server's ISO 8601 form with the "T", so the server parses the
                // text and no check of the date is made here.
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
