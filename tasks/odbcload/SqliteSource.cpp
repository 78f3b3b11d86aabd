#include "tasks/odbcload/SqliteSource.h"

#include <algorithm>

namespace {

// The value of the column in the fewest digits of 15, 16 and 17 that SQLite
// reads back as the same double; 17 always do.
std::string RoundTripText(const std::string& column)
{
    std::string text = "CASE";
    for (const char* digits : {"15", "16"}) {
        const std::string printed = std::string("printf('%!.") + digits + "g', " + column + ")";
        text += " WHEN CAST(" + printed + " AS REAL) = " + column + " THEN " + printed;
    }
    return text + " ELSE printf('%!.17g', " + column + ") END";
}

// The common table expression's name: no table's that a statement would
// read, since SQLite takes a statement naming it as recursive.
constexpr const char* Name = "qx_load_source";

// The statement as a common table expression, on lines of its own, so that
// a comment on its last line ends there.
std::string WithStatement(const std::string& names, std::string_view statement)
{
    return std::string("WITH ") + Name + names + " AS (\n" + std::string(statement) + "\n) ";
}

}  // namespace

std::string SqliteProbeStatement(std::string_view statement)
{
    return WithStatement("", statement) + "SELECT * FROM " + Name + " LIMIT 0";
}

std::string SqliteRoundTripStatement(std::string_view statement, const std::vector<bool>& asText)
{
    std::string list;
    std::string storedBytes;
    std::string names;
    for (std::size_t i = 0; i < asText.size(); ++i) {
        const std::string name = "c" + std::to_string(i + 1);
        list += (i ? ", " : "") +
            (asText[i] ? "CASE typeof(" + name + ") WHEN 'real' THEN " + RoundTripText(name) + " ELSE " + name + " END"
                       : name);
        if (asText[i])
            storedBytes += ", CASE WHEN typeof(" + name + ") = 'blob' OR instr(" + name + ", char(0)) > 0 THEN hex(" +
                name + ") END";
        names += (i ? ", " : "") + name;
    }
    return WithStatement(" (" + names + ")", statement) + "SELECT " + list + storedBytes + " FROM " + Name;
}

std::size_t SqliteStoredBytes(std::string_view hexDigits, std::string& bytes)
{
    const auto nibble = [](char digit) {
        return static_cast<unsigned>(digit <= '9' ? digit - '0' : (digit | 0x20) - 'a' + 10) & 0x0F;
    };
    const std::size_t length = hexDigits.size() / 2;
    bytes.resize(std::max(bytes.size(), length));
    for (std::size_t i = 0; i < length; ++i)
        bytes[i] = static_cast<char>(nibble(hexDigits[2 * i]) << 4 | nibble(hexDigits[2 * i + 1]));
    return length;
}
