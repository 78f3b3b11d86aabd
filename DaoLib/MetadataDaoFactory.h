#pragma once
// The one way table objects are made. For each kind of table object the
// factory has a pair of creation operations, Create<Kind> on a statement
// and Create<Kind> on a pooled connection; each picks the class for the
// repository type (VariantChoice.h), the statement it runs on and what it is
// given besides, and hands it out as a shared pointer to its interface.
//
// Each table area declares its kinds' pairs below, in kind order, and
// defines them in its own source file with the Create templates (see
// DaoLib/README.md).

#include <memory>

#include "DaoLib/VariantChoice.h"
#include "rdbms/IConnection.h"
#include "rdbms/MetadataRepository.h"
#include "rdbms/IStatement.h"
#include "rdbms/PooledConnection.h"

namespace Quorix::Dao {

class MetadataDaoFactory {
 public:
  using StatementPtr = std::shared_ptr<Rdbms::IStatement>;

  virtual ~MetadataDaoFactory() = default;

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
  template <class Interface, class Choice>
  std::shared_ptr<Interface> Create(const StatementPtr& statement) {
    const Rdbms::IMetadataRepository& repository = GetMetadataRepository();
    TableBuilder<Interface> build = Choice::template Select<Interface>(repository.GetType());
    return build(repository, statement ? statement : CreateDefaultStatement());
  }

  // The pooled form: refills the record, then the statement form on the
  // record's statement. A refusal comes after the refill.
  template <class Interface, class Choice>
  std::shared_ptr<Interface> Create(Rdbms::PooledConnection& pooled) {
    AcquirePooledConnection(pooled);
    return Create<Interface, Choice>(pooled.GetStatement());
  }

  // The pooled form of the kinds that run on the record's statement as it
  // is (a new default statement when the record holds none) and leave the
  // record unchanged.
  template <class Interface, class Choice>
  std::shared_ptr<Interface> CreateOnRecordStatement(const Rdbms::PooledConnection& pooled) {
    return Create<Interface, Choice>(pooled.GetStatement());
  }
};

}  // namespace Quorix::Dao
