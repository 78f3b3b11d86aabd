#pragma once
// Reads the format string of PostgreSQL's format() as the function does, to
// tell how it takes each argument: %I quotes it as a name, %L as a literal,
// %s writes it as it stands (and a width taken from an argument reads it as
// a number). A specifier it cannot read makes no argument quoted.

#include <map>
#include <string>

class SqlFormatDirectives {
public:
    // True where the character is part of a specifier (from its %).
    bool Read(char c);
    // Every specifier that takes the argument (counted from 1) quotes it.
    bool Quotes(int argument) const;

private:
    void Specifier();
    void Use(int argument, char type);

    bool inSpecifier_ = false;
    std::string specifier_;
    int next_ = 1;
    bool unreadable_ = false;
    std::map<int, std::string> uses_;  // the types each argument is taken as
};
