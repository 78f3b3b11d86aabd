#pragma once
// One transaction on a connection, for the span of a scope: auto-commit goes
// off when it starts; Commit makes the work durable and turns auto-commit on
// again; leaving the scope without Commit rolls the work back and turns it on
// again as well.

#include <memory>

#include "rdbms/IConnection.h"

namespace Quorix::Rdbms {

class Transaction {
public:
    explicit Transaction(std::shared_ptr<IConnection> connection);
    ~Transaction();

    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

    void Commit();

private:
    std::shared_ptr<IConnection> connection_;
    bool open_ = true;
};

}  // namespace Quorix::Rdbms
