#pragma once
// The database variant of a table class whose statements differ only in the
// idioms of SqlDialect: the class writes its statements with Dialect(), left
// pure, and each variant names its database.
//
//   class TemHeaderTableOracle : public DialectVariant<TemHeaderTable, &SqlDialect::Oracle> {
//   public:
//     using DialectVariant::DialectVariant;
//   };

#include "DaoLib/SqlDialect.h"

namespace Quorix::Dao {

template <class Table, const SqlDialect& (*DialectOf)()> class DialectVariant : public Table {
public:
    using Table::Table;

protected:
    const SqlDialect& Dialect() const override { return DialectOf(); }
};

}  // namespace Quorix::Dao
