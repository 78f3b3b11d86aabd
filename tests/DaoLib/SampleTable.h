/*
 * Builds and runs the SQL of one sample table for four databases. SampleTable holds the operations
 * whose text is shared, asking SqlDialect for the fragments that differ by repository type, and
 * leaves Insert open. Four subclasses supply Insert, since each database hands back a new key in
 * its own way, and PerDatabase at the end groups them for the choice by database. Statements are
 * streamed into Sql() and passed to a helper of the base class, which decides the form of the
 * result: rows, an optional row, a number or whether something changed.
 */
#pragma once
// A test-only table class written the way the table areas write theirs: a
// row declared once, an interface, a repository-bound class, and database
// variants that replace only the insert (new-key handling, current time and
// timestamp literal form). The other operations cover the remaining SQL
// text conventions, a few of them varying a detail by the repository type.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "DaoLib/NewKeySql.h"
#include "DaoLib/OptionalColumns.h"
#include "DaoLib/RowDeclaration.h"
#include "DaoLib/SqlDialect.h"
#include "DaoLib/TableBase.h"
#include "DaoLib/VariantChoice.h"

namespace Quorix::Dao::Testing {

// Declares the columns a read selects and binds. smp_note, smp_label and smp_created are written
// by statements below but are not part of the row, so reads do not return them.
#define QX_SAMPLE_COLUMNS(COLUMN)                                                                                      \
    COLUMN(Integer, smp_key)                                                                                           \
    COLUMN(Text, smp_name, 64)                                                                                         \
    COLUMN(Text, smp_status, 1)                                                                                        \
    COLUMN(Timestamp, smp_changed)

struct SampleTableRow {
    QX_DAO_ROW(SampleTableRow, QX_SAMPLE_COLUMNS)
};

// Used twice, for the record's members and for the table in Options(); both must expand the same
// list, or a member would have no column to go to.
#define QX_SAMPLE_OPTIONAL_COLUMNS(COLUMN) COLUMN(Text, smp_note) COLUMN(Integer, smp_size) COLUMN(Text, smp_owner)

struct SampleOptionalColumns {
    QX_DAO_OPTIONAL_RECORD(QX_SAMPLE_OPTIONAL_COLUMNS)
};

// Callers work against this interface and need not know the database. An absent row is an empty
// optional, and the bool results tell whether the statement changed something.
class ISampleTable {
public:
    virtual ~ISampleTable() = default;
    virtual int32_t Insert(const std::wstring& name, wchar_t status, const Rdbms::TIMESTAMP_STRUCT& changed) = 0;
    virtual RowSet<SampleTableRow> GetByName(const std::wstring& name, SortOrder order) = 0;
    virtual std::optional<SampleTableRow> GetByKey(int32_t key) = 0;
    virtual RowSet<SampleTableRow> GetByKeysAndStatuses(const std::vector<int32_t>& keys,
                                                        const std::vector<std::wstring>& statuses) = 0;
    virtual int32_t CountNamesContaining(const std::wstring& part) = 0;
    virtual int32_t NextKey() = 0;
    virtual bool Touch(int32_t key, const std::optional<std::wstring>& note) = 0;
    virtual bool DeleteStale() = 0;
    virtual bool Archive(int32_t key) = 0;
    virtual void InsertWithOptions(int32_t key, const SampleOptionalColumns& options) = 0;
    virtual bool UpdateOptions(int32_t key, const SampleOptionalColumns& options) = 0;
};

// Still abstract, because Insert is not defined here; only the database variants below can be
// created.
class SampleTable : public RepositoryBoundTable<ISampleTable> {
public:
    using RepositoryBoundTable::RepositoryBoundTable;

    RowSet<SampleTableRow> GetByName(const std::wstring& name, SortOrder order) override
    {
        return SelectRows<SampleTableRow>(Sql() << L"SELECT " << SelectColumnList<SampleTableRow>() << L"\n"
                                                << L"FROM " << Table(L"qx_sample\n") << L"WHERE "
                                                << UpperEquals(L"smp_name", name) << L"\n"
                                                << L"ORDER BY smp_key " << SortDirection(order));
    }

    std::optional<SampleTableRow> GetByKey(int32_t key) override
    {
        return SelectOptionalRow<SampleTableRow>(Sql()
                                                 << L"SELECT " << SelectColumnList<SampleTableRow>() << L"\n"
                                                 << L"FROM " << Table(L"qx_sample\n") << L"WHERE smp_key = " << key);
    }

    // The two lists are independent conditions, not pairs by position: with keys {1, 2} and
    // statuses {A, B}, a row with key 1 and status B is returned too.
    RowSet<SampleTableRow> GetByKeysAndStatuses(const std::vector<int32_t>& keys,
                                                const std::vector<std::wstring>& statuses) override
    {
        return SelectRows<SampleTableRow>(Sql() << L"SELECT " << SelectColumnList<SampleTableRow>() << L"\n"
                                                << L"FROM " << Table(L"qx_sample\n") << L"WHERE smp_key IN "
                                                << KeyList(keys) << L"\n"
                                                << L"  AND smp_status IN " << CodeList(statuses));
    }

    // Counts names in which the part is found at position 1 or later. The length function's text
    // brings its own opening parenthesis, so only the closing one is written here. Names of a
    // single character are left out by the second condition, even when they equal the part.
    int32_t CountNamesContaining(const std::wstring& part) override
    {
        const SqlDialect& dialect = SqlDialect::ForRepositoryType(Repository().GetType());
        return SelectNumber(Sql() << L"SELECT COUNT(*)\n"
                                  << L"FROM " << Table(L"qx_sample\n") << L"WHERE "
                                  << dialect.Position(Quoted(part), L"smp_name") << L" > 0" << L" AND "
                                  << dialect.LengthFunction() << L"smp_name) > 1")
            .value_or(0);
    }

    // MAX over an empty table still returns one row, holding NULL, so the nullable read is needed.
    // NULL becomes 0 and the first key is 1; with a highest key of 41 the result is 42.
    int32_t NextKey() override
    {
        return SelectNullableNumber(Sql() << L"SELECT MAX(smp_key)\nFROM " << Table(L"qx_sample")).value_or(0) + 1;
    }

    // An absent note is written as NULL and so clears what the row held; it does not mean "leave
    // the note alone". The label is worked out by the database from the stored name: a name of abc
    // gives abc*.
    bool Touch(int32_t key, const std::optional<std::wstring>& note) override
    {
        const SqlDialect& dialect = SqlDialect::ForRepositoryType(Repository().GetType());
        return ExecuteReportingChange(Sql() << L"UPDATE " << Table(L"qx_sample SET ") << L"smp_changed = "
                                            << dialect.CurrentTimestamp() << L", smp_note = " << QuotedOrNull(note)
                                            << L", smp_label = " << dialect.Concat(L"smp_name", Quoted(L"*")) << L"\n"
                                            << L"WHERE smp_key = " << key);
    }

    // The cut-off is computed by the database's own clock within the statement, not passed in. The
    // comparison is strict, and a row whose smp_changed is NULL stays, because comparing with NULL
    // is never true in SQL.
    bool DeleteStale() override
    {
        const SqlDialect& dialect = SqlDialect::ForRepositoryType(Repository().GetType());
        return ExecuteReportingChange(Sql() << L"DELETE FROM " << Table(L"qx_sample\n") << L"WHERE smp_changed < "
                                            << dialect.CurrentTimestampMinusOne());
    }

    // The source query yields the row with this key or nothing. Without a sample row the merge has
    // nothing to match or insert. With one, an archive row of the same key takes the dialect's
    // matched branch, and a missing archive row is inserted with a null timestamp. The assignment
    // handed to the dialect sets sa_archived to itself, so it alters no value.
    bool Archive(int32_t key) override
    {
        const SqlDialect& dialect = SqlDialect::ForRepositoryType(Repository().GetType());
        return ExecuteReportingChange(Sql() << L"MERGE INTO " << Table(L"qx_sample_archive a\n")
                                            << L"USING (SELECT smp_key FROM " << Table(L"qx_sample WHERE smp_key = ")
                                            << key << L") s\n"
                                            << L"ON (a.sa_key = s.smp_key)\n"
                                            << dialect.MergeDeleteMatched(L"a.sa_archived = a.sa_archived ")
                                            << L"WHEN NOT MATCHED THEN INSERT (sa_key, sa_archived) VALUES (s.smp_key, "
                                            << dialect.NullTimestamp() << L")");
    }

    // Writes the key and whichever options are set. For key 9 with smp_note x and smp_size 3, the
    // column list reads smp_key, smp_note, smp_size and the values 9, 'x', 3, with a line break
    // before each option.
    void InsertWithOptions(int32_t key, const SampleOptionalColumns& options) override
    {
        const auto [columns, values] = BuildOptionalColumnLists(L"\n    ", Options(), options);
        SqlText sql = Sql();
        sql << L"INSERT INTO " << Table(L"qx_sample ") << L"(smp_key";
        // The comma belongs to the options, so it is added only when there are some; a record with
        // nothing set then gives a valid insert of the key alone. Both lists come from the same
        // members, so they are empty together.
        if (!columns.empty())
            sql << L", " << columns;
        sql << L") VALUES (" << key;
        if (!values.empty())
            sql << L", " << values;
        ExecuteStatement(sql << L")");
    }

    bool UpdateOptions(int32_t key, const SampleOptionalColumns& options) override
    {
        const std::wstring assignments = BuildOptionalColumnAssignments(L"\n    ", Options(), options);
        // An UPDATE with nothing after SET is not valid SQL, so no statement is sent and the
        // answer is that nothing changed, whether or not the key exists.
        if (assignments.empty())
            return false;
        // No space follows SET because the assignment text begins with the line break passed as
        // its lead; a lead without white space would run into the keyword.
        return ExecuteReportingChange(Sql() << L"UPDATE " << Table(L"qx_sample SET") << assignments << L"\n"
                                            << L"WHERE smp_key = " << key);
    }

protected:
    // Built on the first call and then shared by every instance. Being local to the function, it
    // does not depend on the order in which static objects of other source files are set up.
    static const OptionalColumnTable<SampleOptionalColumns>& Options()
    {
        static const auto table = QX_DAO_OPTIONAL_COLUMN_TABLE(SampleOptionalColumns, QX_SAMPLE_OPTIONAL_COLUMNS);
        return table;
    }
};

// Gets the key from the insert itself: the output clause has to stand between the column list and
// VALUES, and makes the statement return smp_key. The key column is not listed, so the database
// has to generate it.
class SampleTableSqlServer : public SampleTable {
public:
    using SampleTable::SampleTable;
    int32_t Insert(const std::wstring& name, wchar_t status, const Rdbms::TIMESTAMP_STRUCT& changed) override
    {
        return InsertOutputtingKey(Sql() << L"INSERT INTO " << Table(L"qx_sample ")
                                         << L"(smp_name, smp_status, smp_changed, smp_created)\n"
                                         << OutputInsertedKey(L"smp_key") << L"VALUES (" << Quoted(name) << L", "
                                         << Quoted(status) << L", " << SqlDialect::SqlServer().TimestampLiteral(changed)
                                         << L", " << SqlDialect::SqlServer().CurrentTimestamp() << L")");
    }
};

// Leaves the key column out and asks for the generated key with a second statement. That query is
// a fixed text naming neither the table nor the new row, so nothing else may insert between the
// two.
class SampleTableDb2 : public SampleTable {
public:
    using SampleTable::SampleTable;
    int32_t Insert(const std::wstring& name, wchar_t status, const Rdbms::TIMESTAMP_STRUCT& changed) override
    {
        return InsertThenSelectKey(Sql() << L"INSERT INTO " << Table(L"qx_sample ")
                                         << L"(smp_name, smp_status, smp_changed, smp_created)\n"
                                         << L"VALUES (" << Quoted(name) << L", " << Quoted(status) << L", "
                                         << SqlDialect::Db2().TimestampLiteral(changed) << L", "
                                         << SqlDialect::Db2().CurrentTimestamp() << L")",
                                   Sql() << Db2IdentityQuery);
    }
};

// Draws the key from a sequence inside the insert, then reads the sequence's current value. Both
// texts must name the same sequence, and both must run in one session, since Oracle keeps the
// current value per session.
class SampleTableOracle : public SampleTable {
public:
    using SampleTable::SampleTable;
    int32_t Insert(const std::wstring& name, wchar_t status, const Rdbms::TIMESTAMP_STRUCT& changed) override
    {
        return InsertThenSelectKey(Sql() << L"INSERT INTO " << Table(L"qx_sample ")
                                         << L"(smp_key, smp_name, smp_status, smp_changed, smp_created)\n"
                                         << L"VALUES (" << SequenceNextValue(L"qx_sample_seq") << L", " << Quoted(name)
                                         << L", " << Quoted(status) << L", "
                                         << SqlDialect::Oracle().TimestampLiteral(changed) << L", "
                                         << SqlDialect::Oracle().CurrentTimestamp() << L")",
                                   Sql() << SequenceCurrentValueQuery(L"qx_sample_seq"));
    }
};

// Passes NULL for the key so that the database fills it in, then finds the row again by its name.
// The key returned is the new row's only as long as the name picks out a single row under the same
// comparison GetByName uses.
class SampleTableTeradata : public SampleTable {
public:
    using SampleTable::SampleTable;
    int32_t Insert(const std::wstring& name, wchar_t status, const Rdbms::TIMESTAMP_STRUCT& changed) override
    {
        return InsertThenSelectKey(Sql() << L"INSERT INTO " << Table(L"qx_sample ")
                                         << L"(smp_key, smp_name, smp_status, smp_changed, smp_created)\n"
                                         << L"VALUES (NULL, " << Quoted(name) << L", " << Quoted(status) << L", "
                                         << SqlDialect::Teradata().TimestampLiteral(changed) << L", "
                                         << SqlDialect::Teradata().CurrentTimestamp() << L")",
                                   Sql() << L"SELECT smp_key\nFROM " << Table(L"qx_sample\n") << L"WHERE "
                                         << UpperEquals(L"smp_name", name));
    }
};

using SampleTableChoice = PerDatabase<SampleTableSqlServer, SampleTableDb2, SampleTableTeradata, SampleTableOracle>;

}  // namespace Quorix::Dao::Testing
