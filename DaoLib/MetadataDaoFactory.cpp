/*
 * Obtains what table objects run on, either a pooled connection or a new statement, starting from
 * the factory's own connection. A missing connection or environment ends in std::runtime_error
 * before anything is requested from it.
 */
#include "DaoLib/MetadataDaoFactory.h"

#include <stdexcept>

#include "rdbms/IEnvironment.h"

namespace Quorix::Dao {

void MetadataDaoFactory::AcquirePooledConnection(Rdbms::PooledConnection& pooled)
{
    std::shared_ptr<Rdbms::IConnection> connection = GetConnection();
    if (!connection)
        throw std::runtime_error("Unable to retrieve an active connection");
    std::shared_ptr<Rdbms::IEnvironment> environment = connection->GetEnvironment();
    if (!environment)
        throw std::runtime_error("Unable to retrieve an active environment");
    const Rdbms::IMetadataRepository& repository = GetMetadataRepository();
    // The record is assigned only once the pool has answered, so a failure up to here leaves the
    // caller's record as it was.
    pooled = environment->AcquirePooledConnection(repository.GetDataSourceName(), repository.GetUserName(),
                                                  repository.GetPassword(), repository.GetDsnArchitecture());
}

MetadataDaoFactory::StatementPtr MetadataDaoFactory::CreateDefaultStatement()
{
    std::shared_ptr<Rdbms::IConnection> connection = GetConnection();
    if (!connection)
        throw std::runtime_error("Unable to retrieve an active connection");
    return connection->CreateStatement();
}

}  // namespace Quorix::Dao
