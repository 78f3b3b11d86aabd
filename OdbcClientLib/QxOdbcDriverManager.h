#pragma once
// The driver manager bound at run time: the manager library and its
// installer library are loaded with dlopen (never linked), and every function
// the direct back end forwards to is looked up by name, first in the manager
// and then in the installer. A name found in neither stays empty.

#include <string>

#include "OdbcBridgeCommonLib/QxOdbcFunctionList.h"
#include "OdbcClientLib/QxOdbcSqlTypes.h"

namespace Quorix {

// One entry for each driver-manager function of the ODBC function list.
struct QxOdbcDriverManagerFunctions : QxOdbcTypeNames {
#define QX_ODBC_MANAGER_ENTRY(name, call, backEnd, manager, bridge, result, parameters, arguments)                     \
    QX_ODBC_IF_MANAGER(manager)(result(*name) parameters = nullptr;)
    QX_ODBC_FUNCTIONS(QX_ODBC_MANAGER_ENTRY)
#undef QX_ODBC_MANAGER_ENTRY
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
