#include "tasks/cube/CubeToolSelection.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <optional>
#include <utility>
#include <vector>

#include "common/AttributeText.h"
#include "common/DatabaseTypes.h"
#include "common/Format.h"
#include "common/SqlQuoting.h"
#include "common/StatusCodes.h"
#include "common/ToolVersions.h"
#include "tasks/childprogram/OwnRepositoryConnection.h"

using namespace Quorix::Odbc;

namespace {

constexpr std::int32_t CubeType = 15;
constexpr std::int32_t VirtualCubeType = 16;
constexpr std::int32_t OlapCubeType = 23;
constexpr std::int32_t OlapDimensionType = 24;
constexpr std::int32_t LowestObjectType = -1;
constexpr std::int32_t HighestObjectType = 33;
constexpr std::int32_t MultidimensionalConnectionIndex = 5;
constexpr SQLLEN LongText = 4001;

bool Succeeded(SQLRETURN rc)
{
    return rc == SQL_SUCCESS || rc == SQL_SUCCESS_WITH_INFO;
}

struct CubeTool {
    CubeTool(std::string name, bool isObsolete) : fileName(std::move(name)), obsolete(isObsolete) { }
    CubeTool(const CubeToolProgram& program) : CubeTool(program.program, program.obsolete) { }
    std::string fileName;
    bool obsolete = false;
};

// A text column bound for one query; nothing for NULL.
struct TextColumn {
    explicit TextColumn(SQLLEN capacity) : buffer(static_cast<std::size_t>(capacity), '\0') { }
    void Bind(Quorix::Rdbms::SessionStatement& statement, SQLUSMALLINT column)
    {
        statement.BindColumn(column, SQL_C_CHAR, buffer.data(), static_cast<SQLLEN>(buffer.size()), &indicator);
    }
    std::optional<std::string> Value() const
    {
        if (indicator == SQL_NULL_DATA)
            return std::nullopt;
        return std::string(buffer.data());
    }
    std::vector<char> buffer;
    SQLLEN indicator = 0;
};

class Selection {
public:
    Selection(OwnRepositoryConnection& connection, const MetaConnectionSettings& settings,
              const std::string& objectName, std::string& message)
        : statement_(connection.Statement()), connection_(connection), settings_(settings), objectName_(objectName),
          message_(message)
    {
    }

    std::optional<CubeTool> Choose(std::int32_t objectKey)
    {
        const std::optional<std::int32_t> type = ReadInteger(
            Format("SELECT oo_type_key FROM %sqx_obj_object WHERE oo_obj_key = %d%s", Qualifier(), objectKey, End()));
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
    const char* Qualifier() const { return settings_.MetaSchema.c_str(); }
    const char* End() const { return settings_.MetaStatementTerminator.c_str(); }

    // Executes the query and fetches its one row into the bound columns;
    // false on an error or when there is no row.
    bool FetchRow(const std::string& query)
    {
        if (!Succeeded(statement_.ExecuteDirect(query)))
            return false;
        return Succeeded(statement_.Fetch());
    }

    std::optional<std::int32_t> ReadInteger(const std::string& query)
    {
        connection_.ResetStatement();
        SQLINTEGER value = 0;
        SQLLEN indicator = 0;
        statement_.BindColumn(1, SQL_C_SLONG, &value, sizeof value, &indicator);
        if (!FetchRow(query) || indicator == SQL_NULL_DATA)
            return std::nullopt;
        return value;
    }

    std::optional<CubeTool> NoConnection()
    {
        message_ = Format("Unable to determine which Quorix Cube tool to run for the object %s.\n\nCheck that a "
                          "connection is chosen for this object.",
                          objectName_.c_str());
        return std::nullopt;
    }

    std::optional<CubeTool> OlapTool(std::int32_t type, std::int32_t objectKey)
    {
        const std::string query = type == OlapCubeType
            ? Format("SELECT dc_attributes FROM %sqx_olap_cube, %sqx_dbc_connect WHERE dc_obj_key = oc_connect_key "
                     "AND oc_obj_key = %d%s",
                     Qualifier(), Qualifier(), objectKey, End())
            : Format("SELECT dc_attributes FROM %sqx_olap_dim, %sqx_dbc_connect WHERE dc_obj_key = od_connect_key "
                     "AND od_obj_key = %d%s",
                     Qualifier(), Qualifier(), objectKey, End());
        connection_.ResetStatement();
        TextColumn attributes(LongText);
        attributes.Bind(statement_, 1);
        if (!FetchRow(query))
            return NoConnection();
        // A connection without attributes names no client version either.
        const std::string version = GetAttributeString(attributes.Value().value_or(""), "MsasDbClientVersion~", "");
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
        TextColumn generation(LongText);
        TextColumn attributes(LongText);
        generation.Bind(statement_, 1);
        attributes.Bind(statement_, 2);
        if (!FetchRow(Format("SELECT ct_gen_spec, ct_attributes FROM %sqx_cube_tab WHERE ct_obj_key = %d%s",
                             Qualifier(), objectKey, End())))
            return std::nullopt;
        const std::optional<std::string> method = generation.Value();
        const std::optional<std::string> sources = attributes.Value();
        std::string head = method.value_or("").substr(0, 4);
        std::transform(head.begin(), head.end(), head.begin(), [](unsigned char c) { return std::tolower(c); });
        if (!method || head != "virt" || !sources || sources->empty())
            return objectKey;

        const std::string name = QuoteSqlLiteral(sources->substr(0, sources->find(',')));
        const std::string condition = settings_.MetaDatabaseType == DatabaseType::Teradata
            ? "UPPER(TRIM(BOTH FROM oo_name)) = UPPER(TRIM(BOTH FROM " + name + "))"
            : "LTRIM(RTRIM(UPPER(oo_name))) = LTRIM(RTRIM(UPPER(" + name + ")))";
        return ReadInteger(Format("SELECT oo_obj_key FROM %sqx_obj_object WHERE ", Qualifier()) + condition + End());
    }

    std::optional<CubeTool> CubeConnectionTool(std::int32_t objectKey)
    {
        const std::optional<std::int32_t> cubeKey = SourceCubeKey(objectKey);
        if (!cubeKey)
            return std::nullopt;
        connection_.ResetStatement();
        TextColumn type(2);
        type.Bind(statement_, 1);
        if (!FetchRow(Format("SELECT dc_type FROM %sqx_cube_tab, %sqx_dbc_connect WHERE dc_obj_key = ct_connect_key "
                             "AND ct_obj_key = %d%s",
                             Qualifier(), Qualifier(), *cubeKey, End())))
            return NoConnection();
        // A connection without a type cannot say which tool it needs.
        const std::optional<std::string> letter = type.Value();
        if (!letter)
            return NoConnection();
        if (*letter == ConnectionTypeCode(MultidimensionalConnectionIndex))
            return CubeTool {MultidimensionalCubeTool};
        return CubeTool {LegacyCubeTool};
    }

    Quorix::Rdbms::SessionStatement& statement_;
    OwnRepositoryConnection& connection_;
    const MetaConnectionSettings& settings_;
    const std::string& objectName_;
    std::string& message_;
};

bool Installed(const std::string& path)
{
    std::error_code error;
    const std::filesystem::file_type type = std::filesystem::status(path, error).type();
    return type != std::filesystem::file_type::not_found && type != std::filesystem::file_type::unknown;
}

}  // namespace

bool GetCubeToolName(std::int32_t dsnArchitecture, const std::string& dataSource, const std::string& user,
                     const std::string& password, const std::string& programDirectory, const std::string& objectName,
                     std::int32_t objectKey, std::string& toolName, std::string& message)
{
    MetaConnectionSettings settings = *GetMetaSettings();
    settings.MetaDsn = dataSource;
    settings.MetaUser = user;
    settings.MetaPassword = password;
    settings.MetaDsnArchitecture = dsnArchitecture;

    std::optional<CubeTool> tool;
    {
        OwnRepositoryConnection connection;
        if (!connection.Open(settings) || !connection.AllocateStatement())
            return false;
        tool = Selection(connection, settings, objectName, message).Choose(objectKey);
    }
    if (!tool)
        return false;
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
