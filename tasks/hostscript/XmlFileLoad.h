#pragma once
// The XML file load: one INSERT per row element of the data file into the
// load table, on the job thread's repository connection.

#include <string>

#include "tasks/hostscript/ScriptTaskContext.h"

// Whether a name from the repository may stand in the INSERT as a table,
// schema (dots allowed) or column name: letters, digits, "_", "$", "#", "@"
// and characters beyond ASCII.
bool IsPlainSqlName(const std::string& name, bool dotsAllowed);

// Loads the data file into the table the task names. True when every row
// element was read (the status says whether every INSERT went through:
// 1 all, -1 some, -2 none); false when the load could not be read or
// started, with status -2.
bool RunXmlFileLoad(ScriptTaskContext& context);
