#pragma once
// The languages scripts can be written in (qx_script_language): name,
// description, file extension and the command line that runs a script file.
// The script runner looks a script's language up by key. Only the insert
// differs between the repository databases, in how the new key is made.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "DaoLib/RowDeclaration.h"
#include "DaoLib/TableBase.h"

namespace Quorix::Dao {

#define QX_SCRIPT_LANGUAGE_COLUMNS(COLUMN)                                                                             \
    COLUMN(Integer, sl_key)                                                                                            \
    COLUMN(Text, sl_name, 64)                                                                                          \
    COLUMN(Text, sl_description, 4000)                                                                                 \
    COLUMN(Text, sl_file_extension, 64)                                                                                \
    COLUMN(Text, sl_command, 256)

struct ScriptLanguageTableRow {
    QX_DAO_ROW(ScriptLanguageTableRow, QX_SCRIPT_LANGUAGE_COLUMNS)
};

class IScriptLanguageTable {
public:
    virtual ~IScriptLanguageTable() = default;
    // Every language, by name.
    virtual RowSet<ScriptLanguageTableRow> List() = 0;
    virtual std::optional<ScriptLanguageTableRow> GetByKey(int32_t key) = 0;
    // Case-blind; two languages differing only in case are an error.
    virtual std::optional<ScriptLanguageTableRow> GetByName(const std::wstring& name) = 0;
    virtual void Insert(const std::wstring& name, const std::wstring& description, const std::wstring& fileExtension,
                        const std::wstring& command) = 0;
    virtual void Update(int32_t key, const std::wstring& name, const std::wstring& description,
                        const std::wstring& fileExtension, const std::wstring& command) = 0;
    // Clears the script and template headers' references to the language,
    // then deletes it.
    virtual void Delete(int32_t key) = 0;
};

class ScriptLanguageTable : public NameBoundTable<IScriptLanguageTable> {
public:
    using NameBoundTable::NameBoundTable;

    RowSet<ScriptLanguageTableRow> List() override;
    std::optional<ScriptLanguageTableRow> GetByKey(int32_t key) override;
    std::optional<ScriptLanguageTableRow> GetByName(const std::wstring& name) override;
    void Update(int32_t key, const std::wstring& name, const std::wstring& description,
                const std::wstring& fileExtension, const std::wstring& command) override;
    void Delete(int32_t key) override;

protected:
    // The insert with the key column given keyValue, or without the key column
    // when keyValue is empty.
    void InsertLanguage(std::wstring_view keyValue, const std::wstring& name, const std::wstring& description,
                        const std::wstring& fileExtension, const std::wstring& command);
};

// SQL Server and DB2 make the key as an identity value.
class ScriptLanguageTableSqlServer : public ScriptLanguageTable {
public:
    using ScriptLanguageTable::ScriptLanguageTable;
    void Insert(const std::wstring& name, const std::wstring& description, const std::wstring& fileExtension,
                const std::wstring& command) override;
};

class ScriptLanguageTableDb2 : public ScriptLanguageTable {
public:
    using ScriptLanguageTable::ScriptLanguageTable;
    void Insert(const std::wstring& name, const std::wstring& description, const std::wstring& fileExtension,
                const std::wstring& command) override;
};

// Oracle takes the key from the table's sequence.
class ScriptLanguageTableOracle : public ScriptLanguageTable {
public:
    using ScriptLanguageTable::ScriptLanguageTable;
    void Insert(const std::wstring& name, const std::wstring& description, const std::wstring& fileExtension,
                const std::wstring& command) override;
};

// Teradata makes the key when given NULL.
class ScriptLanguageTableTeradata : public ScriptLanguageTable {
public:
    using ScriptLanguageTable::ScriptLanguageTable;
    void Insert(const std::wstring& name, const std::wstring& description, const std::wstring& fileExtension,
                const std::wstring& command) override;
};

}  // namespace Quorix::Dao
