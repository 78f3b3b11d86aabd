/*
 * Runs the header and line queries and turns their rows into plain values. Each read binds local
 * buffers by column number, hands the query text to ReadSessionRows with a function that builds a
 * row from those buffers, and releases the statement before the buffers go out of scope. The
 * column numbers must match the select lists of the query builders.
 */
#include "repository/ScriptHeaderReads.h"

#include "common/DatabaseTypes.h"
#include "repository/ScriptHeaderQuery.h"

namespace {

// Host type, script type, load type, work directory, script, load and
// connection keys, with withSourceConnection the source connection's key,
// then the language's type letter, key and name; the last row wins.
SessionRows<ScriptHeaderRow> ReadHeaderRows(SessionRead& read, const std::string& query, bool withSourceConnection)
{
    // Each size includes the closing NUL: 2 holds a one-letter code, 257 a directory of 256 bytes
    // and 65 a name of 64. Longer values are cut.
    BoundText hostType {2}, scriptType {2}, loadType {2}, workDirectory {257}, typeLetter {2}, languageName {65};
    BoundInteger scriptKey, loadKey, connectionKey, sourceConnectionKey, languageKey;
    read.Bind(1, hostType);
    read.Bind(2, scriptType);
    read.Bind(3, loadType);
    read.Bind(4, workDirectory);
    read.Bind(5, scriptKey);
    read.Bind(6, loadKey);
    read.Bind(7, connectionKey);
    if (withSourceConnection)
        read.Bind(8, sourceConnectionKey);
    // The language's columns follow the source connection's key where the
    // query selects it.
    const odbc::SQLUSMALLINT language = withSourceConnection ? 9 : 8;
    read.Bind(language, typeLetter);
    read.Bind(language + 1, languageKey);
    read.Bind(language + 2, languageName);
    // The function captures the buffers by reference and copies them into the row, so the row does
    // not depend on them afterwards. Without a source connection column, that key is set to 0.
    auto rows = ReadSessionRows<ScriptHeaderRow>(read, query, [&] {
        return ScriptHeaderRow {
            hostType.Value(),
            scriptType.Value(),
            loadType.Value(),
            workDirectory.Value(),
            scriptKey.Value(),
            loadKey.Value(),
            connectionKey.Value(),
            withSourceConnection ? sourceConnectionKey.Value() : 0,
            MakeScriptType(typeLetter.Value(), languageKey.Value(), languageKey.IsNull(), languageName.Value())};
    });
    read.Release();
    return rows;
}

}  // namespace

SessionRows<ScriptHeaderRow> ReadScriptHeader(SessionRead& read, const RepositoryNaming& naming,
                                              ScriptHeaderRequest request)
{
    // The request is a copy, so the caller's own stays unchanged; a prefix or Oracle flag set by
    // the caller is replaced by what the naming says.
    request.tablePrefix = naming.TablePrefix();
    request.oracle = naming.repositoryType == DatabaseType::Oracle;
    return ReadHeaderRows(read, BuildScriptHeaderQuery(request), true);
}

SessionRows<ScriptHeaderRow> ReadExportScriptHeader(SessionRead& read, const RepositoryNaming& naming,
                                                    const ExportHeaderRequest& request)
{
    // The final false matches the export queries, which have no source connection: the type letter
    // is column 8 here, not 9.
    return ReadHeaderRows(read,
                          ExportScriptHeaderQuery(naming.TablePrefix(), naming.repositoryType, request.exportObject,
                                                  request.exportKey, request.jobKey, request.taskKey, request.sequence),
                          false);
}

SessionRows<std::string> ReadTaskScriptLines(SessionRead& read, const RepositoryNaming& naming, std::int32_t jobKey,
                                             std::int32_t taskKey, std::int32_t sequence)
{
    // Room for 4000 bytes and the closing NUL.
    BoundText line {4001};
    read.Bind(1, line);
    auto rows = ReadSessionRows<std::string>(
        read, TaskScriptLinesQuery(naming.TablePrefix(), naming.repositoryType, jobKey, taskKey, sequence),
        [&] { return line.Value(); });
    read.Release();
    return rows;
}
