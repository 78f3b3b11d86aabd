#pragma once
// How the executors' repository statements are spelled per repository
// type: they qualify the repository's tables with the metadata qualifier on
// DB2 only (the access object's own readers always do), and end as
// StatementEnd (common/SqlDialectSpelling.h) says.

#include <cstdint>
#include <string>

std::string RepositoryTablePrefix(std::int32_t repositoryType, const std::string& qualifier);
std::string RepositoryStatementEnd(std::int32_t repositoryType);
