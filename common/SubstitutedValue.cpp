/*
 * Joins script text and parameter values into one string. Values are held back until non-empty
 * text or Finish arrives, then pass through the context as a single value. Without a context, both
 * are copied as they stand.
 */
#include "common/SubstitutedValue.h"

#include <cctype>

// An empty value passes, since it has no byte to fail the test.
bool IsPlainValue(std::string_view value, bool allowNonAscii)
{
    for (const char c : value) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte >= 0x80 ? !allowNonAscii
                         : !std::isalnum(byte) && std::string_view("_./:,+-@%").find(c) == std::string_view::npos)
            return false;
    }
    return true;
}

void SubstitutedText::AddText(std::string_view text, std::string_view following)
{
    if (text.empty())
        return;
    // Held values go out before the context reads this text, because Write judges a value by the
    // text read so far.
    WriteValue(following);
    if (context_ != nullptr)
        context_->Read(text);
    written_ += text;
}

void SubstitutedText::AddValue(std::string_view value, std::string_view name)
{
    // Tests the flag, not the value, so an empty first value still counts in the joined name.
    if (pending_)
        name_ += "$$P";
    pending_ = true;
    value_ += value;
    name_ += name;
}

std::string SubstitutedText::Finish(std::string_view following)
{
    WriteValue(following);
    return std::move(written_);
}

void SubstitutedText::WriteValue(std::string_view following)
{
    // An empty value that is pending still reaches the context, which decides how to write it.
    if (!pending_)
        return;
    written_ += context_ != nullptr ? context_->Write(value_, name_, following) : value_;
    pending_ = false;
    value_.clear();
    name_.clear();
}

std::string PlainValuesOnly::Write(std::string_view value, std::string_view name, std::string_view)
{
    if (!IsPlainValue(value, false))
        throw SubstitutedValueRefused("The value of parameter \"" + std::string(name) +
                                      "\" cannot be written into this script: only letters, digits and _ . / : , + "
                                      "- @ % can stand in a script of this language");
    return std::string(value);
}

void RefuseScriptValue(std::string_view name, std::string_view reason)
{
    throw SubstitutedValueRefused(
        "The value of parameter \"" + std::string(name) +
        "\" cannot be written into the script where its token stands: " + std::string(reason));
}
