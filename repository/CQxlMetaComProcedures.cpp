#include "repository/CQxlMetaCom.h"

#include "common/DatabaseTypes.h"
#include "common/Format.h"
#include "common/MetaConnectionSettings.h"
#include "common/MetaSqlPlaceholders.h"
#include "common/ObjectTypes.h"
#include "common/SqlQuoting.h"
#include "repository/ObjectHeaderRow.h"
#include "repository/ProcedureType.h"
#include "repository/RepositoryStatement.h"
#include "repository/RepositoryText.h"

namespace {
constexpr int32_t exportObjectType = 13;
constexpr size_t maxParameterValueLength = 4000;

std::string ProcedureCondition(const structQxlProcedure& procedure)
{
    if (procedure.procedureKey > 0)
        return Format("WHERE ph_obj_key = %d ", procedure.procedureKey);
    return "WHERE ph_name = '" + EscapeSqlQuotes(procedure.name) + "' ";
}

bool IsSqlServerLike(int32_t dbType)
{
    return dbType == DatabaseType::SqlServer || dbType == DatabaseType::ParallelDataWarehouse;
}

std::string QualifierPart(const std::string& part, bool quote)
{
    const std::string trimmed = TrimRight(part);
    return quote ? "\"" + trimmed + "\"" : trimmed;
}

// The statement that lists every object and source mapping whose build or
// update procedure is the given one.
std::string ProcedureUsersSql(int32_t procedureKey, const MetaConnectionSettings& settings)
{
    std::string sql = "SELECT DISTINCT obj_key, is_source_mapping FROM (";
    bool first = true;
    for (int32_t type = 1; type <= 33; ++type) {
        if (!IsTableObjectTypeExceptJoinIndex(type) && type != exportObjectType)
            continue;
        for (const char* column : {"qx_ZA_build_key", "qx_ZA_update_key"}) {
            const std::string prepared =
                ReplaceMissingMetaColumns(PrepareMetaSqlForType(column, type, "TABLE"), "TABLE");
            if (prepared == "0")
                continue;
            std::string branch = first ? "" : "UNION ";
            branch += "SELECT qx_ZA_obj_key obj_key, 0 is_source_mapping FROM qx_ZAAA_tab " +
                Format("WHERE %s = %ld ", prepared.c_str(), static_cast<long>(procedureKey));
            sql += PrepareMetaSqlForType(branch, type, "TABLE");
            first = false;
        }
    }
    sql += "UNION SELECT smt_source_mapping_key obj_key, 1 is_source_mapping " +
        Format("FROM %sqx_source_mapping_tab ", settings.MetaSchema.c_str()) +
        Format("WHERE smt_build_key = %ld OR smt_update_key = %ld", static_cast<long>(procedureKey),
               static_cast<long>(procedureKey)) +
        ") objlist" + settings.MetaStatementTerminator;
    return sql;
}
}  // namespace

bool CQxlMetaCom::GetProcedureInfo(structQxlProcedure& procedure)
{
    const auto settings = GetMetaSettings();
    procedure.templateKey = 0;
    procedure.connectionKey = 0;
    procedure.targetKey = 0;
    procedure.connectionDbTypeCopy = settings->MetaDatabaseType;
    procedure.dbType = settings->MetaDatabaseType;
    procedure.database.clear();
    procedure.schema.clear();
    procedure.fullName.clear();
    procedure.callName.clear();
    procedure.furtherText1.clear();
    procedure.furtherText2.clear();
    procedure.furtherText3.clear();
    procedure.terminator = settings->MetaStatementTerminator;
    procedure.parameters.clear();

    if (procedure.procedureKey <= 0 && procedure.name.empty()) {
        lastErrorText = "No Procedure Key or Name Provided for call to Get Procedure Info";
        return false;
    }
    const std::string& prefix = settings->MetaSchema;
    const std::string condition = ProcedureCondition(procedure);
    const ObjectHeaderKind kind {"ph", "qx_pro_header", "dc_obj_key, ", " ,dc_database_id ", ""};
    const std::string sql = ObjectHeaderSql(kind, prefix, condition, settings->MetaStatementTerminator);

    {
        RepositoryStatement statement(*this);
        if (!statement.Acquired())
            return false;
        if (!statement.Execute(sql, "Attempt to find Procedure info has failed!\n"))
            return false;
        ObjectHeaderColumns header;
        BoundText databaseId(1025);
        statement.Bind(header.Bind(statement, kind), databaseId);
        bool found = false;
        structQxlTargetAttributes targetAttributes;
        std::string storedDatabaseId;
        while (true) {
            const auto fetched = statement.Fetch("Attempt to read Procedure info has failed!\n");
            if (fetched == RepositoryStatement::Fetched::Failed)
                return false;
            if (fetched == RepositoryStatement::Fetched::NoData)
                break;
            found = true;
            const int32_t repositoryType = settings->MetaDatabaseType;
            procedure.connectionDbTypeCopy =
                ObjectHeaderColumns::TypeOrRepository(header.connectionDbType, repositoryType);
            procedure.dbType = ObjectHeaderColumns::TypeOrRepository(header.targetDbType, repositoryType);
            procedure.procedureKey = header.key.Value();
            procedure.name = header.name.Value();
            procedure.database = header.database.Value();
            procedure.schema = header.schema.Value();
            procedure.type = header.type.Value();
            procedure.targetKey = header.targetKey.Value();
            if (procedure.targetKey > 0)
                procedure.connectionKey = header.connectionObject.Value();
            else
                procedure.connectionKey = IsTeradataBteqProcedureType(procedure.type) ? header.templateKey.Value()
                                                                                      : header.connectKey.Value();
            procedure.templateKey = header.templateKey.Value();
            procedure.lockIndicator = header.lockIndicator.Value();
            procedure.purpose = header.purpose.Value();
            procedure.author = header.author.Value();
            procedure.status = header.status.Value();
            procedure.created = header.created.Value();
            procedure.updated = header.updated.Value();
            procedure.compiled = header.compiled.Value();
            procedure.userName = header.userName.Value();
            procedure.state = header.state.Value();
            procedure.documentation = header.documentation.Value();
            targetAttributes.text = header.attributes.Value();
            storedDatabaseId = databaseId.Value();
        }
        if (!found) {
            lastErrorText = "The specified procedure could not be found.";
            return false;
        }
        ParseTargetAttributes(targetAttributes);

        if (IsSqlServerLike(procedure.dbType) && procedure.database.empty())
            procedure.database = storedDatabaseId;
        if (procedure.targetKey < 1) {
            if (procedure.dbType == DatabaseType::Teradata)
                procedure.database = settings->MetaDatabase;
            else
                GetDefaultSchema(procedure.schema, procedure.dbType, -1);
        }
        const bool quote = targetAttributes.QuotesIdentifiers();
        std::string fullName;
        if (!procedure.database.empty())
            fullName += QualifierPart(procedure.database, quote) + ".";
        if (procedure.schema.empty() && IsSqlServerLike(procedure.dbType))
            fullName += ".";
        if (!procedure.schema.empty())
            fullName += QualifierPart(procedure.schema, quote) + ".";
        procedure.fullName = fullName + procedure.name;
        if (procedure.dbType == DatabaseType::Netezza)
            procedure.callName = procedure.name;
        else if (IsSqlServerLike(procedure.dbType)) {
            const std::string schemaPart = TrimRight(procedure.schema);
            procedure.callName = (schemaPart.empty() ? "" : schemaPart + ".") + procedure.name;
        } else
            procedure.callName = procedure.fullName;
    }

    RepositoryStatement statement(*this);
    if (!statement.Acquired())
        return false;
    const std::string indicatorSql = "SELECT ta_ind_1 FROM " + prefix + "qx_table_attributes " + " JOIN " + prefix +
        "qx_pro_header ON ph_obj_key=ta_obj_key " + condition + settings->MetaStatementTerminator;
    if (!statement.Execute(indicatorSql, "Attempt to find Procedure info has failed!\n"))
        return true;
    BoundText indicator(2);
    statement.Bind(1, indicator);
    while (statement.Fetch("Attempt to read Procedure info has failed!\n") == RepositoryStatement::Fetched::Row)
        procedure.attributeIndicator = indicator.Value() == "Y";
    return true;
}

bool CQxlMetaCom::GetProcedureParameters(structQxlProcedure& procedure, structQxlObject object)
{
    std::string collected;
    if (object.objectKey != 0) {
        if (object.objectType == structQxlObject::sourceMappingType)
            GetSourceMappingAttribute(object.objectKey, 2, collected);
        else {
            int found = 0;
            GetTableAttribute(object.objectKey, 2, collected, found);
        }
    } else {
        const auto settings = GetMetaSettings();
        const std::string sql = ProcedureUsersSql(procedure.procedureKey, *settings);
        std::vector<std::pair<int32_t, bool>> users;
        {
            RepositoryStatement statement(*this);
            if (!statement.Acquired())
                return false;
            if (!statement.Execute(sql, "Attempt to find Procedure info has failed!\n"))
                return false;
            BoundInteger key, isSourceMapping;
            statement.Bind(1, key);
            statement.Bind(2, isSourceMapping);
            while (true) {
                const auto fetched = statement.Fetch("Attempt to read Procedure info has failed!\n");
                if (fetched == RepositoryStatement::Fetched::Failed)
                    return false;
                if (fetched == RepositoryStatement::Fetched::NoData)
                    break;
                users.emplace_back(key.Value(), isSourceMapping.Value() != 0);
            }
        }
        // Read after the list is released, so the attribute readers find a
        // free statement slot.
        for (const auto& [key, isSourceMapping] : users) {
            std::string text;
            if (isSourceMapping)
                GetSourceMappingAttribute(key, 2, text);
            else {
                int found = 0;
                GetTableAttribute(key, 2, text, found);
                if (!found)
                    text.clear();
            }
            collected += text;
        }
    }

    size_t comma;
    while ((comma = collected.find(',')) != std::string::npos) {
        const std::string parameterName = collected.substr(0, comma);
        collected.erase(0, comma + 1);
        if (parameterName.empty())
            continue;
        bool known = false;
        for (const auto& pair : procedure.parameters)
            known = known || EqualsNoCase(pair.first, parameterName);
        if (known)
            continue;
        const std::string token = "$P" + parameterName + "$";
        std::string value = SubstituteParameters(token);
        if (value.size() > maxParameterValueLength) {
            value = token;
            lastErrorText = Format("Parameter substitution would have exceeded %d characters.",
                                   static_cast<int>(maxParameterValueLength));
        }
        procedure.parameters.emplace_back(parameterName, value);
    }
    return true;
}
