#pragma once
// An ODBC connection handle: allocated and connected here, or attached to a
// connected handle whose creator keeps owning it.

#include <cstdint>
#include <memory>
#include <string>

#include "rdbms/IConnection.h"
#include "rdbms/OdbcTypes.h"

namespace Quorix::Rdbms {

class Environment;

class Connection final : public IConnection, public std::enable_shared_from_this<Connection> {
    // Only Attach can name it, so only Attach reaches the attaching constructor.
    struct AttachTag {
        explicit AttachTag() = default;
    };

public:
    // Allocates a handle in the environment (which must be an Environment) and
    // connects it. The password goes to the connect call and is not kept.
    Connection(std::shared_ptr<IEnvironment> environment, const std::wstring& dataSource, const std::wstring& user,
               const std::wstring& password, std::int32_t dsnArchitecture);
    // Takes the handle as connected; never disconnects or frees it.
    static std::shared_ptr<Connection> Attach(SQLHDBC handle, std::shared_ptr<Environment> environment);
    ~Connection() override;

    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    std::shared_ptr<IStatement> CreateStatement() override;
    DiagnosticRecords GetDiagnosticRecords() const override;
    const std::shared_ptr<IEnvironment>& GetEnvironment() const override { return environment_; }
    std::vector<std::int32_t> GetDatabaseKinds() const override;
    std::wstring GetDriverName() const override;
    std::wstring GetDriverVersion() const override;
    std::wstring GetDatabaseName() const override;
    std::wstring GetDbmsName() const override;
    std::wstring GetDbmsVersion() const override;
    std::wstring GetServerName() const override;
    bool InTransaction() const override { return inTransaction_; }
    void BeginTransaction() override;
    void EndTransaction(bool commit) override;

    // The text of one SQLGetInfoW information type.
    std::wstring GetInfoText(SQLUSMALLINT infoType) const;
    SQLHDBC GetHandle() const noexcept { return handle_; }

    Connection(AttachTag, SQLHDBC handle, std::shared_ptr<IEnvironment> environment);

private:
    std::shared_ptr<IEnvironment> environment_;
    SQLHDBC handle_ = nullptr;
    bool borrowed_ = false;
    bool inTransaction_ = false;
};

}  // namespace Quorix::Rdbms
