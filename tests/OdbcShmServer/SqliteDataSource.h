#pragma once

#include <string>

namespace Quorix::BridgeTest {

// Makes a private SQLite data source "QxBridgeSqlite" (in a fresh temporary
// folder) the one the driver manager reads, for this process and the bridge
// servers it starts. Call before the first ODBC call of the process.
void UseSqliteDataSource();

inline constexpr char16_t kSqliteDsn[] = u"QxBridgeSqlite";
// The same database through a source whose driver steps through a result
// as it is fetched (instead of reading it whole at the execute), so that a
// row can fail in the middle of a fetch.
inline constexpr char16_t kSqliteSteppingDsn[] = u"QxBridgeSqliteStep";

}  // namespace Quorix::BridgeTest
