#include "DaoLib/CrossTable/VersionSequenceTable.h"

#include "DaoLib/NewKeySql.h"

namespace Quorix::Dao {

int32_t VersionSequenceTableDb2::GetNextVersionNumber()
{
    return InsertThenSelectKey(Sql() << L"INSERT INTO " << Table(L"qx_version_sequence")
                                     << L" (vs_date) VALUES (CURRENT TIMESTAMP)",
                               Sql() << Db2IdentityQuery);
}

int32_t VersionSequenceTableSqlServer::GetNextVersionNumber()
{
    return InsertOutputtingKey(Sql() << L"INSERT INTO " << Table(L"qx_version_sequence") << L" (vs_date) "
                                     << OutputInsertedKey(L"vs_sequence") << L"VALUES (GETDATE())");
}

// A session number comes again after a restart, and with it the numbers
// drawn under it before: the number is the one not there before.
int32_t VersionSequenceTableTeradata::GetNextVersionNumber()
{
    return InsertFindingNewKey(
        L"qx_version_sequence",
        Sql() << L"INSERT INTO " << Table(L"qx_version_sequence")
              << L" (vs_sequence, vs_date, vs_session) VALUES (NULL, CURRENT_TIMESTAMP, SESSION)",
        Sql() << L"SELECT vs_sequence FROM " << Table(L"qx_version_sequence") << L" WHERE vs_session = SESSION");
}

int32_t VersionSequenceTableOracle::GetNextVersionNumber()
{
    return SelectNumber(Sql() << L"SELECT qx_version_seq.nextval FROM dual").value_or(-1);
}

}  // namespace Quorix::Dao
