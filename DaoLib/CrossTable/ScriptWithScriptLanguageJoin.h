/*
 * One column list gives the row its fields and the lookups their select list, so a column is added
 * or removed in one place. Callers can work against the interface, while the class behind it is
 * bound to a repository and builds the SQL. Both lookups share one private statement and return
 * the same row type; they differ only in the name condition.
 */
#pragma once
// Script headers with the script language each names. A script whose
// language is missing comes back with NULL language columns.

#include <string>

#include "DaoLib/RowDeclaration.h"
#include "DaoLib/TableBase.h"

namespace Quorix::Dao {

// sl_key has a buffer of its own: NULL when the language is missing, while
// sh_script_language_key keeps the key the script names.
#define QX_SCRIPT_WITH_SCRIPT_LANGUAGE_COLUMNS(COLUMN)                                                                 \
    COLUMN(Integer, sh_obj_key)                                                                                        \
    COLUMN(Text, sh_name, 64)                                                                                          \
    COLUMN(Text, sh_purpose, 4000)                                                                                     \
    COLUMN(Text, sh_type, 1)                                                                                           \
    COLUMN(Integer, sh_user_key)                                                                                       \
    COLUMN(Integer, sh_connect_key)                                                                                    \
    COLUMN(Text, sh_author, 64)                                                                                        \
    COLUMN(Text, sh_status, 64)                                                                                        \
    COLUMN(Text, sh_lock_ind, 1)                                                                                       \
    COLUMN(Text, sh_template_type, 1)                                                                                  \
    COLUMN(Integer, sh_template_key)                                                                                   \
    COLUMN(Integer, sh_script_language_key)                                                                            \
    COLUMN(Integer, sl_key)                                                                                            \
    COLUMN(Text, sl_name, 64)                                                                                          \
    COLUMN(Text, sl_description, 4000)                                                                                 \
    COLUMN(Text, sl_file_extension, 64)                                                                                \
    COLUMN(Text, sl_command, 256)

struct ScriptWithScriptLanguageJoinRow {
    // The statement uses these names without a table alias, so each must exist in only one of the
    // two joined tables; the sh_ and sl_ prefixes keep them apart.
    QX_DAO_ROW(ScriptWithScriptLanguageJoinRow, QX_SCRIPT_WITH_SCRIPT_LANGUAGE_COLUMNS)
};

class IScriptWithScriptLanguageJoin {
public:
    // Virtual, so that deleting an implementation through the interface runs its own destructor.
    virtual ~IScriptWithScriptLanguageJoin() = default;
    // No ORDER BY is given: the order of the rows is up to the database.
    virtual RowSet<ScriptWithScriptLanguageJoinRow> GetAll() = 0;
    // The comparison ignores case, so scripts whose names differ only in case all come back. No
    // match gives no rows, not an error.
    virtual RowSet<ScriptWithScriptLanguageJoinRow> GetByName(const std::wstring& name) = 0;
};

class ScriptWithScriptLanguageJoin : public RepositoryBoundTable<IScriptWithScriptLanguageJoin> {
public:
    using RepositoryBoundTable::RepositoryBoundTable;

    RowSet<ScriptWithScriptLanguageJoinRow> GetAll() override;
    RowSet<ScriptWithScriptLanguageJoinRow> GetByName(const std::wstring& name) override;

private:
    // The text ends right after the join condition, so whatever a caller appends must begin with
    // white space or a line break.
    SqlText SelectJoined() const;
};

}  // namespace Quorix::Dao
