#pragma once
// The arguments of a child program: the words it receives, one value each,
// and the same arguments written out as one command-line text (texts
// between double quotes, numbers in decimal, every item followed by a
// blank) for the log. The text is never run: the words are.

#include <cstdint>
#include <string>
#include <vector>

class ChildArguments {
public:
    // A value behind its option's prefix and name (for example "--meta-dsn"
    // or "-OD"); a bare value when the name is empty.
    void AddText(const std::string& prefixedName, const std::string& value);
    void AddNumber(const std::string& prefixedName, std::int32_t value);

    const std::vector<std::string>& Words() const { return words_; }
    const std::string& Text() const { return text_; }

private:
    void AddOption(const std::string& prefixedName);

    std::vector<std::string> words_;
    std::string text_;
};
