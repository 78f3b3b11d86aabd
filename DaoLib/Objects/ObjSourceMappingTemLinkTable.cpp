/*
 * Reads and writes the template keys that sit directly on a source mapping's attribute row. The
 * public getters and setters choose a kind word; the two private methods turn it into a column
 * name and put it into a SELECT or a MERGE. The load-script pair throws before any SQL is built.
 */
#include "DaoLib/Objects/ObjSourceMappingTemLinkTable.h"

#include <stdexcept>
#include <string>

namespace Quorix::Dao {
namespace {

// [[noreturn]] lets GetLoadScriptTemplateKey end without a return statement although it has a
// result type.
[[noreturn]] void RefuseLoadScriptLink()
{
    throw std::runtime_error("Load-script template links are not present in source mappings.");
}

std::wstring KeyColumn(std::wstring_view kind)
{
    // L"custom" gives sma_custom_template_key. The result enters the SQL as a bare identifier, so
    // kind must be a fixed word, not caller data.
    return L"sma_" + std::wstring(kind) + L"_template_key";
}

}  // namespace

std::optional<int32_t> ObjSourceMappingTemLinkTable::GetUpdateTemplateKey(int32_t sourceMappingKey)
{
    return GetTemplateKey(sourceMappingKey, L"update");
}

std::optional<int32_t> ObjSourceMappingTemLinkTable::GetCustomTemplateKey(int32_t sourceMappingKey)
{
    return GetTemplateKey(sourceMappingKey, L"custom");
}

std::optional<int32_t> ObjSourceMappingTemLinkTable::GetLoadScriptTemplateKey(int32_t)
{
    RefuseLoadScriptLink();
}

void ObjSourceMappingTemLinkTable::SetUpdateTemplateKey(int32_t sourceMappingKey, std::optional<int32_t> templateKey)
{
    SetTemplateKey(sourceMappingKey, L"update", templateKey);
}

void ObjSourceMappingTemLinkTable::SetCustomTemplateKey(int32_t sourceMappingKey, std::optional<int32_t> templateKey)
{
    SetTemplateKey(sourceMappingKey, L"custom", templateKey);
}

void ObjSourceMappingTemLinkTable::SetLoadScriptTemplateKey(int32_t, std::optional<int32_t>)
{
    RefuseLoadScriptLink();
}

std::optional<int32_t> ObjSourceMappingTemLinkTable::GetTemplateKey(int32_t sourceMappingKey, std::wstring_view kind)
{
    return SelectNullableNumber(Sql() << L"SELECT " << KeyColumn(kind) << L" FROM " << Table(L"qx_source_mapping_att ")
                                      << L"WHERE sma_source_mapping_key = " << sourceMappingKey);
}

void ObjSourceMappingTemLinkTable::SetTemplateKey(int32_t sourceMappingKey, std::wstring_view kind,
                                                  std::optional<int32_t> templateKey)
{
    const std::wstring value = IntegerOrNull(templateKey);
    // The source is the mapping row left-joined to its attribute row. Without a mapping it is
    // empty and neither branch runs. Without an attribute row, src.sma_source_mapping_key is NULL,
    // the ON test fails and the row is inserted, even when templateKey is empty.
    ExecuteStatement(Sql() << L"MERGE INTO " << Table(L"qx_source_mapping_att ") << L"tgt USING (SELECT * FROM "
                           << Table(L"qx_source_mapping_tab ") << L"LEFT JOIN " << Table(L"qx_source_mapping_att ")
                           << L"ON smt_source_mapping_key = sma_source_mapping_key WHERE smt_source_mapping_key = "
                           << sourceMappingKey
                           << L") src ON (tgt.sma_source_mapping_key = smt_source_mapping_key AND "
                              L"src.sma_source_mapping_key IS NOT NULL) WHEN MATCHED THEN UPDATE SET "
                           << KeyColumn(kind) << L" = " << value
                           << L" WHEN NOT MATCHED THEN INSERT (sma_source_mapping_key, " << KeyColumn(kind)
                           << L") VALUES (smt_source_mapping_key, " << value << L")");
}

}  // namespace Quorix::Dao
