#include "common/SqlValueContext.h"

#include "common/SqlQuoting.h"

#include <cctype>

namespace {

bool IsPlainSqlWord(std::string_view value)
{
    if (!value.empty() && (value.front() == '-' || value.front() == '+'))
        value.remove_prefix(1);
    if (value.empty())
        return false;
    for (const char c : value) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte >= 0x80 || (!std::isalnum(byte) && c != '_' && c != '.' && c != '#'))
            return false;
    }
    return true;
}

}  // namespace

void SqlValueContext::Read(std::string_view text)
{
    for (const char c : text)
        Step(c);
}

void SqlValueContext::Step(char c)
{
    const char previous = previous_;
    previous_ = c;
    switch (state_) {
    case State::LiteralQuote:
    case State::IdentifierQuote:
        // A doubled quote stays inside; anything else follows the closed text.
        if (c == (state_ == State::LiteralQuote ? '\'' : '"')) {
            state_ = state_ == State::LiteralQuote ? State::Literal : State::Identifier;
            return;
        }
        state_ = State::Code;
        previous_ = '\0';
        Step(c);
        return;
    case State::Literal:
        if (c == '\'')
            state_ = State::LiteralQuote;
        return;
    case State::Identifier:
        if (c == '"')
            state_ = State::IdentifierQuote;
        return;
    case State::LineComment:
        if (c == '\n')
            state_ = State::Code;
        return;
    case State::BlockComment:
        if (c == '/' && previous == '*') {
            state_ = State::Code;
            previous_ = '\0';
        }
        return;
    case State::Code:
        if (c == '\'') {
            state_ = State::Literal;
        } else if (c == '"') {
            state_ = State::Identifier;
        } else if (c == '-' && previous == '-') {
            state_ = State::LineComment;
        } else if (c == '*' && previous == '/') {
            state_ = State::BlockComment;
            previous_ = '\0';
        }
        return;
    }
}

std::string SqlValueContext::Write(std::string_view value, std::string_view name, std::string_view)
{
    std::string written;
    switch (state_) {
    case State::Literal: written = EscapeSqlQuotes(value); break;
    case State::Identifier:
        for (const char c : value)
            written += c == '"' ? std::string("\"\"") : std::string(1, c);
        break;
    case State::LineComment:
        for (const char c : value)
            written += c == '\n' || c == '\r' ? ' ' : c;
        break;
    case State::BlockComment:
        for (const char c : value) {
            written += c;
            if (c == '*')
                written += ' ';  // never "*/"
        }
        break;
    case State::Code:
    case State::LiteralQuote:
    case State::IdentifierQuote:
        // A closed literal or identifier is followed by code.
        if (!value.empty() && (!IsPlainSqlWord(value) || (value.front() == '-' && previous_ == '-')))
            throw SubstitutedValueRefused("The value of parameter \"" + std::string(name) +
                                          "\" cannot stand unquoted in the statement: only a number or a plain name "
                                          "can; write its token inside quotes ('$P" +
                                          std::string(name) + "$') to use it as a text");
        state_ = State::Code;
        written = value;
        break;
    }
    if (!value.empty())
        previous_ = state_ == State::Code ? written.back() : '\0';
    return written;
}
