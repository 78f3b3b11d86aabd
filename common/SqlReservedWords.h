#pragma once
// The words each database reserves: where the grammar wants a name, a bare
// word that is one of them would be read as the keyword, which may begin
// a clause or a statement of its own ("FROM dbo.sales SHUTDOWN").

#include "common/SqlTextReader.h"

#include <string_view>

// A part of the name (its parts joined by dots), in any letter case, is a
// word the family's databases reserve: the lists their documentation gives
// (for Oracle its SQL and PL/SQL lists, for PostgreSQL its reserved key words
// and those PL/pgSQL reserves); for a family not known, any of them. Where a
// data type's name stands, the names of built-in types among them are not
// counted.
bool NamesSqlReservedWord(std::string_view name, SqlTextReader::Family family, bool typeStands);
