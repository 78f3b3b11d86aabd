// The CREATE TABLE statement of a repository table: the template's when the
// table links one, the VRN service's on Hive, else built from the table's
// columns and storage for its database type.

#include "target/TargetOperations.h"

#include "common/DatabaseTypes.h"
#include "common/Format.h"
#include "repository/CQxlMetaCom.h"
#include "target/sql/CreateTableSql.h"
#include "target/sql/TargetNames.h"

#include <memory>

namespace Quorix::TargetAccess {
namespace {

// What of the column cannot stand in the statement, in words, or empty.
std::string UnusableColumnPart(const ObjectColumn& column, bool sourceComments, const std::string& separator)
{
    if (!IsSafeObjectName(column.name))
        return Format("The column name \"%s\"", column.name.c_str());
    std::string unusable = FirstUnsafeFragment({{"data type", column.dataType},
                                                {"default", column.defaultValue},
                                                {"compress value", column.compressValue},
                                                {"case text", column.caseText},
                                                {"character set", column.characterSet}},
                                               separator);
    // The source names stand in a line comment, which a line break ends.
    if (unusable.empty() && sourceComments) {
        unusable = FirstUnsafeFragment({{"source table", column.sourceTable}, {"source column", column.sourceColumn}},
                                       separator);
        for (const std::string* source : {&column.sourceTable, &column.sourceColumn})
            if (unusable.empty() && source->find_first_of("\r\n") != std::string::npos)
                unusable = Format("The source \"%s\"", source->c_str());
    }
    return unusable.empty() ? unusable : unusable + " of the column " + column.name;
}

// What of the table's storage cannot stand in the statement, in words, or
// empty. Tablespaces are pieces of SQL: on SQL Server a partition scheme
// with its column stands there.
std::string UnusableStoragePart(const structQxlTableStorage& storage, const std::string& tablespace,
                                const std::string& separator)
{
    if (!storage.indexName.empty() && !IsSafeObjectName(storage.indexName))
        return Format("The primary index name \"%s\"", storage.indexName.c_str());
    const std::string unusable = FirstUnsafeNameList({{"primary index columns", storage.indexColumns},
                                                      {"distribution columns", storage.distributionColumns},
                                                      {"organize-on columns", storage.indicatorColumns}});
    return !unusable.empty() ? unusable
                             : FirstUnsafeFragment({{"tablespace", tablespace},
                                                    {"index space", storage.indexSpace},
                                                    {"data block size", storage.dataBlockSize},
                                                    {"orientation", storage.orientation},
                                                    {"compression", storage.dataCompression},
                                                    {"buffer pool", storage.bufferPool},
                                                    {"post fix", storage.postFix},
                                                    {"index build log", storage.indexBuildLog}},
                                                   separator);
}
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
    if (databaseType == DatabaseType::Hive) {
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
    // Names and texts of the repository stand in the statement as they are:
    // each is checked first, so that none can end it or add another.
    const std::string separator = metaCom->GetEndOfStatementToken();
    const auto refuse = [&](const std::string& part) {
        return Refuse(
            part + Format(" of %s %s cannot stand in a statement.", object.typeName.c_str(), object.fullName.c_str()));
    };
    std::vector<std::string> pieces;
    for (int32_t number = 1; number <= columns->count; ++number) {
        const ObjectColumn& column = columns->columns[number];
        if (const std::string unusable = UnusableColumnPart(column, columnComments, separator); !unusable.empty())
            return refuse(unusable);
        pieces.push_back(CreateTableColumn(databaseType, column, number == 1, columnComments));
    }
    ddl += LayOutColumns(pieces, ddlLineWidth, columnsPerLine, columnComments);
    if (columnsOnly)
        return true;
    if (const std::string unusable =
            UnusableStoragePart(storage, keepPlaceholders ? std::string() : object.tablespace, separator);
        !unusable.empty())
        return refuse(unusable);

    std::string tablespace;
    if (!object.tablespace.empty())
        tablespace = !keepPlaceholders                ? object.tablespace
            : databaseType == DatabaseType::SqlServer ? "$FILEGROUP$"
                                                      : "$TABLESPACE$";
    std::string indexSpace;
    if (!storage.indexSpace.empty())
        indexSpace = keepPlaceholders ? "$INDEXSPACE$" : storage.indexSpace;
    ddl += CreateTableTail(databaseType, storage, tablespace, indexSpace, separator);
    return true;
}

}  // namespace Quorix::TargetAccess
