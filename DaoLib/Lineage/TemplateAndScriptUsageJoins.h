#pragma once
// Who holds a template for editing, which scripts have a line containing a
// text, and which lines of one script contain it. Text searches ignore
// letter case and take the text literally (no wildcards of its own).

#include <cstdint>
#include <string>
#include <vector>

#include "DaoLib/RowDeclaration.h"
#include "DaoLib/TableBase.h"

namespace Quorix::Dao {

#define QX_IS_TEMPLATE_LOCKED_FOR_EDIT_COLUMNS(COLUMN)                                                                 \
    COLUMN(Integer, th_user_key)                                                                                       \
    COLUMN(Text, ua_name, 64)

struct IsTemplateLockedForEditJoinRow {
    QX_DAO_ROW(IsTemplateLockedForEditJoinRow, QX_IS_TEMPLATE_LOCKED_FOR_EDIT_COLUMNS)
};

class IIsTemplateLockedForEditJoin {
public:
    virtual ~IIsTemplateLockedForEditJoin() = default;
    // One row for an existing template: the user on its header (NULL for
    // none) and that user's name (NULL when unknown); no row for no template.
    virtual RowSet<IsTemplateLockedForEditJoinRow> GetLockingUser(int32_t templateKey) = 0;
};

class IsTemplateLockedForEditJoin : public RepositoryBoundTable<IIsTemplateLockedForEditJoin> {
public:
    using RepositoryBoundTable::RepositoryBoundTable;

    RowSet<IsTemplateLockedForEditJoinRow> GetLockingUser(int32_t templateKey) override;
};

// sh_updated is read as text.
#define QX_LIST_SCRIPTS_CONTAINING_OBJECT_COLUMNS(COLUMN)                                                              \
    COLUMN(Text, oo_name, 64)                                                                                          \
    COLUMN(Integer, oo_obj_key)                                                                                        \
    COLUMN(Text, sh_updated, 64)

struct ListScriptsContainingObjectJoinRow {
    QX_DAO_ROW(ListScriptsContainingObjectJoinRow, QX_LIST_SCRIPTS_CONTAINING_OBJECT_COLUMNS)
};

class IListScriptsContainingObjectJoin {
public:
    virtual ~IListScriptsContainingObjectJoin() = default;
    // Each script once that has a line containing text and none of the
    // excluded texts.
    virtual RowSet<ListScriptsContainingObjectJoinRow> ListByLineText(std::wstring text,
                                                                      std::vector<std::wstring> excluded) = 0;
};

class ListScriptsContainingObjectJoin : public RepositoryBoundTable<IListScriptsContainingObjectJoin> {
public:
    using RepositoryBoundTable::RepositoryBoundTable;

    RowSet<ListScriptsContainingObjectJoinRow> ListByLineText(std::wstring text,
                                                              std::vector<std::wstring> excluded) override;
};

#define QX_GET_SCRIPT_LINE_CONTAINING_OBJECT_COLUMNS(COLUMN) COLUMN(Text, sl_line, 300)

struct GetScriptLineContainingObjectJoinRow {
    QX_DAO_ROW(GetScriptLineContainingObjectJoinRow, QX_GET_SCRIPT_LINE_CONTAINING_OBJECT_COLUMNS)
};

class IGetScriptLineContainingObjectJoin {
public:
    virtual ~IGetScriptLineContainingObjectJoin() = default;
    // The script's lines containing text, in line order.
    virtual RowSet<GetScriptLineContainingObjectJoinRow> GetLinesContaining(std::wstring text, int32_t scriptKey) = 0;
};

class GetScriptLineContainingObjectJoin : public RepositoryBoundTable<IGetScriptLineContainingObjectJoin> {
public:
    using RepositoryBoundTable::RepositoryBoundTable;

    RowSet<GetScriptLineContainingObjectJoinRow> GetLinesContaining(std::wstring text, int32_t scriptKey) override;
};

}  // namespace Quorix::Dao
