#include "OdbcClientLib/QxOdbcDirectBackEnd.h"
#include "OdbcClientLib/QxOdbcDispatcher.h"

namespace Quorix {

// 32-bit data sources have no back end until the bridge is built in; a
// connect to one answers SQL_ERROR with a diagnostic naming the architecture.
QxOdbcDispatcher::BackEndList MakeDefaultOdbcBackEnds() {
  QxOdbcDispatcher::BackEndList backEnds;
  backEnds.push_back(std::make_unique<QxOdbcDirectBackEnd>());
  return backEnds;
}

}  // namespace Quorix
