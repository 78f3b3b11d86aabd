/*
 * Lets a caller who knows only names read the actions of a cube, without looking up the cube's key
 * first. The column list defines OlapCubeActTableRow, and the lookup in OlapCubeActTable answers
 * rows of that type. The object name is resolved in qx_obj_object inside the same statement,
 * limited to objects of type OlapCubeType, and the action name is compared with oca_name. The
 * interface offers no writing.
 */
#pragma once
// The actions defined on OLAP cubes (qx_olap_cube_act).

#include <string>

#include "DaoLib/RowDeclaration.h"
#include "DaoLib/TableBase.h"

namespace Quorix::Dao {

// The target of an action is spread over several entries: a type, an object text and four keys for
// dimension, hierarchy, level and attribute. Nothing in the list ties them together, so code that
// sets or reads one has to look after the others itself. Text entries come in three sizes: 1 for
// those ending in _ind, 24 for the types, the invokation and the report format, and 4000 for the
// rest. As in the other column lists, COLUMN must take two arguments or three, and a new last
// entry needs a backslash on the line before it.
#define QX_OLAP_CUBE_ACT_COLUMNS(COLUMN)                                                                               \
    COLUMN(Integer, oca_obj_key)                                                                                       \
    COLUMN(Integer, oca_mgp_key)                                                                                       \
    COLUMN(Integer, oca_act_key)                                                                                       \
    COLUMN(Text, oca_name, 4000)                                                                                       \
    COLUMN(Text, oca_description, 4000)                                                                                \
    COLUMN(Text, oca_type_ind, 1)                                                                                      \
    COLUMN(Text, oca_target_type, 24)                                                                                  \
    COLUMN(Text, oca_target_object, 4000)                                                                              \
    COLUMN(Integer, oca_target_dim_key)                                                                                \
    COLUMN(Integer, oca_target_hie_key)                                                                                \
    COLUMN(Integer, oca_target_level_key)                                                                              \
    COLUMN(Integer, oca_target_att_key)                                                                                \
    COLUMN(Text, oca_condition, 4000)                                                                                  \
    COLUMN(Text, oca_act_type, 24)                                                                                     \
    COLUMN(Text, oca_act_expression, 4000)                                                                             \
    COLUMN(Text, oca_invokation, 24)                                                                                   \
    COLUMN(Text, oca_application, 4000)                                                                                \
    COLUMN(Text, oca_caption, 4000)                                                                                    \
    COLUMN(Text, oca_caption_mdx_ind, 1)                                                                               \
    COLUMN(Text, oca_default_ind, 1)                                                                                   \
    COLUMN(Integer, oca_max_rows)                                                                                      \
    COLUMN(Text, oca_server_name, 4000)                                                                                \
    COLUMN(Text, oca_report_path, 4000)                                                                                \
    COLUMN(Text, oca_report_format, 24)                                                                                \
    COLUMN(Text, oca_attributes, 4000)                                                                                 \
    COLUMN(Text, oca_gen_spec, 4000)                                                                                   \
    COLUMN(Integer, oca_order)                                                                                         \
    COLUMN(Text, oca_doc_1, 4000)                                                                                      \
    COLUMN(Text, oca_doc_2, 4000)                                                                                      \
    COLUMN(Text, oca_doc_3, 4000)                                                                                      \
    COLUMN(Text, oca_doc_4, 4000)                                                                                      \
    COLUMN(Text, oca_doc_5, 4000)                                                                                      \
    COLUMN(Text, oca_doc_6, 4000)                                                                                      \
    COLUMN(Text, oca_doc_7, 4000)                                                                                      \
    COLUMN(Text, oca_doc_8, 4000)                                                                                      \
    COLUMN(Text, oca_doc_9, 4000)                                                                                      \
    COLUMN(Text, oca_doc_10, 4000)                                                                                     \
    COLUMN(Text, oca_doc_11, 4000)                                                                                     \
    COLUMN(Text, oca_doc_12, 4000)                                                                                     \
    COLUMN(Text, oca_doc_13, 4000)                                                                                     \
    COLUMN(Text, oca_doc_14, 4000)                                                                                     \
    COLUMN(Text, oca_doc_15, 4000)                                                                                     \
    COLUMN(Text, oca_doc_16, 4000)

// oca_obj_key holds the key that the object name led to, so a caller can go on from a found row by
// key and need not resolve the name again.
struct OlapCubeActTableRow {
    // Takes the list's bare name; the list expands only where a COLUMN is supplied.
    QX_DAO_ROW(OlapCubeActTableRow, QX_OLAP_CUBE_ACT_COLUMNS)
};

// The one way in is by two names, both exact apart from case: "%" and "_" are plain characters
// here, unlike in the LIKE lookups of cube dimensions and hierarchies.
class IOlapCubeActTable {
public:
    // Needed for deletion through a pointer to the interface.
    virtual ~IOlapCubeActTable() = default;
    // The actions of the name on the cube object of the name, both
    // case-blind. Two objects of one name make the repository refuse the
    // statement.
    virtual RowSet<OlapCubeActTableRow> GetByObjectNameAndName(const std::wstring& objectName,
                                                               const std::wstring& name) = 0;
};

// The two names take different paths into the SQL: the object name through UpperEquals in
// ObjectKeyByNameAndType, the action name through the dialect of the repository's type. A change
// to how case is ignored therefore has to look at both places.
class OlapCubeActTable : public RepositoryBoundTable<IOlapCubeActTable> {
public:
    using RepositoryBoundTable::RepositoryBoundTable;

    // For the object "Sales" and the action "Drill", a row answers when its oca_obj_key is the key
    // of the OLAP cube called "SALES" or "sales" and its oca_name is "DRILL" or "drill". Nothing
    // in the statement limits the result to one row or orders it.
    RowSet<OlapCubeActTableRow> GetByObjectNameAndName(const std::wstring& objectName,
                                                       const std::wstring& name) override;
};

}  // namespace Quorix::Dao
