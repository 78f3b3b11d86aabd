#pragma once
// Which templates and scripts are written in which script language: every
// language of qx_script_language with each template header and script header
// that names it, and once with empty usage columns when nothing does.

#include "DaoLib/RowDeclaration.h"
#include "DaoLib/Scripts/ScriptLanguageTable.h"
#include "DaoLib/TableBase.h"

namespace Quorix::Dao {

// usage_obj_type: 4 for a template header, 3 for a script header.
#define QX_SCRIPT_LANGUAGE_USAGE_COLUMNS(COLUMN)                                                                       \
    COLUMN(Integer, usage_obj_key)                                                                                     \
    COLUMN(Integer, usage_obj_type)                                                                                    \
    COLUMN(Text, usage_obj_name, 64)

struct ScriptLanguageUsageJoinRow : ScriptLanguageTableRow {
    QX_DAO_ROW_EXTENDING(ScriptLanguageUsageJoinRow, ScriptLanguageTableRow, QX_SCRIPT_LANGUAGE_USAGE_COLUMNS)
};

class IScriptLanguageUsageJoin {
public:
    virtual ~IScriptLanguageUsageJoin() = default;
    // By language key; the order of one language's users is the database's.
    virtual RowSet<ScriptLanguageUsageJoinRow> List() = 0;
};

class ScriptLanguageUsageJoin : public NameBoundTable<IScriptLanguageUsageJoin> {
public:
    using NameBoundTable::NameBoundTable;

    RowSet<ScriptLanguageUsageJoinRow> List() override;
};

}  // namespace Quorix::Dao
