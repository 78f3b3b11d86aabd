#include "repository/RepositoryDialect.h"

#include "common/DatabaseTypes.h"

std::string RepositoryTablePrefix(std::int32_t repositoryType, const std::string& qualifier)
{
    return repositoryType == DatabaseType::Db2 ? qualifier : std::string();
}
