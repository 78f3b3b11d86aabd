#include "tasks/JobRunReads.h"

#include "repository/CQxlMetaCom.h"

std::string JobRunReads::JobName(CQxlMetaCom& metaCom, std::int32_t jobKey)
{
    if (auto known = jobNames_.find(jobKey); known != jobNames_.end())
        return known->second;
    std::string name = metaCom.GetJobName(jobKey);
    if (!name.empty())
        jobNames_.emplace(jobKey, name);
    return name;
}

bool JobRunReads::Connection(CQxlMetaCom& metaCom, structQxlConnection& connection)
{
    if (connection.connectionKey <= 0 && !connection.name.empty())
        return metaCom.GetConnection(connection, false);
    const std::int32_t key = connection.connectionKey;
    if (auto known = connections_.find(key); known != connections_.end()) {
        connection = known->second;
        return true;
    }
    if (!metaCom.GetConnection(connection, false))
        return false;
    connections_.emplace(key, connection);
    return true;
}
