#pragma once
// The scheduler's own forward scan over an XML data file of one shape: an
// optional declaration and comments, a root element, an optional inline
// schema, then one element per row whose child elements hold the values.
// No attributes, entities, namespaces or deeper nesting are understood.
// The file is read by length in a window of about 110,000 bytes that moves
// forward as the scan goes, so that a file of any size, and any gap between
// its rows, is read in flat memory.

#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

class XmlRowReader {
public:
    enum class Prologue { Found, NoRootElement, NoRowElement };
    enum class Row { Found, End, Broken };

    // Reads the first part of the open file (kept open by the caller).
    explicit XmlRowReader(std::FILE* file);

    // Finds the root element and the name of the row elements.
    Prologue ReadPrologue();
    const std::string& RootName() const { return rootName_; }
    const std::string& RowName() const { return rowName_; }

    // The next row element's text (its start tag through its end tag), End
    // when no further row element follows, Broken when a row has no end tag,
    // is 8,000 characters or longer or holds a NUL byte, a comment has no
    // end, or the file cannot be read further (the scan then stops; Problem
    // says why and Offset where).
    Row NextRow(std::string& rowText);
    const std::string& Problem() const { return problem_; }
    // The byte of the file the scan stands at: a broken row's start.
    std::uint64_t Offset() const { return windowOffset_ + position_; }

private:
    // Reads further blocks while the file lasts and the window is not full.
    void Fill();
    // Moves the unread text to the window's start and fills it again; false
    // when nothing more could be read.
    bool ReadMore();
    // Reads further when fewer than count bytes follow the position.
    void EnsureAhead(std::size_t count);
    // Moves the position to the next marker at or after from, reading (and
    // dropping the text passed) as far as it takes; false, at the end of
    // what could be read, when no marker follows.
    bool MoveTo(const std::string& marker, std::size_t from);
    void SkipWhiteSpace();
    // Skips white space and the comments that follow; false when a comment
    // has no end.
    bool SkipComments();
    bool IsTagAt(const std::string& tag, std::size_t at) const;
    Row Broken(std::string problem);
    // The position of a tag (a "<" name, or "</" name, followed by ">", "/"
    // or white space) at or after from.
    std::size_t FindTag(const std::string& tag, std::size_t from) const;

    std::FILE* file_;
    bool wholeFileRead_ = false;
    // The error number of a read that failed before the file's end.
    int readError_ = 0;
    std::string window_;
    // The file's byte at the window's start.
    std::uint64_t windowOffset_ = 0;
    std::size_t position_ = 0;
    std::string problem_;
    std::string rootName_;
    std::string rowName_;
};

// One column of the load table and the element that feeds it.
struct XmlLoadColumn {
    std::string name;
    std::string dataType;
    std::string sourceElement;
};

// The INSERT of one row into the table: each column's element value quoted
// as a literal (converted for Oracle "date" and SQL Server "datetime"
// columns), NULL for a column whose element the row lacks. Nothing when a
// value cannot be read (no end tag, 4,000 characters or longer, or a date
// not of the form year-month-dayThours:minutes:seconds). Values that are
// not UTF-8 text, whose bad bytes reach the database as U+FFFD, are counted
// in notUtf8 when given.
std::optional<std::string> BuildXmlInsert(const std::string& table, const std::vector<XmlLoadColumn>& columns,
                                          const std::string& rowText, std::int32_t repositoryType,
                                          int* notUtf8 = nullptr);
