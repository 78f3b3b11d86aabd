#pragma once
// The template links of an object, kept in the twelve numbered slots of its
// 'L' row in qx_table_attributes: slot N holds a link kind in ta_ind_N ('1'
// update, '2' custom, '4' load-script template) and the template key in
// ta_val_N. The lowest slot of a kind is its link; a NULL or empty kind is a
// free slot.

#include <cstdint>
#include <optional>

#include "DaoLib/Objects/ObjTemLinkTable.h"
#include "DaoLib/TableBase.h"

namespace Quorix::Dao {

class ObjTableTemLinkTable : public NameBoundTable<IObjTemLinkTable> {
public:
    using NameBoundTable::NameBoundTable;

    std::optional<int32_t> GetUpdateTemplateKey(int32_t objectKey) override;
    std::optional<int32_t> GetCustomTemplateKey(int32_t objectKey) override;
    std::optional<int32_t> GetLoadScriptTemplateKey(int32_t objectKey) override;
    // Replacing a link is one change: its slots are freed and the new link
    // stored in the lowest free slot, or, when all twelve are taken by other
    // links, nothing changes and std::runtime_error says so. An object
    // without an 'L' row gets one; a key without an object changes nothing.
    void SetUpdateTemplateKey(int32_t objectKey, std::optional<int32_t> templateKey) override;
    void SetCustomTemplateKey(int32_t objectKey, std::optional<int32_t> templateKey) override;
    void SetLoadScriptTemplateKey(int32_t objectKey, std::optional<int32_t> templateKey) override;

private:
    std::optional<int32_t> GetTemplateKey(int32_t objectKey, wchar_t kind);
    void SetTemplateKey(int32_t objectKey, wchar_t kind, std::optional<int32_t> templateKey);
    void RemoveTemplateLinks(int32_t objectKey, wchar_t kind);
    void CheckFreeSlot(int32_t objectKey, int32_t templateKey);
    void AddTemplateLink(int32_t objectKey, wchar_t kind, int32_t templateKey);
};

}  // namespace Quorix::Dao
