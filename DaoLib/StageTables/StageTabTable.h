/*
 * Declares the column list, the row read from it, the values written from it, and the class family
 * that runs the statements. Callers work through the interface; StageTabTable implements the
 * reads, updates and deletes once for every database. Each database class adds only Insert,
 * choosing one of the two protected insert forms. Objects use the statement and repository
 * descriptor handed to the constructor, and the descriptor is consulted again whenever SQL is
 * built.
 */
#pragma once
// The stage tables (qx_stage_tab): one row per stage table object, keyed by
// its object key st_obj_key, which the caller supplies. Only the insert
// differs between the databases, in whether it names the procedure keys
// st_build_key and st_update_key.

#include <cstdint>
#include <string>
#include <string_view>

#include "DaoLib/RowDeclaration.h"
#include "DaoLib/RowValues.h"
#include "DaoLib/TableBase.h"

namespace Quorix::Dao {

// The one list from which both the row and the values are declared, so a column added here reaches
// the reads, inserts and updates together. The names go into the SQL as written and must exist in
// qx_stage_tab in every database. COLUMN is supplied by the macro that expands the list; Text
// entries also carry a width. Keep line comments out of the body: a trailing backslash joins the
// next line to the comment and would swallow that entry.
#define QX_STAGE_TAB_COLUMNS(COLUMN)                                                                                   \
    COLUMN(Integer, st_obj_key)                                                                                        \
    COLUMN(Text, st_table_name, 64)                                                                                    \
    COLUMN(Text, st_short_name, 22)                                                                                    \
    COLUMN(Text, st_schema, 64)                                                                                        \
    COLUMN(Text, st_description, 4000)                                                                                 \
    COLUMN(Text, st_active, 1)                                                                                         \
    COLUMN(Text, st_type_ind, 1)                                                                                       \
    COLUMN(Timestamp, st_created)                                                                                      \
    COLUMN(Timestamp, st_updated)                                                                                      \
    COLUMN(Text, st_tablespace, 64)                                                                                    \
    COLUMN(Integer, st_initial_kb)                                                                                     \
    COLUMN(Integer, st_next_kb)                                                                                        \
    COLUMN(Integer, st_min_extents)                                                                                    \
    COLUMN(Integer, st_max_extents)                                                                                    \
    COLUMN(Integer, st_pct_increase)                                                                                   \
    COLUMN(Integer, st_build_key)                                                                                      \
    COLUMN(Integer, st_update_key)                                                                                     \
    COLUMN(Text, st_author, 64)                                                                                        \
    COLUMN(Timestamp, st_dbcreated_dt)                                                                                 \
    COLUMN(Timestamp, st_dbmodified_dt)                                                                                \
    COLUMN(Text, st_post_fix, 4000)                                                                                    \
    COLUMN(Text, st_gen_spec, 4000)                                                                                    \
    COLUMN(Text, st_where, 4000)                                                                                       \
    COLUMN(Text, st_doc_1, 4000)                                                                                       \
    COLUMN(Text, st_doc_2, 4000)                                                                                       \
    COLUMN(Text, st_doc_3, 4000)                                                                                       \
    COLUMN(Text, st_doc_4, 4000)                                                                                       \
    COLUMN(Text, st_doc_5, 4000)                                                                                       \
    COLUMN(Text, st_doc_6, 4000)                                                                                       \
    COLUMN(Text, st_doc_7, 4000)                                                                                       \
    COLUMN(Text, st_doc_8, 4000)                                                                                       \
    COLUMN(Text, st_attributes, 4000)                                                                                  \
    COLUMN(Integer, st_pct_free)                                                                                       \
    COLUMN(Text, st_buffer_pool_ind, 1)                                                                                \
    COLUMN(Text, st_doc_9, 4000)                                                                                       \
    COLUMN(Text, st_doc_10, 4000)                                                                                      \
    COLUMN(Text, st_doc_11, 4000)                                                                                      \
    COLUMN(Text, st_doc_12, 4000)                                                                                      \
    COLUMN(Text, st_doc_13, 4000)                                                                                      \
    COLUMN(Text, st_doc_14, 4000)                                                                                      \
    COLUMN(Text, st_doc_15, 4000)                                                                                      \
    COLUMN(Text, st_doc_16, 4000)                                                                                      \
    COLUMN(Text, st_primary_index_unique, 1)                                                                           \
    COLUMN(Text, st_comments, 256)                                                                                     \
    COLUMN(Text, st_multiset_ind, 1)                                                                                   \
    COLUMN(Text, st_fallback_ind, 1)                                                                                   \
    COLUMN(Text, st_data_block_size, 24)                                                                               \
    COLUMN(Text, st_tablespace2, 64)                                                                                   \
    COLUMN(Text, st_indexspace, 64)

// What a read fills. It is kept apart from StageTabValues, which holds plain values for writing,
// so a row that was read has to be converted before it can be written back.
struct StageTabTableRow {
    QX_DAO_ROW(StageTabTableRow, QX_STAGE_TAB_COLUMNS)
};

// The values of one stage table, members named after their columns. An
// absent timestamp is written as NULL.
struct StageTabValues {
    // Fill every member before an update, not just the changed ones: the statement writes them
    // all, and a member left as it was created overwrites what the row holds.
    QX_DAO_ROW_VALUES(QX_STAGE_TAB_COLUMNS)
};

// Names, short names and type letters are compared case-blind. Texts are
// stored as given ('' for an empty one); flags and letters are not
// interpreted. Each update rewrites every column of the rows it selects
// except st_obj_key and the column it selects by, taking the selecting value
// from the values too.
class IStageTabTable {
public:
    // Lets an object of a database class be destroyed through a pointer to this interface.
    virtual ~IStageTabTable() = default;
    // The procedure keys of the values are not written: the database or a
    // later update gives them. False when the database reports no row added.
    virtual bool Insert(const StageTabValues& values) = 0;
    // Gives a row set even though the key names one object, so the caller has to check whether it
    // holds a row.
    virtual RowSet<StageTabTableRow> GetByObjectKey(int32_t objectKey) = 0;
    // More than one row can come back when stored names differ only in case: stg_a finds both
    // STG_A and Stg_A.
    virtual RowSet<StageTabTableRow> GetByTableName(const std::wstring& tableName) = 0;
    virtual RowSet<StageTabTableRow> GetByShortName(const std::wstring& shortName) = 0;
    // Finds the stage tables that name this procedure as their build procedure key; nothing limits
    // the result to one.
    virtual RowSet<StageTabTableRow> GetByBuildKey(int32_t buildKey) = 0;
    virtual RowSet<StageTabTableRow> GetByUpdateKey(int32_t updateKey) = 0;
    // Compares the whole column value with the given text. The type letter serves for reading
    // only: no update or delete selects by it.
    virtual RowSet<StageTabTableRow> GetByTypeIndicator(const std::wstring& typeLetter) = 0;
    // Each update and delete returns false when no row matched.
    virtual bool UpdateByObjectKey(const StageTabValues& values) = 0;
    // Cannot rename a table, since the name is what finds the row. To rename one, use
    // UpdateByObjectKey, which writes the name from the values.
    virtual bool UpdateByTableName(const StageTabValues& values) = 0;
    // Writes the table name along with the rest, so if several rows match the short name, they all
    // receive the same table name.
    virtual bool UpdateByShortName(const StageTabValues& values) = 0;
    // Every row that shares the build key receives the same values, names included, so use it only
    // where the key belongs to one stage table.
    virtual bool UpdateByBuildKey(const StageTabValues& values) = 0;
    virtual bool UpdateByUpdateKey(const StageTabValues& values) = 0;
    // The statement names qx_stage_tab alone; entries in other tables that refer to this key are
    // left to the caller or to the database.
    virtual bool DeleteByObjectKey(int32_t objectKey) = 0;
    // Removes each row whose name matches without regard to case, which can be more than the one
    // spelled this way.
    virtual bool DeleteByTableName(const std::wstring& tableName) = 0;
    virtual bool DeleteByShortName(const std::wstring& shortName) = 0;
    // Removes the stage table rows that carry the key, not the procedure it names. Rows with a
    // NULL build key are never matched.
    virtual bool DeleteByBuildKey(int32_t buildKey) = 0;
    virtual bool DeleteByUpdateKey(int32_t updateKey) = 0;
};

// Stays abstract because it leaves Insert to the database classes, so a new database needs a class
// of its own that picks an insert form.
class StageTabTable : public RepositoryBoundTable<IStageTabTable> {
public:
    using RepositoryBoundTable::RepositoryBoundTable;

    RowSet<StageTabTableRow> GetByObjectKey(int32_t objectKey) override;
    RowSet<StageTabTableRow> GetByTableName(const std::wstring& tableName) override;
    RowSet<StageTabTableRow> GetByShortName(const std::wstring& shortName) override;
    RowSet<StageTabTableRow> GetByBuildKey(int32_t buildKey) override;
    RowSet<StageTabTableRow> GetByUpdateKey(int32_t updateKey) override;
    RowSet<StageTabTableRow> GetByTypeIndicator(const std::wstring& typeLetter) override;
    bool UpdateByObjectKey(const StageTabValues& values) override;
    bool UpdateByTableName(const StageTabValues& values) override;
    bool UpdateByShortName(const StageTabValues& values) override;
    bool UpdateByBuildKey(const StageTabValues& values) override;
    bool UpdateByUpdateKey(const StageTabValues& values) override;
    bool DeleteByObjectKey(int32_t objectKey) override;
    bool DeleteByTableName(const std::wstring& tableName) override;
    bool DeleteByShortName(const std::wstring& shortName) override;
    bool DeleteByBuildKey(int32_t buildKey) override;
    bool DeleteByUpdateKey(int32_t updateKey) override;

protected:
    // The INSERT of every column but the procedure keys.
    bool InsertWithoutProcedureKeys(const StageTabValues& values);
    // The INSERT of every column, the procedure keys as NULL.
    bool InsertWithNullProcedureKeys(const StageTabValues& values);

private:
    // Asks the repository for its type on each call, so the literals follow the database the
    // descriptor reports at that moment.
    ColumnLiterals Literals(const StageTabValues& values) const;
    // Takes the finished list, so each insert form decides beforehand which columns are named and
    // what they hold.
    bool InsertColumns(const ColumnLiterals& columns);
    RowSet<StageTabTableRow> Select(const std::wstring& condition);
    // Writes every column but st_obj_key and the selecting one.
    bool Update(const StageTabValues& values, std::wstring_view selectingColumn, const std::wstring& condition);
    // Gives false for no matching row; a statement the database refuses leaves as an exception
    // instead.
    bool Delete(const std::wstring& condition);
};

// Leaves the procedure keys out of the INSERT, naming 47 of the 49 columns, so the database fills
// in their column defaults, or NULL where there is none.
class StageTabTableSqlServer : public StageTabTable {
public:
    using StageTabTable::StageTabTable;
    bool Insert(const StageTabValues& values) override;
};

// Uses the same insert form as SQL Server, so a change to InsertWithoutProcedureKeys affects both.
class StageTabTableDb2 : public StageTabTable {
public:
    using StageTabTable::StageTabTable;
    bool Insert(const StageTabValues& values) override;
};

// Names all 49 columns and sends NULL for the procedure keys, which overrides a column default if
// the table has one.
class StageTabTableTeradata : public StageTabTable {
public:
    using StageTabTable::StageTabTable;
    bool Insert(const StageTabValues& values) override;
};

// Shares the explicit NULL form with Teradata. The values reach both databases through their own
// dialect's literals, so only the column handling is common.
class StageTabTableOracle : public StageTabTable {
public:
    using StageTabTable::StageTabTable;
    bool Insert(const StageTabValues& values) override;
};

}  // namespace Quorix::Dao
