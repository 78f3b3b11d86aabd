/*
 * Reads and changes the settings row in qx_meta. The typed reads go through GetSingleRow and turn
 * column texts into flags or a marker, and the setters write them back in the same form. The
 * updates carry no WHERE clause, as they count on the table holding one row. Changing the marker
 * is the one update that reads first, because it has to keep the text around it.
 */
#include "DaoLib/CrossTable/MetaTable.h"

#include <stdexcept>

#include "DaoLib/CrossTable/MetaFlagsText.h"
#include "DaoLib/SqlDialect.h"

namespace Quorix::Dao {
namespace {

// A switch is on when it holds exactly Y or y.
bool IsOn(const TextColumn& column)
{
    // The whole text is compared, so an empty text, N or YES all count as off.
    const std::wstring text = Rdbms::ToWString(column);
    return text == L"Y" || text == L"y";
}

// The quotes are part of the result, so it goes into a statement as it stands, without Quoted.
std::wstring_view YesOrNo(bool on)
{
    return on ? L"'Y'" : L"'N'";
}

// The width declared for meta_flags in QX_META_LEADING_COLUMNS; the two must change together.
constexpr size_t FlagsWidth = 64;

}  // namespace

void MetaTable::Insert(const MetaTableValues& values)
{
    // Texts and numbers only: every dialect writes them alike.
    const ColumnLiterals columns = values.Literals(SqlDialect::SqlServer());
    // Names and values come from the same list, which keeps them paired in order.
    ExecuteStatement(Sql() << L"INSERT INTO " << Table(L"qx_meta (") << ColumnNameList(columns) << L") VALUES ("
                           << ValueList(columns) << L")");
}

RowSet<MetaTableRow> MetaTable::GetAll()
{
    return SelectRows<MetaTableRow>(Sql() << L"SELECT " << SelectColumnList<MetaTableRow>() << L"\nFROM "
                                          << Table(L"qx_meta"));
}

std::optional<MetaTableRow> MetaTable::GetSingleRow()
{
    return ToOptionalRow(GetAll());
}

std::optional<MetaFlagsMarker> MetaTable::GetFlagsMarker()
{
    const std::optional<MetaTableRow> row = GetSingleRow();
    if (!row)
        return std::nullopt;
    return FindFlagsMarker(Rdbms::ToWString(row->meta_flags));
}

std::optional<MetaVersionFlags> MetaTable::GetVersionFlags()
{
    const std::optional<MetaTableRow> row = GetSingleRow();
    if (!row)
        return std::nullopt;
    // Values are matched by position to the members of MetaVersionFlags, whose order differs from
    // that of the row's columns. All are bool, so a swapped pair would compile unnoticed.
    return MetaVersionFlags {IsOn(row->meta_version_table_create),  IsOn(row->meta_version_table_delete),
                             IsOn(row->meta_version_script_save),   IsOn(row->meta_version_script_delete),
                             IsOn(row->meta_version_proc_compile),  IsOn(row->meta_version_proc_delete),
                             IsOn(row->meta_version_connect_save),  IsOn(row->meta_version_connect_delete),
                             IsOn(row->meta_version_template_save), IsOn(row->meta_version_template_delete),
                             IsOn(row->meta_version_index_delete)};
}

void MetaTable::SetSatelliteIndicator(bool indicator)
{
    ExecuteStatement(Sql() << L"UPDATE " << Table(L"qx_meta\nSET meta_satellite_ind = ")
                           << (indicator ? L"'A'" : L"''"));
}

// A schema that is present but empty is written as an empty text; only an absent one leaves the
// column alone. A type code of a is stored as A.
void MetaTable::UpdateNameAndSchema(const std::wstring& name, std::optional<wchar_t> typeCode,
                                    const std::optional<std::wstring>& dssSchema)
{
    SqlText sql = Sql();
    sql << L"UPDATE " << Table(L"qx_meta\nSET meta_name = ") << Quoted(name);
    if (typeCode)
        sql << L", meta_type_code = UPPER(" << Quoted(*typeCode) << L")";
    if (dssSchema)
        sql << L", meta_dss_schema = " << Quoted(*dssSchema);
    ExecuteStatement(sql);
}

// The rest of meta_flags is other settings' text: only the marker changes.
void MetaTable::SetFlagsMarker(const MetaFlagsMarker& marker)
{
    // Built before the read, so that an invalid marker throws even when there is no settings row.
    // Without a row the call then ends with nothing written.
    const std::wstring markerText = FlagsMarkerText(marker);
    const std::optional<MetaTableRow> row = GetSingleRow();
    if (!row)
        return;
    const std::wstring flags = WithFlagsMarker(Rdbms::ToWString(row->meta_flags), markerText);
    // The marker ~COY-N-18CO; takes 12 characters, so it fits beside 52 characters of other text
    // but not beside 53.
    if (flags.size() > FlagsWidth)
        throw std::invalid_argument("The flags marker does not fit into meta_flags beside its other text");
    ExecuteStatement(Sql() << L"UPDATE " << Table(L"qx_meta SET meta_flags = ") << Quoted(flags));
}

// Writes all eleven switches at once. To change a single one, start from the result of
// GetVersionFlags, or the members left at their default turn the other switches off.
void MetaTable::SetVersionFlags(const MetaVersionFlags& flags)
{
    ExecuteStatement(
        Sql() << L"UPDATE " << Table(L"qx_meta SET\nmeta_version_table_create = ") << YesOrNo(flags.tableCreate)
              << L", meta_version_table_delete = " << YesOrNo(flags.tableDelete) << L", meta_version_script_save = "
              << YesOrNo(flags.scriptSave) << L", meta_version_script_delete = " << YesOrNo(flags.scriptDelete)
              << L", meta_version_proc_compile = " << YesOrNo(flags.procCompile) << L", meta_version_proc_delete = "
              << YesOrNo(flags.procDelete) << L", meta_version_connect_save = " << YesOrNo(flags.connectSave)
              << L", meta_version_connect_delete = " << YesOrNo(flags.connectDelete)
              << L", meta_version_template_save = " << YesOrNo(flags.templateSave)
              << L", meta_version_template_delete = " << YesOrNo(flags.templateDelete)
              << L", meta_version_index_delete = " << YesOrNo(flags.indexDelete));
}

}  // namespace Quorix::Dao
