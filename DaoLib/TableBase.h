#pragma once
// The two member sets of a table class and the operation shapes every table
// class runs on its statement. A table class derives from one of them,
// instantiated with its interface:
//   class WrkTaskCtrlTable : public RepositoryBoundTable<IWrkTaskCtrlTable>
//   class ScriptLanguageTable : public NameBoundTable<IScriptLanguageTable>
// and its database variants derive from the class and inherit its
// constructor (using WrkTaskCtrlTable::WrkTaskCtrlTable;).

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "DaoLib/NewKeySql.h"
#include "DaoLib/RepositoryNames.h"
#include "DaoLib/SqlText.h"
#include "DaoLib/TableOperations.h"
#include "rdbms/IConnection.h"
#include "rdbms/IStatement.h"
#include "rdbms/MetadataRepository.h"
#include "rdbms/Transaction.h"

namespace Quorix::Dao {

// What every table class does with its statement; the member sets below
// add where the table-name prefix and the terminator come from.
template <class Interface> class TableOnStatement : public Interface {
protected:
    explicit TableOnStatement(std::shared_ptr<Rdbms::IStatement> statement) : m_statement(std::move(statement)) { }

    const std::shared_ptr<Rdbms::IStatement>& Statement() const { return m_statement; }

    template <class Row> RowSet<Row> SelectRows(const SqlText& sql) const
    {
        return Dao::SelectRows<Row>(m_statement, sql.Finish());
    }
    template <class Row, class Describe> RowSet<Row> SelectRows(const SqlText& sql, Describe&& describe) const
    {
        return Dao::SelectRows<Row>(m_statement, sql.Finish(), std::forward<Describe>(describe));
    }
    template <class Row> std::optional<Row> SelectOptionalRow(const SqlText& sql) const
    {
        return Dao::SelectOptionalRow<Row>(m_statement, sql.Finish());
    }
    template <class Row>
    std::optional<Row> SelectOptionalRowWithWholeText(const SqlText& sql, Rdbms::WStringDataType Row::*text) const
    {
        return Dao::SelectOptionalRowWithWholeText<Row>(m_statement, sql.Finish(), text);
    }
    std::optional<int32_t> SelectNumber(const SqlText& sql) const
    {
        return Dao::SelectNumber(*m_statement, sql.Finish());
    }
    std::optional<int32_t> SelectNullableNumber(const SqlText& sql) const
    {
        return Dao::SelectNullableNumber(*m_statement, sql.Finish());
    }
    std::vector<std::optional<int32_t>> SelectNumberColumn(const SqlText& sql) const
    {
        return Dao::SelectNumberColumn(*m_statement, sql.Finish());
    }
    void ExecuteStatement(const SqlText& sql) const { Dao::ExecuteStatement(*m_statement, sql.Finish()); }
    bool ExecuteReportingChange(const SqlText& sql) const
    {
        return Dao::ExecuteReportingChange(*m_statement, sql.Finish());
    }
    bool ExecuteWithTextParameters(const SqlText& sql, const std::vector<std::wstring>& texts) const
    {
        return Dao::ExecuteWithTextParameters(*m_statement, sql.Finish(), texts);
    }
    bool InsertReportingRows(const SqlText& insert) const
    {
        return Dao::InsertReportingRows(*m_statement, insert.Finish());
    }
    int32_t InsertReturningKey(const SqlText& insert) const
    {
        return Dao::InsertReturningKey(*m_statement, insert.Finish());
    }
    // SQL Server: an INSERT written with OutputInsertedKey, run in its
    // OutputKeyBatch.
    int32_t InsertOutputtingKey(const SqlText& insert) const
    {
        return Dao::InsertReturningKey(*m_statement, OutputKeyBatch(insert));
    }
    int32_t InsertThenSelectKey(const SqlText& insert, const SqlText& keyQuery) const
    {
        return Dao::InsertThenSelectKey(*m_statement, insert.Finish(), keyQuery.Finish());
    }
    // Teradata: an INSERT whose key is the one keysQuery finds after it and
    // did not find before, with the table locked from that first read on.
    int32_t InsertFindingNewKey(std::wstring_view table, const SqlText& insert, const SqlText& keysQuery) const
    {
        return Dao::InsertFindingNewKey(*m_statement, WriteLocked(table, keysQuery), insert.Finish(),
                                        keysQuery.Finish());
    }
    int32_t InsertWithNextKey(const std::function<std::optional<int32_t>()>& nextKey,
                              const std::function<SqlText(int32_t)>& insert) const
    {
        return Dao::InsertWithNextKey(*m_statement, nextKey, [&insert](int32_t key) { return insert(key).Finish(); });
    }

    // Runs the statements of work as one change: either all of them stay or,
    // when one fails, none does. Inside a transaction the caller opened, the
    // caller decides.
    template <class Work> void InOneTransaction(Work&& work) const
    {
        Rdbms::Transaction transaction(*m_statement);
        work();
        transaction.Commit();
    }

private:
    std::shared_ptr<Rdbms::IStatement> m_statement;
};

// Member set of a table class that reads the table-name prefix and the
// terminator from the factory's repository descriptor each time. Such an
// object must not outlive the factory.
template <class Interface> class RepositoryBoundTable : public TableOnStatement<Interface> {
public:
    RepositoryBoundTable(const Rdbms::IMetadataRepository* repository, std::shared_ptr<Rdbms::IStatement> statement)
        : TableOnStatement<Interface>(std::move(statement)), m_repository(repository)
    {
    }

protected:
    // A new statement text on this repository's names.
    SqlText Sql() const { return SqlText(m_repository->GetTablePrefix(), m_repository->GetStatementTerminator()); }
    const Rdbms::IMetadataRepository& Repository() const { return *m_repository; }
    // A text the table stores, as a literal that keeps every character of it
    // on this repository (QuoteUnicodeText).
    std::wstring StoredText(std::wstring_view text) const { return QuoteUnicodeText(text, m_repository->GetType()); }

private:
    const Rdbms::IMetadataRepository* m_repository;
};

// Member set of a table class that keeps its own copy of the names.
template <class Interface> class NameBoundTable : public TableOnStatement<Interface> {
public:
    NameBoundTable(RepositoryNames names, std::shared_ptr<Rdbms::IStatement> statement)
        : TableOnStatement<Interface>(std::move(statement)), m_names(std::move(names))
    {
    }

protected:
    SqlText Sql() const { return SqlText(m_names.tablePrefix, m_names.statementTerminator); }
    const RepositoryNames& Names() const { return m_names; }

private:
    RepositoryNames m_names;
};

}  // namespace Quorix::Dao
