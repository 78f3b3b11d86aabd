#pragma once
// The factory of a thread that already holds a connection to the
// repository: it borrows that connection (never disconnecting or freeing
// it) and fills its repository descriptor from the process-wide repository
// settings once, when it is made.

#include <memory>

#include "DaoLib/MetadataDaoFactory.h"
#include "rdbms/MetadataRepository.h"
#include "rdbms/OdbcTypes.h"
#include "rdbms/SessionHandles.h"

namespace Quorix {

class SingleConnectionDaoFactory : public Dao::MetadataDaoFactory {
public:
    // The handles stay the creator's; they must stay valid, and the
    // connection open, while the factory and what it made are in use.
    SingleConnectionDaoFactory(Rdbms::SQLHENV environmentHandle, Rdbms::SQLHDBC connectionHandle);
    // The same over a session's handles, which stay the session's.
    explicit SingleConnectionDaoFactory(const Rdbms::Session& session);
    ~SingleConnectionDaoFactory() override;

    const Rdbms::IMetadataRepository& GetMetadataRepository() const override;
    std::shared_ptr<Rdbms::IConnection> GetConnection() const override;

private:
    std::shared_ptr<Rdbms::IEnvironment> m_environment;
    std::shared_ptr<Rdbms::IConnection> m_connection;
    Rdbms::MetadataRepository m_repository;
};

}  // namespace Quorix
