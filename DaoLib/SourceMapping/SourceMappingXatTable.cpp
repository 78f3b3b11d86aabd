#include "DaoLib/SourceMapping/SourceMappingXatTable.h"

#include <string>
#include <vector>

#include "DaoLib/SourceMapping/MappingRowStatements.h"

namespace Quorix::Dao {

std::shared_ptr<SourceMappingXatTable> CreateSourceMappingXatTable(const Rdbms::IMetadataRepository& repository,
                                                                   std::shared_ptr<Rdbms::IStatement> statement)
{
    return SourceMappingXatTableChoice::Select<SourceMappingXatTable>(repository.GetType())(repository,
                                                                                            std::move(statement));
}

void SourceMappingXatTable::Copy(int32_t newSourceMappingKey, int32_t oldSourceMappingKey)
{
    SqlText sql = Sql();
    WriteRowCopy(sql, L"qx_source_mapping_xat", ColumnNamesOf<SourceMappingXatTableRow>(), newSourceMappingKey,
                 oldSourceMappingKey, std::nullopt, L"");
    ExecuteStatement(sql);
}

void SourceMappingXatTable::CopyFromVersion(int32_t newSourceMappingKey, int32_t oldSourceMappingKey,
                                            int32_t versionNumber)
{
    SqlText sql = Sql();
    WriteRowCopy(sql, L"qx_source_mapping_xat", ColumnNamesOf<SourceMappingXatTableRow>(), newSourceMappingKey,
                 oldSourceMappingKey, versionNumber, L"smx_version_no");
    ExecuteStatement(sql);
}

RowSet<SourceMappingXatTableRow> SourceMappingXatTable::ListByMapping(int32_t sourceMappingKey)
{
    return SelectRows<SourceMappingXatTableRow>(Sql() << L"SELECT " << SelectColumnList<SourceMappingXatTableRow>()
                                                      << L"\nFROM " << Table(L"qx_source_mapping_xat")
                                                      << L"\nWHERE smx_source_mapping_key = " << sourceMappingKey);
}

// This insert carries no statement terminator.
void SourceMappingXatTable::Insert(int32_t sourceMappingKey, const SourceMappingXatTexts& texts)
{
    std::vector<std::wstring> values {std::to_wstring(sourceMappingKey)};
    for (const ColumnLiteral& text : LiteralsOf(texts))
        values.push_back(text.literal);
    SqlText sql(Repository().GetTablePrefix(), L"");
    WriteRowInsert(sql, L"qx_source_mapping_xat", ColumnNamesOf<SourceMappingXatTableRow>(), values);
    ExecuteStatement(sql);
}

}  // namespace Quorix::Dao
