#pragma once
// Which class the factory builds for a kind on a given repository type, and
// how it builds it. A choice is one of the policies below; its Select
// returns the builder of the class, or throws std::runtime_error
// "Unsupported metadata repository type" when the kind has no class for the
// type.
//   Plain<ScrLineTable>                          any type
//   PerDatabase<AppTableSqlServer, AppTableDb2, AppTableTeradata, AppTableOracle>
//   PerDatabase<UserLoginTableSqlServer, Refused, UserLoginTableTeradata, UserLoginTableOracle>
//   PerDatabase<Refused, Refused, JoinColTable, Refused>   Teradata only
//   TeradataOrPlain<ProLineTable, ProLineTableTeradata>     never refuses

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <utility>

#include "DaoLib/RepositoryNames.h"
#include "DaoLib/UnsupportedRepositoryType.h"
#include "common/DatabaseTypes.h"
#include "rdbms/IStatement.h"
#include "rdbms/MetadataRepository.h"

namespace Quorix::Dao {

template <class Interface>
using TableBuilder = std::shared_ptr<Interface> (*)(const Rdbms::IMetadataRepository&,
                                                    std::shared_ptr<Rdbms::IStatement>);

// Builds one class: a name-bound class (constructible from RepositoryNames
// and a statement) gets copies of the descriptor's names, any other class
// the descriptor's address.
template <class Interface, class Class>
std::shared_ptr<Interface> BuildTable(const Rdbms::IMetadataRepository& repository,
                                      std::shared_ptr<Rdbms::IStatement> statement)
{
    if constexpr (std::is_constructible_v<Class, RepositoryNames, std::shared_ptr<Rdbms::IStatement>>) {
        RepositoryNames names {std::wstring(repository.GetTablePrefix()),
                               std::wstring(repository.GetStatementTerminator())};
        return std::make_shared<Class>(std::move(names), std::move(statement));
    } else {
        return std::make_shared<Class>(&repository, std::move(statement));
    }
}

// Stands for a database on which a kind has no class.
struct Refused { };

template <class Interface, class Class> TableBuilder<Interface> BuilderOf()
{
    if constexpr (std::is_same_v<Class, Refused>) {
        throw std::runtime_error(UnsupportedRepositoryTypeMessage);
    } else {
        return &BuildTable<Interface, Class>;
    }
}

template <class Class> struct Plain {
    template <class Interface> static TableBuilder<Interface> Select(int32_t) { return BuilderOf<Interface, Class>(); }
};

template <class SqlServer, class Db2, class Teradata, class Oracle> struct PerDatabase {
    template <class Interface> static TableBuilder<Interface> Select(int32_t repositoryType)
    {
        switch (repositoryType) {
        case DatabaseType::SqlServer: return BuilderOf<Interface, SqlServer>();
        case DatabaseType::Db2: return BuilderOf<Interface, Db2>();
        case DatabaseType::Teradata: return BuilderOf<Interface, Teradata>();
        case DatabaseType::Oracle: return BuilderOf<Interface, Oracle>();
        default: throw std::runtime_error(UnsupportedRepositoryTypeMessage);
        }
    }
};

template <class PlainClass, class TeradataClass> struct TeradataOrPlain {
    template <class Interface> static TableBuilder<Interface> Select(int32_t repositoryType)
    {
        return repositoryType == DatabaseType::Teradata ? BuilderOf<Interface, TeradataClass>()
                                                        : BuilderOf<Interface, PlainClass>();
    }
};

}  // namespace Quorix::Dao
