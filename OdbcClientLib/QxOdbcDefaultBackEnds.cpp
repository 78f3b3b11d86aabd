#include "OdbcClientLib/QxOdbcDirectBackEnd.h"
#include "OdbcClientLib/QxOdbcDispatcher.h"
#include "OdbcClientLib/ShmBackEnd.h"

namespace Quorix {

// 32-bit data sources go through the bridge server, 64-bit ones to the
// driver manager loaded into this process.
QxOdbcDispatcher::BackEndList MakeDefaultOdbcBackEnds()
{
    QxOdbcDispatcher::BackEndList backEnds;
    backEnds.push_back(std::make_unique<QxOdbcShmBackEnd>(0));
    backEnds.push_back(std::make_unique<QxOdbcDirectBackEnd>());
    return backEnds;
}

}  // namespace Quorix
