#pragma once
// The back end of the 64-bit data sources: every operation calls the
// function of the same name of the driver manager loaded into this process,
// on the calling thread, and returns its result unchanged. Environments ask
// for ODBC 3 behaviour (a zero-row UPDATE or DELETE gives SQL_NO_DATA).
//
// A function the driver manager does not provide is never called: the
// operation gives SQL_ERROR (FALSE for SQLConfigDataSourceW) and the calling
// thread's next diagnostic request answers IM001 naming the function.

#include <memory>
#include <string>

#include "OdbcClientLib/IQxOdbcBackEnd.h"
#include "OdbcClientLib/QxOdbcDriverManager.h"

namespace Quorix {

class QxOdbcDirectBackEnd : public IQxOdbcBackEnd {
public:
    // Loads and binds the driver manager; throws std::runtime_error when it
    // cannot be loaded.
    QxOdbcDirectBackEnd();
    explicit QxOdbcDirectBackEnd(std::unique_ptr<QxOdbcDriverManager> driverManager);

    std::int32_t GetArchitecture() const override { return 1; }
    std::optional<std::uint64_t> GetMaxRowSize(SQLUSMALLINT) override { return std::nullopt; }

    QX_ODBC_DECLARE_BACK_END_OPERATIONS(override)

private:
    std::unique_ptr<QxOdbcDriverManager> driverManager_;
};

}  // namespace Quorix
