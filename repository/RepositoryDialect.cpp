#include "repository/RepositoryDialect.h"

#include "common/DatabaseTypes.h"
#include "common/SqlDialectSpelling.h"

std::string RepositoryTablePrefix(std::int32_t repositoryType, const std::string& qualifier)
{
    return repositoryType == DatabaseType::Db2 ? qualifier : std::string();
}

std::string RepositoryStatementEnd(std::int32_t repositoryType)
{
    return StatementEnd(repositoryType);
}
