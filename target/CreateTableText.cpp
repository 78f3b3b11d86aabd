// The CREATE TABLE statement of a repository table: the template's when the
// table links one, the VRN service's on Hive, else built from the table's
// columns and storage for its database type.

#include "target/TargetOperations.h"

#include "repository/CQxlMetaCom.h"
#include "target/sql/CreateTableSql.h"

#include <memory>

namespace Quorix::TargetAccess {
namespace {
constexpr int32_t sqlServer = 2;
constexpr int32_t hive = 8;
}  // namespace

bool TargetOperations::BuildCreateTableDdl(structQxlObject& object, structQxlTableStorage& storage, std::string& ddl,
                                           bool keepPlaceholders, bool columnsOnly, bool columnComments)
{
    ddl.clear();
    if (!columnsOnly) {
        DatabaseTypeDescriptor type = DatabaseTypeDescriptor::None;
        if (EvaluateDdlTemplate(object, createDdlOperation, ddl, type))
            return true;
        if (!lastErrorText.empty())
            return false;
    }

    const int32_t databaseType = object.targetDbType;
    if (databaseType == hive) {
        std::vector<std::string> statements;
        const bool created = metaCom->GetVrnCreateDdl(object.connectionKey, object.objectKey, keepPlaceholders,
                                                      columnsOnly, lastErrorText, statements);
        if (!created && !lastErrorText.empty())
            AppendOutput(lastErrorText);
        for (size_t index = 0; index < statements.size(); ++index)
            ddl += (index == 0 ? "" : statementMarker) + statements[index];
        return created;
    }

    const std::string objectName = keepPlaceholders ? "$OBJECT$" : object.referenceName;
    if (!keepPlaceholders && !IsUsableName(objectName))
        return false;
    if (!columnsOnly)
        ddl = CreateTableHead(databaseType, objectName, storage);

    auto columns = std::make_unique<ObjectColumnList>();
    columns->objectKey = object.objectKey;
    columns->objectType = object.objectType;
    columns->targetDbType = databaseType;
    if (metaCom == nullptr || !metaCom->GetColumnInfo(object, *columns)) {
        TakeMetaError();
        return false;
    }
    std::vector<std::string> pieces;
    for (int32_t number = 1; number <= columns->count; ++number)
        pieces.push_back(CreateTableColumn(databaseType, columns->columns[number], number == 1, columnComments));
    ddl += LayOutColumns(pieces, ddlLineWidth, columnsPerLine, columnComments);
    if (columnsOnly)
        return true;

    std::string tablespace;
    if (!object.tablespace.empty())
        tablespace = !keepPlaceholders ? object.tablespace : databaseType == sqlServer ? "$FILEGROUP$" : "$TABLESPACE$";
    std::string indexSpace;
    if (!storage.indexSpace.empty())
        indexSpace = keepPlaceholders ? "$INDEXSPACE$" : storage.indexSpace;
    ddl += CreateTableTail(databaseType, storage, tablespace, indexSpace, metaCom->GetEndOfStatementToken());
    return true;
}

}  // namespace Quorix::TargetAccess
