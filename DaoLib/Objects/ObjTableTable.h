/*
 * Declares the column lists of the object table rows as macros, expands them into row structs, and
 * offers reads and key updates on them through an interface and its implementation. A row's
 * members and its column descriptors come from one list, so a column is added in a single place.
 * The prefix is not part of a row type but is supplied at run time, which lets one struct serve
 * tables whose columns differ in prefix. The table and prefix therefore travel together through
 * each call, from the public method down to the check made before the SQL is sent.
 */
#pragma once
// The table rows of objects, in the object table of each object type
// (qx_fact_tab, qx_dim_tab, ... qx_source_mapping_tab), keyed by the object
// key: the whole row, and the script, procedure, build, update and get keys
// it holds. The caller names the table and the column prefix, which must be
// a pair of GetMetaTabTableNameAndColumnPrefix.

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "DaoLib/RowDeclaration.h"
#include "DaoLib/TableBase.h"

namespace Quorix::Dao {

// Members of the prefixed rows are named after the column's suffix.
#define QX_OBJ_TABLE_SCRIPT_KEY_PROCEDURE_KEY_COLUMNS(PREFIXED, FIXED)                                                 \
    PREFIXED(Integer, obj_key)                                                                                         \
    PREFIXED(Integer, script_key)                                                                                      \
    PREFIXED(Integer, procedure_key)

// The next list expands this one, so a column added here also appears in
// ObjTableBuildKeyUpdateKeyGetKeyRow.
#define QX_OBJ_TABLE_BUILD_KEY_UPDATE_KEY_COLUMNS(PREFIXED, FIXED)                                                     \
    PREFIXED(Integer, obj_key)                                                                                         \
    PREFIXED(Integer, build_key)                                                                                       \
    PREFIXED(Integer, update_key)

// Expands to obj_key, build_key, update_key, get_key, in that order. FIXED is handed on because
// the inner list takes both parameters, though no column here uses it.
#define QX_OBJ_TABLE_BUILD_KEY_UPDATE_KEY_GET_KEY_COLUMNS(PREFIXED, FIXED)                                             \
    QX_OBJ_TABLE_BUILD_KEY_UPDATE_KEY_COLUMNS(PREFIXED, FIXED)                                                         \
    PREFIXED(Integer, get_key)

// Describe refers to some of these members by name, among them build_key, gen_spec, where and
// type_ind, so renaming one means changing it there too. A new column is selected from whichever
// table is read; if the table of some prefix lacks it, Describe needs a replacement for that
// prefix. The script, procedure and get keys are not in this list and are read through the smaller
// rows.
#define QX_OBJ_TABLE_COLUMNS(PREFIXED, FIXED)                                                                          \
    PREFIXED(Integer, obj_key)                                                                                         \
    PREFIXED(Text, table_name, 64)                                                                                     \
    PREFIXED(Text, display_name, 256)                                                                                  \
    PREFIXED(Text, short_name, 22)                                                                                     \
    PREFIXED(Text, schema, 64)                                                                                         \
    PREFIXED(Text, description, 4000)                                                                                  \
    PREFIXED(Text, active, 1)                                                                                          \
    PREFIXED(Integer, build_key)                                                                                       \
    PREFIXED(Integer, update_key)                                                                                      \
    PREFIXED(Text, author, 64)                                                                                         \
    PREFIXED(Text, type_ind, 1)                                                                                        \
    PREFIXED(Text, gen_spec, 4000)                                                                                     \
    PREFIXED(Text, attributes, 4000)                                                                                   \
    PREFIXED(Text, doc_1, 4000)                                                                                        \
    PREFIXED(Text, doc_2, 4000)                                                                                        \
    PREFIXED(Text, doc_3, 4000)                                                                                        \
    PREFIXED(Text, doc_4, 4000)                                                                                        \
    PREFIXED(Text, doc_5, 4000)                                                                                        \
    PREFIXED(Text, doc_6, 4000)                                                                                        \
    PREFIXED(Text, doc_7, 4000)                                                                                        \
    PREFIXED(Text, doc_8, 4000)                                                                                        \
    PREFIXED(Text, doc_9, 4000)                                                                                        \
    PREFIXED(Text, doc_10, 4000)                                                                                       \
    PREFIXED(Text, doc_11, 4000)                                                                                       \
    PREFIXED(Text, doc_12, 4000)                                                                                       \
    PREFIXED(Text, doc_13, 4000)                                                                                       \
    PREFIXED(Text, doc_14, 4000)                                                                                       \
    PREFIXED(Text, doc_15, 4000)                                                                                       \
    PREFIXED(Text, doc_16, 4000)                                                                                       \
    PREFIXED(Text, where, 4000)                                                                                        \
    PREFIXED(Text, comments, 256)

// Holds obj_key beside the two keys, so a row still tells which object it belongs to. With prefix
// "xx" the members would be read from xx_obj_key, xx_script_key and xx_procedure_key.
struct ObjTableScriptKeyProcedureKeyRow {
    QX_DAO_PREFIXED_ROW(ObjTableScriptKeyProcedureKeyRow, QX_OBJ_TABLE_SCRIPT_KEY_PROCEDURE_KEY_COLUMNS)
};

// The same two keys are in ObjTableTableRow, but there Describe makes them 0 for the "et" and "lt"
// prefixes. This row has no such replacement and names the real columns, so it suits tables that
// have them.
struct ObjTableBuildKeyUpdateKeyRow {
    QX_DAO_PREFIXED_ROW(ObjTableBuildKeyUpdateKeyRow, QX_OBJ_TABLE_BUILD_KEY_UPDATE_KEY_COLUMNS)
};

// Adds get_key, which the complete row does not carry, so this is the row to use when that key is
// needed.
struct ObjTableBuildKeyUpdateKeyGetKeyRow {
    QX_DAO_PREFIXED_ROW(ObjTableBuildKeyUpdateKeyGetKeyRow, QX_OBJ_TABLE_BUILD_KEY_UPDATE_KEY_GET_KEY_COLUMNS)
};

// The complete row. Select it through Describe rather than through the plain descriptors, which
// would name columns that the tables of "et", "lt", "st" and "smt" do not have.
struct ObjTableTableRow {
    QX_DAO_PREFIXED_ROW(ObjTableTableRow, QX_OBJ_TABLE_COLUMNS)

    // The columns of the table of that prefix: the columns a table lacks read
    // as NULL, the build and update keys of the export and load tables as 0.
    static ColumnDescriptors Describe(ObjTableTableRow& row, std::wstring_view columnPrefix);
};

// Lets callers work against the operations without depending on the class that sends the SQL. The
// table name comes before the column prefix, and both are std::wstring, so swapped arguments still
// compile; keep the order in mind when adding a call.
class IObjTableTable {
public:
    // Virtual so that deleting an implementation through a pointer to this interface runs the
    // derived destructor.
    virtual ~IObjTableTable() = default;
    // Filters on the prefixed obj_key column, as the other reads by objectKey do; the table must
    // have both key columns.
    virtual RowSet<ObjTableScriptKeyProcedureKeyRow>
    GetScriptKeyAndProcedureKey(int32_t objectKey, const std::wstring& table, const std::wstring& columnPrefix) = 0;
    // For tables without build and update keys use GetByObject, which fills in 0 for "et" and
    // "lt".
    virtual RowSet<ObjTableBuildKeyUpdateKeyRow> GetBuildKeyAndUpdateKey(int32_t objectKey, const std::wstring& table,
                                                                         const std::wstring& columnPrefix) = 0;
    virtual RowSet<ObjTableBuildKeyUpdateKeyGetKeyRow>
    GetBuildKeyUpdateKeyAndGetKey(int32_t objectKey, const std::wstring& table, const std::wstring& columnPrefix) = 0;
    // Works for tables with fewer columns too, because the missing ones are replaced by constants
    // in the select list. A 0 in build_key may therefore mean that the table has no such column.
    virtual RowSet<ObjTableTableRow> GetByObject(int32_t objectKey, const std::wstring& table,
                                                 const std::wstring& columnPrefix) = 0;
    // The table name compares case-blind.
    virtual RowSet<ObjTableTableRow> GetByTableName(const std::wstring& tableName, const std::wstring& table,
                                                    const std::wstring& columnPrefix) = 0;
    // Each sets the keys present and leaves the others; with none present it
    // sends nothing.
    virtual void UpdateScriptKeyAndProcedureKey(int32_t objectKey, const std::wstring& table,
                                                const std::wstring& columnPrefix, std::optional<int32_t> scriptKey,
                                                std::optional<int32_t> procedureKey) = 0;
    // The keys are told apart by position alone. To change just the update key, pass std::nullopt
    // for buildKey and the new value for updateKey.
    virtual void UpdateBuildKeyAndUpdateKey(int32_t objectKey, const std::wstring& table,
                                            const std::wstring& columnPrefix, std::optional<int32_t> buildKey,
                                            std::optional<int32_t> updateKey) = 0;
    // With keys 7, std::nullopt and 9 it writes build_key = 7 and get_key = 9 and leaves
    // update_key as it was. std::nullopt does not clear a key, and there is no call here that
    // writes NULL.
    virtual void UpdateBuildKeyUpdateKeyAndGetKey(int32_t objectKey, const std::wstring& table,
                                                  const std::wstring& columnPrefix, std::optional<int32_t> buildKey,
                                                  std::optional<int32_t> updateKey, std::optional<int32_t> getKey) = 0;
};

// Adds no data members: the constructors are inherited from NameBoundTable, and the table and
// prefix come with each call, so one instance can serve several object tables in turn.
class ObjTableTable : public NameBoundTable<IObjTableTable> {
public:
    using NameBoundTable::NameBoundTable;

    // This and the next two reads differ just in the row type they pass to SelectByObject.
    RowSet<ObjTableScriptKeyProcedureKeyRow> GetScriptKeyAndProcedureKey(int32_t objectKey, const std::wstring& table,
                                                                         const std::wstring& columnPrefix) override;
    RowSet<ObjTableBuildKeyUpdateKeyRow> GetBuildKeyAndUpdateKey(int32_t objectKey, const std::wstring& table,
                                                                 const std::wstring& columnPrefix) override;
    RowSet<ObjTableBuildKeyUpdateKeyGetKeyRow> GetBuildKeyUpdateKeyAndGetKey(int32_t objectKey,
                                                                             const std::wstring& table,
                                                                             const std::wstring& columnPrefix) override;
    RowSet<ObjTableTableRow> GetByObject(int32_t objectKey, const std::wstring& table,
                                         const std::wstring& columnPrefix) override;
    // Takes three strings in a row: the name to look for, then the table to search, then that
    // table's prefix.
    RowSet<ObjTableTableRow> GetByTableName(const std::wstring& tableName, const std::wstring& table,
                                            const std::wstring& columnPrefix) override;
    // This and the next two updates pair each argument with its column suffix and leave the rest
    // to UpdateKeys.
    void UpdateScriptKeyAndProcedureKey(int32_t objectKey, const std::wstring& table, const std::wstring& columnPrefix,
                                        std::optional<int32_t> scriptKey, std::optional<int32_t> procedureKey) override;
    void UpdateBuildKeyAndUpdateKey(int32_t objectKey, const std::wstring& table, const std::wstring& columnPrefix,
                                    std::optional<int32_t> buildKey, std::optional<int32_t> updateKey) override;
    void UpdateBuildKeyUpdateKeyAndGetKey(int32_t objectKey, const std::wstring& table,
                                          const std::wstring& columnPrefix, std::optional<int32_t> buildKey,
                                          std::optional<int32_t> updateKey, std::optional<int32_t> getKey) override;

private:
    // Row appears only in the result and must be named by the caller, while Describe is deduced
    // from the lambda. The body is in the .cpp file, so these templates can be instantiated just
    // there; a new user elsewhere would need the definition moved.
    template <class Row, class Describe>
    RowSet<Row> Select(const std::wstring& table, const std::wstring& columnPrefix, const std::wstring& condition,
                       Describe describe);
    // Row must provide the static GetColumnDescriptors that takes the row and the prefix, as the
    // rows declared with QX_DAO_PREFIXED_ROW do.
    template <class Row>
    RowSet<Row> SelectByObject(int32_t objectKey, const std::wstring& table, const std::wstring& columnPrefix);
    // One assignment per present key, by the column's suffix.
    using KeyAssignment = std::pair<std::wstring_view, std::optional<int32_t>>;
    // The list and the suffix views are borrowed for the length of the call, so they must not be
    // stored. The SET clause follows the order of the list.
    void UpdateKeys(int32_t objectKey, const std::wstring& table, const std::wstring& columnPrefix,
                    std::initializer_list<KeyAssignment> keys);
};

}  // namespace Quorix::Dao
