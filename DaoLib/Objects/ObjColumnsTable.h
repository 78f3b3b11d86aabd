/*
 * Declares how column rows are read and inserted when many tables share one layout but differ in
 * prefix. One row type serves them all: its members have fixed names, and the prefix given at run
 * time decides which database columns they are read from. Callers work through the interface; the
 * class below it holds the reads and the checked insert for every database, and a small subclass
 * per database supplies the last step of the insert. No table or prefix is remembered between
 * calls, so each call has to name both.
 */
#pragma once
// The column rows of objects, in the column table of each object type
// (qx_fact_col, qx_dim_col, ... qx_source_mapping_col), each read with the
// type key and name of its object. The tables share one layout under a
// column prefix of their own; the caller names the table and the prefix,
// which must be a pair of GetMetaColTableNameAndColumnPrefix. Only the insert
// differs between the databases, in how the new key is made and read back.

#include <cstdint>
#include <string>
#include <string_view>

#include "DaoLib/RowDeclaration.h"
#include "DaoLib/TableBase.h"

namespace Quorix::Dao {

// Members are named after the column's suffix; oo_type_key and oo_name come
// from the object's registry row.
#define QX_OBJ_COLUMNS_COLUMNS(PREFIXED, FIXED)                                                                        \
    PREFIXED(Integer, obj_key)                                                                                         \
    FIXED(Integer, oo_type_key)                                                                                        \
    PREFIXED(Integer, col_key)                                                                                         \
    FIXED(Text, oo_name, 64)                                                                                           \
    PREFIXED(Text, col_name, 64)                                                                                       \
    PREFIXED(Text, display_name, 256)                                                                                  \
    PREFIXED(Text, data_type, 256)                                                                                     \
    PREFIXED(Text, nulls_flag, 1)                                                                                      \
    PREFIXED(Text, numeric_flag, 1)                                                                                    \
    PREFIXED(Text, additive_flag, 1)                                                                                   \
    PREFIXED(Text, attribute_flag, 1)                                                                                  \
    PREFIXED(Text, format, 64)                                                                                         \
    PREFIXED(Text, src_table, 4000)                                                                                    \
    PREFIXED(Text, src_column, 4000)                                                                                   \
    PREFIXED(Text, src_strategy, 4000)                                                                                 \
    PREFIXED(Integer, order)                                                                                           \
    PREFIXED(Text, attributes, 4000)                                                                                   \
    PREFIXED(Text, transform_type, 1)                                                                                  \
    PREFIXED(Text, transform_model, 4000)                                                                              \
    PREFIXED(Text, transform_code, 4000)                                                                               \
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
    PREFIXED(Text, primary_index_ind, 1)                                                                               \
    PREFIXED(Text, default_value, 1024)                                                                                \
    PREFIXED(Text, case_flag, 1)                                                                                       \
    PREFIXED(Text, title, 64)                                                                                          \
    PREFIXED(Text, compress_flag, 1)                                                                                   \
    PREFIXED(Text, compress_value, 4000)                                                                               \
    PREFIXED(Text, comments, 256)                                                                                      \
    PREFIXED(Text, update_flag, 1)                                                                                     \
    PREFIXED(Text, display_type, 64)                                                                                   \
    PREFIXED(Text, join_flag, 1)                                                                                       \
    PREFIXED(Text, key_type, 1)                                                                                        \
    PREFIXED(Text, pre_join_source, 64)                                                                                \
    PREFIXED(Text, ind_1, 1)

// With prefix lc the member col_name is read from lc_col_name, while oo_name keeps its name under
// every prefix. A column added to the list above is selected from every column table, so a table
// that lacks it needs a replacement in Describe, or its reads would name a column that does not
// exist.
struct ObjColumnsTableRow {
    QX_DAO_PREFIXED_ROW(ObjColumnsTableRow, QX_OBJ_COLUMNS_COLUMNS)

    // The columns of the table of that prefix: the load and export column
    // tables lack some, which read as NULL.
    static ColumnDescriptors Describe(ObjColumnsTableRow& row, std::wstring_view columnPrefix);
};

// What callers may ask of the column tables, whichever database is behind them. Table and prefix
// travel together through every method and have to belong to the same object type. The reads join
// the object's registry row, so a column row whose object is not registered is not returned.
class IObjColumnsTable {
public:
    // Lets an implementation be destroyed through a pointer to the interface.
    virtual ~IObjColumnsTable() = default;
    // The new column row's key; -1 when it cannot be read back.
    virtual int32_t Insert(const std::wstring& table, const std::wstring& columnPrefix, int32_t objectKey,
                           const std::wstring& columnName, const std::wstring& displayName,
                           const std::wstring& dataType, const std::wstring& sourceTable,
                           const std::wstring& sourceColumn, int32_t order) = 0;
    // Object key 0 lists the columns of every object.
    virtual RowSet<ObjColumnsTableRow> ListByObject(int32_t objectKey, const std::wstring& table,
                                                    const std::wstring& columnPrefix, bool ordered) = 0;
    // The name is compared without regard to case. More than one row can come back, since an
    // object may hold two columns of one name, and no row means that the object has no such
    // column.
    virtual RowSet<ObjColumnsTableRow> GetByObjectAndColumnName(int32_t objectKey, const std::wstring& columnName,
                                                                const std::wstring& table,
                                                                const std::wstring& columnPrefix) = 0;
    // The columns of other objects fed from that source column (case-blind).
    virtual RowSet<ObjColumnsTableRow>
    ListBySourceColumnExceptObject(int32_t objectKey, const std::wstring& sourceTable, const std::wstring& sourceColumn,
                                   const std::wstring& table, const std::wstring& columnPrefix) = 0;
};

// Holds everything that is the same on all databases: the table check, the reads and the text of
// the insert. It stays abstract, because InsertRow has no body here; support for another database
// means a further subclass that defines it.
class ObjColumnsTable : public NameBoundTable<IObjColumnsTable> {
public:
    using NameBoundTable::NameBoundTable;

    // Final, so that no subclass can go round the check of table and prefix. The order is fixed:
    // check first, then InsertRow, whose result is returned unchanged. Only the object key, names,
    // data type, source and order are written; the other columns of the row are left to the
    // database, apart from the key, which each variant deals with.
    int32_t Insert(const std::wstring& table, const std::wstring& columnPrefix, int32_t objectKey,
                   const std::wstring& columnName, const std::wstring& displayName, const std::wstring& dataType,
                   const std::wstring& sourceTable, const std::wstring& sourceColumn, int32_t order) final;
    // With ordered false the rows come in whatever order the database gives. With object key 0 and
    // ordered true they are sorted by the order column alone, so columns of different objects are
    // mixed: every column of order 1 comes before any of order 2.
    RowSet<ObjColumnsTableRow> ListByObject(int32_t objectKey, const std::wstring& table,
                                            const std::wstring& columnPrefix, bool ordered) override;
    // Both the object key and the name have to match, and here key 0 has no special meaning: it is
    // compared like any other key.
    RowSet<ObjColumnsTableRow> GetByObjectAndColumnName(int32_t objectKey, const std::wstring& columnName,
                                                        const std::wstring& table,
                                                        const std::wstring& columnPrefix) override;
    // A row is returned only when its source table and its source column both match. The object
    // key names the one object to leave out, not the one to search, so a caller can ask who else
    // uses a source.
    RowSet<ObjColumnsTableRow> ListBySourceColumnExceptObject(int32_t objectKey, const std::wstring& sourceTable,
                                                              const std::wstring& sourceColumn,
                                                              const std::wstring& table,
                                                              const std::wstring& columnPrefix) override;

protected:
    // The values of an insert, its table checked.
    struct NewColumn {
        // The strings are held by reference, not copied. That holds good because Insert builds the
        // struct for the one call of InsertRow and its arguments outlive that call; a NewColumn
        // must not be stored for later use.
        const std::wstring& table;
        // Put before each column name of the insert, the key column included where a variant names
        // it.
        const std::wstring& columnPrefix;
        // Written as the owner of the new row. The Teradata variant also uses it to narrow its
        // search for the new key.
        int32_t objectKey;
        // Written as a quoted text, like the four strings that follow. The Teradata variant
        // searches by it as well.
        const std::wstring& columnName;
        const std::wstring& displayName;
        const std::wstring& dataType;
        const std::wstring& sourceTable;
        const std::wstring& sourceColumn;
        // The position that an ordered ListByObject sorts by. It is stored as given: nothing here
        // moves other columns to make room or refuses a position already taken.
        int32_t order;
    };
    // The variant's insert and key read-back.
    virtual int32_t InsertRow(const NewColumn& column) = 0;
    // INSERT INTO ... (keyColumn and the seven columns) beforeValues VALUES
    // (keyValue and their values).
    SqlText InsertText(const NewColumn& column, std::wstring_view keyColumn, std::wstring_view beforeValues,
                       std::wstring_view keyValue) const;

private:
    // The one path by which all three reads reach the database. It adds no condition of its own,
    // so the join to the registry row has to be part of what the caller passes.
    RowSet<ObjColumnsTableRow> SelectJoined(const std::wstring& table, const std::wstring& columnPrefix,
                                            const std::wstring& condition);
};

// SQL Server returns the identity value from the insert itself.
class ObjColumnsTableSqlServer : public ObjColumnsTable {
public:
    using ObjColumnsTable::ObjColumnsTable;

protected:
    // One statement does both jobs: the inserted key comes back as the result of the INSERT, so no
    // second query is needed.
    int32_t InsertRow(const NewColumn& column) override;
};

// Db2 makes the key as an identity value, which is asked for in a statement after the insert.
class ObjColumnsTableDb2 : public ObjColumnsTable {
public:
    using ObjColumnsTable::ObjColumnsTable;

protected:
    // Names no key column at all, so the insert text is used with its three optional parts empty.
    int32_t InsertRow(const NewColumn& column) override;
};

// The key comes from the table's sequence, <table>_seq, named without the
// table-name prefix.
class ObjColumnsTableOracle : public ObjColumnsTable {
public:
    using ObjColumnsTable::ObjColumnsTable;

protected:
    // Names the key column and draws its value from the sequence inside the INSERT, then reads the
    // sequence's current value as the result.
    int32_t InsertRow(const NewColumn& column) override;
};

// The key column is named here but given NULL, and the new key is found by comparing the keys
// present before and after the insert.
class ObjColumnsTableTeradata : public ObjColumnsTable {
public:
    using ObjColumnsTable::ObjColumnsTable;

protected:
    // The search covers only the rows of the same object and column name, which keeps the set of
    // keys to compare small.
    int32_t InsertRow(const NewColumn& column) override;
};

}  // namespace Quorix::Dao
