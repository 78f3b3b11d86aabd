/*
 * Follows a word character by character to tell whether bash, reading it a second time, could run
 * a command from it. Add and AddExpansion pass what stands in the word to flags that last between
 * calls, so the pieces must be added in their order before Runs is asked.
 */
#include "common/ShellWordRereading.h"

void ShellWordRereading::Add(char c)
{
    Possible possible;
    possible.openBracket = c == '[';
    possible.closeBracket = c == ']';
    possible.openParenthesis = c == '(';
    possible.closeParenthesis = c == ')';
    possible.dollar = c == '$';
    possible.brace = c == '{';
    possible.backquote = c == '`';
    possible.angle = c == '<' || c == '>';
    possible.equals = c == '=';
    Step(possible);
}

void ShellWordRereading::AddExpansion(bool dollar)
{
    // It may be empty, joining what stands around it.
    previousInBrackets_ = bracketOpen_;
    // Saved before previousDollar_ changes. A "$" read earlier stays noted, since an empty
    // expansion would put it right before a following "(".
    dollarBeforeExpansion_ = previousDollar_;
    previousDollar_ = previousDollar_ || dollar;
}

void ShellWordRereading::Add(std::string_view text)
{
    for (const char c : text)
        Add(c);
}

void ShellWordRereading::Step(const Possible& c)
{
    const bool substitution = previousDollar_ && (c.openParenthesis || c.brace);
    // A "]" ends a subscript that holds a danger completed before it.
    if (c.closeBracket && subscriptDanger_)
        subscriptRuns_ = true;
    // In a[$(id)] the "$" is read with the bracket already open, so "(" sets this flag and the
    // later "]" sets subscriptRuns_.
    if ((c.backquote && bracketOpen_) || (substitution && previousInBrackets_))
        subscriptDanger_ = true;
    if (parenthesisStart_ && (c.backquote || substitution || (previousAngle_ && c.openParenthesis)))
        arrayDanger_ = true;
    if (c.openParenthesis && (empty_ || previousEquals_))
        parenthesisStart_ = true;
    lastCloses_ = c.closeParenthesis;
    previousInBrackets_ = bracketOpen_;
    bracketOpen_ = bracketOpen_ || c.openBracket;
    previousDollar_ = c.dollar;
    previousAngle_ = c.angle;
    previousEquals_ = c.equals;
    empty_ = false;
}

bool BashRunsWhenReadAgain(std::string_view text)
{
    ShellWordRereading word;
    word.Add(text);
    return word.Runs();
}
