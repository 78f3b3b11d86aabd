#include "repository/CQxlMetaCom.h"

#include "common/DatabaseTypes.h"
#include "common/MetaConnectionSettings.h"
#include "common/SqlDialectTokens.h"
#include "repository/RepositoryStatement.h"
#include "repository/RepositoryText.h"

namespace {
constexpr int32_t highestObjectType = 33;

// Source-system and create-time columns and the count column can be
// switched off by this name.
bool IsUsedName(const std::string& name)
{
    return !name.empty() && !EqualsNoCase(name, "QXL_NOT_USED_BY_DSS");
}

bool HasArtificialKey(int32_t objectType)
{
    return objectType == 2 || objectType == 5 || objectType == 6 || objectType == 12;
}
}  // namespace

// The artificial-key column of the named table when the repository knows it
// as a table with such a key, else the name followed by "_key".
std::string CQxlMetaCom::DssKeyColumnName(const std::string& tableName)
{
    structQxlObject table;
    table.name = tableName;
    const GetObjectOptions options {.lookupKind = 0, .quiet = true, .noDetail = false, .resolveDatabase = false};
    int result = ObjectLookupError;
    GetObject(result, table, &options);
    if (result == ObjectFound && HasArtificialKey(table.objectType) && !table.keyColumnName.empty())
        return table.keyColumnName;
    return tableName + "_key";
}

void CQxlMetaCom::ApplyDssColumnName(DssColumnNames& names, const std::string& object, const std::string& name)
{
    using Column = DssColumnNames::Column;
    using OptionalColumn = DssColumnNames::OptionalColumn;
    if (object == "dss_source_system") {
        const bool used = IsUsedName(name);
        const bool needsLookup = used && !EqualsNoCase(name, "dss_source_system");
        names.sourceSystem =
            DssColumnNames::KeyedColumn {used, name, needsLookup ? DssKeyColumnName(name) : name + "_key"};
    } else if (object == "dss_fact_table")
        names.factTable = DssColumnNames::KeyedTable {name, DssKeyColumnName(name)};
    else if (object == "dss_update_time")
        names.updateTime = Column {name};
    else if (object == "dss_create_time")
        names.createTime = OptionalColumn {IsUsedName(name), name};
    else if (object == "dss_start_date")
        names.startDate = Column {name};
    else if (object == "dss_end_date")
        names.endDate = Column {name};
    else if (object == "dss_version")
        names.version = Column {name};
    else if (object == "dss_current_flag")
        names.currentFlag = Column {name};
    else if (object == "dss_count")
        names.count = OptionalColumn {IsUsedName(name), name};
    else if (object == "dss_file_name")
        names.fileName = Column {name};
    else if (object == "dss_batch_table")
        names.batchTable = DssColumnNames::NumberedTable {name, name + "_number"};
    else if (object == "dss_load_date")
        names.loadDate = Column {name};
    else if (object == "dss_record_source")
        names.recordSource = Column {name};
    else if (object == "dss_change_hash")
        names.changeHash = Column {name};
}

bool CQxlMetaCom::LoadDssColumnNames(DssColumnNames& names)
{
    const auto settings = GetMetaSettings();
    const std::string sql = "Select mn_object, mn_name, mn_prefix, mn_postfix from " + settings->MetaSchema +
        "qx_meta_names" + settings->MetaStatementTerminator;
    const OdbcCheck check {.appendDriverText = true,
                           .acceptInfo = true,
                           .releaseOnFailure = true,
                           .acceptNative100 = true,
                           .enabled = true};
    const std::string failure = "Attempt to fetch default names has failed!";

    RepositoryStatement statement(*this);
    if (!statement.Acquired() || !statement.Execute(sql, failure, check))
        return false;
    BoundText object(65), name(257), prefix(65), postfix(65);
    statement.Bind(1, object);
    statement.Bind(2, name);
    statement.Bind(3, prefix);
    statement.Bind(4, postfix);
    for (;;) {
        const auto fetched = statement.Fetch(failure, check);
        if (fetched == RepositoryStatement::Fetched::Failed)
            return false;
        if (fetched == RepositoryStatement::Fetched::NoData)
            return true;
        ApplyDssColumnName(names, object.Value(), name.Value());
    }
}

bool CQxlMetaCom::RefreshObjectTypeNames()
{
    const auto settings = GetMetaSettings();
    const std::string sql = ReplaceSqlDialectTokens("SELECT ot_type_key, ot_description FROM " + settings->MetaSchema +
                                                        "qx_obj_type ORDER BY ot_type_key",
                                                    settings->MetaDatabaseType) +
        settings->MetaStatementTerminator;

    RepositoryStatement statement(*this);
    if (!statement.Acquired() ||
        !statement.Execute(sql, "Attempt to find qx_obj_types has failed!\n", OdbcCheck {.acceptNative100 = true}))
        return false;
    BoundInteger typeKey;
    BoundText description(65);
    statement.Bind(1, typeKey);
    statement.Bind(2, description);
    for (;;) {
        const auto fetched = statement.Fetch("Attempt to read qx_obj_types has failed!\n");
        if (fetched == RepositoryStatement::Fetched::Failed)
            return false;
        if (fetched == RepositoryStatement::Fetched::NoData)
            return true;
        const auto key = typeKey.Value(-1);
        if (key >= 0 && key <= highestObjectType)
            SetObjectTypeName(key, description.Value());
    }
}
