#pragma once
// Values of repository parameters substituted into a script or a statement
// stay data: the text around a token decides how its value is written there
// (quoted, escaped) so that it reaches the command or the database as the
// same bytes, or the value is refused.

#include <stdexcept>
#include <string>
#include <string_view>

// A value that cannot be written where its token stands; the message names
// the parameter.
class SubstitutedValueRefused : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The lexical state of one script or statement as it is substituted, read
// from its start; one object for one text (a script's lines in order).
class SubstitutedValueContext {
public:
    virtual ~SubstitutedValueContext() = default;
    // Text of the script or statement itself, as it is written.
    virtual void Read(std::string_view text) = 0;
    // The value of the named parameter as it must be written where the text
    // read so far ends; following is the text after its token (to the end of
    // the text, later tokens not yet replaced). Throws SubstitutedValueRefused
    // when the value cannot stand there as data.
    virtual std::string Write(std::string_view value, std::string_view name, std::string_view following) = 0;
};

// A text written with its tokens' values through a context (as they stand
// without one), left to right. The values of tokens with no text between
// them reach the shell or the database as one word, so they are judged and
// written as one value where the first of them stands; a refusal names them
// as their tokens run ("a$$Pb" for "$Pa$$Pb$").
class SubstitutedText {
public:
    explicit SubstitutedText(SubstitutedValueContext* context) : context_(context) { }
    // Text of the script or statement itself; following is the text as
    // written from its start on (later tokens not yet replaced). Text that is
    // not empty first writes the values before it.
    void AddText(std::string_view text, std::string_view following);
    void AddValue(std::string_view value, std::string_view name);
    // The whole text, the last values written before following.
    std::string Finish(std::string_view following);
    // Characters so far, values not yet written counted as they stand.
    std::size_t Size() const { return written_.size() + value_.size(); }

private:
    void WriteValue(std::string_view following);

    SubstitutedValueContext* context_;
    std::string written_;
    bool pending_ = false;
    std::string value_;
    std::string name_;
};

// Letters, digits and _ . / : , + - @ % only (bytes of non-ASCII characters
// too when allowed): no quoting or escaping of the common languages reads
// anything in them.
bool IsPlainValue(std::string_view value, bool allowNonAscii);

// For a language whose quoting the scheduler does not know (PowerShell, the
// repository's script languages): plain values stand as they are, any other
// is refused.
class PlainValuesOnly final : public SubstitutedValueContext {
public:
    void Read(std::string_view) override { }
    std::string Write(std::string_view value, std::string_view name, std::string_view following) override;
};

// Throws the refusal of a value that cannot stand where its token is in a
// script: "The value of parameter "<name>" cannot be written into the script
// where its token stands: " and the reason.
[[noreturn]] void RefuseScriptValue(std::string_view name, std::string_view reason);
