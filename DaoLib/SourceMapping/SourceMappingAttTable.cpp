/*
 * Builds and inserts the attribute row, turning typed template keys into SQL text on the way to
 * the shared row insert. The public insert and the import meet in the same private method.
 */
#include "DaoLib/SourceMapping/SourceMappingAttTable.h"

namespace Quorix::Dao {

std::shared_ptr<SourceMappingAttTable> CreateSourceMappingAttTable(const Rdbms::IMetadataRepository& repository,
                                                                   std::shared_ptr<Rdbms::IStatement> statement)
{
    return SourceMappingAttTableChoice::Select<SourceMappingAttTable>(repository.GetType())(repository,
                                                                                            std::move(statement));
}

void SourceMappingAttTable::Insert(int32_t sourceMappingKey, const SourceMappingAttTexts& texts,
                                   std::optional<int32_t> updateTemplateKey, std::optional<int32_t> customTemplateKey)
{
    // An absent key travels on as the SQL word NULL, so both forms of insert need just one
    // statement.
    InsertWithTemplateKeyExpressions(sourceMappingKey, texts, IntegerOrNull(updateTemplateKey),
                                     IntegerOrNull(customTemplateKey));
}

void SourceMappingAttTable::InsertWithTemplateKeyExpressions(int32_t sourceMappingKey,
                                                             const SourceMappingAttTexts& texts,
                                                             std::wstring_view updateTemplateKey,
                                                             std::wstring_view customTemplateKey)
{
    // Values meet columns by position: key, texts, update template, custom template must match the
    // row type's column order.
    InsertRow(sourceMappingKey, texts, {updateTemplateKey, customTemplateKey});
}

}  // namespace Quorix::Dao
