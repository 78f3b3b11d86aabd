#pragma once
// What a value may be where what takes it makes it code or a shell's
// command rather than data of the statement (SqlValueContext): in a text
// run that the scheduler cannot follow, digits only; joined as it stands
// into a text a block runs, one word of code; in a command for a shell,
// that shell's plain words; in a text that runs on another server, or that
// a statement run takes as its parameter and runs again, no quote,
// backslash or line end; in a varchar text SQL Server runs again, ASCII.
// Each throws SubstitutedValueRefused naming the parameter, with advice
// that works on the database.

#include "common/SqlTextReader.h"

#include <optional>
#include <string_view>

namespace SqlCodeValueRules {

// Unsigned decimal digits read the same as text, as code and inside any
// quotes.
void RequireDigits(std::string_view value, std::string_view name);

// Letters, digits and _ . / : + - @ %, no -- and no - or / at either end:
// one word that no text around it makes more of.
void RequireCodeWord(std::string_view value, std::string_view name, std::optional<SqlTextReader::Family> family);

// shells: SqlVariableUses::Sh and Cmd, the shells the command may reach.
void RequireShellWord(std::string_view value, std::string_view name, unsigned shells);

void RefuseQuotesElsewhere(std::string_view value, std::string_view name);

void RefuseQuotesRunAgain(std::string_view value, std::string_view name);

void RequireAscii(std::string_view value, std::string_view name);

}  // namespace SqlCodeValueRules
