#include "target/TargetOperations.h"

namespace Quorix::TargetAccess {
namespace {
constexpr const char* noPoolText = "Target connections are not supported by this build";
}

bool TargetOperations::GetConnection(int, int& slot, Quorix::Rdbms::SessionStatement*& statement)
{
    slot = -1;
    statement = nullptr;
    lastErrorText = noPoolText;
    return false;
}

bool TargetOperations::ReleaseConnection(int)
{
    // Nothing is ever handed out, so there is nothing to give back.
    lastErrorText = noPoolText;
    return false;
}

bool TargetOperations::ReportOdbcError(int, odbc::SQLRETURN, std::string, std::string, bool, bool, bool, bool, bool)
{
    // No target statement exists to have succeeded: a caller that gets here
    // must treat its call as failed.
    lastErrorText = noPoolText;
    return true;
}
}  // namespace Quorix::TargetAccess
