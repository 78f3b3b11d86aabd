#pragma once
// What the dispatcher needs of a driver manager: one operation for each ODBC
// function the client library can forward, called with the back end's own
// handles, plus the back end's DSN architecture and its largest row size.

#include <cstdint>
#include <optional>

#include "OdbcBridgeCommonLib/QxOdbcFunctionList.h"
#include "OdbcClientLib/QxOdbcSqlTypes.h"

namespace Quorix {

// A back-end handle carried on its own (the driver manager's handle for the
// direct back end, the bridge server's for the bridge).
using QxOdbcHandle = Odbc::SQLHANDLE;

// Declares the back-end operations of the ODBC function list in a class
// derived from IQxOdbcBackEnd ("override", or "= 0" for the interface).
#define QX_ODBC_DECLARE_BACK_END_OPERATIONS(specifier) QX_ODBC_FUNCTIONS(QX_ODBC_DECLARE_BACK_END_##specifier)
#define QX_ODBC_DECLARE_BACK_END_abstract(name, call, backEnd, manager, bridge, result, parameters, arguments)         \
    QX_ODBC_IF_BACK_END(backEnd)(virtual result name parameters = 0;)
#define QX_ODBC_DECLARE_BACK_END_override(name, call, backEnd, manager, bridge, result, parameters, arguments)         \
    QX_ODBC_IF_BACK_END(backEnd)(result name parameters override;)

class IQxOdbcBackEnd : public QxOdbcTypeNames {
public:
    virtual ~IQxOdbcBackEnd() = default;

    virtual std::int32_t GetArchitecture() const = 0;
    virtual std::optional<std::uint64_t> GetMaxRowSize(SQLUSMALLINT columnCount) = 0;

    // One operation for each back-end function of the list, called with the
    // back end's own handles. SQLConnectW takes NUL-terminated texts.
    QX_ODBC_DECLARE_BACK_END_OPERATIONS(abstract)
};

}  // namespace Quorix
