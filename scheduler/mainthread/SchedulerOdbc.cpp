#include "scheduler/mainthread/SchedulerOdbc.h"

ScopedStatement::ScopedStatement(const Quorix::Rdbms::SessionConnection& connection)
{
    allocated_ = connection.Allocated() && OdbcSucceeded(statement_.Allocate(connection));
    if (!allocated_) {
        statement_.Drop();
        allocationError_ = connection.Error();
    }
}
