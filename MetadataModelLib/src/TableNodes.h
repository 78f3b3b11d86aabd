#pragma once
// The documents about one table that the template engine receives beside
// its references: the table as it is, with its columns, and the changes
// found against the model.

#include <cpprest/json.h>

#include <string>
#include <variant>
#include <vector>

namespace Quorix {

struct AdditionalInformationItem {
    std::wstring key;
    std::wstring description;
    std::wstring value;
};

struct ColumnNode {
    std::wstring name;
    std::wstring dataType;
    std::vector<AdditionalInformationItem> additionalInformation;
};

struct TableNode {
    std::wstring catalog;
    std::wstring schema;
    std::wstring name;
    std::vector<AdditionalInformationItem> additionalInformation;
    std::vector<ColumnNode> columns;
};

struct TableCreation { };
struct TableAdditionalInformationChange {
    std::wstring changedKey;
    std::wstring changedDescription;
    std::wstring expectedValue;
    std::wstring actualValue;
};
struct ColumnOrderChange { };
struct ColumnDeletion {
    std::wstring columnName;
};
struct ColumnAddition {
    std::wstring columnName;
};
struct ColumnNameChange {
    std::wstring columnName;
    std::wstring actualColumnName;
};
struct ColumnDataTypeChange {
    std::wstring columnName;
    std::wstring dataType;
    std::wstring actualDataType;
};
struct ColumnAdditionalInformationChange {
    std::wstring columnName;
    std::wstring changedKey;
    std::wstring changedDescription;
    std::wstring expectedValue;
    std::wstring actualValue;
};

// One change; the alternative's index is its kind, in the order of
// ChangeTypeNames.
using ChangeNode =
    std::variant<TableCreation, TableAdditionalInformationChange, ColumnOrderChange, ColumnDeletion, ColumnAddition,
                 ColumnNameChange, ColumnDataTypeChange, ColumnAdditionalInformationChange>;

// A JSON array of the documents, in vector order.
template <class Document, class Writer>
web::json::value ToJsonArray(const std::vector<Document>& documents, Writer writer)
{
    web::json::value array = web::json::value::array(documents.size());
    for (std::size_t i = 0; i < documents.size(); ++i)
        array[i] = writer(documents[i]);
    return array;
}

web::json::value AdditionalInformationToJson(const AdditionalInformationItem& item);
web::json::value ColumnToJson(const ColumnNode& column);
web::json::value TableToJson(const TableNode& table);
// {"changeType": reference to /Types/ChangeType/<kind>, "data": {...}}.
web::json::value ChangeToJson(const ChangeNode& change);

}  // namespace Quorix
