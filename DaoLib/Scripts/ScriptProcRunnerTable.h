#pragma once
// The settings of the script and procedure runner: twelve entries, each a
// number and a short text, kept in the 'R' row of object 0 in
// qx_table_attributes. They are read and replaced as a whole; no entry has a
// meaning of its own here.

#include <array>
#include <string>

#include "DaoLib/RowDeclaration.h"
#include "DaoLib/TableBase.h"

namespace Quorix::Dao {

struct ScriptProcRunnerTableRow {
    static constexpr int kEntries = 12;
    struct Entry {
        IntegerColumn value;  // ta_val_N
        TextColumn text;  // ta_text_N, 64 characters
    };
    std::array<Entry, kEntries> entries;

    // ta_val_1 ... ta_val_12, then ta_text_1 ... ta_text_12.
    static ColumnDescriptors GetColumnDescriptors(ScriptProcRunnerTableRow& row);

    // True unless some entry has both its number and its text. A buffer in an
    // inconsistent state throws std::logic_error "Data is not valid".
    bool IsEmpty() const;
};

class IScriptProcRunnerTable {
public:
    virtual ~IScriptProcRunnerTable() = default;
    // The stored settings; all NULL when there are none.
    virtual ScriptProcRunnerTableRow Get() = 0;
    // Replaces the stored settings in one transaction; empty settings leave
    // none stored. Settings that cannot be written change nothing.
    virtual void Set(const ScriptProcRunnerTableRow& settings) = 0;
};

class ScriptProcRunnerTable : public NameBoundTable<IScriptProcRunnerTable> {
public:
    using NameBoundTable::NameBoundTable;

    ScriptProcRunnerTableRow Get() override;
    void Set(const ScriptProcRunnerTableRow& settings) override;

private:
    void DeleteRows();
    // values: the 24 values in column order, joined with ", ".
    void InsertRow(const std::wstring& values);
};

}  // namespace Quorix::Dao
