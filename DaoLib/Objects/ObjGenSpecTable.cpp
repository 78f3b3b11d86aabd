/*
 * Reads and writes the generation specification of an object or source mapping, a text that may be
 * too long for one column and is then spread over a main piece and two extensions. The operation
 * code picks one of two specifications, and the object type decides which tables hold it. Reading
 * finds the columns through Locate and joins the pieces; writing splits the text and stores the
 * pieces with UPDATE and MERGE. Both sides must agree on tables, columns and type letters, so a
 * change to Locate needs the same change in SetGenerationSpec and the PieceRows constants.
 */
#include "DaoLib/Objects/ObjGenSpecTable.h"

#include <initializer_list>
#include <stdexcept>
#include <string_view>
#include <utility>

#include "DaoLib/MetaTableNames.h"
#include "DaoLib/RowDeclaration.h"

namespace Quorix::Dao {
namespace {

// Specifications of this type carry an end marker, handled both on reading and on splitting.
constexpr int32_t kViewType = 18;
constexpr int32_t kSourceMappingType = 69;

// The main piece of a specification, or its two extensions.
struct MainPieceRow {
    TextColumn piece;
    static ColumnDescriptors GetColumnDescriptors(MainPieceRow& row)
    {
        // The column name is empty because it differs by object type: the query spells out its own
        // column, and the value is taken by position.
        return {{L"", &row.piece, kGenerationSpecPieceLength, 0}};
    }
};
struct ExtensionPiecesRow {
    TextColumn extension1;
    TextColumn extension2;
    static ColumnDescriptors GetColumnDescriptors(ExtensionPiecesRow& row)
    {
        // The order here must match the order in extensionColumns, or the two halves would be
        // joined the wrong way round.
        return {{L"", &row.extension1, kGenerationSpecPieceLength, 0},
                {L"", &row.extension2, kGenerationSpecPieceLength, 0}};
    }
};

// A piece's text, up to its first NUL; NULL is the empty text.
std::wstring PieceText(const TextColumn& column)
{
    std::wstring text = Rdbms::ToWString(column);
    // Without a NUL, find gives npos and the minimum is the full size, so the text stays whole.
    // For the five characters a, b, NUL, c, d it gives 2 and leaves "ab".
    text.resize(std::min(text.find(L'\0'), text.size()));
    return text;
}

wchar_t CheckedCode(OperationType operation)
{
    // Runs before any SQL in both public methods, so a wrong operation throws without touching the
    // database. Past this point a code that is not 1 can only be 2.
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

// Four cases, from two codes and whether the type is a source mapping. Key 42 with code 2 on an
// ordinary object gives ta_text_1 for the main piece and ta_text_2 and ta_text_3 for the
// extensions, all under "ta_obj_key = 42 AND ta_type = 'C'".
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
    // The main piece lies in the object type's own table, but the extensions lie in the shared
    // attribute table, in the row of type letter P.
    if (code == L'1') {
        const auto [table, cp] = GetMetaTabTableNameAndColumnPrefix(objectTypeKey);
        return {cp + L"_gen_spec",       table,
                cp + L"_obj_key = " + k, L"ta_text_6, ta_text_7",
                L"qx_table_attributes",  L"ta_obj_key = " + k + L" AND ta_type = 'P'"};
    }
    if (sourceMapping) {
        // Main piece and extensions share one row here, so both queries use the same condition.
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

// A table of rows that hold pieces beside an owner's own row: one row per
// source mapping, or one per object and type letter (ta_type of the
// attribute rows).
struct PieceRows {
    std::wstring_view table;
    std::wstring_view keyColumn;
    std::wstring_view ownerTable;
    std::wstring_view ownerKeyColumn;
    std::wstring_view typeLetter;  // quoted; empty for one row per owner
};

const PieceRows kSourceMappingAttributes {L"qx_source_mapping_att", L"sma_source_mapping_key", L"qx_source_mapping_tab",
                                          L"smt_source_mapping_key", L""};
const PieceRows kSourceMappingCustomSpecs {L"qx_source_mapping_xat", L"smx_source_mapping_key",
                                           L"qx_source_mapping_tab", L"smt_source_mapping_key", L""};
const PieceRows kObjectSpecExtensions {L"qx_table_attributes", L"ta_obj_key", L"qx_obj_object", L"oo_obj_key", L"'P'"};
const PieceRows kObjectCustomSpecs {L"qx_table_attributes", L"ta_obj_key", L"qx_obj_object", L"oo_obj_key", L"'C'"};

// The MERGE that sets the columns on the owner's row of the table, and adds
// the row where the owner has none.
SqlText MergePieces(SqlText sql, const PieceRows& rows, int32_t key,
                    std::initializer_list<std::pair<std::wstring_view, std::wstring>> columns)
{
    // The values must arrive as finished SQL, already quoted, since they are joined into the text
    // unchanged.
    const std::wstring rowKey(rows.keyColumn), ownerKey(rows.ownerKeyColumn), type(rows.typeLetter);
    std::wstring assignments, names, values;
    for (const auto& [column, value] : columns) {
        assignments += (assignments.empty() ? L"" : L", ") + std::wstring(column) + L" = " + value;
        names += L", " + std::wstring(column);
        values += L", " + value;
    }
    const bool typed = !type.empty();
    // The source starts from the owner, so an owner without a row still gives one source row with
    // a NULL row key, which leads to the INSERT; an unknown owner gives none and nothing is
    // written. The type letter belongs in the join, not in WHERE: if object 42 has only a P row
    // and a C row is wanted, the join finds no match, the key is NULL and the C row is added.
    sql << L"MERGE INTO " << Table(rows.table) << L" tgt USING (SELECT " << ownerKey << L", " << rowKey << L" FROM "
        << Table(rows.ownerTable) << L" LEFT JOIN " << Table(rows.table) << L" ON " << rowKey << L" = " << ownerKey
        << (typed ? L" AND ta_type = " + type : L"") << L" WHERE " << ownerKey << L" = " << key << L") src ON (src."
        << rowKey << L" IS NOT NULL AND tgt." << rowKey << L" = " << ownerKey
        << (typed ? L" AND tgt.ta_type = " + type : L"") << L") WHEN MATCHED THEN UPDATE SET " << assignments
        << L" WHEN NOT MATCHED THEN INSERT (" << rowKey << (typed ? L", ta_type" : L"") << names << L") VALUES ("
        << ownerKey << (typed ? L", " + type : L"") << values << L")";
    return sql;
}

}  // namespace

std::wstring ObjGenSpecTable::GetGenerationSpec(int32_t objectTypeKey, int32_t key, OperationType operation)
{
    const PieceLocation at = Locate(objectTypeKey, key, CheckedCode(operation));
    std::wstring piece;
    {
        const RowSet<MainPieceRow> rows = SelectRows<MainPieceRow>(
            Sql() << L"SELECT " << at.mainColumn << L" FROM " << Table(at.mainTable) << L" WHERE " << at.mainCondition);
        // A missing row and an empty specification look the same to the caller.
        if (rows->IsEmpty())
            return L"";
        piece = PieceText(rows->GetRow().piece);
    }
    if (objectTypeKey == kViewType) {
        // Text from the end marker on is not part of the specification. Only the main piece is
        // searched, before any extension is added.
        const std::size_t end = piece.find(kViewSpecEndMarker);
        if (end != std::wstring::npos)
            piece.resize(end);
        else
            HandleUnmarkedViewSpec(piece);
    }
    // The marker at the start tells that the text goes on in the extension columns. Without it
    // they are not read, whatever they hold.
    if (!piece.starts_with(kExtendedSpecMarker))
        return piece;
    piece.erase(0, kExtendedSpecMarker.size());
    const RowSet<ExtensionPiecesRow> extensions =
        SelectRows<ExtensionPiecesRow>(Sql() << L"SELECT " << at.extensionColumns << L" FROM "
                                             << Table(at.extensionTable) << L" WHERE " << at.extensionCondition);
    // With no extension row, the main piece is returned alone, its marker already removed.
    if (!extensions->IsEmpty())
        piece += PieceText(extensions->GetRow().extension1) + PieceText(extensions->GetRow().extension2);
    return piece;
}

void ObjGenSpecTable::SetGenerationSpec(int32_t objectTypeKey, int32_t key, OperationType operation,
                                        const std::wstring& specification)
{
    const wchar_t code = CheckedCode(operation);
    // The split is done before the first write, and both extensions are written each time, so a
    // shorter specification also replaces the extension texts of a longer one.
    const GenerationSpecPieces pieces = SplitGenerationSpec(specification, objectTypeKey == kViewType);
    const bool sourceMapping = objectTypeKey == kSourceMappingType;
    const std::wstring main = Quoted(pieces.main), extension1 = Quoted(pieces.extension1),
                       extension2 = Quoted(pieces.extension2);
    // For code 2 all three pieces lie in one row, so a single MERGE is enough.
    if (code == L'2' && sourceMapping) {
        ExecuteStatement(MergePieces(Sql(), kSourceMappingCustomSpecs, key,
                                     {{L"smx_custom_gen_spec", main},
                                      {L"smx_custom_gen_spec_extend_1", extension1},
                                      {L"smx_custom_gen_spec_extend_2", extension2}}));
    } else if (code == L'2') {
        ExecuteStatement(MergePieces(Sql(), kObjectCustomSpecs, key,
                                     {{L"ta_text_1", main}, {L"ta_text_2", extension1}, {L"ta_text_3", extension2}}));
    } else if (sourceMapping) {
        // The pieces lie in two tables. One transaction keeps a new main piece from being stored
        // beside the extensions of the old specification.
        InOneTransaction([&] {
            UpdateSourceMappingSpec(key, pieces);
            ExecuteStatement(
                MergePieces(Sql(), kSourceMappingAttributes, key,
                            {{L"sma_gen_spec_extend_1", extension1}, {L"sma_gen_spec_extend_2", extension2}}));
        });
    } else {
        GetMetaTabTableNameAndColumnPrefix(objectTypeKey);  // an unknown type is refused before anything runs
        InOneTransaction([&] {
            UpdateObjectSpec(objectTypeKey, key, pieces);
            ExecuteStatement(MergePieces(Sql(), kObjectSpecExtensions, key,
                                         {{L"ta_text_6", extension1}, {L"ta_text_7", extension2}}));
        });
    }
}

void ObjGenSpecTable::UpdateSourceMappingSpec(int32_t key, const GenerationSpecPieces& pieces)
{
    // Changes an existing row only: for an unknown key it updates nothing, and the MERGE that
    // follows finds no owner either.
    ExecuteStatement(Sql() << L"UPDATE " << Table(L"qx_source_mapping_tab ") << L"SET smt_gen_spec = "
                           << Quoted(pieces.main) << L" WHERE smt_source_mapping_key = " << key);
}

void ObjGenSpecTable::UpdateObjectSpec(int32_t objectTypeKey, int32_t key, const GenerationSpecPieces& pieces)
{
    // Table and prefix come from the same lookup that Locate uses for code 1, so the main piece is
    // written where it will be read.
    const auto [table, cp] = GetMetaTabTableNameAndColumnPrefix(objectTypeKey);
    ExecuteStatement(Sql() << L"UPDATE " << Table(table) << L" SET " << cp << L"_gen_spec = " << Quoted(pieces.main)
                           << L" WHERE " << cp << L"_obj_key = " << key);
}

}  // namespace Quorix::Dao
