/*
 * Turns imported records into the value structures of the source-mapping tables and hands them to
 * one accessor for each table, which writes the row. Plain texts are copied across, while names of
 * procedures, templates and parent columns become key subselects that travel with the insert.
 * InsertSourceMapping comes first: the key it returns is what the caller passes to the other
 * three, as nothing is remembered here between calls. All the accessors work on the same
 * statement.
 */
#include "DaoLib/SourceMapping/InsertImportedSourceMappingsJoin.h"

#include <array>

#include "DaoLib/MetaTableNames.h"

namespace Quorix::Dao {
namespace {

std::wstring TextOf(const TextColumn& column)
{
    return Rdbms::ToWString(column);
}

// The sixteen documentation columns of a record, "<prefix>_doc_1" on.
#define QX_DOC_COLUMNS(values, prefix)                                                                                 \
    {                                                                                                                  \
        &values.prefix##_doc_1, &values.prefix##_doc_2, &values.prefix##_doc_3, &values.prefix##_doc_4,                \
            &values.prefix##_doc_5, &values.prefix##_doc_6, &values.prefix##_doc_7, &values.prefix##_doc_8,            \
            &values.prefix##_doc_9, &values.prefix##_doc_10, &values.prefix##_doc_11, &values.prefix##_doc_12,         \
            &values.prefix##_doc_13, &values.prefix##_doc_14, &values.prefix##_doc_15, &values.prefix##_doc_16         \
    }

// The imported documentation texts into the record's documentation columns.
void AssignDocs(const std::array<TextColumn, 16>& docs, const std::array<std::wstring*, 16>& columns)
{
    // Both arrays hold sixteen entries, so one index serves both: docs[0] goes to the column
    // ending in _doc_1, docs[15] to _doc_16. The pointers lead into the caller's value structure,
    // which is filled in place.
    for (size_t i = 0; i < docs.size(); ++i)
        *columns[i] = TextOf(docs[i]);
}

}  // namespace

// The statement is copied, not moved, into the base and each accessor, because the later
// initialisers still need it.
InsertImportedSourceMappingsJoin::InsertImportedSourceMappingsJoin(const Rdbms::IMetadataRepository* repository,
                                                                   std::shared_ptr<Rdbms::IStatement> statement)
    : RepositoryBoundTable(repository, statement), m_mappings(CreateSourceMappingTabTable(*repository, statement)),
      m_attributes(CreateSourceMappingAttTable(*repository, statement)),
      m_customSpecifications(CreateSourceMappingXatTable(*repository, statement)),
      m_columns(CreateSourceMappingColTable(*repository, statement))
{
}

std::wstring InsertImportedSourceMappingsJoin::ObjectKeySubselect(const std::wstring& name) const
{
    // The outer brackets make the query a single value that can stand where a key is expected in
    // the insert. An empty name still gives a subselect; it matches no named object and so yields
    // NULL.
    SqlText sql = Sql();
    sql << L"(SELECT oo_obj_key FROM " << Table(L"qx_obj_object WHERE ") << UpperEquals(L"oo_name", name) << L")";
    return sql.Text();
}

// The result can be -1, so the caller has to check it before passing it on as the mapping key of
// the other inserts.
int32_t InsertImportedSourceMappingsJoin::InsertSourceMapping(int32_t parentObjectKey,
                                                              const ImportedSourceMappingTabRow& record)
{
    SourceMappingTabValues values;
    values.smt_parent_obj_key = parentObjectKey;
    values.smt_table_name = TextOf(record.tableName);
    values.smt_short_name = TextOf(record.shortName);
    values.smt_description = TextOf(record.description);
    // The names have no field in the values; they are kept aside for the subselects. Reading
    // follows the order of the record's fields, so the first unreadable text in that order is the
    // one that throws.
    const std::wstring buildProcedure = TextOf(record.buildProcedureName);
    const std::wstring updateProcedure = TextOf(record.updateProcedureName);
    values.smt_gen_spec = TextOf(record.genSpec);
    values.smt_where = TextOf(record.where);
    values.smt_attributes = TextOf(record.attributes);
    AssignDocs(record.docs, QX_DOC_COLUMNS(values, smt));
    // Build procedure first, then update procedure. Both arguments are strings, so swapping them
    // would still compile and would store each key in the other's place.
    return m_mappings->InsertWithKeyExpressions(values, ObjectKeySubselect(buildProcedure),
                                                ObjectKeySubselect(updateProcedure));
}

void InsertImportedSourceMappingsJoin::InsertAttributes(int32_t sourceMappingKey,
                                                        const ImportedSourceMappingAttRow& record)
{
    SourceMappingAttTexts texts;
    texts.sma_gen_spec_extend_1 = TextOf(record.genSpecExtend1);
    texts.sma_gen_spec_extend_2 = TextOf(record.genSpecExtend2);
    texts.sma_where_extend_1 = TextOf(record.whereExtend1);
    texts.sma_where_extend_2 = TextOf(record.whereExtend2);
    texts.sma_build_parameter = TextOf(record.buildParameter);
    // The array counts from 0 and the columns from 1: autoAdds[0] fills sma_autoadd_1 and
    // autoAdds[4] fills sma_autoadd_5.
    texts.sma_autoadd_1 = TextOf(record.autoAdds[0]);
    texts.sma_autoadd_2 = TextOf(record.autoAdds[1]);
    texts.sma_autoadd_3 = TextOf(record.autoAdds[2]);
    texts.sma_autoadd_4 = TextOf(record.autoAdds[3]);
    texts.sma_autoadd_5 = TextOf(record.autoAdds[4]);
    texts.sma_autoadd_proc = TextOf(record.autoAddProcedure);
    const std::wstring updateTemplate = TextOf(record.updateTemplateName);
    const std::wstring customTemplate = TextOf(record.customTemplateName);
    // Update template first, then custom template; the compiler cannot tell these two strings
    // apart either.
    m_attributes->InsertWithTemplateKeyExpressions(sourceMappingKey, texts, ObjectKeySubselect(updateTemplate),
                                                   ObjectKeySubselect(customTemplate));
}

void InsertImportedSourceMappingsJoin::InsertCustomSpecifications(int32_t sourceMappingKey,
                                                                  const ImportedSourceMappingXatRow& record)
{
    SourceMappingXatTexts texts;
    texts.smx_custom_gen_spec = TextOf(record.customGenSpec);
    texts.smx_custom_gen_spec_extend_1 = TextOf(record.customGenSpecExtend1);
    texts.smx_custom_gen_spec_extend_2 = TextOf(record.customGenSpecExtend2);
    texts.smx_custom_where = TextOf(record.customWhere);
    texts.smx_custom_where_extend_1 = TextOf(record.customWhereExtend1);
    texts.smx_custom_where_extend_2 = TextOf(record.customWhereExtend2);
    // This record refers to no object by name, so the plain insert without key expressions is
    // enough.
    m_customSpecifications->Insert(sourceMappingKey, texts);
}

void InsertImportedSourceMappingsJoin::InsertColumnMapping(int32_t sourceMappingKey, int32_t parentObjectTypeKey,
                                                           const ImportedSourceMappingColRow& record)
{
    // The type of the parent object decides which table holds its columns and which prefix their
    // names carry.
    const auto [table, cp] = GetMetaColTableNameAndColumnPrefix(parentObjectTypeKey);
    SourceMappingColValues values;
    values.smc_source_mapping_key = sourceMappingKey;
    const std::wstring parentColumn = TextOf(record.parentColumnName);
    values.smc_src_table = TextOf(record.srcTable);
    values.smc_src_column = TextOf(record.srcColumn);
    values.smc_transform_type = TextOf(record.transformType);
    values.smc_transform_model = TextOf(record.transformModel);
    values.smc_transform_code = TextOf(record.transformCode);
    values.smc_join_flag = TextOf(record.joinFlag);
    values.smc_src_strategy = TextOf(record.srcStrategy);
    values.smc_pre_join_source = TextOf(record.preJoinSource);
    values.smc_attributes = TextOf(record.attributes);
    AssignDocs(record.docs, QX_DOC_COLUMNS(values, smc));

    // The join leads from the mapping row to its parent object and on to that object's columns, so
    // an equal column name in another object cannot match. With key 42, prefix xx and column id it
    // selects xx_col_key where xx_obj_key = smt_parent_obj_key, smt_source_mapping_key = 42 and
    // the upper-cased xx_col_name equals that of id.
    SqlText parentColumnKey = Sql();
    parentColumnKey << L"(SELECT " << cp << L"_col_key\nFROM " << Table(table) << L"\nJOIN "
                    << Table(L"qx_source_mapping_tab ON ") << cp
                    << L"_obj_key = smt_parent_obj_key\nWHERE smt_source_mapping_key = " << sourceMappingKey
                    << L"\nAND " << UpperEquals(cp + L"_col_name", parentColumn) << L")";
    m_columns->InsertWithParentColumnExpression(values, parentColumnKey.Text());
}

}  // namespace Quorix::Dao
