#pragma once
// What a refusal of a bare value advises instead, right for the place: for a
// name, the database's quoted name with how it reads letter case there; for
// a value, quotes where a text or a date is meant; never quotes around a
// value that holds a list, which would make the list one name or one text.

#include "common/SqlNamePlaces.h"
#include "common/SqlTextReader.h"

#include <string>
#include <string_view>

// "; ..." to end the refusal's message, or nothing; token as written
// ("$Ptable$").
std::string BareValueAdvice(SqlNamePlaces::Place place, std::string_view token, bool list,
                            SqlTextReader::Family family);
