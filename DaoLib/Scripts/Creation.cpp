// The factory's creation pairs of the script tables.

#include "DaoLib/MetadataDaoFactory.h"
#include "DaoLib/Scripts/ScrHeaderTable.h"
#include "DaoLib/Scripts/ScrLineTable.h"
#include "DaoLib/Scripts/ScriptLanguageTable.h"

namespace Quorix::Dao {

QX_DAO_CREATION_PAIR(
    MetadataDaoFactory, ScrHeaderTable, IScrHeaderTable,
    PerDatabase<ScrHeaderTableSqlServer, ScrHeaderTableDb2, ScrHeaderTableTeradata, ScrHeaderTableOracle>)

QX_DAO_CREATION_PAIR(MetadataDaoFactory, ScrLineTable, IScrLineTable, Plain<ScrLineTable>)

QX_DAO_CREATION_PAIR_ON_RECORD_STATEMENT(MetadataDaoFactory, ScriptLanguageTable, IScriptLanguageTable,
                                         PerDatabase<ScriptLanguageTableSqlServer, ScriptLanguageTableDb2,
                                                     ScriptLanguageTableTeradata, ScriptLanguageTableOracle>)

}  // namespace Quorix::Dao
