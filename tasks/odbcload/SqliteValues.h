#pragma once
// The values of a SQLite source as the statement that reads it writes them
// (SqliteSource.h). A value that starts with the mark is encoded, the
// character after the mark telling how:
//   r  a REAL in SQLite's "%!.20e" (21 significant digits, which read back
//      as the same double), or its text of an infinity ("Inf");
//   x  the hex digits of the bytes of a blob;
//   j  a text as SQLite's json_quote() writes it: one holding a NUL, which
//      the driver would cut there, or starting with the mark;
//   v  in a column of REALs, any other value as the driver hands it out.
// In a column of REALs every value without the mark is a REAL of a window
// of magnitudes (below), written as an integer; in any other column it is
// the driver's text of the value, as SQLite holds it.

#include <cstddef>
#include <string>

// The mark: no text starts with it unless the statement encodes it.
constexpr char SqliteEncodedMark = '\x01';

// A REAL whose magnitude lies in [2^low, 2^(low + 6)), low = -42 + 6 w for
// a window w from 0 to 14, is an integer m of magnitude below 2^58 once
// multiplied by 2^(52 - low); it is written as w * 2^59 + m, which SQLite
// computes exactly and writes much faster than its own digits of the REAL.
constexpr int SqliteRealWindows = 15;
constexpr int SqliteRealWindowLow = -42;
constexpr int SqliteRealWindowOrders = 6;
constexpr int SqliteRealWindowShift = 59;

enum class SqliteValue {
    AsRead,  // not encoded
    Text,  // a REAL or a text
    Bytes,  // a blob
    Malformed,  // encoded otherwise
};

// Decodes the value (the first `length` bytes of `buffer`) of a column, of
// REALs or not, in place: a REAL into the fewest significant digits that
// give back the same double, written as SQLite writes a REAL
// (SqliteRealText), `buffer` grown where they are longer than it (a bound
// column's buffer, of thousands of bytes, never is); a blob into its bytes;
// a text into its bytes. `length` becomes the decoded value's.
SqliteValue DecodeSqliteValue(std::string& buffer, std::size_t& length, bool ofReals);

// The double in the fewest significant digits that read back as the same
// double, in SQLite's form of a REAL's text, which a REAL column's values
// take with 15 digits: plain for an exponent from -4 to the number of
// digits less one (at least 14), with ".0" where it has no fraction
// ("100.0", "0.30000000000000004", "9007199254740992.0"), else in
// exponent form ("1.0e+308", "5.0e-324"). `out` holds at least 32 bytes;
// the text's length.
std::size_t SqliteRealText(double value, char* out);
