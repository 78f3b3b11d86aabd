/*
 * Wraps ODBC handles opened elsewhere in environment and connection objects and sets a repository
 * descriptor beside them. Both constructors take the same steps, attaching the environment,
 * attaching the connection to it and then reading the settings, and differ only in how the handles
 * arrive. The getters hand out these same members on each call.
 */
#include "DaoLib/SingleConnectionDaoFactory.h"

#include "common/DatabaseTypes.h"
#include "common/MetaConnectionSettings.h"
#include "common/TextConversion.h"
#include "rdbms/Connection.h"
#include "rdbms/Environment.h"

namespace Quorix {
namespace {

constexpr std::uint64_t kPoolCapacity = 10;

int32_t SupportedRepositoryType(int32_t type)
{
    // The four listed types pass unchanged; another value does not throw here but turns into
    // Local.
    switch (type) {
    case DatabaseType::SqlServer:
    case DatabaseType::Db2:
    case DatabaseType::Teradata:
    case DatabaseType::Oracle: return type;
    default: return DatabaseType::Local;  // names no database the library writes SQL for
    }
}

Rdbms::MetadataRepository RepositoryFromSettings()
{
    // Holding the shared pointer keeps the settings object alive while its fields are read, and
    // takes all of them from one object.
    const std::shared_ptr<const MetaConnectionSettings> settings = GetMetaSettings();
    const std::wstring schemaPrefix = FromUtf8(settings->MetaSchema);
    return Rdbms::MetadataRepository(SupportedRepositoryType(settings->MetaDatabaseType), FromUtf8(settings->MetaDsn),
                                     FromUtf8(settings->MetaUser), FromUtf8(settings->MetaPassword), schemaPrefix,
                                     schemaPrefix, FromUtf8(settings->MetaStatementTerminator),
                                     settings->MetaDsnArchitecture, kPoolCapacity);
}

}  // namespace

// Members are initialised in the order of their declaration, so m_environment must stay declared
// before m_connection, which is attached to it. The cast is needed because the member holds the
// interface while Attach is given the concrete class.
SingleConnectionDaoFactory::SingleConnectionDaoFactory(Rdbms::SQLHENV environmentHandle,
                                                       Rdbms::SQLHDBC connectionHandle)
    : m_environment(Rdbms::Environment::Attach(environmentHandle, kPoolCapacity)),
      m_connection(
          Rdbms::Connection::Attach(connectionHandle, std::static_pointer_cast<Rdbms::Environment>(m_environment))),
      m_repository(RepositoryFromSettings())
{
}

// The static cast is unchecked: AttachEnvironment has to return an Rdbms::Environment.
SingleConnectionDaoFactory::SingleConnectionDaoFactory(const Rdbms::Session& session)
    : m_environment(Rdbms::AttachEnvironment(session.environment, kPoolCapacity)),
      m_connection(
          Rdbms::AttachConnection(session.connection, std::static_pointer_cast<Rdbms::Environment>(m_environment))),
      m_repository(RepositoryFromSettings())
{
}

SingleConnectionDaoFactory::~SingleConnectionDaoFactory() = default;

const Rdbms::IMetadataRepository& SingleConnectionDaoFactory::GetMetadataRepository() const
{
    // The reference points into the factory and is valid only as long as the factory lives.
    return m_repository;
}

std::shared_ptr<Rdbms::IConnection> SingleConnectionDaoFactory::GetConnection() const
{
    return m_connection;
}

}  // namespace Quorix
