#pragma once
// How the executors' repository statements qualify the repository's
// tables: with the metadata qualifier on DB2 only (the access object's own
// readers always do). They end as StatementEnd (common/SqlDialectSpelling.h)
// says.

#include <cstdint>
#include <string>

std::string RepositoryTablePrefix(std::int32_t repositoryType, const std::string& qualifier);
