#pragma once
// Values substituted into a PowerShell script. Plain ASCII values (letters,
// digits and _ . / : , + - @ %) stand anywhere as they are. Any other value
// stands only inside a single-quoted string ('...', or PowerShell's
// typographic single quotes), with its quotes doubled and without a line
// end. The writer follows the script's strings and comments; once it meets
// what it does not follow exactly (a backtick, a here-string, "${",
// a subexpression inside double quotes, "--%", a "#" inside a word), it
// takes plain values only for the rest of the script.

#include "common/SubstitutedValue.h"

#include <string>

// The value for use inside a PowerShell single-quoted string: PowerShell
// also ends such a string at the typographic single quotes, so each of
// them is doubled like the plain one.
std::string InsidePowerShellSingleQuotes(std::string_view value);

class PowerShellValueContext final : public SubstitutedValueContext {
public:
    void Read(std::string_view text) override;
    std::string Write(std::string_view value, std::string_view name, const FollowingText& following) override;

private:
    enum class State { Code, Single, SingleQuoteSeen, Double, DoubleQuoteSeen, LineComment, BlockComment };

    void Step(char32_t c);
    void StepCode(char32_t c, char32_t previous, char32_t beforePrevious);

    State state_ = State::Code;
    bool unsure_ = false;
    char32_t previous_ = '\n';
    char32_t beforePrevious_ = '\n';
};
