/*
 * Turns the table, column and change structures into JSON. A table is written from the top down:
 * each level makes an object of its text members, then hands its vectors to ToJsonArray with the
 * writer for their elements. A change takes another path, where a visitor makes the data from the
 * alternative held and the alternative's index picks the name for the type reference.
 */
#include "MetadataModelLib/src/TableNodes.h"

#include "MetadataModelLib/src/ChangeTypeEnum.h"
#include "MetadataModelLib/src/MergeJson.h"
#include "MetadataModelLib/src/ValidateTableNodes.h"
#include "common/TextConversion.h"

#include <initializer_list>
#include <utility>

namespace Quorix {
namespace {

using Members = std::initializer_list<std::pair<const char*, const std::wstring*>>;

// An object of string members.
web::json::value StringObject(Members members)
{
    web::json::value object = web::json::value::object();
    // The pairs only point at the caller's strings; the text is copied here as UTF-8, so the
    // object does not depend on them afterwards. An empty string still gets its member.
    for (const auto& [name, text] : members)
        object[name] = web::json::value::string(ToUtf8(*text));
    return object;
}

// The data of a change about one column: its own members and the column's
// name.
web::json::value ColumnChangeData(const std::wstring& columnName, Members members)
{
    // The column's name is the overlay, so it would win over a member of the same name in the
    // change's own data.
    return MergeJson(StringObject(members), StringObject({{"columnName", &columnName}}));
}

// Visitor with one overload for each alternative of ChangeNode. There is no catch-all, so a new
// alternative without an overload does not compile.
struct ChangeData {
    web::json::value operator()(const TableCreation&) const { return web::json::value::object(); }
    web::json::value operator()(const TableAdditionalInformationChange& c) const
    {
        return StringObject({{"changedKey", &c.changedKey},
                             {"changedDescription", &c.changedDescription},
                             {"expectedValue", &c.expectedValue},
                             {"actualValue", &c.actualValue}});
    }
    web::json::value operator()(const ColumnOrderChange&) const { return web::json::value::object(); }
    web::json::value operator()(const ColumnDeletion& c) const { return StringObject({{"columnName", &c.columnName}}); }
    web::json::value operator()(const ColumnAddition& c) const { return StringObject({{"columnName", &c.columnName}}); }
    web::json::value operator()(const ColumnNameChange& c) const
    {
        return ColumnChangeData(c.columnName, {{"actualColumnName", &c.actualColumnName}});
    }
    web::json::value operator()(const ColumnDataTypeChange& c) const
    {
        return ColumnChangeData(c.columnName, {{"dataType", &c.dataType}, {"actualDataType", &c.actualDataType}});
    }
    web::json::value operator()(const ColumnAdditionalInformationChange& c) const
    {
        return ColumnChangeData(c.columnName,
                                {{"changedKey", &c.changedKey},
                                 {"changedDescription", &c.changedDescription},
                                 {"expectedValue", &c.expectedValue},
                                 {"actualValue", &c.actualValue}});
    }
};

}  // namespace

web::json::value AdditionalInformationToJson(const AdditionalInformationItem& item)
{
    return StringObject({{"key", &item.key}, {"description", &item.description}, {"value", &item.value}});
}

web::json::value ColumnToJson(const ColumnNode& column)
{
    web::json::value object = StringObject({{"name", &column.name}, {"dataType", &column.dataType}});
    // A column without items gets an empty array, so the member is present either way.
    object["additionalInformation"] = ToJsonArray(column.additionalInformation, AdditionalInformationToJson);
    return object;
}

web::json::value TableToJson(const TableNode& table)
{
    web::json::value object =
        StringObject({{"catalog", &table.catalog}, {"schema", &table.schema}, {"name", &table.name}});
    object["additionalInformation"] = ToJsonArray(table.additionalInformation, AdditionalInformationToJson);
    object["columns"] = ToJsonArray(table.columns, ColumnToJson);
    return object;
}

web::json::value ChangeToJson(const ChangeNode& change)
{
    web::json::value data = std::visit(ChangeData {}, change);
    // The index links the two lists by position alone: a ColumnDeletion has index 3, and
    // ChangeTypeNames[3] is "ColumnDeletion". Reordering only one list would compile and mislabel
    // changes; an alternative beyond the end of the names makes at() throw std::out_of_range.
    const std::wstring kind = ChangeTypeNames.at(change.index());
    // The enumeration is filled from the same names, so this lookup finds the kind.
    return DiscriminatedToJson(L"changeType", ChangeTypeEnum().ToJsonReference(kind), std::move(data));
}

}  // namespace Quorix
