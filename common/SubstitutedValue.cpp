#include "common/SubstitutedValue.h"

#include <cctype>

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
