/*
 * Judges the return code of an ODBC call and, on failure, records state, message and native error
 * in the last-failure fields of CQxlMetaCom. CheckOdbcResult returns true for a failure and false
 * for a result the caller may go on with. A lost connection drops the slot at once; other failures
 * write an error row, with LastFailure and RestoreFailure saving the fields around that write.
 */
#include "repository/CQxlMetaCom.h"

using namespace odbc;

namespace {
constexpr int32_t noDataNativeError = 100;
}

CQxlMetaCom::OdbcFailure CQxlMetaCom::LastFailure() const
{
    return {lastReturnCode,       sqlState,      errorMessage, errorMessageLength, nativeError,
            diagnosticReturnCode, lastErrorText, lastSql};
}

void CQxlMetaCom::RestoreFailure(const OdbcFailure& failure)
{
    lastReturnCode = failure.lastReturnCode;
    // copy returns the number of characters copied, at most one less than the buffer holds, so the
    // terminator lands right behind them and a longer text is cut.
    sqlState[failure.sqlState.copy(sqlState, sizeof sqlState - 1)] = '\0';
    errorMessage[failure.errorMessage.copy(errorMessage, sizeof errorMessage - 1)] = '\0';
    errorMessageLength = failure.errorMessageLength;
    nativeError = failure.nativeError;
    diagnosticReturnCode = failure.diagnosticReturnCode;
    lastErrorText = failure.lastErrorText;
    lastSql = failure.lastSql;
}

bool CQxlMetaCom::CheckOdbcResult(int32_t slot, SQLRETURN returnCode, std::string sql, std::string message,
                                  bool appendDriverText, bool acceptInfo, bool releaseOnFailure, bool acceptNative100,
                                  bool enabled)
{
    // An empty sql keeps the text recorded by an earlier call.
    if (!sql.empty())
        lastSql = std::move(sql);
    lastErrorText.clear();
    lastReturnCode = returnCode;
    sqlState[0] = '\0';
    errorMessage[0] = '\0';
    errorMessageLength = 0;
    nativeError = 0;

    if (!enabled || returnCode == SQL_SUCCESS || (returnCode == SQL_SUCCESS_WITH_INFO && acceptInfo))
        return false;

    const Quorix::Rdbms::SessionError error =
        ReadSessionError(&metaEnvironment, IsSlot(slot) ? &poolConnection[slot] : nullptr,
                         IsSlot(slot) ? &poolStatement[slot] : nullptr, sizeof errorMessage);
    diagnosticReturnCode = error.readCode;
    sqlState[error.state.copy(sqlState, sizeof sqlState - 1)] = '\0';
    errorMessage[error.message.copy(errorMessage, sizeof errorMessage - 1)] = '\0';
    nativeError = error.nativeError;
    errorMessageLength = error.messageLength;

    // An accepted native error 100 returns false, yet sqlState, errorMessage and nativeError stay
    // filled, while lastErrorText is still empty.
    if (acceptNative100 && nativeError == noDataNativeError)
        return false;

    lastErrorText = appendDriverText ? message + " " + errorMessage : message;

    if (Quorix::Rdbms::IsConnectionLostState(sqlState)) {
        // The connection is gone: the next use of the slot connects afresh.
        // No error row either, which could not be written now; the caller
        // learns of it through connectionLost.
        connectionLost = true;
        if (IsSlot(slot))
            DropSlot(slot);
        return true;
    }

    ++errorRowDepth;
    // Depth 1 is the outermost failure; a nested one found at depth 2 goes to the callback instead
    // of writing a row about a row.
    if (errorRowDepth == 1) {
        // Writing the row runs checks of its own; the caller must still find
        // this failure afterwards.
        const OdbcFailure failure = LastFailure();
        static const structQxlTask noTask;
        const structQxlTask& task = errorRowTask != nullptr ? *errorRowTask : noTask;
        WriteErrorRow("E", task.jobName, task.taskName, task.sequence, message, std::to_string(nativeError),
                      errorMessage, task.taskKey, task.jobKey, "");
        RestoreFailure(failure);
    } else if (logCallback) {
        logCallback("Recursion error in error logging. Please contact support.", 2);
    }
    errorRowDepth = 0;

    if (releaseOnFailure)
        ReleaseStatement(slot);
    return true;
}
