#pragma once
// A SQLite source read with its REAL values and stored bytes whole. Its
// driver hands out a REAL in a text of 15 significant digits
// (0.30000000000000004 as 0.3, 2^53 as 9.00719925474099e+15), and parses
// that same text where a double is asked for. So the load's statement is
// read through one that writes each REAL value of a text column in as many
// digits as give back the same double (15, 16 or 17); every other value
// passes unchanged. Its driver
// also cuts a text at a NUL and hands out a blob as a literal (X'00FF41'):
// so after all columns comes, for each text column, one holding the stored
// bytes of such values in hex digits, and NULL for every other value.

#include <string>
#include <string_view>
#include <vector>

// "WITH qx_load_source AS (statement) SELECT * FROM qx_load_source LIMIT 0":
// the statement's columns, described without a row read.
std::string SqliteProbeStatement(std::string_view statement);

// The statement with the REAL values of the columns marked written in
// digits that give back the same double, and after all columns, for each
// marked one, the hex digits of its blobs and texts that hold a NUL:
// "WITH qx_load_source (c1, c2) AS (statement) SELECT c1, CASE typeof(c2)
// ... END, CASE WHEN typeof(c2) = 'blob' OR instr(c2, char(0)) > 0 THEN
// hex(c2) END FROM qx_load_source".
std::string SqliteRoundTripStatement(std::string_view statement, const std::vector<bool>& asText);

// The bytes of SQLite's hex digits into `bytes` (grown, never shrunk);
// their count.
std::size_t SqliteStoredBytes(std::string_view hexDigits, std::string& bytes);
