#include "repository/CQxlMetaCom.h"

#include "common/DatabaseTypes.h"
#include "common/Format.h"
#include "common/MetaConnectionSettings.h"
#include "common/SqlQuoting.h"
#include "common/StaticTables.h"
#include "repository/ObjectHeaderRow.h"
#include "repository/RepositoryStatement.h"
#include "repository/RepositoryText.h"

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
    const ObjectHeaderKind kind {"sh", "qx_scr_header", "", ", sh_script_language_key, sl_name ",
                                 "LEFT OUTER JOIN " + prefix +
                                     "qx_script_language  ON sh_script_language_key = sl_key "};
    const std::string sql = ObjectHeaderSql(kind, prefix, condition, settings->MetaStatementTerminator);

    RepositoryStatement statement(*this);
    if (!statement.Acquired())
        return false;
    if (!statement.Execute(sql, "Attempt to find Script info has failed!\n"))
        return false;
    ObjectHeaderColumns header;
    BoundInteger languageKey;
    BoundText languageName(64);
    const int languageColumn = header.Bind(statement, kind);
    statement.Bind(languageColumn, languageKey);
    statement.Bind(languageColumn + 1, languageName);
    bool found = false;
    while (true) {
        const auto fetched = statement.Fetch("Attempt to read Script info has failed!\n");
        if (fetched == RepositoryStatement::Fetched::Failed)
            return false;
        if (fetched == RepositoryStatement::Fetched::NoData)
            break;
        found = true;
        const int32_t repositoryType = settings->MetaDatabaseType;
        script.scriptKey = header.key.Value();
        script.name = header.name.Value();
        script.lockIndicator = header.lockIndicator.Value();
        script.templateKey = header.templateKey.Value();
        script.connectionKey = header.connectKey.Value();
        script.connectionDbType = ObjectHeaderColumns::TypeOrRepository(header.connectionDbType, repositoryType);
        script.targetDbType = ObjectHeaderColumns::TypeOrRepository(header.targetDbType, repositoryType);
        script.targetKey = header.targetKey.Value();
        script.database = header.database.Value();
        script.schema = header.schema.Value();
        script.purpose = header.purpose.Value();
        script.author = header.author.Value();
        script.status = header.status.Value();
        script.created = header.created.Value();
        script.updated = header.updated.Value();
        script.compiled = header.compiled.Value();
        script.editorName = header.userName.Value();
        script.state = header.state.Value();
        script.documentation = header.documentation.Value();
        script.scriptType =
            MakeScriptType(header.type.Value(), languageKey.Value(), languageKey.IsNull(), languageName.Value());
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
