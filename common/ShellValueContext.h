#pragma once
// Values substituted into a POSIX sh script: the value is written for the
// place its token stands in (a bare word, inside double or single quotes, a
// here-document, a comment), so that the command gets the value's own bytes
// and nothing in it is expanded or run.

#include "common/SubstitutedValue.h"

#include <string>
#include <vector>

class ShellValueContext final : public SubstitutedValueContext {
public:
    ShellValueContext();
    void Read(std::string_view text) override;
    std::string Write(std::string_view value, std::string_view name) override;

private:
    enum class Kind { Bare, Single, Double, Backquoted, Braced, Comment, HereDocument };
    struct Frame {
        explicit Frame(Kind frameKind = Kind::Bare) : kind(frameKind) { }
        Kind kind;
        bool inDoubleQuotes = false;  // a ${...} inside double quotes or a here-document
        int parentheses = 0;  // open parentheses of a $( ... ); 0 at the script's own level
        bool arithmetic = false;  // $(( ... )): "<<" is a shift there
        std::size_t length = 0;  // characters read in this frame
        // Here-documents: the word that ends them, whether it was quoted (no
        // expansion in the body), "<<-" (leading tabs dropped), the current
        // line and the last parameter whose value stands on it.
        std::string delimiter;
        bool quoted = false;
        bool stripTabs = false;
        std::string line;
        std::string lineValueName;
    };
    enum class DelimiterState { None, Start, Word };

    void Step(char c);
    void StepUnquoted(Frame& frame, char c);
    void StepInDoubleQuotes(Frame& frame, char c);
    void StepHereDocument(Frame& frame, char c);
    void StepDelimiter(char c);
    void EndLine();
    void StartHereDocument();
    std::string WriteIntoHereDocument(Frame& frame, std::string written, std::string_view name);
    [[noreturn]] static void Refuse(std::string_view name, const std::string& reason);

    std::vector<Frame> frames_;
    std::vector<Frame> pendingHereDocuments_;
    bool escaped_ = false;
    bool atWordStart_ = true;
    char previous_ = '\0';  // the last character read, '\0' when it was escaped
    DelimiterState delimiterState_ = DelimiterState::None;
    Frame delimiter_;
    char delimiterQuote_ = '\0';
    bool delimiterEscaped_ = false;
};
