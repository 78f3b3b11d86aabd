#include "repository/CQxlMetaCom.h"

#include "common/DsnArchitecture.h"
#include "common/SqlQuoting.h"
#include "common/Utf16Conversion.h"
#include "repository/RepositorySettings.h"

using namespace odbc;

namespace {
constexpr SQLRETURN noHandle = SQL_INVALID_HANDLE;
}

CQxlMetaCom::CQxlMetaCom()
{
    lastReturnCode = SQLAllocEnv(&metaEnvironment);
    if (!SQL_SUCCEEDED(lastReturnCode)) {
        metaEnvironment = nullptr;
        lastErrorText = "Unable to allocate Meta ODBC Environment";
        return;
    }
    lastReturnCode = 0;
}

CQxlMetaCom::~CQxlMetaCom()
{
    templateClientSupport.reset();
    for (int32_t slot = 0; slot < poolSize; ++slot)
        DropSlot(slot);
    if (metaEnvironment)
        SQLFreeEnv(metaEnvironment);
    metaEnvironment = nullptr;
}

// Frees the slot's statement and connection; results are of no use here.
void CQxlMetaCom::DropSlot(int32_t slot)
{
    if (poolStatement[slot])
        SQLFreeStmt(poolStatement[slot], SQL_DROP);
    poolStatement[slot] = nullptr;
    if (poolConnection[slot]) {
        SQLDisconnect(poolConnection[slot]);
        SQLFreeConnect(poolConnection[slot]);
    }
    poolConnection[slot] = nullptr;
    poolInUse[slot] = false;
}

bool CQxlMetaCom::AcquireStatement(int32_t& slot, SQLHENV& environment, SQLHDBC& connection, SQLHSTMT& statement)
{
    slot = 0;
    int32_t freeSlot = 0;
    while (freeSlot < poolSize && poolInUse[freeSlot])
        ++freeSlot;
    if (freeSlot == poolSize) {
        lastErrorText = "No Statements available for meta connectivity. Please contact Support.";
        return false;
    }

    SQLRETURN probe = noHandle;
    if (poolConnection[freeSlot]) {
        SQLCHAR driverName[129];
        SQLSMALLINT driverNameLength = 0;
        probe =
            SQLGetInfoA(poolConnection[freeSlot], SQL_DRIVER_NAME, driverName, sizeof driverName, &driverNameLength);
    }
    lastReturnCode = probe;

    SQLRETURN state = probe;
    if (probe != SQL_ERROR && probe != noHandle) {
        state = poolStatement[freeSlot] ? SQLFreeStmt(poolStatement[freeSlot], SQL_CLOSE) : noHandle;
        lastReturnCode = state;
    } else {
        // The connection is dead or was never made: replace it.
        DropSlot(freeSlot);
        if (!ConnectSlot(freeSlot))
            return false;
        state = noHandle;
    }

    if (state == SQL_ERROR || state == noHandle) {
        if (poolStatement[freeSlot])
            SQLFreeStmt(poolStatement[freeSlot], SQL_DROP);
        poolStatement[freeSlot] = nullptr;
        if (SQL_SUCCEEDED(SQLAllocStmt(poolConnection[freeSlot], &poolStatement[freeSlot]))) {
            if (GetMetaSettings()->MetaDatabaseType == databaseOracle)
                SetOracleClientIdentifier(poolStatement[freeSlot]);
        } else {
            poolStatement[freeSlot] = nullptr;
        }
    }

    if (!poolStatement[freeSlot]) {
        poolInUse[freeSlot] = false;
        lastErrorText = "The connection to the metadata database could not be established.";
        return false;
    }

    poolInUse[freeSlot] = true;
    slot = freeSlot;
    environment = metaEnvironment;
    connection = poolConnection[freeSlot];
    statement = poolStatement[freeSlot];
    return true;
}

// Makes a new repository connection for an empty slot; false (the slot
// left empty, the failure in lastErrorText) when that fails.
bool CQxlMetaCom::ConnectSlot(int32_t slot)
{
    // Reserved while it connects, so that the error row of a failed connect
    // is not written through this half-made connection.
    poolInUse[slot] = true;
    SQLRETURN rc = SQLAllocConnect(metaEnvironment, &poolConnection[slot]);
    if (!SQL_SUCCEEDED(rc))
        poolConnection[slot] = nullptr;
    if (CheckOdbcResult(slot, rc, "Allocate ODBC Connection", "Unable to allocate ODBC Connection for Meta database.\n",
                        true, true, false, false, true)) {
        poolConnection[slot] = nullptr;
        poolInUse[slot] = false;
        return false;
    }

    const auto settings = GetMetaSettings();
    rc = QxOdbcConnect(poolConnection[slot], Utf8ToUtf16(settings->MetaDsn).c_str(),
                       Utf8ToUtf16(settings->MetaUser).c_str(), Utf8ToUtf16(settings->MetaPassword).c_str(),
                       settings->MetaDsnArchitecture);
    // An architecture without a back end has ended the process in the connect.
    const std::string message = "ODBC Meta Connection failed. " + settings->MetaUser + " on " + settings->MetaDsn +
        " (" + ArchitectureToString(settings->MetaDsnArchitecture) + "bit) -" +
        "The error returned from the odbc connection attempt is:\n";
    if (CheckOdbcResult(slot, rc, "Meta Connect", message, true, true, false, false, true)) {
        // The diagnostics have been read; the failed connection goes.
        DropSlot(slot);
        return false;
    }
    return true;
}

// Tags a new Oracle session with the repository user; the outcome does not
// matter to the caller.
void CQxlMetaCom::SetOracleClientIdentifier(SQLHSTMT statement)
{
    const auto user = GetMetaSettings()->MetaUser;
    if (user.empty())
        return;
    SQLINTEGER returnValue = 0;
    SQLLEN returnIndicator = 0;
    SQLBindParameter(statement, 1, SQL_PARAM_OUTPUT, SQL_C_SLONG, SQL_INTEGER, 0, 0, &returnValue, sizeof returnValue,
                     &returnIndicator);
    const std::string sql = "{?=CALL DBMS_SESSION.set_identifier(" + QuoteSqlLiteral(user) + ")}";
    SQLExecDirectA(statement, reinterpret_cast<SQLCHAR*>(const_cast<char*>(sql.c_str())), SQL_NTS);
    SQLFreeStmt(statement, SQL_CLOSE);
    SQLFreeStmt(statement, SQL_UNBIND);
    SQLFreeStmt(statement, SQL_RESET_PARAMS);
}

bool CQxlMetaCom::ReleaseStatement(int32_t slot)
{
    if (!IsSlot(slot))
        return false;
    poolInUse[slot] = false;
    const SQLHSTMT statement = poolStatement[slot];
    if (!statement)
        return true;
    const bool closed = SQL_SUCCEEDED(SQLFreeStmt(statement, SQL_CLOSE));
    const bool unbound = SQL_SUCCEEDED(SQLFreeStmt(statement, SQL_UNBIND));
    const bool reset = SQL_SUCCEEDED(SQLFreeStmt(statement, SQL_RESET_PARAMS));
    return closed && unbound && reset;
}
