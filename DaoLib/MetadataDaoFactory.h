#pragma once
// The one way table objects are made. For each kind of table object the
// factory has a pair of creation operations, Create<Kind> on a statement
// and Create<Kind> on a pooled connection; each picks the class for the
// repository type (VariantChoice.h), the statement it runs on and what it is
// given besides, and hands it out as a shared pointer to its interface.
//
// Each table area lists its kinds in its own <Area>/Kinds.h; the class below
// declares a pair for every kind of every area, and the area defines them in
// its own Creation.cpp with QX_DAO_CREATION_PAIR (see DaoLib/README.md).

#include <memory>

#include "DaoLib/AllKinds.h"
#include "DaoLib/VariantChoice.h"
#include "rdbms/IConnection.h"
#include "rdbms/IStatement.h"
#include "rdbms/MetadataRepository.h"
#include "rdbms/PooledConnection.h"

// The two creation operations of a kind: Create<Kind> on a statement and on
// a pooled connection, both returning the kind's interface.
#define QX_DAO_DECLARE_CREATION_PAIR(Kind, Interface)                                                                  \
    virtual std::shared_ptr<Interface> Create##Kind(const StatementPtr& statement);                                    \
    virtual std::shared_ptr<Interface> Create##Kind(::Quorix::Rdbms::PooledConnection& pooled);

namespace Quorix::Dao {

#define QX_DAO_DECLARE_INTERFACE(Kind, Interface) class Interface;
QX_DAO_EVERY_KIND(QX_DAO_DECLARE_INTERFACE)
#undef QX_DAO_DECLARE_INTERFACE

class MetadataDaoFactory {
public:
    using StatementPtr = std::shared_ptr<Rdbms::IStatement>;

    virtual ~MetadataDaoFactory() = default;

    QX_DAO_EVERY_KIND(QX_DAO_DECLARE_CREATION_PAIR)

    // The descriptor every table object reads its names from; valid while
    // the factory lives.
    virtual const Rdbms::IMetadataRepository& GetMetadataRepository() const = 0;
    // A new reference to the factory's connection; may be empty in a
    // factory that has lost it.
    virtual std::shared_ptr<Rdbms::IConnection> GetConnection() const = 0;

protected:
    MetadataDaoFactory() = default;
    MetadataDaoFactory(const MetadataDaoFactory&) = delete;
    MetadataDaoFactory& operator=(const MetadataDaoFactory&) = delete;

    // Refills the caller's record with a pair lent by the pool of the
    // connection's environment, on the repository's data source and user.
    void AcquirePooledConnection(Rdbms::PooledConnection& pooled);
    // A new statement on the factory's connection.
    StatementPtr CreateDefaultStatement();

    // The statement form: on the given statement, or a new one when it is
    // empty. The repository type is checked first, so a refused request
    // makes nothing.
    template <class Interface, class Choice> std::shared_ptr<Interface> Create(const StatementPtr& statement)
    {
        const Rdbms::IMetadataRepository& repository = GetMetadataRepository();
        TableBuilder<Interface> build = Choice::template Select<Interface>(repository.GetType());
        return build(repository, statement ? statement : CreateDefaultStatement());
    }

    // The pooled form: refills the record, then the statement form on the
    // record's statement. A refusal comes after the refill.
    template <class Interface, class Choice> std::shared_ptr<Interface> Create(Rdbms::PooledConnection& pooled)
    {
        AcquirePooledConnection(pooled);
        return Create<Interface, Choice>(pooled.GetStatement());
    }

    // The pooled form of the kinds that run on the record's statement as it
    // is (a new default statement when the record holds none) and leave the
    // record unchanged.
    template <class Interface, class Choice>
    std::shared_ptr<Interface> CreateOnRecordStatement(const Rdbms::PooledConnection& pooled)
    {
        return Create<Interface, Choice>(pooled.GetStatement());
    }
};

}  // namespace Quorix::Dao

// Their definitions, the choice of class (VariantChoice.h) last. The pooled
// form refills the record first.
#define QX_DAO_CREATION_PAIR(Factory, Kind, Interface, ...)                                                            \
    QX_DAO_CREATION_PAIR_WITH_POOLED_FORM(Factory, Kind, Interface, Create, __VA_ARGS__)

// The same for the kinds whose pooled form runs on the record's statement as
// it is and leaves the record alone.
#define QX_DAO_CREATION_PAIR_ON_RECORD_STATEMENT(Factory, Kind, Interface, ...)                                        \
    QX_DAO_CREATION_PAIR_WITH_POOLED_FORM(Factory, Kind, Interface, CreateOnRecordStatement, __VA_ARGS__)

#define QX_DAO_CREATION_PAIR_WITH_POOLED_FORM(Factory, Kind, Interface, PooledForm, ...)                               \
    std::shared_ptr<Interface> Factory::Create##Kind(const StatementPtr& statement)                                    \
    {                                                                                                                  \
        return Create<Interface, __VA_ARGS__>(statement);                                                              \
    }                                                                                                                  \
    std::shared_ptr<Interface> Factory::Create##Kind(::Quorix::Rdbms::PooledConnection& pooled)                        \
    {                                                                                                                  \
        return PooledForm<Interface, __VA_ARGS__>(pooled);                                                             \
    }
