#pragma once

#include <string>

namespace Quorix::BridgeTest {

// Makes a private SQLite data source "QxBridgeSqlite" (in a fresh temporary
// folder) the one the driver manager reads, for this process and the bridge
// servers it starts. Call before the first ODBC call of the process.
void UseSqliteDataSource();

inline constexpr char16_t kSqliteDsn[] = u"QxBridgeSqlite";

}  // namespace Quorix::BridgeTest
