#pragma once
// One transaction on a connection, for a change that spans several
// statements: either all of them stay or none. Opened on construction; what
// is not committed is rolled back when the object goes. Where the caller has
// a transaction open already, the object joins it and leaves its outcome to
// the caller.

#include "rdbms/IConnection.h"
#include "rdbms/IStatement.h"

namespace Quorix::Rdbms {

class Transaction {
public:
    explicit Transaction(IConnection& connection);
    // On the connection the statement runs on; throws std::runtime_error
    // "Unable to retrieve an active connection" when it has none.
    explicit Transaction(const IStatement& statement);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

    // Commits a transaction of its own; nothing for a joined one.
    void Commit();

private:
    IConnection& connection_;
    bool own_;
    bool ended_ = false;
};

}  // namespace Quorix::Rdbms
