#include "repository/RepositoryDialect.h"

#include "common/RepositoryTypes.h"

std::string RepositoryTablePrefix(std::int32_t repositoryType, const std::string& qualifier)
{
    return repositoryType == RepositoryDb2 ? qualifier : std::string();
}

std::string RepositoryStatementEnd(std::int32_t repositoryType)
{
    return repositoryType == RepositoryOracle ? "" : ";";
}
