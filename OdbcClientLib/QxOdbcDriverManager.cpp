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

#define QX_ODBC_BIND(name, call, backEnd, manager, bridge, result, parameters, arguments)                              \
    QX_ODBC_IF_MANAGER(manager)(Bind(functions_.name, #name);)
    QX_ODBC_FUNCTIONS(QX_ODBC_BIND)
#undef QX_ODBC_BIND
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
