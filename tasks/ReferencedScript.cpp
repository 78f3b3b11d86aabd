#include "tasks/ReferencedScript.h"

#include "common/MetaConnectionSettings.h"
#include "common/PathText.h"
#include "common/StaticTables.h"
#include "repository/CQxlMetaCom.h"
#include "repository/ObjectLookupQueries.h"
#include "repository/RepositoryOdbc.h"
#include "tasks/ScriptFileError.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <optional>

namespace {

constexpr int32_t hostScriptObjectType = 3;
// Names are read into a buffer of this size: up to 255 characters.
constexpr size_t nameBufferSize = 256;

// The key of the last host script named exactly name; nothing when none
// was read before the end of the data or a failure.
std::optional<int32_t> FindHostScriptKey(const std::string& name, CQxlMetaCom& meta)
{
    const auto settings = GetMetaSettings();
    const std::string sql = ObjectsOfTypeQuery(hostScriptObjectType, *settings);
    int32_t slot = 0;
    Quorix::Rdbms::SessionStatement* statement = nullptr;
    if (!meta.AcquireStatement(slot, statement))
        return std::nullopt;
    if (!odbc::SQL_SUCCEEDED(statement->ExecuteDirect(sql))) {
        meta.ReleaseStatement(slot);
        return std::nullopt;
    }
    odbc::SQLINTEGER key = 0;
    odbc::SQLLEN keyIndicator = 0;
    char objectName[nameBufferSize] = {};
    odbc::SQLLEN nameIndicator = odbc::SQL_NULL_DATA;
    statement->BindColumn(1, odbc::SQL_C_SLONG, &key, sizeof key, &keyIndicator);
    statement->BindColumn(2, odbc::SQL_C_CHAR, objectName, sizeof objectName, &nameIndicator);
    std::optional<int32_t> found;
    while (odbc::SQL_SUCCEEDED(statement->Fetch())) {
        // A name too long for the buffer arrives cut and cannot be equal.
        if (nameIndicator == odbc::SQL_NULL_DATA || nameIndicator < 0 ||
            static_cast<size_t>(nameIndicator) >= nameBufferSize)
            continue;
        if (std::string(objectName, static_cast<size_t>(nameIndicator)) == name)
            found = key;
    }
    meta.ReleaseStatement(slot);
    return found;
}

void ReplaceAll(std::string& text, const std::string& token, const std::string& value)
{
    for (size_t at = text.find(token); at != std::string::npos; at = text.find(token, at + value.size()))
        text.replace(at, token.size(), value);
}

}  // namespace

bool GetHostScriptCode(const std::string& name, CQxlMetaCom& meta, std::string& code, std::string& fileExtension)
{
    const std::optional<int32_t> key = FindHostScriptKey(name, meta);
    if (!key)
        return false;
    code = meta.GetScriptCode(*key);
    fileExtension.clear();
    meta.GetScriptFileExtension(*key, fileExtension);
    return true;
}

std::string WriteReferencedScript(const std::string& filePrefix, const std::string& workDirectory,
                                  const std::string& name, const std::string& code, const std::string& fileExtension)
{
    std::string path = workDirectory;
    EnsureTrailingChar(path, '/', true);
    path += filePrefix + "_" + name + (fileExtension.empty() ? std::string() : "." + fileExtension);
    if (name.find('/') != std::string::npos)
        throw CreateFailure(path, "the script name \"" + name + "\" holds a \"/\"");
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    if (!file)
        throw CreateFailure(path, std::strerror(errno));
    std::string text = code;
    ReplaceAll(text, ScriptLineEndToken, "\n");
    file << text;
    CheckScriptFile(file, path, true);
    return path;
}
