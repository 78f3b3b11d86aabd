/*
 * Writes the current time into the repository row of one object, with the object type choosing the
 * table and column. The SQL reaches its final form along one of two paths, after which a single
 * statement runs it and reports success or failure.
 */
#include "repository/CQxlMetaCom.h"

#include "common/MetaConnectionSettings.h"
#include "common/MetaSqlPlaceholders.h"
#include "common/SqlDialectTokens.h"
#include "repository/RepositoryStatement.h"

namespace {
constexpr int32_t indexObjectType = 10;
constexpr int32_t cubeType = 15;
constexpr int32_t olapCubeType = 23;
}  // namespace

bool CQxlMetaCom::UpdateMetaTimestamps(structQxlObject object)
{
    const auto settings = GetMetaSettings();
    const auto key = std::to_string(object.objectKey);
    std::string sql;
    switch (object.objectType) {
    case indexObjectType:
        // The index statement is finished here: its time token is expanded and its terminator
        // added, so the shared preparation below must skip it.
        sql = ReplaceSqlDialectTokens("UPDATE " + settings->MetaSchema +
                                          "qx_index_header SET ih_rebuilt = %QXNOW% WHERE  ih_index_key = " + key +
                                          " " + settings->MetaStatementTerminator,
                                      settings->MetaDatabaseType);
        break;
    case cubeType:
        sql =
            "UPDATE " + settings->MetaSchema + "qx_cube_tab SET ct_updated = %QXNOW% WHERE  ct_obj_key = " + key + " ";
        break;
    case olapCubeType:
        sql = "UPDATE " + settings->MetaSchema +
            "qx_olap_cube SET oc_modified_dt = %QXNOW% WHERE  oc_obj_key = " + key + " ";
        break;
    default:
        // This branch serves the remaining types and carries no schema prefix. Its qx_ZAAA_tab and
        // qx_ZA_ names go to PrepareMetaSqlForType together with the object type.
        sql = "UPDATE qx_ZAAA_tab SET    qx_ZA_dbcreated_dt = %QXNOW%, qx_ZA_dbmodified_dt = %QXNOW% "
              "WHERE  qx_ZA_obj_key = " +
            key + " ";
        break;
    }
    // The terminator is added before the preparation, so the function receives the complete
    // statement.
    if (object.objectType != indexObjectType)
        sql = PrepareMetaSqlForType(sql + settings->MetaStatementTerminator, object.objectType, "TABLE");
    RepositoryStatement statement(*this);
    if (!statement.Acquired() || !statement.Execute(sql, "Attempt to update Meta Timestamps has failed!\n"))
        return false;
    statement.Release();
    return true;
}
