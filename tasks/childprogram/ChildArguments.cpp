#include "tasks/childprogram/ChildArguments.h"

void ChildArguments::AddOption(const std::string& prefixedName)
{
    if (prefixedName.empty())
        return;
    words_.push_back(prefixedName);
    text_ += prefixedName + " ";
}

void ChildArguments::AddText(const std::string& prefixedName, const std::string& value)
{
    AddOption(prefixedName);
    words_.push_back(value);
    text_ += "\"" + value + "\" ";
}

void ChildArguments::AddNumber(const std::string& prefixedName, std::int32_t value)
{
    AddOption(prefixedName);
    words_.push_back(std::to_string(value));
    text_ += words_.back() + " ";
}
