/*
 * Draws the next file sequence number from an Oracle sequence, or hands back the caller's fallback
 * when the repository runs on another database type.
 */
#include "repository/CQxlMetaCom.h"

#include "common/DatabaseTypes.h"
#include "common/MetaConnectionSettings.h"
#include "repository/RepositoryStatement.h"

bool CQxlMetaCom::GetNextFileSequence(int32_t& value, int32_t fallback)
{
    if (GetMetaSettings()->MetaDatabaseType != DatabaseType::Oracle) {
        value = fallback;
        return true;
    }
    const OdbcCheck check {.appendDriverText = true};
    const std::string failure = "qx_file_seq.nextval acquire failed";

    RepositoryStatement statement(*this);
    if (!statement.Acquired())
        return false;
    BoundInteger next;
    statement.Bind(1, next);
    if (!statement.Execute("SELECT qx_file_seq.nextval FROM dual", failure, check))
        return false;
    value = 0;
    // Reads on until NoData, so the last row fetched wins; a result without rows succeeds with
    // value at 0.
    for (;;) {
        const auto fetched = statement.Fetch(failure, check);
        if (fetched == RepositoryStatement::Fetched::Failed)
            return false;
        if (fetched == RepositoryStatement::Fetched::NoData)
            return true;
        value = next.Value();
    }
}
