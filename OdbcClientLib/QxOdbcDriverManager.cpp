#include "OdbcClientLib/QxOdbcDriverManager.h"

#include <dlfcn.h>

#include <stdexcept>

namespace Quorix {
namespace {

// RTLD_LOCAL keeps the manager's symbols out of the global namespace, so that
// nothing else in the process resolves an SQL* name against it by accident.
void* LoadLibrary(const std::string& name)
{
    void* module = dlopen(name.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (module == nullptr) {
        const char* reason = dlerror();
        throw std::runtime_error("Error loading " + name + ": " + (reason ? reason : "unknown reason"));
    }
    return module;
}

}  // namespace

QxOdbcDriverManager::QxOdbcDriverManager(const std::string& managerLibrary, const std::string& installerLibrary)
{
    manager_ = LoadLibrary(managerLibrary);
    try {
        installer_ = LoadLibrary(installerLibrary);
    } catch (...) {
        dlclose(manager_);
        throw;
    }

    QxOdbcDriverManagerFunctions& f = functions_;
    Bind(f.SQLAllocConnect, "SQLAllocConnect");
    Bind(f.SQLAllocEnv, "SQLAllocEnv");
    Bind(f.SQLAllocStmt, "SQLAllocStmt");
    Bind(f.SQLBindCol, "SQLBindCol");
    Bind(f.SQLBindParameter, "SQLBindParameter");
    Bind(f.SQLCancel, "SQLCancel");
    Bind(f.SQLColAttributesW, "SQLColAttributesW");
    Bind(f.SQLColumnsA, "SQLColumnsA");
    Bind(f.SQLColumnsW, "SQLColumnsW");
    Bind(f.SQLConfigDataSourceW, "SQLConfigDataSourceW");
    Bind(f.SQLConnectA, "SQLConnectA");
    Bind(f.SQLConnectW, "SQLConnectW");
    Bind(f.SQLDataSourcesA, "SQLDataSourcesA");
    Bind(f.SQLDataSourcesW, "SQLDataSourcesW");
    Bind(f.SQLDescribeColA, "SQLDescribeColA");
    Bind(f.SQLDescribeColW, "SQLDescribeColW");
    Bind(f.SQLDescribeParam, "SQLDescribeParam");
    Bind(f.SQLDriversW, "SQLDriversW");
    Bind(f.SQLDisconnect, "SQLDisconnect");
    Bind(f.SQLDriverConnectW, "SQLDriverConnectW");
    Bind(f.SQLEndTran, "SQLEndTran");
    Bind(f.SQLErrorA, "SQLErrorA");
    Bind(f.SQLErrorW, "SQLErrorW");
    Bind(f.SQLExecDirectA, "SQLExecDirectA");
    Bind(f.SQLExecDirectW, "SQLExecDirectW");
    Bind(f.SQLFetch, "SQLFetch");
    Bind(f.SQLFreeConnect, "SQLFreeConnect");
    Bind(f.SQLFreeEnv, "SQLFreeEnv");
    Bind(f.SQLFreeHandle, "SQLFreeHandle");
    Bind(f.SQLFreeStmt, "SQLFreeStmt");
    Bind(f.SQLGetConnectAttrW, "SQLGetConnectAttrW");
    Bind(f.SQLGetDiagFieldA, "SQLGetDiagFieldA");
    Bind(f.SQLGetDiagFieldW, "SQLGetDiagFieldW");
    Bind(f.SQLGetDiagRecA, "SQLGetDiagRecA");
    Bind(f.SQLGetDiagRecW, "SQLGetDiagRecW");
    Bind(f.SQLGetInfoA, "SQLGetInfoA");
    Bind(f.SQLGetInfoW, "SQLGetInfoW");
    Bind(f.SQLInstallerErrorW, "SQLInstallerErrorW");
    Bind(f.SQLMoreResults, "SQLMoreResults");
    Bind(f.SQLNumParams, "SQLNumParams");
    Bind(f.SQLNumResultCols, "SQLNumResultCols");
    Bind(f.SQLPrepareW, "SQLPrepareW");
    Bind(f.SQLRowCount, "SQLRowCount");
    Bind(f.SQLSetConnectAttrW, "SQLSetConnectAttrW");
    Bind(f.SQLSetConnectOptionW, "SQLSetConnectOptionW");
    Bind(f.SQLSetEnvAttr, "SQLSetEnvAttr");
    Bind(f.SQLSetStmtAttrW, "SQLSetStmtAttrW");
    Bind(f.SQLTablesW, "SQLTablesW");
}

QxOdbcDriverManager::~QxOdbcDriverManager()
{
    dlclose(manager_);
    dlclose(installer_);
}

template <typename Function> void QxOdbcDriverManager::Bind(Function& function, const char* name)
{
    void* address = dlsym(manager_, name);
    if (address == nullptr)
        address = dlsym(installer_, name);
    function = reinterpret_cast<Function>(address);
}

}  // namespace Quorix
