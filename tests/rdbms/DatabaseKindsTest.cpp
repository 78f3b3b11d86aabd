/*
 * Pins down how DetectDatabaseKinds turns a DBMS text and a driver text into a list of kind
 * numbers, one table row for each pair of texts. Either text can add a kind, and the lists are
 * compared element by element, so order counts as much as content.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "rdbms/DatabaseKinds.h"

using Quorix::Rdbms::DetectDatabaseKinds;

TEST(DatabaseKinds, RecognisedFromDbmsAndDriverTexts)
{
    struct Case {
        std::wstring dbms;
        std::wstring driver;
        std::vector<std::int32_t> kinds;
    };
    // Case matters: the all-lower-case spelling of SQL Server yields nothing, while the listed
    // mixed and upper-case ones yield 2. The last row fixes the order 5, 3, 2, 4, which is not the
    // order of the names in the text.
    const Case cases[] = {
        {L"Oracle 19.0", L"IBM DB2 ODBC DRIVER 11.5", {5, 3}},
        {L"Microsoft SQL Server 15.00", L"msodbcsql17.so 17.10", {2}},
        {L"microsoft sql server 15.00", L"msodbcsql17.so 17.10", {}},
        {L"Sql Server 8", L"x 1", {2}},
        {L"SQL SERVER 8", L"x 1", {2}},
        {L"SQLSRV 8", L"x 1", {2}},
        {L"DB2/LINUXX8664 11.05", L"db2 11", {3}},
        {L"Db2 for z/OS 12", L"x 1", {3}},
        {L"Ibm Informix 14", L"x 1", {3}},
        {L"PostgreSQL 16.4", L"libdb2 IBM 11", {3}},
        {L"Teradata 17.20", L"tdata.so 17", {4}},
        {L"TDATA 17", L"x 1", {4}},
        {L"PostgreSQL 16.4", L"psqlodbcw.so 16.00", {}},
        {L"SQLite 3.45", L"sqlite3odbc.so 0.99", {}},
        {L"Oracle on SQL Server and Teradata 1", L"IBM 1", {5, 3, 2, 4}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.dbms.begin(), c.dbms.end()));
        EXPECT_EQ(DetectDatabaseKinds(c.dbms, c.driver), c.kinds);
    }
}
