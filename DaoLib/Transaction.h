#pragma once
// Several statements of a table class that must take effect together: the
// transaction runs on the connection of the table's statement; what runs
// before Commit is rolled back when the scope is left without it.
//
//   Transaction transaction(*Statement());
//   ExecuteStatement(deleteOld);
//   ExecuteStatement(insertNew);
//   transaction.Commit();

#include <memory>

#include "rdbms/IConnection.h"
#include "rdbms/IStatement.h"

namespace Quorix::Dao {

class Transaction {
public:
    // Throws std::runtime_error "Unable to retrieve an active connection"
    // for a statement without connection.
    explicit Transaction(Rdbms::IStatement& statement);
    // Rolls back unless committed; a failing rollback is not reported, as the
    // failure that left the scope is.
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

    void Commit();

private:
    std::shared_ptr<Rdbms::IConnection> m_connection;
    bool m_open = false;
};

}  // namespace Quorix::Dao
