// The factory's creation pairs of the scheduler's work tables.

#include "DaoLib/MetadataDaoFactory.h"
#include "DaoLib/Work/WrkTaskScrLineTable.h"

namespace Quorix::Dao {

QX_DAO_CREATION_PAIR(MetadataDaoFactory, WrkTaskScrLineTable, IWrkTaskScrLineTable, Plain<WrkTaskScrLineTable>)

}  // namespace Quorix::Dao
