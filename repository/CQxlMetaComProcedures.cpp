#include "repository/CQxlMetaCom.h"

#include "common/DatabaseTypes.h"
#include "common/Format.h"
#include "common/MetaConnectionSettings.h"
#include "common/MetaSqlPlaceholders.h"
#include "common/ObjectTypes.h"
#include "common/SqlQuoting.h"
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
    const std::string sql =
        std::string("SELECT ph_obj_key, ph_name, ph_lock_ind, ph_type, ph_template_key, ph_connect_key, ") +
        "dc_obj_key, dc_db_type_ind, dc_db_type_ind, " + "dt_target_key, dt_database, dt_schema, dt_tgt_attributes, " +
        "ph_purpose, ph_author, ph_status," + "ph_created, ph_updated, ph_compiled, " +
        "CASE WHEN ph_user_key = 0 THEN NULL " + "         WHEN ua_name IS NULL THEN 'Unknown User'" +
        "         ELSE ua_name END," + "CASE " + "WHEN ph_updated is NULL THEN 'Generated' " +
        "WHEN ph_created<=ph_updated THEN 'Modified' " + "ELSE 'Generated' " + "END, ph_doc_3 " + ",dc_database_id " +
        "FROM " + prefix + "qx_pro_header " + "JOIN " + prefix + "qx_obj_object ON ph_obj_key = oo_obj_key " +
        "LEFT JOIN " + prefix + "qx_dbc_target ON dt_target_key = oo_target_key " + "LEFT JOIN " + prefix +
        "qx_dbc_connect ON dc_obj_key = dt_connect_key " + "LEFT OUTER JOIN " + prefix +
        "qx_user_adm  ON ph_user_key = ua_user_key " + condition + settings->MetaStatementTerminator;

    {
        RepositoryStatement statement(*this);
        if (!statement.Acquired())
            return false;
        if (!statement.Execute(sql, "Attempt to find Procedure info has failed!\n"))
            return false;
        BoundInteger key, templateKey, connectKey, connectionObject, dbTypeCopy, dbType, targetKey;
        BoundText name(65), lockIndicator(2), type(2), database(1025), schema(1025), attributes(4001), purpose(513),
            author(65), status(193), created(20), updated(20), compiled(20), userName(65), state(64),
            documentation(4001), databaseId(1025);
        statement.Bind(1, key);
        statement.Bind(2, name);
        statement.Bind(3, lockIndicator);
        statement.Bind(4, type);
        statement.Bind(5, templateKey);
        statement.Bind(6, connectKey);
        statement.Bind(7, connectionObject);
        statement.Bind(8, dbTypeCopy);
        statement.Bind(9, dbType);
        statement.Bind(10, targetKey);
        statement.Bind(11, database);
        statement.Bind(12, schema);
        statement.Bind(13, attributes);
        statement.Bind(14, purpose);
        statement.Bind(15, author);
        statement.Bind(16, status);
        statement.Bind(17, created);
        statement.Bind(18, updated);
        statement.Bind(19, compiled);
        statement.Bind(20, userName);
        statement.Bind(21, state);
        statement.Bind(22, documentation);
        statement.Bind(23, databaseId);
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
            const auto typeOrRepository = [&](const BoundInteger& column) {
                const int32_t value = column.Value();
                return value == 0 ? settings->MetaDatabaseType : value;
            };
            procedure.connectionDbTypeCopy = typeOrRepository(dbTypeCopy);
            procedure.dbType = typeOrRepository(dbType);
            procedure.procedureKey = key.Value();
            procedure.name = name.Value();
            procedure.database = database.Value();
            procedure.schema = schema.Value();
            procedure.type = type.Value();
            procedure.targetKey = targetKey.Value();
            if (procedure.targetKey > 0)
                procedure.connectionKey = connectionObject.Value();
            else
                procedure.connectionKey =
                    IsTeradataBteqProcedureType(procedure.type) ? templateKey.Value() : connectKey.Value();
            procedure.templateKey = templateKey.Value();
            procedure.lockIndicator = lockIndicator.Value();
            procedure.purpose = purpose.Value();
            procedure.author = author.Value();
            procedure.status = status.Value();
            procedure.created = created.Value();
            procedure.updated = updated.Value();
            procedure.compiled = compiled.Value();
            procedure.userName = userName.Value();
            procedure.state = state.Value();
            procedure.documentation = documentation.Value();
            targetAttributes.text = attributes.Value();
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
