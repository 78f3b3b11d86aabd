#pragma once
// The typed attribute rows of objects (qx_table_attributes). Types this
// class knows itself: "M", the repository's settings row under object 0;
// "N", an object's references to UI configuration documents (ta_val_1
// connection, ta_val_2 load-table, ta_val_3 column properties). Other types
// pass through as given. One class serves every repository database.

#include <cstdint>
#include <optional>
#include <string>

#include "DaoLib/OptionalColumnTables.h"
#include "DaoLib/RowValues.h"
#include "DaoLib/TableBase.h"
#include "DaoLib/UsersAndTargets/TableAttributesRows.h"

namespace Quorix::Dao {

class ITableAttributesTable {
public:
    // The columns Insert and Update may write; an absent member leaves its
    // column out of the statement.
    using OptionalColumns = TableAttributesOptionalColumns;

    virtual ~ITableAttributesTable() = default;
    virtual void Insert(int32_t objectKey, const std::wstring& type, const OptionalColumns& values) = 0;
    // Writes these columns of the settings row, adding the row when there is
    // none; the others are left as they are. Without indicator 6 an existing
    // row keeps its own and a new row has none. Two settings rows are an
    // error of the metadata, and nothing is written then.
    virtual void SaveSettingsRow(const std::wstring& text1, const std::wstring& text2, const std::wstring& text3,
                                 const std::wstring& text4, int32_t value1, int32_t value2, int32_t value3,
                                 const std::wstring& indicator1, const std::wstring& indicator2,
                                 const std::wstring& indicator3, const std::wstring& indicator4,
                                 const std::optional<std::wstring>& indicator6, const std::wstring& indicator7) = 0;
    // Copies every row of the object into the version table.
    virtual void CopyToVersion(int32_t versionNo, int32_t objectKey) = 0;
    virtual RowSet<TableAttributesTableRow> GetByObjectKeyAndType(int32_t objectKey, const std::wstring& type) = 0;
    // Writes the present values; with none present nothing runs.
    virtual void Update(int32_t objectKey, const std::wstring& type, const OptionalColumns& values) = 0;
    virtual void UpdateText1(int32_t objectKey, const std::wstring& type, const std::wstring& text) = 0;
    // ta_text_10 of the settings row, as SaveSettingsRow writes its columns.
    virtual void SaveSettingsText10(const std::wstring& text) = 0;
    virtual void DeleteByObjectKey(int32_t objectKey) = 0;
    // False when the object has no row of the type.
    virtual bool DeleteByObjectKeyAndType(int32_t objectKey, const std::wstring& type) = 0;
    // Whether any object refers to the UI configuration document of the key
    // as its "ConnectionProperties", "LoadTableProperties" or
    // "ColumnProperties" (names compared exactly); any other name throws
    // std::invalid_argument.
    virtual bool IsUiConfigurationInUse(int32_t uiConfigurationKey, const std::wstring& uiConfigurationType) = 0;
};

class TableAttributesTable : public NameBoundTable<ITableAttributesTable> {
public:
    using NameBoundTable::NameBoundTable;

    void Insert(int32_t objectKey, const std::wstring& type, const OptionalColumns& values) override;
    void SaveSettingsRow(const std::wstring& text1, const std::wstring& text2, const std::wstring& text3,
                         const std::wstring& text4, int32_t value1, int32_t value2, int32_t value3,
                         const std::wstring& indicator1, const std::wstring& indicator2, const std::wstring& indicator3,
                         const std::wstring& indicator4, const std::optional<std::wstring>& indicator6,
                         const std::wstring& indicator7) override;
    void CopyToVersion(int32_t versionNo, int32_t objectKey) override;
    RowSet<TableAttributesTableRow> GetByObjectKeyAndType(int32_t objectKey, const std::wstring& type) override;
    void Update(int32_t objectKey, const std::wstring& type, const OptionalColumns& values) override;
    void UpdateText1(int32_t objectKey, const std::wstring& type, const std::wstring& text) override;
    void SaveSettingsText10(const std::wstring& text) override;
    void DeleteByObjectKey(int32_t objectKey) override;
    bool DeleteByObjectKeyAndType(int32_t objectKey, const std::wstring& type) override;
    bool IsUiConfigurationInUse(int32_t uiConfigurationKey, const std::wstring& uiConfigurationType) override;

private:
    // Writes the settings row with one statement, so that two first saves
    // cannot both add it: the updated columns when the row exists, else a
    // new row with the inserted ones.
    void SaveSettings(const ColumnLiterals& updated, const ColumnLiterals& inserted);
};

}  // namespace Quorix::Dao
