#pragma once
// Texts of dates and times on their way to a target column: a time fraction
// finer than the column holds, fitted to the column's digits the way its
// database assigns one timestamp to another (SQL Server, Oracle and Teradata
// round, DB2 truncates), so that the value is stored as the database itself
// would store it instead of being refused by the driver, which treats any
// cut fraction as an error; and the forms a column takes as they are where
// the server reads the text itself.

#include <string>
#include <string_view>

enum class FractionFit { Round, Truncate };

// The text of a timestamp ("yyyy-mm-dd hh:mm:ss.fff", a year of four digits
// or more) or a time ("hh:mm:ss.fff") with at most `digits` fraction digits:
// rounded half up, carrying into the seconds, minutes, hours, day, month and
// year (the Gregorian calendar's months and leap years), or truncated. Any
// other text, one with no more fraction digits than that, or one whose
// fields are out of range, comes back unchanged for the target to judge.
std::string FitTimeFraction(std::string_view text, int digits, FractionFit fit);

// The forms of date and time a column takes as they are: years of four
// digits or more, an era after them (" BC"), infinity and -infinity for
// dates and timestamps, a date's time only when it is midnight, and a
// zone's offset ("+02", "-05:30") only for a timestamp with one. Any other
// text (a zone for a timestamp without one, a time for a date, 'today',
// '2024-01-02T03:04:05') a PostgreSQL server would read by rules of its own
// as another value or the same one in another form.
enum class DateTimeForm { Date, Time, Timestamp, ZonedTimestamp };
bool IsExactDateTime(std::string_view text, DateTimeForm form);
