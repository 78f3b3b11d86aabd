#pragma once
// Values substituted into SQL text, written for the place their token stands
// in as the statement's database reads it (SqlTextReader): inside a quoted
// literal or name the value's quotes are doubled (and its backslashes where
// the literal reads them as escapes), a dollar-quoted string or a q-quoted
// literal takes a value that cannot end it, a comment takes any value made
// harmless; where the token stands unquoted as a value (after a comparison
// or arithmetic operator, in an IN list, a BETWEEN) only a number or a list
// of numbers separated by commas is taken, elsewhere unquoted also a plain
// name (letters, digits, _ . # with an optional leading sign) or a list of
// them. Anything else is refused, naming the
// parameter: a backslash where the database's reading of it is not known, a
// value that would end or start a quoted text or comment, and any value that
// is not plain after text the database's reading of which is not certain.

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
    std::string Written(std::string_view value, std::string_view name);

    SqlTextReader reader_;
};
