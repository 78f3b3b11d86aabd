#pragma once
// The statement that names an Oracle session after the repository user, for
// the repository's and the targets' sessions alike.

#include <string>

#include "common/SqlQuoting.h"

// DBMS_SESSION.SET_IDENTIFIER is a procedure: called as a function, for a
// return value, Oracle refuses the call and the session stays unnamed.
inline std::string OracleSessionNameCall(const std::string& user)
{
    return "{CALL DBMS_SESSION.set_identifier(" + QuoteSqlLiteral(user) + ")}";
}
