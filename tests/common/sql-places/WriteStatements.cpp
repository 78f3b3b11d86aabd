// Writes statements with parameter values through the statement
// substitution's value writer, for the check of the places of tokens
// (check-sql-places.py), which asks many at once.
//
// Each line of the standard input is a request: fields separated by tabs,
// the database type code, the statement with the tokens of parameters p0,
// p1 ... ("$Pp0$", "$Pp1$" ...) and the metadata token "$OBJECT$" (its
// object "dim_customer"), then the value of each parameter in order.
// Each line of the standard output answers one: "T", a tab and the
// statement as written where every value was taken, else "R", a tab and the
// refusal's message. In every field a backslash escapes a backslash ("\\"),
// a tab ("\t") or a line end ("\n").

#include "common/DatabaseTypes.h"
#include "common/SqlValueContext.h"
#include "repository/TokenSubstitution.h"
#include "tests/common/sql-places/EscapedFields.h"

#include <iostream>
#include <string>
#include <vector>

namespace {

// The statement with each token's value written as the statement
// substitution writes it: its tokens found in one pass, the metadata token
// of the task's object replaced by a name that is read as the statement's
// own text, each parameter's value written through the value writer.
std::string Written(std::int32_t databaseType, const std::string& statement, const std::vector<std::string>& values)
{
    // PostgreSQL's family: the session reports plain literals standard.
    const StandardStrings reported =
        databaseType == DatabaseType::Greenplum ? StandardStrings::On : StandardStrings::NotReported;
    SqlValueContext context({databaseType, [reported] { return reported; }});
    const TokenValueLookup parameter = [&values](const std::string& name, std::int32_t& found) {
        found = name.size() > 1 && name[0] == 'p' && name.find_first_not_of("0123456789", 1) == std::string::npos &&
            std::stoul(name.substr(1)) < values.size();
        return found ? values[std::stoul(name.substr(1))] : std::string();
    };
    const std::vector<TokenFinder> finders = {
        {.start = "$OBJECT$", .replacement = "dim_customer"},
        DelimitedToken("$P", parameter, true),
    };
    return WriteParts(FindTokens(statement, finders), &context);
}

}  // namespace

int main()
{
    std::string line;
    while (std::getline(std::cin, line)) {
        const std::vector<std::string> fields = EscapedFields(line);
        if (fields.size() < 2) {
            std::cerr << "a request needs a database type and a statement: " << line << '\n';
            return 2;
        }
        const std::vector<std::string> values(fields.begin() + 2, fields.end());
        try {
            const std::string written = Written(std::stoi(fields[0]), fields[1], values);
            std::cout << "T\t" << Escaped(written) << '\n';
        } catch (const SubstitutedValueRefused& refusal) {
            std::cout << "R\t" << Escaped(refusal.what()) << '\n';
        }
    }
    return 0;
}
