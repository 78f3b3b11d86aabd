/*
 * Declares the access to stage column rows around a single column list. That list shapes the row
 * type that lookups return and the value type that Insert and Update take, and the SQL column
 * lists come from it as well. Callers work through the abstract interface; StageColTable
 * implements all of it but Insert, which four subclasses add. The classes declare no data of their
 * own, so one call leaves nothing here for the next. The usual thread between calls is the column
 * key: Insert returns it, and GetByKey, Update and DeleteByKey take it.
 */
#pragma once
// The columns of stage tables (qx_stage_col): one row per column, keyed by
// sc_col_key and owned by the stage object sc_obj_key. Only the insert
// differs between the databases, in how the new column key is made and read
// back.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "DaoLib/RowDeclaration.h"
#include "DaoLib/RowValues.h"
#include "DaoLib/TableBase.h"

namespace Quorix::Dao {

// An entry's name is both a struct member and SQL text, so it must match the database column. An
// entry added here joins the SELECT, INSERT and UPDATE statements at once, which means the column
// has to exist in a repository before this code runs against it. Insert writes the entries except
// sc_col_key, and Update those except sc_col_key and sc_obj_key.
#define QX_STAGE_COL_COLUMNS(COLUMN)                                                                                   \
    COLUMN(Integer, sc_obj_key)                                                                                        \
    COLUMN(Integer, sc_col_key)                                                                                        \
    COLUMN(Text, sc_col_name, 64)                                                                                      \
    COLUMN(Text, sc_display_name, 256)                                                                                 \
    COLUMN(Text, sc_data_type, 256)                                                                                    \
    COLUMN(Text, sc_nulls_flag, 1)                                                                                     \
    COLUMN(Text, sc_numeric_flag, 1)                                                                                   \
    COLUMN(Text, sc_additive_flag, 1)                                                                                  \
    COLUMN(Text, sc_attribute_flag, 1)                                                                                 \
    COLUMN(Text, sc_format, 64)                                                                                        \
    COLUMN(Text, sc_src_table, 64)                                                                                     \
    COLUMN(Text, sc_src_column, 64)                                                                                    \
    COLUMN(Text, sc_src_strategy, 4000)                                                                                \
    COLUMN(Integer, sc_order)                                                                                          \
    COLUMN(Text, sc_key_type, 1)                                                                                       \
    COLUMN(Text, sc_join_flag, 1)                                                                                      \
    COLUMN(Text, sc_business_key_ind, 1)                                                                               \
    COLUMN(Text, sc_attributes, 4000)                                                                                  \
    COLUMN(Text, sc_transform_type, 1)                                                                                 \
    COLUMN(Text, sc_transform_model, 4000)                                                                             \
    COLUMN(Text, sc_transform_code, 4000)                                                                              \
    COLUMN(Text, sc_doc_1, 4000)                                                                                       \
    COLUMN(Text, sc_doc_2, 4000)                                                                                       \
    COLUMN(Text, sc_doc_3, 4000)                                                                                       \
    COLUMN(Text, sc_doc_4, 4000)                                                                                       \
    COLUMN(Text, sc_doc_5, 4000)                                                                                       \
    COLUMN(Text, sc_doc_6, 4000)                                                                                       \
    COLUMN(Text, sc_doc_7, 4000)                                                                                       \
    COLUMN(Text, sc_doc_8, 4000)                                                                                       \
    COLUMN(Text, sc_doc_9, 4000)                                                                                       \
    COLUMN(Text, sc_doc_10, 4000)                                                                                      \
    COLUMN(Text, sc_doc_11, 4000)                                                                                      \
    COLUMN(Text, sc_doc_12, 4000)                                                                                      \
    COLUMN(Text, sc_doc_13, 4000)                                                                                      \
    COLUMN(Text, sc_doc_14, 4000)                                                                                      \
    COLUMN(Text, sc_doc_15, 4000)                                                                                      \
    COLUMN(Text, sc_doc_16, 4000)                                                                                      \
    COLUMN(Text, sc_primary_index_ind, 1)                                                                              \
    COLUMN(Text, sc_default_value, 1024)                                                                               \
    COLUMN(Text, sc_case_flag, 1)                                                                                      \
    COLUMN(Text, sc_title, 64)                                                                                         \
    COLUMN(Text, sc_compress_flag, 1)                                                                                  \
    COLUMN(Text, sc_compress_value, 4000)                                                                              \
    COLUMN(Text, sc_comments, 256)                                                                                     \
    COLUMN(Text, sc_col_type, 64)                                                                                      \
    COLUMN(Text, sc_update_flag, 1)                                                                                    \
    COLUMN(Text, sc_display_type, 64)                                                                                  \
    COLUMN(Text, sc_pre_join_source, 64)                                                                               \
    COLUMN(Text, sc_ind_1, 1)

// One row as a lookup returns it. The select list is generated from this type, so the columns
// asked for and the members read stay in step. The empty row set for a lookup without key types
// has this type too, so callers need no special case.
struct StageColTableRow {
    QX_DAO_ROW(StageColTableRow, QX_STAGE_COL_COLUMNS)
};

// The values of one stage column, members named after their columns.
struct StageColValues {
    // Literals() turns these members into column names with SQL literals for a given dialect.
    // sc_col_key is a member like the others but plays two roles: Insert ignores it, while Update
    // finds its row by it.
    QX_DAO_ROW_VALUES(QX_STAGE_COL_COLUMNS)
};

// Names, display names, key types and indicators are compared case-blind.
// Texts are stored as given ('' for an empty one, never NULL); flags and
// indicators are not interpreted.
class IStageColTable {
public:
    // Virtual, so that a table held through this interface is destroyed as the database class it
    // really is.
    virtual ~IStageColTable() = default;
    // The new column's key; -1 when it cannot be read back. The column key
    // of the values is not used: the database makes it.
    virtual int32_t Insert(const StageColValues& values) = 0;
    // The statement has no ORDER BY, here as in the other lookups, so the rows come in no promised
    // order. A caller that needs them by sc_order has to sort them.
    virtual RowSet<StageColTableRow> GetByObjectKey(int32_t objectKey) = 0;
    // An unknown key is no special case: the condition matches nothing and the row set is empty.
    virtual RowSet<StageColTableRow> GetByKey(int32_t columnKey) = 0;
    // Looks through the columns of all stage objects: a name used in three stage tables gives
    // three rows. GetByObjectKeyAndName narrows the search to one object.
    virtual RowSet<StageColTableRow> GetByName(const std::wstring& name) = 0;
    // Like GetByName, not limited to one stage object, so the rows can belong to different owners;
    // sc_obj_key tells them apart.
    virtual RowSet<StageColTableRow> GetByDisplayName(const std::wstring& displayName) = 0;
    // Key type "a" also finds rows stored with "A". GetByObjectKeyAndKeyTypes adds no such
    // folding, so the two can give different answers for the same character.
    virtual RowSet<StageColTableRow> GetByKeyType(const std::wstring& keyType) = 0;
    virtual RowSet<StageColTableRow> GetByBusinessKeyInd(const std::wstring& indicator) = 0;
    // For object 7 and name "id" the condition is "sc_obj_key = 7 AND UPPER(sc_col_name) =
    // UPPER('id')", which finds "ID" as well. Do not count on a single row: nothing here keeps an
    // object from having two columns of one name.
    virtual RowSet<StageColTableRow> GetByObjectKeyAndName(int32_t objectKey, const std::wstring& name) = 0;
    // The object's columns whose key type is one of the characters (exactly,
    // not case-blind); no characters give no rows.
    virtual RowSet<StageColTableRow> GetByObjectKeyAndKeyTypes(int32_t objectKey,
                                                               const std::vector<wchar_t>& keyTypes) = 0;
    // Rewrites the column whose key is the values' sc_col_key; its object
    // key stays. False when no row matched.
    virtual bool Update(const StageColValues& values) = 0;
    // Each delete returns false when no row matched.
    virtual bool DeleteByObjectKey(int32_t objectKey) = 0;
    // Deleting the same key twice gives true, then false, so a caller that only wants the column
    // gone can accept both answers.
    virtual bool DeleteByKey(int32_t columnKey) = 0;
    // No keys: nothing is sent, and the answer is true.
    virtual bool DeleteByKeys(const std::vector<int32_t>& columnKeys) = 0;
    // Removes the columns of this name from all stage objects, not from one. To delete a single
    // object's column, look up its key with GetByObjectKeyAndName and pass that to DeleteByKey.
    virtual bool DeleteByName(const std::wstring& name) = 0;
    virtual bool DeleteByDisplayName(const std::wstring& displayName) = 0;
    // Key types are one-character codes shared by columns of many objects, so one call can remove
    // rows across the whole table.
    virtual bool DeleteByKeyType(const std::wstring& keyType) = 0;
    // Has the same reach as DeleteByKeyType: no object key limits it.
    virtual bool DeleteByBusinessKeyInd(const std::wstring& indicator) = 0;
};

// Holds what is the same on every database. It stays abstract because Insert is not overridden
// here, so a further database needs a subclass with its own Insert and a place in the PerDatabase
// list in Creation.cpp.
class StageColTable : public RepositoryBoundTable<IStageColTable> {
public:
    using RepositoryBoundTable::RepositoryBoundTable;

    RowSet<StageColTableRow> GetByObjectKey(int32_t objectKey) override;
    RowSet<StageColTableRow> GetByKey(int32_t columnKey) override;
    RowSet<StageColTableRow> GetByName(const std::wstring& name) override;
    RowSet<StageColTableRow> GetByDisplayName(const std::wstring& displayName) override;
    RowSet<StageColTableRow> GetByKeyType(const std::wstring& keyType) override;
    RowSet<StageColTableRow> GetByBusinessKeyInd(const std::wstring& indicator) override;
    RowSet<StageColTableRow> GetByObjectKeyAndName(int32_t objectKey, const std::wstring& name) override;
    // The one lookup here that can answer without asking the database: with no key types it
    // returns an empty row set at once.
    RowSet<StageColTableRow> GetByObjectKeyAndKeyTypes(int32_t objectKey,
                                                       const std::vector<wchar_t>& keyTypes) override;
    // Overwrites all 47 columns other than the two keys, whether or not they changed. The values
    // must therefore be complete: a member the caller did not fill replaces what is stored.
    bool Update(const StageColValues& values) override;
    bool DeleteByObjectKey(int32_t objectKey) override;
    bool DeleteByKey(int32_t columnKey) override;
    // A list goes out as one statement. True means that some row was deleted, not that each key
    // was found: with keys 3 and 4 and only 3 present, the answer is still true.
    bool DeleteByKeys(const std::vector<int32_t>& columnKeys) override;
    bool DeleteByName(const std::wstring& name) override;
    bool DeleteByDisplayName(const std::wstring& displayName) override;
    bool DeleteByKeyType(const std::wstring& keyType) override;
    bool DeleteByBusinessKeyInd(const std::wstring& indicator) override;

protected:
    // "INSERT INTO ... (" keyColumn, the 48 other columns ") " before
    // "VALUES (" keyValue, their values ")"; betweenListAndValues goes
    // before "VALUES ".
    SqlText InsertText(const StageColValues& values, std::wstring_view keyColumn,
                       std::wstring_view betweenListAndValues, std::wstring_view keyValue) const;

private:
    // The condition is the text after WHERE, without that word, and must not be empty. It enters
    // the statement unchanged, so values in it have to be quoted or turned into decimal digits
    // beforehand, as UpperEquals and KeyList do.
    RowSet<StageColTableRow> Select(const std::wstring& condition);
    // Takes the same kind of condition as Select. The delete methods all end here, which gives
    // them one meaning for the returned flag.
    bool Delete(const std::wstring& condition);
};

// Needs a single statement: the insert itself hands back the key the database made.
class StageColTableSqlServer : public StageColTable {
public:
    using StageColTable::StageColTable;
    int32_t Insert(const StageColValues& values) override;
};

// Leaves the key column out of the insert, as on SQL Server, but reads the new key with a second
// query that has to run after the insert.
class StageColTableDb2 : public StageColTable {
public:
    using StageColTable::StageColTable;
    int32_t Insert(const StageColValues& values) override;
};

// Lists the key column with NULL, leaving the value to the database. The key is then found through
// sc_obj_key and sc_col_name, so these two members matter for the result and not just for the
// stored row.
class StageColTableTeradata : public StageColTable {
public:
    using StageColTable::StageColTable;
    int32_t Insert(const StageColValues& values) override;
};

// Names the key column and draws its value from the sequence qx_stage_col_seq, which must exist in
// the repository for an insert to work.
class StageColTableOracle : public StageColTable {
public:
    using StageColTable::StageColTable;
    int32_t Insert(const StageColValues& values) override;
};

}  // namespace Quorix::Dao
