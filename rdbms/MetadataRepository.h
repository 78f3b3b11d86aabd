#pragma once
// The settings of the metadata repository connection that every table class
// reads: the kind of repository database, how to connect, and the texts put
// before each table name and after each statement.

#include <cstdint>
#include <memory>
#include <string>

#include "rdbms/IEnvironment.h"

namespace Quorix::Rdbms {

class IMetadataRepository {
public:
    virtual ~IMetadataRepository() = default;

    // 2 SQL Server, 3 DB2, 4 Teradata, 5 Oracle, 0 any other.
    virtual std::int32_t GetType() const = 0;
    virtual const std::wstring& GetDataSourceName() const = 0;
    virtual const std::wstring& GetUserName() const = 0;
    virtual const std::wstring& GetPassword() const = 0;
    virtual std::int32_t GetDsnArchitecture() const = 0;
    virtual const std::wstring& GetTablePrefix() const = 0;
    virtual const std::wstring& GetSchemaPrefix() const = 0;
    virtual const std::wstring& GetStatementTerminator() const = 0;
};

class MetadataRepository final : public IMetadataRepository {
public:
    // Makes an environment of its own with the pool capacity; throws
    // ExceptionBase when its handle cannot be allocated.
    MetadataRepository(std::int32_t type, std::wstring dataSourceName, std::wstring userName, std::wstring password,
                       std::wstring tablePrefix, std::wstring schemaPrefix, std::wstring statementTerminator,
                       std::int32_t dsnArchitecture, std::uint64_t poolCapacity);

    std::int32_t GetType() const override { return type_; }
    const std::wstring& GetDataSourceName() const override { return dataSourceName_; }
    const std::wstring& GetUserName() const override { return userName_; }
    const std::wstring& GetPassword() const override { return password_; }
    std::int32_t GetDsnArchitecture() const override { return dsnArchitecture_; }
    const std::wstring& GetTablePrefix() const override { return tablePrefix_; }
    const std::wstring& GetSchemaPrefix() const override { return schemaPrefix_; }
    const std::wstring& GetStatementTerminator() const override { return statementTerminator_; }

private:
    std::shared_ptr<IEnvironment> environment_;
    std::int32_t type_;
    std::wstring dataSourceName_;
    std::wstring userName_;
    std::wstring password_;
    std::wstring tablePrefix_;
    std::wstring schemaPrefix_;
    std::wstring statementTerminator_;
    std::int32_t dsnArchitecture_;
};

}  // namespace Quorix::Rdbms
