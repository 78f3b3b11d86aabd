/*
 * Builds and runs the SQL that reads and writes qx_meta_doc, whose numbered columns are generated
 * in loops instead of being spelled out. Insert and Update take column names and values from
 * AllSeries, while the two queries get their column list and buffers through GetColumnDescriptors,
 * which names the same six series by hand. A series added or renamed must therefore be changed in
 * both places.
 */
#include "DaoLib/Connections/MetaDocTable.h"

#include <functional>
#include <string_view>

namespace Quorix::Dao {
namespace {

// One numbered series of columns: its name without the number, and how an
// entry's value is written (texts quoted, order numbers in decimal).
struct Series {
    // A view, not a copy: the series live in a static array, so the text behind it must live as
    // long. The string literals passed in do.
    std::wstring_view column;
    // The index counts from 0, while the number in the column name counts from 1.
    std::function<std::wstring(const MetaDocSettings&, std::size_t)> value;
};

// The pointer to member lets one lambda serve the five text arrays. The order numbers are an
// int32_t array, which this type does not accept, so that series brings its own lambda.
Series TextSeries(std::wstring_view column, const std::array<std::wstring, kMetaDocEntries> MetaDocSettings::*member)
{
    return {column, [member](const MetaDocSettings& settings, std::size_t i) { return Quoted((settings.*member)[i]); }};
}

// The series in column order.
const std::array<Series, 6>& AllSeries()
{
    // Built once, on the first call, and then shared by Insert and Update. The order here decides
    // the column order of the generated statements.
    static const std::array<Series, 6> series {
        TextSeries(L"md_label_", &MetaDocSettings::md_label),
        TextSeries(L"md_short_", &MetaDocSettings::md_short),
        TextSeries(L"md_before_", &MetaDocSettings::md_before),
        TextSeries(L"md_user_", &MetaDocSettings::md_user),
        Series {L"md_order_",
                [](const MetaDocSettings& settings, std::size_t i) { return std::to_wstring(settings.md_order[i]); }},
        TextSeries(L"md_cascade_", &MetaDocSettings::md_cascade),
    };
    return series;
}

// Turns the zero-based index into the one-based column number: md_label_ with entry 0 gives
// md_label_1, with entry 15 md_label_16.
std::wstring ColumnName(std::wstring_view series, std::size_t entry)
{
    return std::wstring(series).append(std::to_wstring(entry + 1));
}

// A template because the order buffers are IntegerColumn and the others TextColumn. The
// descriptors hold addresses inside the row, so the row must stay in place for as long as they are
// used.
template <class Buffers>
void Describe(ColumnDescriptors& columns, std::wstring_view series, Buffers& buffers, std::uint64_t width)
{
    for (std::size_t i = 0; i < kMetaDocEntries; ++i)
        columns.push_back({ColumnName(series, i), &buffers[i], width, 0});
}

}  // namespace

ColumnDescriptors MetaDocTableRow::GetColumnDescriptors(MetaDocTableRow& row)
{
    // Two single columns and then 6 series of 16, which makes 2 + 96 = 98 descriptors.
    ColumnDescriptors columns {{L"md_obj_type_key", &row.md_obj_type_key, 1, 0}, {L"md_active", &row.md_active, 1, 0}};
    Describe(columns, L"md_label_", row.md_label, 256);
    Describe(columns, L"md_short_", row.md_short, 24);
    Describe(columns, L"md_before_", row.md_before, 1);
    Describe(columns, L"md_user_", row.md_user, 1);
    Describe(columns, L"md_order_", row.md_order, 1);
    Describe(columns, L"md_cascade_", row.md_cascade, 1);
    return columns;
}

// Columns and values series by series.
void MetaDocTable::Insert(int32_t objTypeKey, const MetaDocSettings& settings)
{
    SqlText sql = Sql();
    sql << L"INSERT INTO " << Table(L"qx_meta_doc ") << L"(md_obj_type_key, md_active";
    // This loop writes the names and the one below the values. Both walk the series and entries in
    // the same order, which is the only thing that pairs a value with its column: md_label_1 to
    // md_label_16 come first, then md_short_1 and so on.
    for (const Series& series : AllSeries()) {
        for (std::size_t i = 0; i < kMetaDocEntries; ++i)
            sql << L", " << ColumnName(series.column, i);
    }
    sql << L") VALUES (" << objTypeKey << L", " << Quoted(settings.md_active);
    for (const Series& series : AllSeries()) {
        for (std::size_t i = 0; i < kMetaDocEntries; ++i)
            sql << L", " << series.value(settings, i);
    }
    ExecuteStatement(sql << L")");
}

RowSet<MetaDocTableRow> MetaDocTable::List()
{
    // Without an ORDER BY the rows come back in whatever order the database chooses.
    return SelectRows<MetaDocTableRow>(Sql() << L"SELECT " << SelectColumnList<MetaDocTableRow>() << L"\n"
                                             << L"FROM " << Table(L"qx_meta_doc"));
}

RowSet<MetaDocTableRow> MetaDocTable::GetByObjTypeKey(int32_t objTypeKey)
{
    return SelectRows<MetaDocTableRow>(Sql() << L"SELECT " << SelectColumnList<MetaDocTableRow>() << L"\n"
                                             << L"FROM " << Table(L"qx_meta_doc\n") << L"WHERE md_obj_type_key = "
                                             << objTypeKey);
}

// Assignments entry by entry.
void MetaDocTable::Update(int32_t objTypeKey, const MetaDocSettings& settings)
{
    SqlText sql = Sql();
    sql << L"UPDATE " << Table(L"qx_meta_doc ") << L"SET md_active = " << Quoted(settings.md_active);
    // Here each assignment names its own column, so the order is free: md_label_1, md_short_1 up
    // to md_cascade_1, then md_label_2. The leading comma is right from the start because
    // md_active is already written.
    for (std::size_t i = 0; i < kMetaDocEntries; ++i) {
        for (const Series& series : AllSeries())
            sql << L", " << ColumnName(series.column, i) << L" = " << series.value(settings, i);
    }
    // With no row of this key the statement changes nothing, and the caller is not told, as the
    // method returns nothing.
    ExecuteStatement(sql << L"\nWHERE md_obj_type_key = " << objTypeKey);
}

void MetaDocTable::Delete(int32_t objTypeKey)
{
    ExecuteStatement(Sql() << L"DELETE FROM " << Table(L"qx_meta_doc ") << L"WHERE md_obj_type_key = " << objTypeKey);
}

}  // namespace Quorix::Dao
