/*
 * Finds the cube program that fits an object and checks that it is installed. GetCubeToolName
 * opens a connection of its own, and Selection reads the object's type and then follows the OLAP
 * or the cube path to a CubeTool. Its reads share one statement, so ResetStatement comes before
 * each of them. An empty result means no tool was found; the message is then filled only if the
 * connection was the reason, and otherwise keeps what the caller passed in.
 */
#include "tasks/cube/CubeToolSelection.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <optional>
#include <utility>

#include "common/AttributeText.h"
#include "common/Format.h"
#include "common/StatusCodes.h"
#include "common/ToolVersions.h"
#include "repository/ObjectLookupReads.h"
#include "tasks/childprogram/OwnRepositoryConnection.h"

namespace {

constexpr std::int32_t CubeType = 15;
constexpr std::int32_t VirtualCubeType = 16;
constexpr std::int32_t OlapCubeType = 23;
constexpr std::int32_t OlapDimensionType = 24;
constexpr std::int32_t LowestObjectType = -1;
constexpr std::int32_t HighestObjectType = 33;
constexpr std::int32_t MultidimensionalConnectionIndex = 5;

struct CubeTool {
    CubeTool(std::string name, bool isObsolete) : fileName(std::move(name)), obsolete(isObsolete) { }
    // Deliberately implicit in form: it lets the predefined CubeToolProgram entries, with their
    // obsolete flag, be used directly as a CubeTool.
    CubeTool(const CubeToolProgram& program) : CubeTool(program.program, program.obsolete) { }
    std::string fileName;
    bool obsolete = false;
};

class Selection {
public:
    // Apart from read_, the members are references, so the connection, settings, name and message
    // must outlive the object. GetCubeToolName uses it as a temporary within one expression.
    Selection(OwnRepositoryConnection& connection, const MetaConnectionSettings& settings,
              const std::string& objectName, std::string& message)
        : read_(connection.Statement()), connection_(connection), settings_(settings), objectName_(objectName),
          message_(message)
    {
    }

    // Types 23 and 24 take the OLAP path, 15 and 16 the cube path. An unknown key, a type outside
    // -1 to 33 or any other type gives no tool and no message.
    std::optional<CubeTool> Choose(std::int32_t objectKey)
    {
        connection_.ResetStatement();
        const std::optional<std::int32_t> type = ReadObjectType(read_, objectKey, settings_);
        if (!type || *type < LowestObjectType || *type > HighestObjectType)
            return std::nullopt;
        switch (*type) {
        case OlapCubeType:
        case OlapDimensionType: return OlapTool(*type, objectKey);
        case CubeType:
        case VirtualCubeType: return CubeConnectionTool(objectKey);
        default: return std::nullopt;
        }
    }

private:
    // The one place in Selection that writes the message; both paths end here when the object has
    // no usable connection.
    std::optional<CubeTool> NoConnection()
    {
        message_ = Format("Unable to determine which Quorix Cube tool to run for the object %s.\n\nCheck that a "
                          "connection is chosen for this object.",
                          objectName_.c_str());
        return std::nullopt;
    }

    std::optional<CubeTool> OlapTool(std::int32_t type, std::int32_t objectKey)
    {
        connection_.ResetStatement();
        const std::optional<std::string> attributes =
            ReadOlapConnectionAttributes(read_, type == OlapCubeType, objectKey, settings_);
        if (!attributes)
            return NoConnection();
        // A connection without attributes names no client version either.
        const std::string version = GetAttributeString(*attributes, "MsasDbClientVersion~", "");
        // A tool version of 3 gives QxlCube3.exe, while anything below 1 falls back to the default
        // OLAP tool. Numbered tools are never marked obsolete, so a missing one is reported as an
        // installation to repair.
        const int toolNumber = GetMsasToolVersion(version);
        if (toolNumber >= 1)
            return CubeTool {Format("QxlCube%d.exe", toolNumber), false};
        return CubeTool {DefaultOlapCubeTool};
    }

    // The key of the cube whose connection counts: a virtual cube's source
    // cube, named first in its attributes; nothing when that is not found.
    std::optional<std::int32_t> SourceCubeKey(std::int32_t objectKey)
    {
        connection_.ResetStatement();
        const std::optional<CubeGenerationRow> generation = ReadCubeGeneration(read_, objectKey, settings_);
        if (!generation)
            return std::nullopt;
        const std::optional<std::string>& method = generation->method;
        const std::optional<std::string>& sources = generation->attributes;
        // Only the first four letters count, in any case, so "Virtual" is recognised as "virt".
        // Any other method, or a virtual cube without source attributes, keeps the object's own
        // key.
        std::string head = method.value_or("").substr(0, 4);
        // The unsigned char parameter matters: tolower is undefined for negative char values.
        std::transform(head.begin(), head.end(), head.begin(), [](unsigned char c) { return std::tolower(c); });
        if (!method || head != "virt" || !sources || sources->empty())
            return objectKey;

        connection_.ResetStatement();
        // "Sales,Budget" looks up "Sales". Without a comma, find returns npos and substr takes the
        // whole text.
        return ReadSourceCubeKey(read_, sources->substr(0, sources->find(',')), settings_);
    }

    std::optional<CubeTool> CubeConnectionTool(std::int32_t objectKey)
    {
        const std::optional<std::int32_t> cubeKey = SourceCubeKey(objectKey);
        // Leaves the message alone, so RunCubeTask supplies its general text.
        if (!cubeKey)
            return std::nullopt;
        connection_.ResetStatement();
        // A connection without a type cannot say which tool it needs.
        const std::optional<std::string> letter = ReadCubeConnectionType(read_, *cubeKey, settings_);
        if (!letter)
            return NoConnection();
        // Just this one connection type needs the multidimensional tool; every other type gets the
        // legacy one.
        if (*letter == ConnectionTypeCode(MultidimensionalConnectionIndex))
            return CubeTool {MultidimensionalCubeTool};
        return CubeTool {LegacyCubeTool};
    }

    SessionRead read_;
    OwnRepositoryConnection& connection_;
    const MetaConnectionSettings& settings_;
    const std::string& objectName_;
    std::string& message_;
};

bool Installed(const std::string& path)
{
    std::error_code error;
    // The error_code overload reports problems through the returned type instead of throwing, and
    // not_found and unknown both count as not installed.
    const std::filesystem::file_type type = std::filesystem::status(path, error).type();
    return type != std::filesystem::file_type::not_found && type != std::filesystem::file_type::unknown;
}

}  // namespace

bool GetCubeToolName(std::int32_t dsnArchitecture, const std::string& dataSource, const std::string& user,
                     const std::string& password, const std::string& programDirectory, const std::string& objectName,
                     std::int32_t objectKey, std::string& toolName, std::string& message)
{
    // Works on a copy, so the process-wide settings stay unchanged while the remaining values,
    // such as the schema, are carried over.
    MetaConnectionSettings settings = *GetMetaSettings();
    settings.MetaDsn = dataSource;
    settings.MetaUser = user;
    settings.MetaPassword = password;
    settings.MetaDsnArchitecture = dsnArchitecture;

    std::optional<CubeTool> tool;
    {
        // The inner scope frees the connection before the file check, and also on the early
        // return, which leaves the message untouched.
        OwnRepositoryConnection connection;
        if (!connection.Open(settings) || !connection.AllocateStatement())
            return false;
        tool = Selection(connection, settings, objectName, message).Choose(objectKey);
    }
    if (!tool)
        return false;
    // The name is appended directly, so the directory must end with a separator. toolName is set
    // only once this check has passed.
    if (!Installed(programDirectory + tool->fileName)) {
        message = tool->obsolete
            ? Format("The object %s requires an obsolete Cube tool (%s), which has been removed.", objectName.c_str(),
                     tool->fileName.c_str())
            : Format("The Cube tool %s required by the object %s is missing. Please repair your installation.",
                     tool->fileName.c_str(), objectName.c_str());
        return false;
    }
    toolName = tool->fileName;
    return true;
}
