#pragma once
// The UI configuration documents (qx_ui_config): named JSON texts that
// describe extra fields shown for connections, load tables and columns,
// each with a type and a description. The document is opaque text here.
// Only the insert differs by database, in how the key is made.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "DaoLib/RowDeclaration.h"
#include "DaoLib/TableBase.h"

namespace Quorix::Dao {

#define QX_UI_CONFIG_COLUMNS(COLUMN)                                                                                   \
    COLUMN(Integer, uc_key)                                                                                            \
    COLUMN(Text, uc_name, 64)                                                                                          \
    COLUMN(Text, uc_type, 64)                                                                                          \
    COLUMN(Text, uc_description, 256)

// The document is bound 40000 characters wide; a longer one is read whole
// all the same.
#define QX_UI_CONFIG_JSON_COLUMNS(COLUMN) COLUMN(Text, uc_config_json, 40000)

struct UIConfigurationsTableRow {
    QX_DAO_ROW(UIConfigurationsTableRow, QX_UI_CONFIG_COLUMNS)
};

struct UIConfigurationsJsonTableRow : UIConfigurationsTableRow {
    QX_DAO_ROW_EXTENDING(UIConfigurationsJsonTableRow, UIConfigurationsTableRow, QX_UI_CONFIG_JSON_COLUMNS)
};

class IUIConfigurationsTable {
public:
    virtual ~IUIConfigurationsTable() = default;
    // Every configuration by key, without its document.
    virtual RowSet<UIConfigurationsTableRow> List() = 0;
    // The lookups are case-blind; two configurations whose names differ only
    // in case are an error.
    virtual std::optional<UIConfigurationsJsonTableRow> GetJsonByName(const std::wstring& name) = 0;
    virtual std::optional<UIConfigurationsTableRow> GetByName(const std::wstring& name) = 0;
    // Writes type, description and document of the configuration the name
    // finds as the lookups do (its stored name stays as it is); false when
    // none has the name. A name that finds two configurations is refused by
    // the database and changes nothing.
    virtual bool UpdateJsonByName(const std::wstring& name, const std::wstring& type, const std::wstring& description,
                                  const std::wstring& document) = 0;
    // A configuration without document; its key is not read back.
    virtual void Insert(const std::wstring& name, const std::wstring& type, const std::wstring& description) = 0;
    // Leaves the document as it is.
    virtual void Update(int32_t key, const std::wstring& name, const std::wstring& type,
                        const std::wstring& description) = 0;
    virtual void Delete(int32_t key) = 0;
};

class UIConfigurationsTable : public NameBoundTable<IUIConfigurationsTable> {
public:
    using NameBoundTable::NameBoundTable;

    RowSet<UIConfigurationsTableRow> List() override;
    std::optional<UIConfigurationsJsonTableRow> GetJsonByName(const std::wstring& name) override;
    std::optional<UIConfigurationsTableRow> GetByName(const std::wstring& name) override;
    bool UpdateJsonByName(const std::wstring& name, const std::wstring& type, const std::wstring& description,
                          const std::wstring& document) override;
    void Update(int32_t key, const std::wstring& name, const std::wstring& type,
                const std::wstring& description) override;
    void Delete(int32_t key) override;

protected:
    // The insert with the key column given keyValue, or without the key
    // column when keyValue is empty.
    void InsertConfiguration(std::wstring_view keyValue, const std::wstring& name, const std::wstring& type,
                             const std::wstring& description);
};

// SQL Server, DB2 and Teradata make the key with the column left out.
class UIConfigurationsTableSqlServer : public UIConfigurationsTable {
public:
    using UIConfigurationsTable::UIConfigurationsTable;
    void Insert(const std::wstring& name, const std::wstring& type, const std::wstring& description) override
    {
        InsertConfiguration({}, name, type, description);
    }
};

class UIConfigurationsTableDb2 : public UIConfigurationsTable {
public:
    using UIConfigurationsTable::UIConfigurationsTable;
    void Insert(const std::wstring& name, const std::wstring& type, const std::wstring& description) override
    {
        InsertConfiguration({}, name, type, description);
    }
};

class UIConfigurationsTableTeradata : public UIConfigurationsTable {
public:
    using UIConfigurationsTable::UIConfigurationsTable;
    void Insert(const std::wstring& name, const std::wstring& type, const std::wstring& description) override
    {
        InsertConfiguration({}, name, type, description);
    }
};

// Oracle takes the key from the table's sequence.
class UIConfigurationsTableOracle : public UIConfigurationsTable {
public:
    using UIConfigurationsTable::UIConfigurationsTable;
    void Insert(const std::wstring& name, const std::wstring& type, const std::wstring& description) override;
};

}  // namespace Quorix::Dao
