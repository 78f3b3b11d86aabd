#include "repository/CQxlMetaCom.h"

#include "common/DatabaseTypes.h"
#include "common/Format.h"
#include "common/MetaConnectionSettings.h"
#include "common/SqlQuoting.h"
#include "common/StaticTables.h"
#include "repository/RepositoryStatement.h"
#include "repository/RepositoryText.h"

#include <cctype>

namespace {
constexpr int32_t dimensionViewObjectType = 12;
constexpr int32_t viewObjectType = 18;

bool MayReplaceViews(int32_t connectionDbType)
{
    switch (connectionDbType) {
    case 2:
    case 4:
    case 5:
    case 6:
    case 10: return true;
    default: return false;
    }
}

// What follows the marker when at least two characters follow it; empty
// when fewer do; the text unchanged without the marker.
std::string AfterGeneratorMarker(const std::string& text, const std::string& marker)
{
    const auto at = text.find(marker);
    if (at == std::string::npos)
        return text;
    const std::string rest = text.substr(at + marker.size());
    return rest.size() >= 2 ? rest : std::string();
}

std::string LowerWithoutLeadingBlanks(const std::string& text)
{
    const auto first = text.find_first_not_of(' ');
    std::string lower = first == std::string::npos ? std::string() : text.substr(first);
    for (char& c : lower)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return lower;
}
}  // namespace

bool CQxlMetaCom::GetScriptInfo(structQxlScript& script)
{
    const auto settings = GetMetaSettings();
    script.terminator = settings->MetaStatementTerminator;
    script.furtherText1.clear();
    script.furtherText2.clear();
    script.database.clear();
    script.schema.clear();
    script.templateKey = 0;
    script.connectionKey = 0;
    script.targetKey = 0;
    script.connectionDbType = settings->MetaDatabaseType;
    script.targetDbType = settings->MetaDatabaseType;
    if (script.scriptKey < 1 && script.name.empty()) {
        lastErrorText = "No Script Key or Name Provided for call to Get Script Info";
        return false;
    }
    const std::string& prefix = settings->MetaSchema;
    const std::string condition = script.scriptKey < 1 ? "WHERE sh_name = '" + EscapeSqlQuotes(script.name) + "' "
                                                       : Format("WHERE sh_obj_key = %d ", script.scriptKey);
    const std::string sql = std::string("SELECT sh_obj_key, sh_name, sh_lock_ind, sh_type, sh_template_key, ") +
        "sh_connect_key, dc_db_type_ind, dc_db_type_ind, " +
        "dt_target_key, dt_database, dt_schema, dt_tgt_attributes, " + "sh_purpose, sh_author, sh_status," +
        "sh_created, sh_updated, sh_compiled, " + "CASE WHEN sh_user_key = 0 THEN NULL " +
        "         WHEN ua_name IS NULL THEN 'Unknown User'" + "         ELSE ua_name END," + "CASE " +
        "WHEN sh_updated is NULL THEN 'Generated' " + "WHEN sh_created<=sh_updated THEN 'Modified' " +
        "ELSE 'Generated' " + "END, sh_doc_3, sh_script_language_key, sl_name " + "FROM " + prefix + "qx_scr_header " +
        "JOIN " + prefix + "qx_obj_object ON sh_obj_key = oo_obj_key " + "LEFT JOIN " + prefix +
        "qx_dbc_target ON dt_target_key = oo_target_key " + "LEFT JOIN " + prefix +
        "qx_dbc_connect ON dc_obj_key = dt_connect_key " + "LEFT OUTER JOIN " + prefix +
        "qx_user_adm  ON sh_user_key = ua_user_key " + "LEFT OUTER JOIN " + prefix +
        "qx_script_language  ON sh_script_language_key = sl_key " + condition + settings->MetaStatementTerminator;

    RepositoryStatement statement(*this);
    if (!statement.Acquired())
        return false;
    if (!statement.Execute(sql, "Attempt to find Script info has failed!\n"))
        return false;
    BoundInteger key, templateKey, connectKey, dbType1, dbType2, targetKey, languageKey;
    BoundText name(65), lockIndicator(2), type(2), database(1025), schema(1025), attributes(4001), purpose(513),
        author(65), status(193), created(20), updated(20), compiled(20), editor(65), state(64), documentation(4001),
        languageName(64);
    statement.Bind(1, key);
    statement.Bind(2, name);
    statement.Bind(3, lockIndicator);
    statement.Bind(4, type);
    statement.Bind(5, templateKey);
    statement.Bind(6, connectKey);
    statement.Bind(7, dbType1);
    statement.Bind(8, dbType2);
    statement.Bind(9, targetKey);
    statement.Bind(10, database);
    statement.Bind(11, schema);
    statement.Bind(12, attributes);
    statement.Bind(13, purpose);
    statement.Bind(14, author);
    statement.Bind(15, status);
    statement.Bind(16, created);
    statement.Bind(17, updated);
    statement.Bind(18, compiled);
    statement.Bind(19, editor);
    statement.Bind(20, state);
    statement.Bind(21, documentation);
    statement.Bind(22, languageKey);
    statement.Bind(23, languageName);
    bool found = false;
    while (true) {
        const auto fetched = statement.Fetch("Attempt to read Script info has failed!\n");
        if (fetched == RepositoryStatement::Fetched::Failed)
            return false;
        if (fetched == RepositoryStatement::Fetched::NoData)
            break;
        found = true;
        const auto typeOrRepository = [&](const BoundInteger& column) {
            const int32_t value = column.Value(settings->MetaDatabaseType);
            return value == 0 ? settings->MetaDatabaseType : value;
        };
        script.scriptKey = key.Value();
        script.name = name.Value();
        script.lockIndicator = lockIndicator.Value();
        script.templateKey = templateKey.Value();
        script.connectionKey = connectKey.Value();
        script.connectionDbType = typeOrRepository(dbType1);
        script.targetDbType = typeOrRepository(dbType2);
        script.targetKey = targetKey.Value();
        script.database = database.Value();
        script.schema = schema.Value();
        script.purpose = purpose.Value();
        script.author = author.Value();
        script.status = status.Value();
        script.created = created.Value();
        script.updated = updated.Value();
        script.compiled = compiled.Value();
        script.editorName = editor.Value();
        script.state = state.Value();
        script.documentation = documentation.Value();
        script.scriptType =
            MakeScriptType(type.Value(), languageKey.Value(), languageKey.IsNull(), languageName.Value());
    }
    statement.Release();
    if (!found) {
        lastErrorText = "The specified script could not be found.";
        return false;
    }
    if (script.targetKey < 1)
        GetDefaultSchema(script.schema, script.targetDbType, -1);
    return true;
}

std::string CQxlMetaCom::GetScriptCode(int32_t scriptKey)
{
    const auto settings = GetMetaSettings();
    const std::string sql = "SELECT sl_line FROM " + settings->MetaSchema + "qx_scr_line " +
        Format("WHERE sl_obj_key = %d ", scriptKey) + "ORDER BY sl_line_no" + settings->MetaStatementTerminator;
    std::string code;
    RepositoryStatement statement(*this);
    if (!statement.Acquired())
        return code;
    if (!statement.Execute(sql, "Attempt to find Script code has failed!\n"))
        return code;
    BoundText line(4001);
    statement.Bind(1, line);
    while (statement.Fetch("Attempt to read Script has failed!\n") == RepositoryStatement::Fetched::Row) {
        std::string text = line.Value();
        if (!text.empty() && text.back() == '\n') {
            text.pop_back();
            if (!text.empty() && text.back() == '\r')
                text.pop_back();
        }
        code += text + ScriptLineEndToken;
    }
    return code;
}

bool CQxlMetaCom::GetScriptFileExtension(int32_t scriptKey, std::string& extension)
{
    if (scriptKey < 1)
        return false;
    const auto settings = GetMetaSettings();
    const std::string sql = "select * from " + settings->MetaSchema +
        "qx_scr_header where sh_obj_key = " + Format("%ld", static_cast<long>(scriptKey)) +
        settings->MetaStatementTerminator;
    bool result = false;
    bool userDefined = false;
    {
        RepositoryStatement statement(*this);
        if (!statement.Acquired())
            return false;
        if (!statement.Execute(sql, "Attempt to query script header record has failed!\n"))
            return false;
        BoundText type(10);
        statement.Bind(4, type);
        while (statement.Fetch("Attempt to read Script type has failed!\n") == RepositoryStatement::Fetched::Row) {
            if (type.IsNull()) {
                extension.clear();
                continue;
            }
            result = true;
            const std::string code = type.Value();
            switch (code.empty() ? '\0' : code.front()) {
            case 'B': extension += "txt"; break;
            case 'O': extension += "xml"; break;
            case 'P': extension += "ps1"; break;
            case 'U': extension += "sh"; break;
            case 'W': extension += "bat"; break;
            case 'X': userDefined = true; break;
            default: break;
            }
        }
    }
    // Looked up once the header's slot is free again.
    int32_t languageKey = 0;
    if (userDefined && GetScriptLanguageKey(scriptKey, languageKey))
        GetScriptLanguageExtension(languageKey, extension);
    return result;
}

bool CQxlMetaCom::GetScriptLanguageKey(int32_t scriptKey, int32_t& languageKey)
{
    if (scriptKey < 1)
        return false;
    const auto settings = GetMetaSettings();
    const std::string sql = "select * from " + settings->MetaSchema +
        "qx_scr_header where sh_obj_key =" + Format("%ld", static_cast<long>(scriptKey)) +
        settings->MetaStatementTerminator;
    RepositoryStatement statement(*this);
    if (!statement.Acquired())
        return false;
    if (!statement.Execute(sql, "Attempt to query script header record has failed!\n"))
        return false;
    BoundInteger key;
    statement.Bind(25, key);
    while (true) {
        const auto fetched = statement.Fetch("Attempt to read Script header table has failed!\n");
        if (fetched == RepositoryStatement::Fetched::Failed)
            return false;
        if (fetched == RepositoryStatement::Fetched::NoData)
            return true;
        languageKey = key.Value();
    }
}

bool CQxlMetaCom::GetScriptLanguageExtension(int32_t languageKey, std::string& extension)
{
    if (languageKey < 1)
        return false;
    const auto settings = GetMetaSettings();
    const std::string sql = "select * from " + settings->MetaSchema +
        "qx_script_language where sl_key = " + Format("%ld", static_cast<long>(languageKey)) +
        settings->MetaStatementTerminator;
    RepositoryStatement statement(*this);
    if (!statement.Acquired())
        return false;
    if (!statement.Execute(sql, "Attempt to query the qx_script_language has failed!\n"))
        return false;
    BoundText value(10);
    statement.Bind(4, value);
    while (true) {
        const auto fetched = statement.Fetch("Attempt to read the qx_script_language has failed!\n");
        if (fetched == RepositoryStatement::Fetched::Failed)
            return false;
        if (fetched == RepositoryStatement::Fetched::NoData)
            return true;
        extension = value.Value();
    }
}

bool CQxlMetaCom::GetViewInfo(structQxlObject object, structQxlView& view)
{
    view = structQxlView();
    const auto settings = GetMetaSettings();
    std::string sql;
    if (object.objectType == dimensionViewObjectType)
        sql = std::string("SELECT dt_view_where,  dt_type_ind, ") +
            "dt_where, dt_attributes, dt_gen_spec, dt_post_fix,CAST(NULL AS CHAR) " + "FROM " + settings->MetaSchema +
            Format("qx_dim_tab WHERE dt_obj_key = %d ", object.objectKey);
    else if (object.objectType == viewObjectType)
        sql = std::string("SELECT vt_view_where,  vt_type_ind, ") +
            "vt_where, vt_attributes, vt_gen_spec, vt_post_fix, vt_lock_mode " + "FROM " + settings->MetaSchema +
            Format("qx_view_tab WHERE vt_obj_key = %d ", object.objectKey);
    else {
        lastErrorText = Format("Invalid object type (%d) passed to Get View Info", object.objectType);
        return false;
    }
    sql += settings->MetaStatementTerminator;

    std::string where, attributes, genSpec, postFix;
    {
        RepositoryStatement statement(*this);
        if (!statement.Acquired())
            return false;
        if (!statement.Execute(sql, "Attempt to find view has failed!\n"))
            return false;
        BoundText viewWhere(4001), type(2), whereText(4001), attributesText(4001), genSpecText(4001), postFixText(4001),
            lockMode(25);
        statement.Bind(1, viewWhere);
        statement.Bind(2, type);
        statement.Bind(3, whereText);
        statement.Bind(4, attributesText);
        statement.Bind(5, genSpecText);
        statement.Bind(6, postFixText);
        statement.Bind(7, lockMode);
        bool found = false;
        while (true) {
            const auto fetched = statement.Fetch("Attempt to read view info has failed!\n");
            if (fetched == RepositoryStatement::Fetched::Failed)
                return false;
            if (fetched == RepositoryStatement::Fetched::NoData)
                break;
            found = true;
            view.viewWhere = viewWhere.Value();
            view.typeIndicator = type.Value();
            view.lockMode = TrimRight(lockMode.Value());
            where = whereText.Value();
            attributes = attributesText.Value();
            genSpec = genSpecText.Value();
            postFix = postFixText.Value();
        }
        if (!found) {
            statement.Release();
            lastErrorText = "The Specified view could not be found";
            return false;
        }
    }

    if (view.typeIndicator != "U") {
        view.distinct = attributes.find("Distinct~;") != std::string::npos ? 1 : 0;
        view.replaceAllowed = MayReplaceViews(object.connectionDbType) ? 1 : 0;
        return true;
    }
    view.userDefined = 1;
    if (object.objectType == viewObjectType) {
        genSpec = AfterGeneratorMarker(genSpec, "~ENDGEN~;");
        where = AfterGeneratorMarker(where, "~ENDWHERE~;");
    }
    view.definition = genSpec + where + attributes + postFix + view.viewWhere;
    const std::string start = LowerWithoutLeadingBlanks(genSpec);
    if (start.starts_with("alter") || start.starts_with("replace"))
        view.replaceAllowed = 1;
    if (start.starts_with("create")) {
        view.completeStatement = 1;
        return true;
    }
    view.completeStatement = view.replaceAllowed;
    if (MayReplaceViews(object.connectionDbType))
        view.replaceAllowed = 1;
    return true;
}
