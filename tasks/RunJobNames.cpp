#include "tasks/RunJobNames.h"

#include "repository/CQxlMetaCom.h"

std::string RunJobNames::Get(CQxlMetaCom& metaCom, std::int32_t jobKey)
{
    if (auto known = names_.find(jobKey); known != names_.end())
        return known->second;
    std::string name = metaCom.GetJobName(jobKey);
    if (!name.empty())
        names_.emplace(jobKey, name);
    return name;
}
