#pragma once
// The database a statement runs on, as far as the writer of its parameter
// values needs to know it: the type of the connection, and what the
// connection's session says of how a plain literal reads a backslash.

#include <cstdint>
#include <functional>

// A session's standard_conforming_strings: PostgreSQL and the databases
// derived from it answer on or off; others answer nothing.
enum class StandardStrings { On, Off, NotReported };

struct StatementDatabase {
    // DatabaseType code of the connection the statement runs on.
    std::int32_t databaseType = 0;
    // Asks the session the statement runs on, as it stands now (a statement
    // run on it may change the setting). Called at most once per statement
    // and only when the statement or a value depends on it; empty: the
    // session reports nothing.
    std::function<StandardStrings()> standardStrings;
};
