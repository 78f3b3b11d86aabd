/*
 * Stores the repository settings and creates an environment for them. Construction allocates the
 * environment handle but opens no connection.
 */
#include "rdbms/MetadataRepository.h"

#include <utility>

#include "rdbms/Environment.h"

namespace Quorix::Rdbms {

MetadataRepository::MetadataRepository(std::int32_t type, std::wstring dataSourceName, std::wstring userName,
                                       std::wstring password, std::wstring tablePrefix, std::wstring schemaPrefix,
                                       std::wstring statementTerminator, std::int32_t dsnArchitecture,
                                       std::uint64_t poolCapacity)
    : environment_(Environment::Create(poolCapacity)), type_(type), dataSourceName_(std::move(dataSourceName)),
      userName_(std::move(userName)), password_(std::move(password)), tablePrefix_(std::move(tablePrefix)),
      schemaPrefix_(std::move(schemaPrefix)), statementTerminator_(std::move(statementTerminator)),
      dsnArchitecture_(dsnArchitecture)
{
}

}  // namespace Quorix::Rdbms
