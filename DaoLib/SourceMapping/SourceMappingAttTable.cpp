#include "DaoLib/SourceMapping/SourceMappingAttTable.h"

#include <string>
#include <vector>

#include "DaoLib/SourceMapping/MappingRowStatements.h"

namespace Quorix::Dao {

std::shared_ptr<SourceMappingAttTable> CreateSourceMappingAttTable(const Rdbms::IMetadataRepository& repository,
                                                                   std::shared_ptr<Rdbms::IStatement> statement)
{
    return SourceMappingAttTableChoice::Select<SourceMappingAttTable>(repository.GetType())(repository,
                                                                                            std::move(statement));
}

void SourceMappingAttTable::Copy(int32_t newSourceMappingKey, int32_t oldSourceMappingKey)
{
    SqlText sql = Sql();
    WriteRowCopy(sql, L"qx_source_mapping_att", ColumnNamesOf<SourceMappingAttTableRow>(), newSourceMappingKey,
                 oldSourceMappingKey, std::nullopt, L"");
    ExecuteStatement(sql);
}

void SourceMappingAttTable::CopyFromVersion(int32_t newSourceMappingKey, int32_t oldSourceMappingKey,
                                            int32_t versionNumber)
{
    SqlText sql = Sql();
    WriteRowCopy(sql, L"qx_source_mapping_att", ColumnNamesOf<SourceMappingAttTableRow>(), newSourceMappingKey,
                 oldSourceMappingKey, versionNumber, L"sma_version_no");
    ExecuteStatement(sql);
}

RowSet<SourceMappingAttTableRow> SourceMappingAttTable::ListByMapping(int32_t sourceMappingKey)
{
    return SelectRows<SourceMappingAttTableRow>(Sql() << L"SELECT " << SelectColumnList<SourceMappingAttTableRow>()
                                                      << L"\nFROM " << Table(L"qx_source_mapping_att")
                                                      << L"\nWHERE sma_source_mapping_key = " << sourceMappingKey);
}

void SourceMappingAttTable::Insert(int32_t sourceMappingKey, const SourceMappingAttTexts& texts,
                                   std::optional<int32_t> updateTemplateKey, std::optional<int32_t> customTemplateKey)
{
    InsertWithTemplateKeyExpressions(sourceMappingKey, texts, IntegerOrNull(updateTemplateKey),
                                     IntegerOrNull(customTemplateKey));
}

// This insert carries no statement terminator.
void SourceMappingAttTable::InsertWithTemplateKeyExpressions(int32_t sourceMappingKey,
                                                             const SourceMappingAttTexts& texts,
                                                             std::wstring_view updateTemplateKey,
                                                             std::wstring_view customTemplateKey)
{
    std::vector<std::wstring> values {std::to_wstring(sourceMappingKey)};
    for (const ColumnLiteral& text : LiteralsOf(texts))
        values.push_back(text.literal);
    values.emplace_back(updateTemplateKey);
    values.emplace_back(customTemplateKey);
    SqlText sql(Repository().GetTablePrefix(), L"");
    WriteRowInsert(sql, L"qx_source_mapping_att", ColumnNamesOf<SourceMappingAttTableRow>(), values);
    ExecuteStatement(sql);
}

}  // namespace Quorix::Dao
