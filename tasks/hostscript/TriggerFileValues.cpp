#include "tasks/hostscript/TriggerFileValues.h"

#include <cerrno>

#include "repository/RepositoryText.h"

namespace {

constexpr std::size_t PieceBufferSize = 255;
constexpr std::size_t MaxTextBeforeDelimiter = 7500;
constexpr std::size_t LongValue = 2000;
constexpr std::size_t CutValue = 1999;

// Reads the next piece as fgets would into a buffer of PieceBufferSize
// bytes: through the next line feed, at most PieceBufferSize - 1 bytes. A
// NUL, where fgets's text would end and the rest of the piece be lost, is
// kept as U+FFFD. False when nothing more could be read.
bool ReadPiece(std::FILE* file, std::string& piece)
{
    piece.clear();
    for (std::size_t read = 0; read < PieceBufferSize - 1; ++read) {
        const int c = getc_unlocked(file);
        if (c == EOF)
            break;
        if (c == '\0')
            piece += "\xEF\xBF\xBD";
        else
            piece += static_cast<char>(c);
        if (c == '\n')
            break;
    }
    return !piece.empty();
}

}  // namespace

TriggerFileValues ReadTriggerFileValues(std::FILE* file, const std::string& delimiter)
{
    TriggerFileValues result;
    const bool piecePerValue =
        delimiter.empty() || delimiter.find("\\n") != std::string::npos || delimiter.find('\n') != std::string::npos;
    std::string text;
    // The text before position (all of it for npos) is the next value; the
    // text after the delimiter that follows it is kept.
    auto take = [&](std::size_t position) {
        std::string value = text.substr(0, position);
        text = position == std::string::npos ? std::string() : text.substr(position + delimiter.size());
        if (value.size() > LongValue)
            value = CutTo(value, CutValue);
        result.values.push_back(std::move(value));
    };

    for (std::string line; ReadPiece(file, line);) {
        while (!line.empty() && (line.back() == '\n' || line.back() == '\r' || line.back() == ' '))
            line.pop_back();
        if (line.empty())
            continue;
        text += line;
        if (text.size() > MaxTextBeforeDelimiter) {
            result.tooMuchData = true;
            return result;
        }
        if (piecePerValue) {
            take(std::string::npos);
            continue;
        }
        const std::size_t position = text.find(delimiter);
        if (position != std::string::npos)
            take(position);
    }
    // A read that failed is no end of the file: values taken from its start
    // may be cut short or missing.
    if (std::ferror(file)) {
        result.readError = errno;
        result.values.clear();
        return result;
    }
    // Nothing is left where every piece was a value of its own (an empty
    // delimiter would match everywhere).
    if (text.empty())
        return result;
    for (std::size_t position = text.find(delimiter); position != std::string::npos; position = text.find(delimiter))
        take(position);
    // The last value needs no delimiter of its own (one added would match
    // early where the value ends in the delimiter's first characters).
    if (!text.empty())
        take(std::string::npos);
    return result;
}
