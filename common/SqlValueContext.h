#pragma once
// Values substituted into SQL text, written for the place their token stands
// in as the statement's database reads it (SqlTextReader): inside a quoted
// literal or name the value's quotes are doubled (and its backslashes where
// the literal reads them as escapes), a q-quoted literal takes a value that
// cannot end it, a dollar-quoted string (perhaps a body the server reads
// again as code) only a plain value, a comment any value made harmless.
// Unquoted, where the statement's grammar wants a name (SqlNamePlaces) one
// name stands, where it wants column names a list of them, where a keyword
// one word, where a value only a number or a value word of the database
// (SqlValueWords) or a list of them, each with the text its token runs
// into; where the place is not known, only digits. Anything else is refused, naming the parameter: a backslash where
// the database's reading of it is not known, a value that would end or
// start a quoted text or comment, and after text whose reading is not
// certain any value but an unsigned number or value word.

#include "common/SqlTextReader.h"
#include "common/StatementDatabase.h"
#include "common/SubstitutedValue.h"

class SqlValueContext final : public SubstitutedValueContext {
public:
    explicit SqlValueContext(StatementDatabase database);
    // Throws SubstitutedValueRefused too when the text after a value shows
    // that the value would end or start a quoted text or comment with it.
    void Read(std::string_view text) override;
    std::string Write(std::string_view value, std::string_view name, std::string_view following) override;

private:
    std::string Written(std::string_view value, std::string_view name, std::string_view following);
    void WriteBare(std::string_view value, std::string_view name, std::string_view following);
    bool IsValueList(std::string_view value);
    std::string BothWays(std::string_view name) const;
    std::string ValueWords() const;

    SqlTextReader reader_;
};
