/*
 * Stores, finds and removes template links by generating SQL that repeats one fragment for each of
 * twelve slots. The public methods choose the kind character and pass it to GetTemplateKey or
 * SetTemplateKey. Storing a link removes the old ones of its kind, checks for a free slot and then
 * adds the new one, in that order and in one transaction; clearing a link needs the removal alone.
 * Both MERGE statements compute the complete new set of slots in a subquery and copy it back with
 * RewriteEverySlot.
 */
#include "DaoLib/Objects/ObjTableTemLinkTable.h"

#include <functional>
#include <stdexcept>
#include <string>

namespace Quorix::Dao {
namespace {

// Must match the numbered columns of qx_table_attributes. The error text in CheckFreeSlot spells
// the number out and has to change with it.
constexpr int32_t kSlots = 12;

// format(1) ... format(12), joined with the separator.
std::wstring EverySlot(std::wstring_view separator, const std::function<std::wstring(const std::wstring&)>& format)
{
    std::wstring text;
    for (int32_t slot = 1; slot <= kSlots; ++slot) {
        if (slot > 1)
            text.append(separator);
        text.append(format(std::to_wstring(slot)));
    }
    return text;
}

// The three slot columns in the order the rewrites list them: texts, kinds,
// keys; each item made by format(column suffix "text_N", slot number N).
std::wstring EverySlotColumn(const std::function<std::wstring(const std::wstring&, const std::wstring&)>& format)
{
    // Gives 3 x 12 = 36 items: text_1 to text_12, then ind_1 to ind_12, then val_1 to val_12.
    std::wstring text;
    for (std::wstring_view column : {L"text_", L"ind_", L"val_"}) {
        // text is empty just before the first group, so the comma falls between groups; EverySlot
        // places those within a group.
        if (!text.empty())
            text.append(L", ");
        text.append(EverySlot(L", ", [&](const std::wstring& n) { return format(std::wstring(column) + n, n); }));
    }
    return text;
}

// ta_text_N = text_N, ... ta_val_12 = val_12: the row rewritten from the
// source's columns.
std::wstring RewriteEverySlot()
{
    // The subqueries name their results without the ta_ prefix, so the right-hand side can only
    // mean the newly computed value, not the target's own column.
    return EverySlotColumn(
        [](const std::wstring& column, const std::wstring&) { return L"ta_" + column + L" = " + column; });
}

// The lowest free slot of the 'L' row: a NULL or empty kind; NULL when all
// are taken.
std::wstring FirstFreeSlot()
{
    // CASE stops at the first true WHEN, and the slots are tested in rising order. With ta_ind_1 =
    // '1' and ta_ind_2 NULL the result is 2.
    return L"CASE " +
        EverySlot(L" ",
                  [](const std::wstring& n) {
                      return L"WHEN ta_ind_" + n + L" IS NULL OR ta_ind_" + n + L" = '' THEN " + n;
                  }) +
        L" END";
}

std::wstring LinkRowOf(int32_t objectKey)
{
    // The column names are unqualified, so this fits only where a single ta_obj_key is in scope.
    return L"ta_obj_key = " + std::to_wstring(objectKey) + L" AND ta_type = 'L'";
}

}  // namespace

std::optional<int32_t> ObjTableTemLinkTable::GetUpdateTemplateKey(int32_t objectKey)
{
    return GetTemplateKey(objectKey, L'1');
}

std::optional<int32_t> ObjTableTemLinkTable::GetCustomTemplateKey(int32_t objectKey)
{
    return GetTemplateKey(objectKey, L'2');
}

std::optional<int32_t> ObjTableTemLinkTable::GetLoadScriptTemplateKey(int32_t objectKey)
{
    return GetTemplateKey(objectKey, L'4');
}

void ObjTableTemLinkTable::SetUpdateTemplateKey(int32_t objectKey, std::optional<int32_t> templateKey)
{
    SetTemplateKey(objectKey, L'1', templateKey);
}

void ObjTableTemLinkTable::SetCustomTemplateKey(int32_t objectKey, std::optional<int32_t> templateKey)
{
    SetTemplateKey(objectKey, L'2', templateKey);
}

void ObjTableTemLinkTable::SetLoadScriptTemplateKey(int32_t objectKey, std::optional<int32_t> templateKey)
{
    SetTemplateKey(objectKey, L'4', templateKey);
}

std::optional<int32_t> ObjTableTemLinkTable::GetTemplateKey(int32_t objectKey, wchar_t kind)
{
    const std::wstring k = Quoted(kind);
    // If slots 2 and 5 both hold the kind, the first true WHEN wins and ta_val_2 is returned.
    return SelectNullableNumber(Sql() << L"SELECT CASE "
                                      << EverySlot(L" ",
                                                   [&k](const std::wstring& n) {
                                                       return L"WHEN ta_ind_" + n + L" = " + k + L" THEN ta_val_" + n;
                                                   })
                                      << L" ELSE NULL END template_key FROM " << Table(L"qx_table_attributes ")
                                      << L"WHERE " << LinkRowOf(objectKey));
}

void ObjTableTemLinkTable::SetTemplateKey(int32_t objectKey, wchar_t kind, std::optional<int32_t> templateKey)
{
    // Removal is a single statement, so it needs no transaction around it.
    if (!templateKey) {
        RemoveTemplateLinks(objectKey, kind);
        return;
    }
    // Removing first frees the slot of the old link, so a link can be replaced even in a full row.
    // The check must come after that and before the add, and its exception has to leave this block
    // for the removal to be undone.
    InOneTransaction([&] {
        RemoveTemplateLinks(objectKey, kind);
        CheckFreeSlot(objectKey, *templateKey);
        AddTemplateLink(objectKey, kind, *templateKey);
    });
}

void ObjTableTemLinkTable::RemoveTemplateLinks(int32_t objectKey, wchar_t kind)
{
    const std::wstring k = Quoted(kind);
    // The source is the object's own 'L' row with the slots of this kind emptied. Without such a
    // row the source is empty and nothing is written, as there is no insert branch.
    ExecuteStatement(
        Sql() << L"MERGE INTO " << Table(L"qx_table_attributes ") << L"USING (SELECT "
              << EverySlotColumn([&k](const std::wstring& column, const std::wstring& n) {
                     // For slot 3 and its key: CASE WHEN ta_ind_3 = '1' THEN NULL ELSE ta_val_3
                     // END val_3. A slot whose kind is NULL fails the comparison and is copied
                     // unchanged.
                     return L"CASE WHEN ta_ind_" + n + L" = " + k + L" THEN NULL ELSE ta_" + column + L" END " + column;
                 })
              << L" FROM " << Table(L"qx_table_attributes ") << L"WHERE " << LinkRowOf(objectKey) << L") src ON ("
              << LinkRowOf(objectKey) << L") WHEN MATCHED THEN UPDATE SET " << RewriteEverySlot());
}

// A link that cannot be stored is an error, not a link silently dropped.
void ObjTableTemLinkTable::CheckFreeSlot(int32_t objectKey, int32_t templateKey)
{
    // Counts the 'L' row if it has no free slot. An object without that row counts 0 and passes,
    // since AddTemplateLink will insert one.
    const int32_t full = SelectNumber(Sql() << L"SELECT COUNT(*) FROM " << Table(L"qx_table_attributes ") << L"WHERE "
                                            << LinkRowOf(objectKey) << L" AND " << FirstFreeSlot() << L" IS NULL")
                             .value_or(0);
    if (full > 0) {
        throw std::runtime_error("All 12 template-link slots of object " + std::to_string(objectKey) +
                                 " are taken: the link to template " + std::to_string(templateKey) +
                                 " cannot be stored");
    }
}

void ObjTableTemLinkTable::AddTemplateLink(int32_t objectKey, wchar_t kind, int32_t templateKey)
{
    const std::wstring k = Quoted(kind);
    const std::wstring v = std::to_wstring(templateKey);
    // The LEFT JOIN starts from the object, so an unknown key gives no source row and no change.
    // The test ta_type = 'L' stands in the join condition because in WHERE it would drop objects
    // that lack the row. For those, src.ta_obj_key is NULL, and the insert puts the link into slot
    // 1.
    ExecuteStatement(
        Sql() << L"MERGE INTO " << Table(L"qx_table_attributes ") << L"tgt USING (SELECT src.*, "
              << EverySlotColumn([&k, &v](const std::wstring& column, const std::wstring& n) {
                     // The chosen slot gets the kind and the key, and its text is reset to NULL.
                     const std::wstring newValue = column.starts_with(L"text_") ? L"NULL"
                         : column.starts_with(L"ind_")                          ? k
                                                                                : v;
                     // Only the slot numbered ta_slot takes the new value; the other eleven keep
                     // theirs.
                     return L"CASE WHEN ta_slot = " + n + L" THEN " + newValue + L" ELSE ta_" + column + L" END " +
                         column;
                 })
              << L" FROM (SELECT oo.*, ta.*, " << FirstFreeSlot() << L" ta_slot FROM " << Table(L"qx_obj_object ")
              << L"oo LEFT JOIN " << Table(L"qx_table_attributes ")
              << L"ta ON oo_obj_key = ta_obj_key AND ta_type = 'L' WHERE oo_obj_key = " << objectKey
              << L" ) src ) src ON (tgt.ta_obj_key = oo_obj_key AND tgt.ta_type = 'L' AND src.ta_obj_key IS NOT NULL) "
                 L"WHEN MATCHED THEN UPDATE SET "
              << RewriteEverySlot()
              << L" WHEN NOT MATCHED THEN INSERT (ta_obj_key, ta_type, ta_ind_1, ta_val_1) VALUES (oo_obj_key, 'L', "
              << k << L", " << v << L")");
}

}  // namespace Quorix::Dao
