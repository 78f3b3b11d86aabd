#pragma once
// The objects of applications (qx_app_obj): an application key, an object
// name and the action for the object. A whole list of rows is added with
// one statement, whose multi-row form differs by repository database.

#include <string>
#include <vector>

#include "DaoLib/MultiRowInsert.h"
#include "DaoLib/RowDeclaration.h"
#include "DaoLib/TableBase.h"

namespace Quorix::Dao {

#define QX_APP_OBJ_COLUMNS(COLUMN) COLUMN(Integer, ao_app_key) COLUMN(Text, ao_object, 64) COLUMN(Text, ao_action, 64)

// One row to add, filled by the caller: the key must hold a value; a NULL
// object or action is written as an empty text.
struct ApplicationObjectTableRow {
    QX_DAO_ROW(ApplicationObjectTableRow, QX_APP_OBJ_COLUMNS)
};

class IApplicationObjectTable {
public:
    virtual ~IApplicationObjectTable() = default;
    // Adds the rows in list order with one statement; an empty list sends
    // nothing. A row whose key is NULL throws before anything is sent.
    // Throws std::runtime_error when the database reports that nothing was
    // added.
    virtual void Insert(const std::vector<ApplicationObjectTableRow>& rows) = 0;
};

class ApplicationObjectTable : public RepositoryBoundTable<IApplicationObjectTable> {
public:
    using RepositoryBoundTable::RepositoryBoundTable;

    void Insert(const std::vector<ApplicationObjectTableRow>& rows) override;

protected:
    // How the database takes several rows in one statement.
    virtual MultiRowInsertForm Form() const = 0;
};

class ApplicationObjectTableDb2 : public ApplicationObjectTable {
public:
    using ApplicationObjectTable::ApplicationObjectTable;

protected:
    MultiRowInsertForm Form() const override { return MultiRowInsertForm::UnionOfDummySelects; }
};

class ApplicationObjectTableOracle : public ApplicationObjectTable {
public:
    using ApplicationObjectTable::ApplicationObjectTable;

protected:
    MultiRowInsertForm Form() const override { return MultiRowInsertForm::InsertAll; }
};

class ApplicationObjectTableSqlServer : public ApplicationObjectTable {
public:
    using ApplicationObjectTable::ApplicationObjectTable;

protected:
    MultiRowInsertForm Form() const override { return MultiRowInsertForm::UnionOfSelects; }
};

class ApplicationObjectTableTeradata : public ApplicationObjectTable {
public:
    using ApplicationObjectTable::ApplicationObjectTable;

protected:
    MultiRowInsertForm Form() const override { return MultiRowInsertForm::StatementPerRow; }
};

}  // namespace Quorix::Dao
