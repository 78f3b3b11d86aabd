#include "tasks/ReferencedScript.h"

#include "common/PathText.h"
#include "common/StaticTables.h"
#include "common/TextReplace.h"
#include "repository/CQxlMetaCom.h"
#include "repository/ObjectLookupReads.h"
#include "tasks/ScriptFileError.h"

bool GetHostScriptCode(const std::string& name, CQxlMetaCom& meta, std::string& code, std::string& fileExtension)
{
    const std::optional<int32_t> key = FindHostScriptKey(meta, name);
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
    ScriptFile file(path, 0600);
    std::string text = code;
    ReplaceAll(text, ScriptLineEndToken, "\n");
    file << text;
    CheckScriptFile(file, path, true);
    return path;
}
