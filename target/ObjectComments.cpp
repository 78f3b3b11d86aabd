// The repository's descriptions of an object and its columns copied onto the
// target as database comments, best effort after a create.

#include "target/TargetOperations.h"

#include "common/DatabaseTypes.h"
#include "common/Format.h"
#include "common/ObjectTypes.h"
#include "common/TextReplace.h"
#include "repository/CQxlMetaCom.h"
#include "repository/ObjectDescriptionReads.h"
#include "target/sql/CommentSql.h"

using namespace Quorix::Odbc;

namespace Quorix::TargetAccess {
namespace {
constexpr int32_t propertyExists = 15233;
}  // namespace

// A refused comment does not fail the call, it is just not counted: five columns, of which two
// have no description and one is refused, give columnCommentsSet 2 and the result true. Outside
// Hive, false means that the repository could not be read.
bool TargetOperations::ApplyObjectComments(structQxlObject object, bool execute, bool* objectCommentSet,
                                           int* columnCommentsSet)
{
    if (!SupportsComments(object.targetDbType, object.objectType)) {
        if (objectCommentSet != nullptr)
            *objectCommentSet = false;
        if (columnCommentsSet != nullptr)
            *columnCommentsSet = 0;
        return true;
    }
    if (object.targetDbType == DatabaseType::Hive) {
        if (execute)
            return RunVrnOperation(object.connectionKey, object.objectKey, vrnCommentsAction);
        std::vector<std::string> statements;
        // lastErrorText is handed in to take the reason, which then joins the output. Statements
        // that did arrive are written even when the answer is false.
        const bool received =
            metaCom->GetVrnCommentDdl(object.connectionKey, object.objectKey, lastErrorText, statements);
        if (!received && !lastErrorText.empty())
            AppendOutput(lastErrorText);
        for (const std::string& statement : statements)
            AppendOutput(statement);
        return received;
    }
    if (metaCom == nullptr)
        return false;

    std::string description;
    if (!RepositoryReadWorked(ReadObjectDescription(*metaCom, object, description)))
        return false;
    // An empty description sends nothing, so a comment already on the target stays. Without
    // execute, SetComment answers true once the statement is written out, so the flag and the
    // count then tell of statements and not of changes.
    const bool objectSet = !description.empty() && SetComment(object, "", description, execute);

    std::vector<ColumnDescription> columns;
    // When this read fails, the object's own comment may already be on the target.
    if (!RepositoryReadWorked(ReadColumnDescriptions(*metaCom, object, columns)))
        return false;
    int columnsSet = 0;
    for (const auto& [name, comment] : columns)
        if (!comment.empty() && SetComment(object, name, comment, execute))
            ++columnsSet;

    if (objectCommentSet != nullptr)
        *objectCommentSet = objectSet;
    if (columnCommentsSet != nullptr)
        *columnCommentsSet = columnsSet;
    return true;
}

// An empty columnName means the object itself. The answer is true without any statement when the
// target takes no comments for this kind of object.
bool TargetOperations::SetComment(structQxlObject& object, const std::string& columnName, std::string comment,
                                  bool execute)
{
    if (!SupportsComments(object.targetDbType, object.objectType))
        return true;
    ClearDiagnostics();
    const int32_t type = object.targetDbType;
    if (type == DatabaseType::Hive)
        return false;
    if (type == DatabaseType::Custom) {
        lastErrorText = Format("Comments are not supported for custom databases (%s)", DatabaseTypeName(type).c_str());
        return false;
    }
    if (type != DatabaseType::SqlServer &&
        (!IsUsableName(object.referenceName) || (!columnName.empty() && !IsUsableName(columnName))))
        return false;

    std::string statement = CommentStatement(object, columnName, comment);
    AppendOutput(statement);
    if (!execute)
        return true;
    int entry = -1;
    Rdbms::SessionStatement* session = nullptr;
    if (!GetConnection(object.connectionKey, entry, session))
        return false;
    lastReturnCode = session->ExecuteDirect(statement);
    if (!SQL_SUCCEEDED(lastReturnCode)) {
        // Read while the entry is still held, as the diagnostics belong to its statement; the test
        // below needs the fresh native error.
        ReadDiagnostics(entry);
        // The property is there already: it is updated instead.
        if (type == DatabaseType::SqlServer && nativeError == propertyExists) {
            // Both procedures take the same parameters, so changing the name is enough. The new
            // text replaces the old one, and ShowStatement below therefore shows the update if
            // that fails too.
            ReplaceAll(statement, "sp_addextendedproperty", "sp_updateextendedproperty");
            AppendOutput(statement);
            lastReturnCode = session->ExecuteDirect(statement);
            if (!SQL_SUCCEEDED(lastReturnCode))
                ReadDiagnostics(entry);
        }
    }
    ReleaseConnection(entry);
    // lastReturnCode belongs to the last statement run, so an update that worked counts as success
    // although the add had failed.
    if (SQL_SUCCEEDED(lastReturnCode))
        return true;
    CloseIfSessionLost(entry);
    view->ShowStatement(statement);
    return false;
}

}  // namespace Quorix::TargetAccess
