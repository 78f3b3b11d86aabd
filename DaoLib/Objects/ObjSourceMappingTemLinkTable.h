#pragma once
// The template links of a source mapping: its update and custom template
// keys, in sma_update_template_key and sma_custom_template_key of its
// qx_source_mapping_att row. Source mappings have no load-script template:
// those operations throw std::runtime_error and send nothing.

#include <cstdint>
#include <optional>
#include <string_view>

#include "DaoLib/Objects/ObjTemLinkTable.h"
#include "DaoLib/TableBase.h"

namespace Quorix::Dao {

class ObjSourceMappingTemLinkTable : public NameBoundTable<IObjTemLinkTable> {
public:
    using NameBoundTable::NameBoundTable;

    std::optional<int32_t> GetUpdateTemplateKey(int32_t sourceMappingKey) override;
    std::optional<int32_t> GetCustomTemplateKey(int32_t sourceMappingKey) override;
    std::optional<int32_t> GetLoadScriptTemplateKey(int32_t sourceMappingKey) override;
    // A source mapping without an attribute row gets one; a key without a
    // source mapping changes nothing.
    void SetUpdateTemplateKey(int32_t sourceMappingKey, std::optional<int32_t> templateKey) override;
    void SetCustomTemplateKey(int32_t sourceMappingKey, std::optional<int32_t> templateKey) override;
    void SetLoadScriptTemplateKey(int32_t sourceMappingKey, std::optional<int32_t> templateKey) override;

private:
    // kind is "update" or "custom", the middle of the column's name.
    std::optional<int32_t> GetTemplateKey(int32_t sourceMappingKey, std::wstring_view kind);
    void SetTemplateKey(int32_t sourceMappingKey, std::wstring_view kind, std::optional<int32_t> templateKey);
};

}  // namespace Quorix::Dao
