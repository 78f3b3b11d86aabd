#pragma once
// Values substituted into SQL text: inside a string literal the value's
// quotes are doubled, inside a quoted identifier its double quotes; where the
// token stands unquoted only a number or a plain name (letters, digits, _ . #
// with an optional leading sign) is taken, anything else is refused.

#include "common/SubstitutedValue.h"

class SqlValueContext final : public SubstitutedValueContext {
public:
    void Read(std::string_view text) override;
    std::string Write(std::string_view value, std::string_view name, std::string_view following) override;

private:
    enum class State { Code, Literal, LiteralQuote, Identifier, IdentifierQuote, LineComment, BlockComment };

    void Step(char c);

    State state_ = State::Code;
    char previous_ = '\0';
};
