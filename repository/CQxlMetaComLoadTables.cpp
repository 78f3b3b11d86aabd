/*
 * Fills a load-table structure from a joined repository query, and looks up the two UI
 * configuration names attached to a load table. GetLoadTableInfo first copies the raw columns,
 * then takes the extract credentials from the source connection if that can be read, and finally
 * derives flags, numbers and the load method. The order of the last stage matters: the load method
 * depends on the connection letter, option parsing depends on the load method, and the numeric
 * loader fields depend on the parsed option texts.
 */
#include "repository/CQxlMetaCom.h"

#include "common/AttributeText.h"
#include "common/DatabaseTypes.h"
#include "common/Format.h"
#include "common/MetaConnectionSettings.h"
#include "common/SqlQuoting.h"
#include "common/StatusCodes.h"
#include "common/TextReplace.h"
#include "repository/RepositoryStatement.h"
#include "repository/WholeTextColumn.h"

namespace {
// A text column of the load-table row and the member it fills.
struct LoadTextColumn {
    // One-based position in the select list of loadTableColumns.
    int column;
    size_t size;
    std::string structQxlLoadTable::*member;
};

const std::string loadTableColumns = std::string("SELECT lt_type, lt_source_schema, ") +
    "lt_source_table, lt_source_columns, lt_where_clause, " + "lt_view_name, lt_view_where, lt_load_statement, " +
    "srcCon.dc_name, srcCon.dc_dblink_id, sh_name, lt_pre_action, lt_pre_sql, " +
    "srcCon.dc_extract_userid, srcCon.dc_extract_pwd, " + "lt_from_table, lt_view_table, lt_view_columns, " +
    "lt_connect_key, lt_script_key, sh_type, dc_type, lt_procedure_key, " +
    "lt_transform_ind, lt_non_mandatory_ind, lt_missing_col_act, " +
    "srcCon.dc_database_id, srcCon.dc_host_id, lt_load_options, srcCon.dc_attributes, " +
    "lt_file_wait, lt_wait_action, lt_file_name, lt_file_path, " +
    "lt_file_name_rename, lt_file_path_rename, lt_trig_name, lt_trig_path," +
    "lt_trig_name_rename, lt_trig_path_rename, lt_trig_delimiter, lt_trig_prefix, " +
    "lt_file_delimiter, lt_file_header_line, lt_file_parsed, ph_name, " +
    "lt_script_connect_key, sh_script_language_key, sl_name ";

// The source host that a Hadoop source's attributes name
// ("TPTHadoopHost~=" length ";" host), or nothing.
std::optional<std::string> HadoopHost(const std::string& attributes)
{
    const std::string marker = "TPTHadoopHost~=";
    const auto at = attributes.find(marker);
    if (at == std::string::npos)
        return std::nullopt;
    const auto lengthStart = at + marker.size();
    const auto separator = attributes.find(';', lengthStart);
    if (separator == std::string::npos)
        return std::nullopt;
    // For "TPTHadoopHost~=4;hdp1;" the length is 4 and the four characters after the first
    // semicolon give "hdp1". A length beyond the end yields the rest of the text, and a negative
    // one is raised to 0 and yields an empty host, which still counts as found.
    const int32_t length = LeadingInteger(std::string_view(attributes).substr(lengthStart, separator - lengthStart));
    return attributes.substr(separator + 1, static_cast<size_t>(std::max(length, 0)));
}
}  // namespace

bool CQxlMetaCom::GetLoadTableInfo(structQxlLoadTable& load)
{
    using L = structQxlLoadTable;
    const auto settings = GetMetaSettings();
    const std::string& prefix = settings->MetaSchema;
    // The outer joins keep the load-table row when it has no connection, script or procedure; the
    // joined columns are then NULL.
    const std::string sql = loadTableColumns + "FROM " + prefix + "qx_load_tab " + "LEFT OUTER JOIN " + prefix +
        "qx_dbc_connect srcCon " + "ON lt_connect_key = srcCon.dc_obj_key " + "LEFT OUTER JOIN " + prefix +
        "qx_scr_header " + "ON lt_script_key = sh_obj_key " + "LEFT OUTER JOIN " + prefix + "qx_pro_header " +
        "ON lt_procedure_key = ph_obj_key " + "LEFT OUTER JOIN " + prefix + "qx_script_language " +
        "ON sh_script_language_key = sl_key " + Format("WHERE lt_obj_key = %d ", load.loadTableKey) +
        settings->MetaStatementTerminator;

    // Positions 19 to 21, 23, 31 and 47 to 49 are absent because they are bound separately below,
    // being integers or input for MakeScriptType.
    const LoadTextColumn textColumns[] = {
        {1, 65, &L::loadType},
        {2, 65, &L::sourceSchema},
        {3, 2049, &L::sourceTable},
        {4, 4001, &L::sourceColumns},
        {5, 2049, &L::whereClause},
        {6, 65, &L::viewName},
        {7, 2049, &L::viewWhere},
        {8, 4001, &L::loadStatement},
        {9, 65, &L::sourceConnectionName},
        {10, 1025, &L::sourceDatabaseLink},
        {11, 65, &L::scriptName},
        {12, 2, &L::preLoadAction},
        {13, 2049, &L::preLoadSql},
        {14, 1025, &L::sourceExtractUser},
        {15, 1025, &L::sourceExtractPassword},
        {16, 2049, &L::fromTable},
        {17, 2049, &L::viewTable},
        {18, 4001, &L::viewColumns},
        {22, 2, &L::connectionTypeLetter},
        {24, 2, &L::transformIndicator},
        {25, 2, &L::nonMandatoryIndicator},
        {26, 2, &L::missingColumnAction},
        {27, 1025, &L::sourceDatabase},
        {28, 65, &L::sourceHost},
        {29, 4001, &L::loadOptions},
        {30, 4001, &L::sourceConnectionAttributes},
        {32, 2, &L::waitAction},
        {33, 257, &L::fileName},
        {34, 1025, &L::filePath},
        {35, 257, &L::fileRenameName},
        {36, 1025, &L::fileRenamePath},
        {37, 257, &L::triggerFileName},
        {38, 1025, &L::triggerFilePath},
        {39, 257, &L::triggerRenameName},
        {40, 1025, &L::triggerRenamePath},
        {41, 11, &L::triggerDelimiter},
        {42, 65, &L::triggerPrefix},
        {43, 11, &L::fileDelimiter},
        {44, 2, &L::fileHeaderLineIndicator},
        {45, 2, &L::fileParsedIndicator},
        {46, 65, &L::procedureName},
    };
    {
        RepositoryStatement statement(*this);
        if (!statement.Acquired())
            return false;
        std::vector<BoundText> texts;
        // Reserving room for all entries keeps emplace_back from reallocating, which would move
        // BoundText objects that are already bound to the statement.
        texts.reserve(std::size(textColumns));
        for (const auto& column : textColumns)
            statement.Bind(column.column, texts.emplace_back(column.size));
        BoundInteger connectKey, scriptKey, procedureKey, fileWait, scriptConnectKey, languageKey;
        BoundText scriptTypeCode(2), languageName(65);
        statement.Bind(19, connectKey);
        statement.Bind(20, scriptKey);
        statement.Bind(21, scriptTypeCode);
        statement.Bind(23, procedureKey);
        statement.Bind(31, fileWait);
        statement.Bind(47, scriptConnectKey);
        statement.Bind(48, languageKey);
        statement.Bind(49, languageName);
        if (!statement.Execute(sql, "Attempt to find load table has failed!\n"))
            return false;
        bool first = true;
        // Reads to the end of the result, so the last row would win if there were several. NoData
        // on the first fetch means that the key is unknown and fails with its own error text.
        while (true) {
            const auto fetched = statement.Fetch("Attempt to read load table has failed!\n");
            if (fetched == RepositoryStatement::Fetched::Failed)
                return false;
            if (fetched == RepositoryStatement::Fetched::NoData) {
                if (first) {
                    statement.Release();
                    lastErrorText = "The specified Load table could not be found";
                    return false;
                }
                break;
            }
            first = false;
            // The texts were added in the order of textColumns, so one index pairs each buffer
            // with its member.
            for (size_t index = 0; index < std::size(textColumns); ++index)
                load.*(textColumns[index].member) = texts[index].Value();
            load.sourceConnectionKey = connectKey.Value();
            load.scriptKey = scriptKey.Value();
            load.procedureKey = procedureKey.Value();
            load.fileWait = fileWait.Value();
            load.scriptConnectionKey = scriptConnectKey.Value();
            // The null flag goes along with the key because the outer join leaves the language
            // columns NULL when a script has no matching language.
            load.scriptType =
                MakeScriptType(scriptTypeCode.Value(), languageKey.Value(), languageKey.IsNull(), languageName.Value());
        }
    }

    if (load.sourceConnectionKey != 0) {
        structQxlConnection source;
        source.connectionKey = load.sourceConnectionKey;
        // A failed lookup does not fail the load: the user and password read from the row simply
        // stay in place.
        if (GetConnection(source, true)) {
            load.sourceExtractUser = source.credentials.plainExtractUser;
            load.sourceExtractPassword = source.credentials.plainExtractPassword;
        }
    }
    // A missing letter is filled in before the next two calls, which both work from it.
    if (load.connectionTypeLetter.empty())
        load.connectionTypeLetter = ConnectionTypeCode(1);
    load.connectionTypeIndex = ParseConnectionType(load.connectionTypeLetter);
    load.loadMethod = GetLoadMethod(load.loadType, load.connectionTypeLetter, load.scriptKey > 0);
    // Set ahead of ParseLoadOptions, which receives the same loader, so this serves as the
    // starting value. Other target types keep what the structure already held.
    if (load.targetDbType == DatabaseType::SqlServer)
        load.loader.ssis.fastLoad = 1;
    else if (load.targetDbType == 13)
        load.loader.ssis.fastLoad = 0;
    ParseLoadOptions(load.loadOptions, load.loadMethod, load.targetDbType, load.connectionTypeLetter,
                     load.fileDelimiter, load.loader);

    load.waitForFile = load.fileWait > 0 ? 1 : 0;
    load.fileHasHeaderLine = load.fileHeaderLineIndicator == "Y" ? 1 : 0;
    // The sense is inverted: only "Y" clears the flag, so an empty indicator means no
    // transformation.
    load.noTransformation = load.transformIndicator != "Y" ? 1 : 0;
    load.nonMandatory = load.nonMandatoryIndicator == "Y" ? 1 : 0;
    // The minimum is raised to at least 1, so "0" gives 1. The maximum keeps its number as read,
    // and maxSessionsGiven tells whether it is 1 or more; batchSizeGiven works the same way for
    // the batch size.
    load.minSessions = std::max(LeadingInteger(load.loader.minSessionsText), 1);
    load.maxSessions = LeadingInteger(load.loader.maxSessionsText);
    load.maxSessionsGiven = load.maxSessions >= 1 ? 1 : 0;
    auto& ssis = load.loader.ssis;
    ssis.commitSize = LeadingInteger(ssis.commitSizeText);
    ssis.batchSize = LeadingInteger(ssis.batchSizeText);
    ssis.batchSizeGiven = ssis.batchSize >= 1 ? 1 : 0;
    // Case 4 is resolved by target into a concrete setting, 1 for Db2 and Oracle and 3 for the
    // rest. This must follow option parsing and leaves other values alone.
    if (ssis.targetCase == 4)
        ssis.targetCase = (load.targetDbType == DatabaseType::Db2 || load.targetDbType == DatabaseType::Oracle) ? 1 : 3;
    ReplaceAll(load.loadStatement, "\n", "\r\n");
    // A host named in the connection attributes takes precedence over the host column, while
    // sourceHost itself keeps the column value.
    load.sourceHostForLoads = HadoopHost(load.sourceConnectionAttributes).value_or(load.sourceHost);
    load.splitByColumnGiven = load.loader.sqoopSplitBy.empty() ? 0 : 1;
    return true;
}

// Succeeds only when both names are non-empty at the end. Neither is cleared at the start, so pass
// them in empty if the result is to show that both were found.
bool CQxlMetaCom::GetLoadTableUiConfigNames(int32_t loadTableKey, std::string& connectionConfigName,
                                            std::string& loadTableConfigName)
{
    const auto settings = GetMetaSettings();
    // The cast makes the argument match %ld, since int32_t need not be a long.
    const std::string condition = Format("FROM %sqx_table_attributes WHERE ta_type = 'N' AND ta_obj_key = %ld",
                                         settings->MetaSchema.c_str(), static_cast<long>(loadTableKey));
    // Both subqueries use the same attribute condition and differ only in the value column that
    // supplies the configuration key.
    const std::string sql = Format("SELECT uc_name, uc_type FROM %sqx_ui_config WHERE uc_key = (%s) OR uc_key = (%s)",
                                   settings->MetaSchema.c_str(), ("SELECT ta_val_1 " + condition).c_str(),
                                   ("SELECT ta_val_2 " + condition).c_str()) +
        settings->MetaStatementTerminator;
    RepositoryStatement statement(*this);
    if (!statement.Acquired())
        return false;
    BoundText name(67), type(67);
    statement.Bind(1, name);
    statement.Bind(2, type);
    if (!statement.Execute(sql, "Attempt to find Table Attributes has failed!\n"))
        return false;
    // Two keys are looked up, so two fetches suffice. If a row is missing the loop ends early, and
    // the final test catches the name that was not filled.
    for (int row = 0; row < 2; ++row) {
        const auto fetched = statement.Fetch("Attempt to read Table Attributes has failed!\n");
        if (fetched == RepositoryStatement::Fetched::Failed)
            return false;
        if (fetched == RepositoryStatement::Fetched::NoData)
            break;
        if (name.IsNull() || type.IsNull())
            return false;
        // The type decides which output receives the name, so the rows may arrive in either order;
        // a row of another type is ignored.
        if (type.Value() == "ConnectionProperties")
            connectionConfigName = name.Value();
        else if (type.Value() == "LoadTableProperties")
            loadTableConfigName = name.Value();
    }
    return !connectionConfigName.empty() && !loadTableConfigName.empty();
}
