#include "DaoLib/Objects/ObjGenSpecTable.h"

#include <stdexcept>
#include <utility>

#include "DaoLib/MetaTableNames.h"
#include "DaoLib/RowDeclaration.h"

namespace Quorix::Dao {
namespace {

constexpr int32_t kViewType = 18;
constexpr int32_t kSourceMappingType = 69;

// The main piece of a specification, or its two extensions.
struct MainPieceRow {
    TextColumn piece;
    static ColumnDescriptors GetColumnDescriptors(MainPieceRow& row)
    {
        return {{L"", &row.piece, kGenerationSpecPieceLength, 0}};
    }
};
struct ExtensionPiecesRow {
    TextColumn extension1;
    TextColumn extension2;
    static ColumnDescriptors GetColumnDescriptors(ExtensionPiecesRow& row)
    {
        return {{L"", &row.extension1, kGenerationSpecPieceLength, 0},
                {L"", &row.extension2, kGenerationSpecPieceLength, 0}};
    }
};

// A piece's text, up to its first NUL; NULL is the empty text.
std::wstring PieceText(const TextColumn& column)
{
    std::wstring text = Rdbms::ToWString(column);
    text.resize(std::min(text.find(L'\0'), text.size()));
    return text;
}

wchar_t CheckedCode(OperationType operation)
{
    if (operation.kind != 1 || (operation.code != u'1' && operation.code != u'2'))
        throw std::runtime_error("invalid operation type");
    return static_cast<wchar_t>(operation.code);
}

// Where the pieces of one specification lie.
struct PieceLocation {
    std::wstring mainColumn;
    std::wstring mainTable;
    std::wstring mainCondition;
    std::wstring extensionColumns;
    std::wstring extensionTable;
    std::wstring extensionCondition;
};

PieceLocation Locate(int32_t objectTypeKey, int32_t key, wchar_t code)
{
    const std::wstring k = std::to_wstring(key);
    const bool sourceMapping = objectTypeKey == kSourceMappingType;
    if (code == L'1' && sourceMapping) {
        return {L"smt_gen_spec",
                L"qx_source_mapping_tab",
                L"smt_source_mapping_key = " + k,
                L"sma_gen_spec_extend_1, sma_gen_spec_extend_2",
                L"qx_source_mapping_att",
                L"sma_source_mapping_key = " + k};
    }
    if (code == L'1') {
        const auto [table, cp] = GetMetaTabTableNameAndColumnPrefix(objectTypeKey);
        return {cp + L"_gen_spec",       table,
                cp + L"_obj_key = " + k, L"ta_text_6, ta_text_7",
                L"qx_table_attributes",  L"ta_obj_key = " + k + L" AND ta_type = 'P'"};
    }
    if (sourceMapping) {
        const std::wstring condition = L"smx_source_mapping_key = " + k;
        return {L"smx_custom_gen_spec",
                L"qx_source_mapping_xat",
                condition,
                L"smx_custom_gen_spec_extend_1, smx_custom_gen_spec_extend_2",
                L"qx_source_mapping_xat",
                condition};
    }
    const std::wstring condition = L"ta_obj_key = " + k + L" AND ta_type = 'C'";
    return {L"ta_text_1", L"qx_table_attributes", condition, L"ta_text_2, ta_text_3", L"qx_table_attributes",
            condition};
}

}  // namespace

std::wstring ObjGenSpecTable::GetGenerationSpec(int32_t objectTypeKey, int32_t key, OperationType operation)
{
    const PieceLocation at = Locate(objectTypeKey, key, CheckedCode(operation));
    std::wstring piece;
    {
        const RowSet<MainPieceRow> rows = SelectRows<MainPieceRow>(
            Sql() << L"SELECT " << at.mainColumn << L" FROM " << Table(at.mainTable) << L" WHERE " << at.mainCondition);
        if (rows->IsEmpty())
            return L"";
        piece = PieceText(rows->GetRow().piece);
    }
    if (objectTypeKey == kViewType) {
        const std::size_t end = piece.find(kViewSpecEndMarker);
        if (end != std::wstring::npos)
            piece.resize(end);
        else
            HandleUnmarkedViewSpec(piece);
    }
    if (!piece.starts_with(kExtendedSpecMarker))
        return piece;
    piece.erase(0, kExtendedSpecMarker.size());
    const RowSet<ExtensionPiecesRow> extensions =
        SelectRows<ExtensionPiecesRow>(Sql() << L"SELECT " << at.extensionColumns << L" FROM "
                                             << Table(at.extensionTable) << L" WHERE " << at.extensionCondition);
    if (!extensions->IsEmpty())
        piece += PieceText(extensions->GetRow().extension1) + PieceText(extensions->GetRow().extension2);
    return piece;
}

void ObjGenSpecTable::SetGenerationSpec(int32_t objectTypeKey, int32_t key, OperationType operation,
                                        const std::wstring& specification)
{
    const wchar_t code = CheckedCode(operation);
    const GenerationSpecPieces pieces = SplitGenerationSpec(specification, objectTypeKey == kViewType);
    const bool sourceMapping = objectTypeKey == kSourceMappingType;
    if (code == L'2') {
        if (sourceMapping)
            MergeSourceMappingCustomSpec(key, pieces);
        else
            MergeObjectCustomSpec(key, pieces);
    } else if (sourceMapping) {
        InOneTransaction([&] {
            UpdateSourceMappingSpec(key, pieces);
            MergeSourceMappingSpecExtension(key, pieces);
        });
    } else {
        GetMetaTabTableNameAndColumnPrefix(objectTypeKey);  // an unknown type is refused before anything runs
        InOneTransaction([&] {
            UpdateObjectSpec(objectTypeKey, key, pieces);
            MergeObjectSpecExtension(key, pieces);
        });
    }
}

void ObjGenSpecTable::UpdateSourceMappingSpec(int32_t key, const GenerationSpecPieces& pieces)
{
    ExecuteStatement(Sql() << L"UPDATE " << Table(L"qx_source_mapping_tab ") << L"SET smt_gen_spec = "
                           << Quoted(pieces.main) << L" WHERE smt_source_mapping_key = " << key);
}

void ObjGenSpecTable::UpdateObjectSpec(int32_t objectTypeKey, int32_t key, const GenerationSpecPieces& pieces)
{
    const auto [table, cp] = GetMetaTabTableNameAndColumnPrefix(objectTypeKey);
    ExecuteStatement(Sql() << L"UPDATE " << Table(table) << L" SET " << cp << L"_gen_spec = " << Quoted(pieces.main)
                           << L" WHERE " << cp << L"_obj_key = " << key);
}

void ObjGenSpecTable::MergeSourceMappingSpecExtension(int32_t key, const GenerationSpecPieces& pieces)
{
    const std::wstring ext1 = Quoted(pieces.extension1);
    const std::wstring ext2 = Quoted(pieces.extension2);
    ExecuteStatement(Sql() << L"MERGE INTO " << Table(L"qx_source_mapping_att ")
                           << L"tgt USING (SELECT smt_source_mapping_key, sma_source_mapping_key FROM "
                           << Table(L"qx_source_mapping_tab ") << L"LEFT JOIN " << Table(L"qx_source_mapping_att ")
                           << L"ON sma_source_mapping_key = smt_source_mapping_key WHERE smt_source_mapping_key = "
                           << key
                           << L") src ON (src.sma_source_mapping_key IS NOT NULL AND tgt.sma_source_mapping_key = "
                              L"smt_source_mapping_key) WHEN MATCHED THEN UPDATE SET sma_gen_spec_extend_1 = "
                           << ext1 << L", sma_gen_spec_extend_2 = " << ext2
                           << L" WHEN NOT MATCHED THEN INSERT (sma_source_mapping_key, sma_gen_spec_extend_1, "
                              L"sma_gen_spec_extend_2) VALUES (smt_source_mapping_key, "
                           << ext1 << L", " << ext2 << L")");
}

void ObjGenSpecTable::MergeObjectSpecExtension(int32_t key, const GenerationSpecPieces& pieces)
{
    const std::wstring ext1 = Quoted(pieces.extension1);
    const std::wstring ext2 = Quoted(pieces.extension2);
    ExecuteStatement(Sql() << L"MERGE INTO " << Table(L"qx_table_attributes ")
                           << L"tgt USING (SELECT oo_obj_key, ta_obj_key FROM " << Table(L"qx_obj_object ")
                           << L"LEFT JOIN " << Table(L"qx_table_attributes ")
                           << L"ON ta_obj_key = oo_obj_key AND ta_type = 'P' WHERE oo_obj_key = " << key
                           << L") src ON (src.ta_obj_key IS NOT NULL AND tgt.ta_obj_key = oo_obj_key AND tgt.ta_type "
                              L"= 'P') WHEN MATCHED THEN UPDATE SET ta_text_6 = "
                           << ext1 << L", ta_text_7 = " << ext2
                           << L" WHEN NOT MATCHED THEN INSERT (ta_obj_key, ta_type, ta_text_6, ta_text_7) VALUES "
                              L"(oo_obj_key, 'P', "
                           << ext1 << L", " << ext2 << L")");
}

void ObjGenSpecTable::MergeSourceMappingCustomSpec(int32_t key, const GenerationSpecPieces& pieces)
{
    const std::wstring main = Quoted(pieces.main);
    const std::wstring ext1 = Quoted(pieces.extension1);
    const std::wstring ext2 = Quoted(pieces.extension2);
    ExecuteStatement(
        Sql() << L"MERGE INTO " << Table(L"qx_source_mapping_xat ")
              << L"tgt USING (SELECT smt_source_mapping_key, smx_source_mapping_key FROM "
              << Table(L"qx_source_mapping_tab ") << L"LEFT JOIN " << Table(L"qx_source_mapping_xat ")
              << L"ON smx_source_mapping_key = smt_source_mapping_key WHERE smt_source_mapping_key = " << key
              << L") src ON (src.smx_source_mapping_key IS NOT NULL AND tgt.smx_source_mapping_key = "
                 L"smt_source_mapping_key) WHEN MATCHED THEN UPDATE SET smx_custom_gen_spec = "
              << main << L", smx_custom_gen_spec_extend_1 = " << ext1 << L", smx_custom_gen_spec_extend_2 = " << ext2
              << L" WHEN NOT MATCHED THEN INSERT (smx_source_mapping_key, smx_custom_gen_spec, "
                 L"smx_custom_gen_spec_extend_1, smx_custom_gen_spec_extend_2) VALUES (smt_source_mapping_key, "
              << main << L", " << ext1 << L", " << ext2 << L")");
}

void ObjGenSpecTable::MergeObjectCustomSpec(int32_t key, const GenerationSpecPieces& pieces)
{
    const std::wstring main = Quoted(pieces.main);
    const std::wstring ext1 = Quoted(pieces.extension1);
    const std::wstring ext2 = Quoted(pieces.extension2);
    ExecuteStatement(Sql() << L"MERGE INTO " << Table(L"qx_table_attributes ")
                           << L"tgt USING (SELECT oo_obj_key, ta_obj_key FROM " << Table(L"qx_obj_object ")
                           << L"LEFT JOIN " << Table(L"qx_table_attributes ")
                           << L"ON ta_obj_key = oo_obj_key AND ta_type = 'C' WHERE oo_obj_key = " << key
                           << L") src ON (src.ta_obj_key IS NOT NULL AND tgt.ta_obj_key = oo_obj_key AND tgt.ta_type "
                              L"= 'C') WHEN MATCHED THEN UPDATE SET ta_text_1 = "
                           << main << L", ta_text_2 = " << ext1 << L", ta_text_3 = " << ext2
                           << L" WHEN NOT MATCHED THEN INSERT (ta_obj_key, ta_type, ta_text_1, ta_text_2, ta_text_3) "
                              L"VALUES (oo_obj_key, 'C', "
                           << main << L", " << ext1 << L", " << ext2 << L")");
}

}  // namespace Quorix::Dao
