// Creating a target table for the job thread's create action, or only
// writing the statements that would create it: from the table's custom
// DDL, its template, or its column and storage definitions, with the
// statements some databases need after a built CREATE; Hive tables through
// the VRN service and MSAS Tabular tables through the tabular tool.

#include "target/TargetOperations.h"

#include "common/DatabaseTypes.h"
#include "common/Format.h"
#include "repository/CQxlMetaCom.h"
#include "repository/RepositoryText.h"
#include "target/StatementOutput.h"
#include "target/sql/TableSql.h"

namespace Quorix::TargetAccess {
namespace {
constexpr int32_t loadTable = 8;
constexpr int customDdlRequest = 12;

enum class DdlSource { None, Custom, Template, Built };
}  // namespace

bool TargetOperations::CreateTable(structQxlObject& object, bool execute, bool skipCustomDdl, bool keepPlaceholders,
                                   bool scriptMode, bool storageOption, bool columnComments)
{
    ResetErrorBlock();
    if (execute) {
        if (!CheckTableExists(object) && !scriptMode)
            return false;
        if (object.exists == 1) {
            lastErrorText = Format("%s %s already exists.", object.typeName.c_str(), object.fullName.c_str());
            return false;
        }
    }

    const int32_t type = object.targetDbType;
    const auto created = [&](bool showStatement) {
        if (execute) {
            if (showStatement)
                view->ShowStatement(lastStatement);
            object.exists = 1;
            if (metaCom != nullptr)
                metaCom->UpdateMetaTimestamps(object);
        }
        return true;
    };

    if (type == DatabaseType::Tabular) {
        if (!execute)
            return true;
        int32_t resultCode = 0;
        return RunTabularTool(object, tabularCreateArgument, true, resultCode) && created(false);
    }

    std::string ddl;
    DdlSource source = DdlSource::None;
    if (!skipCustomDdl && metaCom != nullptr) {
        int found = 0;
        if (!metaCom->GetTableAttribute(object.objectKey, customDdlRequest, ddl, found)) {
            TakeMetaError();
            return false;
        }
        ddl = Trim(ddl);
        if (!ddl.empty())
            source = DdlSource::Custom;
    }
    if (ddl.empty() && execute) {
        DatabaseTypeDescriptor descriptor = DatabaseTypeDescriptor::None;
        const bool rendered = EvaluateDdlTemplate(object, createDdlOperation, ddl, descriptor);
        if (!rendered && !lastErrorText.empty())
            return false;
        if (rendered && !ddl.empty())
            source = DdlSource::Template;
    }

    // A Hive table whose DDL is not its template's is created by the VRN
    // service; its custom DDL is not run here.
    if (type == DatabaseType::Hive && execute && source != DdlSource::Template) {
        if (!RunVrnOperation(object.connectionKey, object.objectKey, vrnCreateAction))
            return false;
        return created(true);
    }

    const std::string objectName = keepPlaceholders ? "$OBJECT$" : object.referenceName;
    const std::string ownerText = keepPlaceholders ? "$OWNER$" : object.owner;
    structQxlTableStorage storage;
    if (source == DdlSource::None) {
        // The owner stands as it is in Greenplum's ALTER TABLE ... OWNER TO.
        if (type == DatabaseType::Greenplum && !keepPlaceholders && !object.owner.empty() &&
            !IsUsableName(object.owner))
            return false;
        storage.dbType = type;
        storage.objectKey = object.objectKey;
        storage.objectType = object.objectType;
        if (metaCom == nullptr || !metaCom->GetTableStorageProperties(storage, storageOption)) {
            TakeMetaError();
            return false;
        }
        if (type == DatabaseType::SqlServer && !storage.partitionFunction.empty() && !storage.partitionScheme.empty() &&
            !CreatePartitioning(object, storage, execute))
            return false;
        if (!BuildCreateTableDdl(object, storage, ddl, keepPlaceholders, false, columnComments))
            return false;
        source = DdlSource::Built;
    }

    if (!execute) {
        if (!scriptMode && !WriteStatementValues(object, ddl))
            return false;
        AppendOutput(ddl);
    } else {
        // Run as a block: cut into its statements first, then each one's
        // tokens replaced. It leaves in the output text what it ran (the last
        // statement, or those not run after a failure).
        structQxlTask context = view->GetJobContext();
        view->ShowStatement(ddl);
        if (!ExecuteSql(object, ddl, context, false)) {
            view->ErrorLog("E", context.jobName, context.taskName, context.sequence, context.resultMessage,
                           std::to_string(nativeError), diagnosticMessage, context.taskKey, context.jobKey, "");
            return false;
        }
    }
    if (source != DdlSource::Built)
        return created(true);

    bool noLogging = false;
    if (type == DatabaseType::Oracle && object.objectType == loadTable &&
        ToUpperAscii(storage.postFix).find("LOGGING") == std::string::npos) {
        const OptionalInteger option = view->GetNoLoggingOption();
        noLogging = option.present && option.value == 1;
    }
    for (const FollowUpStatement& followUp : CreateTableFollowUps(object, storage, objectName, ownerText, noLogging)) {
        AppendOutput(followUp.statement);
        if (execute && !RunCheckedStatement(object.connectionKey, followUp.statement, followUp.message)) {
            // The table exists now although a statement after its creation
            // failed: the flag and the repository say so, and the message
            // tells that the failure is partial.
            object.exists = 1;
            metaCom->UpdateMetaTimestamps(object);
            lastErrorText =
                Format("%s %s was created, but a statement after its creation failed: ", object.typeName.c_str(),
                       object.fullName.c_str()) +
                lastErrorText;
            return false;
        }
    }
    return created(true);
}

}  // namespace Quorix::TargetAccess
