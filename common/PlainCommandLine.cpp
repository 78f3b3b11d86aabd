/*
 * Splits a command line into its words and the files that take its output and errors, and returns
 * nothing as soon as it meets syntax outside this small subset. ReadPlainCommandLine decides at
 * each position whether a redirection or a word follows, and Reader moves through the text and
 * undoes the quoting. An accepted line starts with a double quote, has its words before its
 * redirections and redirects both streams.
 */
#include "common/PlainCommandLine.h"

#include <string_view>

namespace {

bool IsBlank(char c)
{
    return c == ' ' || c == '\t';
}

bool IsBareCharacter(char c)
{
    // Bytes from 0x80 up pass, so UTF-8 text needs no quotes. Characters such as *, ;, | and a
    // bare backslash make the word fail.
    const unsigned char byte = static_cast<unsigned char>(c);
    return byte >= 0x80 || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
        std::string_view("_./:=,+-@%").find(c) != std::string_view::npos;
}

// Keeps a reference to the text, which must outlive the reader. Skip doesn't check the end, so
// call it only for characters that Next has just matched.
class Reader {
public:
    explicit Reader(const std::string& text) : text_(text) { }

    bool AtEnd() const { return at_ == text_.size(); }
    bool Next(std::string_view expected) const { return std::string_view(text_).substr(at_).starts_with(expected); }
    void Skip(std::size_t count) { at_ += count; }
    void SkipBlanks()
    {
        while (!AtEnd() && IsBlank(text_[at_]))
            ++at_;
    }

    // One word, which must end at a blank or the end of the text.
    std::optional<std::string> Word()
    {
        std::string word;
        const std::size_t start = at_;
        // Quoted and bare parts that touch form one word: "a b"c gives a bc.
        while (!AtEnd() && !IsBlank(text_[at_])) {
            const char c = text_[at_];
            if (c == '"') {
                if (!QuotedPart(word))
                    return std::nullopt;
            } else if (IsBareCharacter(c)) {
                word += c;
                ++at_;
            } else {
                return std::nullopt;
            }
        }
        // Tests for progress, not for an empty word: a pair of quotes with nothing between them is
        // a valid empty word.
        if (at_ == start)
            return std::nullopt;
        return word;
    }

private:
    bool QuotedPart(std::string& word)
    {
        // Steps over the opening quote. The function returns true just behind the closing one and
        // false when the text ends without it.
        ++at_;
        while (!AtEnd()) {
            const char c = text_[at_++];
            if (c == '"')
                return true;
            // A NUL would cut the word short in the argument vector.
            if (c == '$' || c == '`' || c == '\n' || c == '\0')
                return false;
            // A backslash escapes only the four characters below and otherwise stays in the word:
            // "C:\dir" keeps it, "a\\b" gives a\b. An escaped $ is thus accepted although a plain
            // one is refused.
            if (c == '\\' && !AtEnd()) {
                const char next = text_[at_];
                if (next == '\n')
                    return false;
                if (next == '\\' || next == '"' || next == '$' || next == '`') {
                    word += next;
                    ++at_;
                    continue;
                }
            }
            word += c;
        }
        return false;
    }

    const std::string& text_;
    std::size_t at_ = 0;
};

}  // namespace

std::optional<PlainCommandLine> ReadPlainCommandLine(const std::string& commandLine)
{
    Reader reader(commandLine);
    PlainCommandLine command;
    bool output = false;
    bool error = false;
    reader.SkipBlanks();
    if (!reader.Next("\""))
        return std::nullopt;
    while (!reader.AtEnd()) {
        // The redirections are tested before words, since Word would take the 2 of "2>" and then
        // fail at ">".
        if (reader.Next(">")) {
            reader.Skip(1);
            // Refuses a second output redirection and the forms ">>", ">&" and ">|".
            if (output || reader.Next(">") || reader.Next("&") || reader.Next("|"))
                return std::nullopt;
            reader.SkipBlanks();
            std::optional<std::string> file = reader.Word();
            if (!file)
                return std::nullopt;
            command.outputFile = *file;
            output = true;
        } else if (reader.Next("2>")) {
            reader.Skip(2);
            if (error || reader.Next(">") || reader.Next("|"))
                return std::nullopt;
            // For "prog" a >out 2>&1 the words are prog and a, and both files are out.
            if (reader.Next("&1")) {
                reader.Skip(2);
                // "2>&1" copies where the output goes at that point.
                if (!output || !(reader.AtEnd() || reader.Next(" ") || reader.Next("\t")))
                    return std::nullopt;
                command.errorFile = command.outputFile;
            } else {
                // Copying to any other descriptor is refused.
                if (reader.Next("&"))
                    return std::nullopt;
                reader.SkipBlanks();
                std::optional<std::string> file = reader.Word();
                if (!file)
                    return std::nullopt;
                command.errorFile = *file;
            }
            error = true;
        } else {
            // Words only before the redirections.
            std::optional<std::string> word = reader.Word();
            if (!word || output || error)
                return std::nullopt;
            command.words.push_back(*word);
        }
        reader.SkipBlanks();
    }
    // Both redirections are required: a line that leaves either stream alone gives no result.
    if (command.words.empty() || !output || !error)
        return std::nullopt;
    return command;
}
