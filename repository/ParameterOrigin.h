#pragma once
// Where a repository parameter's value comes from. A file load's trigger
// reading stores the values of a trigger file, which anyone able to write
// into the watched folder may have written, as parameters named after a load
// table's trigger prefix, "_" and a number, with the comment "<data file>
// loaded at <dd/mm/yy HH:MM:SS >". Every other parameter was set in the
// repository by the job's designers. Where the scheduler cannot tell, the
// value counts as from outside.

#include <optional>
#include <string>
#include <string_view>

#include "common/SubstitutedValue.h"
#include "rdbms/SessionHandles.h"

// The trigger prefix a parameter of this name is stored under when the
// trigger reading wrote it ("sales" for " sales_12 "): the name without the
// blanks around it up to its last "_", where digits alone follow it; nothing
// for any other name.
std::optional<std::string> TriggerPrefixCandidate(std::string_view name);

// True for the comment the trigger reading writes: " loaded at " and the
// time stamp at its end, also where a column too narrow for the whole
// comment cut the stamp short, or blanks pad it.
bool IsTriggerReadingComment(std::string_view comment);

// A lookup of one parameter: "SELECT dss_parameter_value FROM <tablePrefix>
// dss_parameter WHERE <nameCondition><terminator>". With the origin, the
// comment and, where the name has the form of a trigger parameter, the
// number of load tables whose trigger prefix is the name's (compared as the
// repository compares parameter names, in any letter case) follow the
// value, read in the same statement.
struct ParameterLookup {
    std::string query;
    bool withOrigin = false;
    bool countsPrefixes = false;
};
ParameterLookup ParameterLookupQuery(const std::string& tablePrefix, std::string_view name,
                                     const std::string& nameCondition, const std::string& terminator, bool withOrigin);

// The columns after the value of a lookup with its origin, bound to its
// statement before the fetches; each fetched row tells its value's origin.
class ParameterOriginColumns {
public:
    ParameterOriginColumns(Quorix::Rdbms::SessionStatement& statement, const ParameterLookup& lookup);
    ParameterOriginColumns(const ParameterOriginColumns&) = delete;
    ParameterOriginColumns& operator=(const ParameterOriginColumns&) = delete;

    // The origin of the row fetched last: from outside when the trigger
    // reading wrote it, or when a column was left unfilled or cut, so that it
    // cannot be told.
    ValueOrigin RowOrigin() const;

private:
    static constexpr std::size_t CommentBufferSize = 4001;
    bool countsPrefixes_;
    char comment_[CommentBufferSize] = {};
    Quorix::Odbc::SQLLEN commentIndicator_;
    Quorix::Odbc::SQLINTEGER prefixes_ = 0;
    Quorix::Odbc::SQLLEN prefixesIndicator_;
};
