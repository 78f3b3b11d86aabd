// Which objects and source mappings link a template. Objects keep their
// links in their 'L' row of qx_table_attributes: twelve slots, each a link
// code and a template key; a source mapping names its update template and
// its custom template. One query reads both as rows of the same shape.

#include <array>
#include <string>

#include "DaoLib/Scripts/TemHeaderTable.h"

namespace Quorix::Dao {
namespace {

constexpr int kLinkSlots = 12;

struct TemplateUsersInfo {
    IntegerColumn ta_obj_key;
    IntegerColumn oo_type_key;
    std::array<TextColumn, kLinkSlots> ta_ind;
    std::array<IntegerColumn, kLinkSlots> ta_val;

    static ColumnDescriptors GetColumnDescriptors(TemplateUsersInfo& row)
    {
        ColumnDescriptors columns {{L"ta_obj_key", &row.ta_obj_key, 1, 0}, {L"oo_type_key", &row.oo_type_key, 1, 0}};
        for (int slot = 0; slot < kLinkSlots; ++slot)
            columns.push_back({SlotColumn(L"ta_ind_", slot), &row.ta_ind[slot], 1, 0});
        for (int slot = 0; slot < kLinkSlots; ++slot)
            columns.push_back({SlotColumn(L"ta_val_", slot), &row.ta_val[slot], 1, 0});
        return columns;
    }

    static std::wstring SlotColumn(std::wstring_view prefix, int slot)
    {
        return std::wstring(prefix) + std::to_wstring(slot + 1);
    }
};

// "ta_val_1 = 7 OR ta_val_2 = 7 OR ... OR ta_val_12 = 7"
std::wstring AnySlotHolds(int32_t templateKey)
{
    std::array<int, kLinkSlots> slots {};
    for (int slot = 0; slot < kLinkSlots; ++slot)
        slots[slot] = slot;
    return Joined(slots, L" OR ", [templateKey](int slot) {
        return TemplateUsersInfo::SlotColumn(L"ta_val_", slot) + L" = " + std::to_wstring(templateKey);
    });
}

// The same value written n times, separated by ", ".
std::wstring Repeated(std::wstring_view value, int count)
{
    std::wstring text;
    for (int i = 0; i < count; ++i)
        text.append(i == 0 ? L"" : L", ").append(value);
    return text;
}

}  // namespace

// A source mapping's update template is its slot 1 with link code '1'; its
// custom template stands in slot 2 without a code, so it gives no entry.
std::vector<ITemHeaderTable::ObjectInfo> TemHeaderTable::GetObjectsUsingTemplate(int32_t templateKey) const
{
    SqlText sql = Sql();
    sql << L"SELECT " << SelectColumnList<TemplateUsersInfo>() << L" FROM " << Table(L"qx_table_attributes JOIN ")
        << Table(L"qx_obj_object ON ta_obj_key = oo_obj_key WHERE ta_type = 'L' AND (") << AnySlotHolds(templateKey)
        << L") UNION ALL SELECT sma_source_mapping_key, 69, '1', " << Repeated(L"CAST(NULL AS CHAR(1))", 11)
        << L", sma_update_template_key, sma_custom_template_key, " << Repeated(L"NULL", 10) << L" FROM "
        << Table(L"qx_source_mapping_att ") << L"WHERE sma_update_template_key = " << templateKey
        << L" OR sma_custom_template_key = " << templateKey;

    std::vector<ObjectInfo> users;
    for (const TemplateUsersInfo& row : SelectRows<TemplateUsersInfo>(sql)) {
        if (users.capacity() < kLinkSlots)
            users.reserve(kLinkSlots);
        for (int slot = 0; slot < kLinkSlots; ++slot) {
            if (row.ta_val[slot].IsNull() || row.ta_val[slot].GetValue() != templateKey)
                continue;
            const int32_t kind = GetTemplateKind(row.oo_type_key.GetValue());
            const std::u16string_view code = row.ta_ind[slot].GetText();
            if (code.empty())
                continue;
            const TemplateType type = MakeTemplateType(code.front(), kind);
            if (type == TemplateType {})
                continue;
            users.push_back({row.ta_obj_key.GetValue(), row.oo_type_key.GetValue(), type});
        }
    }
    return users;
}

}  // namespace Quorix::Dao
