#pragma once
// The groups of the repository (qx_obj_group): named collections of
// projects, with an active flag, purpose, documentation flags and who made
// and changed them when. Also the members of a group or project: the objects,
// jobs and parameters mapped to its projects. The caller gives a new group
// its key. Only the database's clock differs between the databases.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "DaoLib/Objects/ObjectEntry.h"
#include "DaoLib/RowDeclaration.h"
#include "DaoLib/TableBase.h"
#include "common/DatabaseTypes.h"

namespace Quorix::Dao {

#define QX_OBJ_GROUP_COLUMNS(COLUMN)                                                                                   \
    COLUMN(Integer, og_group_key)                                                                                      \
    COLUMN(Text, og_description, 64)                                                                                   \
    COLUMN(Text, og_active, 1)                                                                                         \
    COLUMN(Text, og_purpose, 4000)                                                                                     \
    COLUMN(Integer, og_create_user_key)                                                                                \
    COLUMN(Integer, og_modify_user_key)                                                                                \
    COLUMN(Timestamp, og_create_date)                                                                                  \
    COLUMN(Timestamp, og_modify_date)                                                                                  \
    COLUMN(Text, og_type, 64)                                                                                          \
    COLUMN(Text, og_user_doc_ind, 1)                                                                                   \
    COLUMN(Text, og_tech_doc_ind, 1)

struct ObjGroupTableRow {
    QX_DAO_ROW(ObjGroupTableRow, QX_OBJ_GROUP_COLUMNS)
};

// Which members ListMembers keeps; the options combine with |.
enum class MemberFilter : uint8_t {
    None = 0,
    ActiveProjectsOnly = 1,
    ExcludeIndexes = 2,  // object type 10
    ExcludeDimensionViews = 4,  // object type 12
    ExcludeProceduresAndHostScripts = 8,  // object types 1 and 3
};
constexpr MemberFilter operator|(MemberFilter a, MemberFilter b)
{
    return static_cast<MemberFilter>(static_cast<uint8_t>(a) | static_cast<uint8_t>(b));
}
constexpr bool Includes(MemberFilter filter, MemberFilter option)
{
    return (static_cast<uint8_t>(filter) & static_cast<uint8_t>(option)) != 0;
}

class IObjGroupTable {
public:
    virtual ~IObjGroupTable() = default;
    // Both documentation flags of a new group are Y.
    virtual void Insert(int32_t key, const std::wstring& description, bool active, int32_t createUserKey) = 0;
    // The objects of the listed types in the projects of the groups of that
    // description (case-blind), by name; once for each project they reach
    // the group through.
    virtual std::vector<ObjectEntry> ListObjectsByGroupDescription(const std::wstring& description) = 0;
    // The distinct objects, jobs and parameters of the projects of the
    // group and of the project given (a key of 0 or less is not given).
    virtual std::vector<ObjectEntry> ListMembers(int32_t groupKey, int32_t projectKey, MemberFilter filter) = 0;
    // By key in that order, or by description when no order is given.
    virtual RowSet<ObjGroupTableRow> ListAll(std::optional<SortOrder> order) = 0;
    virtual RowSet<ObjGroupTableRow> GetByKey(int32_t key) = 0;
    // The description compares exactly.
    virtual RowSet<ObjGroupTableRow> GetByDescription(const std::wstring& description) = 0;
    // Sets the groups of the rows active (og_active Y or y) or not, by key.
    virtual void UpdateActiveFlags(const std::vector<ObjGroupTableRow>& rows) = 0;
    // False when no group has the key.
    virtual bool Update(int32_t key, const std::wstring& description, const std::wstring& purpose,
                        int32_t modifyUserKey, bool userDoc, bool techDoc) = 0;
    virtual void DeleteGroups(const std::vector<ObjGroupTableRow>& rows) = 0;
};

class ObjGroupTable : public RepositoryBoundTable<IObjGroupTable> {
public:
    using RepositoryBoundTable::RepositoryBoundTable;

    void Insert(int32_t key, const std::wstring& description, bool active, int32_t createUserKey) override;
    std::vector<ObjectEntry> ListObjectsByGroupDescription(const std::wstring& description) override;
    std::vector<ObjectEntry> ListMembers(int32_t groupKey, int32_t projectKey, MemberFilter filter) override;
    RowSet<ObjGroupTableRow> ListAll(std::optional<SortOrder> order) override;
    RowSet<ObjGroupTableRow> GetByKey(int32_t key) override;
    RowSet<ObjGroupTableRow> GetByDescription(const std::wstring& description) override;
    void UpdateActiveFlags(const std::vector<ObjGroupTableRow>& rows) override;
    bool Update(int32_t key, const std::wstring& description, const std::wstring& purpose, int32_t modifyUserKey,
                bool userDoc, bool techDoc) override;
    void DeleteGroups(const std::vector<ObjGroupTableRow>& rows) override;

protected:
    // The database's current time.
    virtual std::wstring Now() const = 0;
    // The current time as this table's statements, in small letters, write it.
    static std::wstring LowerCaseNow(int32_t databaseType);

private:
    RowSet<ObjGroupTableRow> Select(const std::wstring& rest);
    void SetActive(const std::vector<int32_t>& keys, std::wstring_view flag);
};

class ObjGroupTableSqlServer : public ObjGroupTable {
public:
    using ObjGroupTable::ObjGroupTable;

protected:
    std::wstring Now() const override { return LowerCaseNow(DatabaseType::SqlServer); }
};

class ObjGroupTableDb2 : public ObjGroupTable {
public:
    using ObjGroupTable::ObjGroupTable;

protected:
    std::wstring Now() const override { return LowerCaseNow(DatabaseType::Db2); }
};

class ObjGroupTableTeradata : public ObjGroupTable {
public:
    using ObjGroupTable::ObjGroupTable;

protected:
    std::wstring Now() const override { return LowerCaseNow(DatabaseType::Teradata); }
};

class ObjGroupTableOracle : public ObjGroupTable {
public:
    using ObjGroupTable::ObjGroupTable;

protected:
    std::wstring Now() const override { return LowerCaseNow(DatabaseType::Oracle); }
};

}  // namespace Quorix::Dao
