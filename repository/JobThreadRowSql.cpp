#include "repository/JobThreadRowSql.h"

#include "common/DatabaseTypes.h"
#include "common/Format.h"

std::string SessionIdsSql(std::int32_t repositoryType, const std::string& terminator)
{
    if (repositoryType == DatabaseType::SqlServer)
        return "Select @@SPID,@@SPID" + terminator;
    if (repositoryType == DatabaseType::Db2)
        return "select agent_id,agent_id from sysibmadm.applications where appl_id = (select application_id() "
               "from sysibm.sysdummy1)" +
            terminator;
    // Teradata has no v$session; its SESSION function answers the session
    // number, which stands for both the id and the serial number.
    if (repositoryType == DatabaseType::Teradata)
        return "Select SESSION,SESSION" + terminator;
    return "Select sid,serial# from v$session where audsid = userenv('sessionid')" + terminator;
}

std::string JobThreadRowInsertSql(const std::string& qualifier, const JobThreadRow& row,
                                  const RepositorySessionIds& session, const std::string& terminator)
{
    return "Insert into " + qualifier + "qx_wrk_job_thread (" + "wjt_job_key, wjt_sequence, wjt_thread, wjt_sid, " +
        "wjt_serial)" + "Values (" +
        Format("%d, %d, %d, %d, %d)", row.jobKey, row.sequence, row.thread, session.connectionId,
               session.serialNumber) +
        terminator;
}

std::string JobThreadRowDeleteSql(const std::string& qualifier, const JobThreadRow& row,
                                  const std::optional<RepositorySessionIds>& session, const std::string& terminator)
{
    std::string text = "Delete from " + qualifier + "qx_wrk_job_thread " +
        Format(" where wjt_job_key = %d and wjt_sequence = %d and wjt_thread = %d ", row.jobKey, row.sequence,
               row.thread);
    if (session)
        text += Format(" and wjt_sid = %d and wjt_serial = %d", session->connectionId, session->serialNumber);
    return text + terminator;
}

std::string JobThreadRowCountSql(const std::string& qualifier, std::int32_t jobKey, std::int32_t sequence,
                                 const std::string& terminator)
{
    return "Select count(*)  from " + qualifier +
        "qx_wrk_job_thread where wjt_job_key = " + Format("%d and wjt_sequence = %d", jobKey, sequence) + terminator;
}
