#pragma once
// The scripted ODBC back end behind every ODBC call of a test program, with
// one addition the script cannot express: a wide information answer whose
// byte count is odd, as a faulty driver may report.

#include <optional>

#include "tests/fixtures/ScriptedOdbcBackEnd.h"

class ScriptedRdbmsBackEnd final : public qxtest::ScriptedOdbcBackEnd {
public:
    using ScriptedOdbcBackEnd::ScriptedOdbcBackEnd;

    // Reported as the length of every SQLGetInfoW answer written to a buffer.
    std::optional<SQLSMALLINT> infoByteCount;

    SQLRETURN SQLGetInfoW(SQLHDBC connection, SQLUSMALLINT infoType, SQLPOINTER buffer, SQLSMALLINT bufferSize,
                          SQLSMALLINT* length) override
    {
        const SQLRETURN rc = ScriptedOdbcBackEnd::SQLGetInfoW(connection, infoType, buffer, bufferSize, length);
        if (infoByteCount && buffer != nullptr && length != nullptr)
            *length = *infoByteCount;
        return rc;
    }
};

// Installs the back end (64-bit data sources) on first use and returns it
// with its script and records cleared.
ScriptedRdbmsBackEnd& UseScriptedRdbms();
