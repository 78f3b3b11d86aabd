/*
 * Chooses display names by nested switches. TableTypeName reduces the table type to one upper-case
 * letter, and the object type then selects the helper that reads it, so 'D' can mean "Detail",
 * "Dimension" or "Data Vault Stage". A letter a helper does not list gets that helper's default
 * name. DistributionTypeName works apart from this: it compares its letter without changing case
 * and falls back on database and object type.
 */
#include "common/TableTypeNames.h"

#include <cctype>

#include "common/MetaConnectionSettings.h"
#include "common/ObjectTypes.h"

namespace {

// Serves object types 2 and 5, which differ only for unlisted letters: 5 gives "Fact" and 2 gives
// "KPI".
std::string FactName(int32_t objectType, char type)
{
    switch (type) {
    case 'D':
    case 'P': return "Detail";
    case 'R':
    case 'Q': return "Rollup";
    case 'E': return "Exchange Partition";
    case 'S': return "KPI";
    case 'W': return "Work Table";
    default: return objectType == 5 ? "Fact" : "KPI";
    }
}

// Serves object types 6, 12 and 18. For 18 the letters 'D' and 'V' give "Dimension View" and
// "View", while 6 and 12 give "Dimension" and "Dimension View".
std::string DimensionName(int32_t objectType, char type, bool teradata)
{
    const bool isTable = objectType == 6;
    switch (type) {
    case 'D': return objectType == 18 ? "Dimension View" : "Dimension";
    case 'V': return objectType == 18 ? "View" : "Dimension View";
    case 'F': return "Fact View";
    case 'O': return "Other Table View";
    case 'T': return teradata ? "Time" : "Time Dimension";
    case 'P': return "Previous Dimension";
    case 'R': return "Ranged Dimension";
    case 'C': return "Changing Dimension";
    case 'M':
        if (isTable)
            return teradata ? "Model Table" : "Mapping Table";
        return teradata ? "Model View" : "Mapping View";
    case 'W': return isTable ? "Work Table" : "Work View";
    case 'U': return "User Defined View";
    case 'H': return "History Table";
    default:
        // On Teradata this default applies to 12 and 18 as well, not just to the table type 6.
        if (teradata)
            return "Model Table";
        return isTable ? "Dimension" : "View";
    }
}

std::string StageName(char type)
{
    switch (type) {
    case 'D': return "Data Vault Stage";
    case 'W': return "Work Table";
    case 'P': return "Permanent Stage";
    default: return "Stage";
    }
}

std::string AggregateName(char type)
{
    switch (type) {
    case 'S': return "Summary";
    case 'W': return "Work Table";
    case 'D': return "Dimension Join Table";
    case 'F': return "Fact Join Table";
    case 'J': return "Join Table";
    default: return "Aggregate";
    }
}

std::string ExportName(char type)
{
    switch (type) {
    case 'S': return "Script based export";
    case 'F': return "File export";
    case 'I': return "Integration Services export";
    default: return "Export";
    }
}

std::string RetroName(char type)
{
    switch (type) {
    case 'W': return "Work Table";
    case 'C': return "Copy";
    default: return "Definition";
    }
}

}  // namespace

std::string TableTypeName(int32_t objectType, std::string_view tableType, int32_t databaseType)
{
    std::string reduced;
    if (!tableType.empty())
        reduced = static_cast<char>(std::toupper(static_cast<unsigned char>(tableType.front())));
    // An empty table type becomes '\0', which matches no case label and so ends in the defaults.
    const char type = reduced.empty() ? '\0' : reduced.front();
    // The repository settings are consulted only when databaseType is 0, but then for every object
    // type, even those whose names do not depend on Teradata.
    const bool teradata = databaseType == 4 || (databaseType == 0 && GetMetaSettings()->MetaDatabaseType == 4);
    switch (objectType) {
    case 2:
    case 5: return FactName(objectType, type);
    case 6:
    case 12:
    case 18: return DimensionName(objectType, type, teradata);
    case 7: return StageName(type);
    case 8: return "Load Table";
    case 9: return AggregateName(type);
    case 13: return ExportName(type);
    case 20: return "Join Index";
    case 21:
    case 22: return RetroName(type);
    case 26: return type == 'H' ? "History" : "Data Store";
    case 27:
        if (type == 'N')
            return "Normalized";
        if (type == 'H')
            return "History";
        return GetObjectTypeName(27);
    case 28:
    case 29:
    case 30:
    case 31:
    case 32:
        if (type == 'D')
            return "Detail";
        if (type == 'H')
            return "History";
        return GetObjectTypeName(objectType);
    case 69: return "Source Mapping";
    default: return reduced;
    }
}

std::string DistributionTypeName(int32_t databaseType, int32_t objectType, std::string_view distribution)
{
    // Lower case does not match here, unlike in TableTypeName: "h" and "HASH" both count as no
    // known letter.
    const auto is = [distribution](char letter) { return distribution.size() == 1 && distribution.front() == letter; };
    // An 'N' on another database type, or an 'E' on one other than 11, drops through to the
    // fallbacks below.
    if (is('N') && databaseType == 6)
        return "Netezza Designated";
    if (is('E') && databaseType == 11)
        return "Round_Robin";
    if (is('R'))
        return databaseType == 11 ? "Replicate" : "Random (Round-Robin)";
    if (is('H'))
        return "Hash";
    // Without a recognised letter, database type 11 decides by object type: 5, 9 and 26 to 32 give
    // "Hash", while 7, for example, gives "Replicate".
    if (databaseType == 11) {
        const bool hashed = objectType == 5 || objectType == 9 || (objectType >= 26 && objectType <= 32);
        return hashed ? "Hash" : "Replicate";
    }
    return "Random (Round-Robin)";
}
