#pragma once
// What a value read from outside the repository may be in a text that runs a
// text or hands one to a shell (anywhere in it, in any of its statements or
// batches): one plain word, which nothing the text does with it at run time
// makes more of, wherever it ends up (joined as it stands into a text run,
// quoted into one by a function, bound to a statement that runs it again,
// handed to a shell). Throws SubstitutedValueRefused naming the parameter.

#include "common/SqlTextReader.h"

#include <string_view>

namespace SqlCodeValueRules {

// Letters and digits of any script (not modifier letters, nor letters that
// read as punctuation), `_ . / : + - @`; no blank, no `--`, not starting with
// `-` (nor with `/` where a Windows command may take it), and not alone a
// word the database reserves (SHUTDOWN is a statement of its own).
bool IsPlainWord(std::string_view value, SqlTextReader::Family family, bool windowsCommand);

void RequirePlainWord(std::string_view value, std::string_view name, SqlTextReader::Family family, bool windowsCommand);

}  // namespace SqlCodeValueRules
