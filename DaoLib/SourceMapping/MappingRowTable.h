#pragma once
// The class of a table that holds one row per source mapping, its key first
// (the attribute and the custom generation rows): the copies of a mapping's
// row under a new key, its rows by mapping and the insert of its values. A
// table class derives from it with its interface, its row and its names,
// and adds the operations of its own.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "DaoLib/SourceMapping/MappingRowStatements.h"
#include "DaoLib/SourceMapping/SourceMappingRows.h"
#include "DaoLib/TableBase.h"

namespace Quorix::Dao {

struct MappingRowNames {
    std::wstring_view table;
    // The version number's column of the table's version table.
    std::wstring_view versionColumn;
};

template <class Interface, class Row, const MappingRowNames& names>
class MappingRowTable : public RepositoryBoundTable<Interface> {
public:
    using RepositoryBoundTable<Interface>::RepositoryBoundTable;

    void Copy(int32_t newSourceMappingKey, int32_t oldSourceMappingKey) override
    {
        CopyRow(newSourceMappingKey, oldSourceMappingKey, std::nullopt);
    }
    void CopyFromVersion(int32_t newSourceMappingKey, int32_t oldSourceMappingKey, int32_t versionNumber) override
    {
        CopyRow(newSourceMappingKey, oldSourceMappingKey, versionNumber);
    }
    RowSet<Row> ListByMapping(int32_t sourceMappingKey) override
    {
        return this->template SelectRows<Row>(
            this->Sql() << L"SELECT " << SelectColumnList<Row>() << L"\nFROM " << Table(names.table) << L"\nWHERE "
                        << ColumnNamesOf<Row>().front() << L" = " << sourceMappingKey);
    }

protected:
    // The mapping key, the texts as literals and the further values written
    // as they stand. This insert carries no statement terminator.
    template <class Texts>
    void InsertRow(int32_t sourceMappingKey, const Texts& texts, const std::vector<std::wstring_view>& further = {})
    {
        std::vector<std::wstring> values {std::to_wstring(sourceMappingKey)};
        for (const ColumnLiteral& text : LiteralsOf(texts))
            values.push_back(text.literal);
        values.insert(values.end(), further.begin(), further.end());
        SqlText sql(this->Repository().GetTablePrefix(), L"");
        WriteRowInsert(sql, names.table, ColumnNamesOf<Row>(), values);
        this->ExecuteStatement(sql);
    }

private:
    void CopyRow(int32_t newSourceMappingKey, int32_t oldSourceMappingKey, std::optional<int32_t> versionNumber)
    {
        SqlText sql = this->Sql();
        WriteRowCopy(sql, names.table, ColumnNamesOf<Row>(), newSourceMappingKey, oldSourceMappingKey, versionNumber,
                     names.versionColumn);
        this->ExecuteStatement(sql);
    }
};

}  // namespace Quorix::Dao
