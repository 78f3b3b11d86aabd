#pragma once
// The driver manager bound at run time: the manager library and its
// installer library are loaded with dlopen (never linked), and every function
// the direct back end forwards to is looked up by name, first in the manager
// and then in the installer. A name found in neither stays empty.

#include <string>

#include "OdbcClientLib/QxOdbcSqlTypes.h"

namespace Quorix {

struct QxOdbcDriverManagerFunctions {
    using SQLCHAR = Odbc::SQLCHAR;
    using SQLWCHAR = Odbc::SQLWCHAR;
    using SQLSMALLINT = Odbc::SQLSMALLINT;
    using SQLUSMALLINT = Odbc::SQLUSMALLINT;
    using SQLINTEGER = Odbc::SQLINTEGER;
    using SQLLEN = Odbc::SQLLEN;
    using SQLULEN = Odbc::SQLULEN;
    using SQLRETURN = Odbc::SQLRETURN;
    using SQLPOINTER = Odbc::SQLPOINTER;
    using SQLHANDLE = Odbc::SQLHANDLE;
    using SQLHWND = Odbc::SQLHWND;
    using BOOL = Odbc::BOOL;
    using WORD = Odbc::WORD;
    using DWORD = Odbc::DWORD;

    SQLRETURN (*SQLAllocConnect)(SQLHANDLE, SQLHANDLE*) = nullptr;
    SQLRETURN (*SQLAllocEnv)(SQLHANDLE*) = nullptr;
    SQLRETURN (*SQLAllocStmt)(SQLHANDLE, SQLHANDLE*) = nullptr;
    SQLRETURN(*SQLBindCol)
    (SQLHANDLE, SQLUSMALLINT, SQLSMALLINT, SQLPOINTER, SQLLEN, SQLLEN*) = nullptr;
    SQLRETURN(*SQLBindParameter)
    (SQLHANDLE, SQLUSMALLINT, SQLSMALLINT, SQLSMALLINT, SQLSMALLINT, SQLULEN, SQLSMALLINT, SQLPOINTER, SQLLEN,
     SQLLEN*) = nullptr;
    SQLRETURN (*SQLCancel)(SQLHANDLE) = nullptr;
    SQLRETURN(*SQLColAttributesW)
    (SQLHANDLE, SQLUSMALLINT, SQLUSMALLINT, SQLPOINTER, SQLSMALLINT, SQLSMALLINT*, SQLLEN*) = nullptr;
    SQLRETURN(*SQLColumnsA)
    (SQLHANDLE, SQLCHAR*, SQLSMALLINT, SQLCHAR*, SQLSMALLINT, SQLCHAR*, SQLSMALLINT, SQLCHAR*, SQLSMALLINT) = nullptr;
    SQLRETURN(*SQLColumnsW)
    (SQLHANDLE, SQLWCHAR*, SQLSMALLINT, SQLWCHAR*, SQLSMALLINT, SQLWCHAR*, SQLSMALLINT, SQLWCHAR*,
     SQLSMALLINT) = nullptr;
    BOOL (*SQLConfigDataSourceW)(SQLHWND, WORD, const SQLWCHAR*, const SQLWCHAR*) = nullptr;
    SQLRETURN(*SQLConnectA)
    (SQLHANDLE, SQLCHAR*, SQLSMALLINT, SQLCHAR*, SQLSMALLINT, SQLCHAR*, SQLSMALLINT) = nullptr;
    SQLRETURN(*SQLConnectW)
    (SQLHANDLE, const SQLWCHAR*, SQLSMALLINT, const SQLWCHAR*, SQLSMALLINT, const SQLWCHAR*, SQLSMALLINT) = nullptr;
    SQLRETURN(*SQLDataSourcesA)
    (SQLHANDLE, SQLUSMALLINT, SQLCHAR*, SQLSMALLINT, SQLSMALLINT*, SQLCHAR*, SQLSMALLINT, SQLSMALLINT*) = nullptr;
    SQLRETURN(*SQLDataSourcesW)
    (SQLHANDLE, SQLUSMALLINT, SQLWCHAR*, SQLSMALLINT, SQLSMALLINT*, SQLWCHAR*, SQLSMALLINT, SQLSMALLINT*) = nullptr;
    SQLRETURN(*SQLDescribeColA)
    (SQLHANDLE, SQLUSMALLINT, SQLCHAR*, SQLSMALLINT, SQLSMALLINT*, SQLSMALLINT*, SQLULEN*, SQLSMALLINT*,
     SQLSMALLINT*) = nullptr;
    SQLRETURN(*SQLDescribeColW)
    (SQLHANDLE, SQLUSMALLINT, SQLWCHAR*, SQLSMALLINT, SQLSMALLINT*, SQLSMALLINT*, SQLULEN*, SQLSMALLINT*,
     SQLSMALLINT*) = nullptr;
    SQLRETURN(*SQLDescribeParam)
    (SQLHANDLE, SQLUSMALLINT, SQLSMALLINT*, SQLULEN*, SQLSMALLINT*, SQLSMALLINT*) = nullptr;
    SQLRETURN(*SQLDriversW)
    (SQLHANDLE, SQLUSMALLINT, SQLWCHAR*, SQLSMALLINT, SQLSMALLINT*, SQLWCHAR*, SQLSMALLINT, SQLSMALLINT*) = nullptr;
    SQLRETURN (*SQLDisconnect)(SQLHANDLE) = nullptr;
    SQLRETURN(*SQLDriverConnectW)
    (SQLHANDLE, SQLHWND, SQLWCHAR*, SQLSMALLINT, SQLWCHAR*, SQLSMALLINT, SQLSMALLINT*, SQLUSMALLINT) = nullptr;
    SQLRETURN (*SQLEndTran)(SQLSMALLINT, SQLHANDLE, SQLSMALLINT) = nullptr;
    SQLRETURN(*SQLErrorA)
    (SQLHANDLE, SQLHANDLE, SQLHANDLE, SQLCHAR*, SQLINTEGER*, SQLCHAR*, SQLSMALLINT, SQLSMALLINT*) = nullptr;
    SQLRETURN(*SQLErrorW)
    (SQLHANDLE, SQLHANDLE, SQLHANDLE, SQLWCHAR*, SQLINTEGER*, SQLWCHAR*, SQLSMALLINT, SQLSMALLINT*) = nullptr;
    SQLRETURN (*SQLExecDirectA)(SQLHANDLE, SQLCHAR*, SQLINTEGER) = nullptr;
    SQLRETURN (*SQLExecDirectW)(SQLHANDLE, SQLWCHAR*, SQLINTEGER) = nullptr;
    SQLRETURN (*SQLFetch)(SQLHANDLE) = nullptr;
    SQLRETURN (*SQLFreeConnect)(SQLHANDLE) = nullptr;
    SQLRETURN (*SQLFreeEnv)(SQLHANDLE) = nullptr;
    SQLRETURN (*SQLFreeHandle)(SQLSMALLINT, SQLHANDLE) = nullptr;
    SQLRETURN (*SQLFreeStmt)(SQLHANDLE, SQLUSMALLINT) = nullptr;
    SQLRETURN(*SQLGetConnectAttrW)
    (SQLHANDLE, SQLINTEGER, SQLPOINTER, SQLINTEGER, SQLINTEGER*) = nullptr;
    SQLRETURN(*SQLGetDiagFieldA)
    (SQLSMALLINT, SQLHANDLE, SQLSMALLINT, SQLSMALLINT, SQLPOINTER, SQLSMALLINT, SQLSMALLINT*) = nullptr;
    SQLRETURN(*SQLGetDiagFieldW)
    (SQLSMALLINT, SQLHANDLE, SQLSMALLINT, SQLSMALLINT, SQLPOINTER, SQLSMALLINT, SQLSMALLINT*) = nullptr;
    SQLRETURN(*SQLGetDiagRecA)
    (SQLSMALLINT, SQLHANDLE, SQLSMALLINT, SQLCHAR*, SQLINTEGER*, SQLCHAR*, SQLSMALLINT, SQLSMALLINT*) = nullptr;
    SQLRETURN(*SQLGetDiagRecW)
    (SQLSMALLINT, SQLHANDLE, SQLSMALLINT, SQLWCHAR*, SQLINTEGER*, SQLWCHAR*, SQLSMALLINT, SQLSMALLINT*) = nullptr;
    SQLRETURN(*SQLGetInfoA)
    (SQLHANDLE, SQLUSMALLINT, SQLPOINTER, SQLSMALLINT, SQLSMALLINT*) = nullptr;
    SQLRETURN(*SQLGetInfoW)
    (SQLHANDLE, SQLUSMALLINT, SQLPOINTER, SQLSMALLINT, SQLSMALLINT*) = nullptr;
    SQLRETURN (*SQLInstallerErrorW)(WORD, DWORD*, SQLWCHAR*, WORD, WORD*) = nullptr;
    SQLRETURN (*SQLMoreResults)(SQLHANDLE) = nullptr;
    SQLRETURN (*SQLNumParams)(SQLHANDLE, SQLSMALLINT*) = nullptr;
    SQLRETURN (*SQLNumResultCols)(SQLHANDLE, SQLSMALLINT*) = nullptr;
    SQLRETURN (*SQLPrepareW)(SQLHANDLE, SQLWCHAR*, SQLINTEGER) = nullptr;
    SQLRETURN (*SQLRowCount)(SQLHANDLE, SQLLEN*) = nullptr;
    SQLRETURN (*SQLSetConnectAttrW)(SQLHANDLE, SQLINTEGER, SQLPOINTER, SQLINTEGER) = nullptr;
    SQLRETURN (*SQLSetConnectOptionW)(SQLHANDLE, SQLUSMALLINT, SQLULEN) = nullptr;
    SQLRETURN (*SQLSetEnvAttr)(SQLHANDLE, SQLINTEGER, SQLPOINTER, SQLINTEGER) = nullptr;
    SQLRETURN (*SQLSetStmtAttrW)(SQLHANDLE, SQLINTEGER, SQLPOINTER, SQLINTEGER) = nullptr;
    SQLRETURN(*SQLTablesW)
    (SQLHANDLE, SQLWCHAR*, SQLSMALLINT, SQLWCHAR*, SQLSMALLINT, SQLWCHAR*, SQLSMALLINT, SQLWCHAR*,
     SQLSMALLINT) = nullptr;
};

class QxOdbcDriverManager {
public:
    static constexpr const char* DefaultManagerLibrary = "libodbc.so.2";
    static constexpr const char* DefaultInstallerLibrary = "libodbcinst.so.2";

    // Loads both libraries and binds the functions. Throws std::runtime_error
    // "Error loading <library>: <reason>" when either cannot be loaded; the
    // manager is released again when only the installer is missing.
    explicit QxOdbcDriverManager(const std::string& managerLibrary = DefaultManagerLibrary,
                                 const std::string& installerLibrary = DefaultInstallerLibrary);
    ~QxOdbcDriverManager();
    QxOdbcDriverManager(const QxOdbcDriverManager&) = delete;
    QxOdbcDriverManager& operator=(const QxOdbcDriverManager&) = delete;

    const QxOdbcDriverManagerFunctions& Functions() const { return functions_; }

private:
    template <typename Function> void Bind(Function& function, const char* name);

    void* manager_ = nullptr;
    void* installer_ = nullptr;
    QxOdbcDriverManagerFunctions functions_;
};

}  // namespace Quorix
