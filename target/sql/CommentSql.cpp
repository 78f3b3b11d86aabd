/*
 * Builds the text that reads descriptions from the repository and the statements that store them
 * as comments in the target database. The functions only return text and keep no state, so running
 * the query and passing each description on is left to the caller. An empty column name selects
 * the object itself, and the object's database type selects the syntax.
 */
#include "target/sql/CommentSql.h"
#include "common/DatabaseTypes.h"

#include "common/Format.h"
#include "common/MetaConnectionSettings.h"
#include "common/MetaSqlPlaceholders.h"
#include "common/ObjectTypes.h"
#include "common/SqlQuoting.h"

namespace Quorix::TargetAccess {
namespace {

std::string Unicode(const std::string& text)
{
    return "N" + QuoteSqlLiteral(text);
}
}  // namespace

std::string DescriptionQuery(const structQxlObject& object, bool columns)
{
    const std::string sql = columns
        ? Format("SELECT qx_ZA_col_name, qx_ZA_src_strategy FROM qx_ZAAA_col "
                 "WHERE qx_ZA_obj_key = %d ",
                 object.objectKey)
        : Format("SELECT qx_ZA_description FROM qx_ZAAA_tab WHERE qx_ZA_obj_key = %d ", object.objectKey);
    // The query runs on the repository, so it ends with the repository's terminator and not with
    // the object's.
    return PrepareMetaSqlForType(sql, object.objectType, columns ? "COLUMN" : "TABLE") +
        GetMetaSettings()->MetaStatementTerminator;
}

std::string CommentStatement(const structQxlObject& object, const std::string& columnName, const std::string& comment)
{
    const int32_t type = object.targetDbType;
    std::string statement;
    if (type == DatabaseType::SqlServer) {
        // SQL Server finds the target by pairs of level and name: schema, then table or view, then
        // column. An empty schema is written as dbo.
        statement = "EXECUTE sp_addextendedproperty N'Comment', " + Unicode(comment) + " " + ", N'schema' " + ", " +
            Unicode(object.schema.empty() ? "dbo" : object.schema) +
            (IsViewObjectType(object.objectType) ? ", N'view' " : ", N'table' ") + "," + QuoteSqlLiteral(object.name);
        if (!columnName.empty())
            statement += ", N'column', " + Unicode(columnName);
    } else {
        // The column test comes first because a column of a view takes the same form as one of a
        // table. Views of types not listed here are commented with the TABLE form.
        if (!columnName.empty())
            statement = "COMMENT ON COLUMN ";
        else if (IsViewObjectType(object.objectType) &&
                 (type == DatabaseType::Teradata || type == DatabaseType::Netezza || type == DatabaseType::Greenplum ||
                  type == DatabaseType::ParAccel))
            statement = "COMMENT ON VIEW ";
        else
            statement = "COMMENT ON TABLE ";
        statement += object.referenceName;
        if (!columnName.empty())
            statement += "." + columnName;
        // For dw.sales, column qty, comment Units and terminator ";" the result is COMMENT ON
        // COLUMN dw.sales.qty IS 'Units' ;
        statement += " IS " + QuoteSqlLiteral(comment) + " ";
    }
    return statement + object.terminator;
}

}  // namespace Quorix::TargetAccess
