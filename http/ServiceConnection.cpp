/*
 * Starts the service operator on demand and builds the command that does it.
 * EnsureServiceOperatorRunning keeps a live child or replaces an ended one; the template
 * InvokeRequest calls it first, because the base URI and token it then reads belong to the current
 * child. The command is put together in layers: the repository options and variables, then the
 * program in front and the service name behind.
 */
#include "http/ServiceConnection.h"

#include "common/DsnArchitecture.h"
#include "common/EnvironmentMarker.h"
#include "common/MetaConnectionSettings.h"
#include "common/TextConversion.h"
#include "platform/ProgramFile.h"

#include <stdexcept>

namespace Quorix {
namespace {

// Both limits are milliseconds and go into ServiceStartLimits by position, exit first, so swapping
// them would still compile.
constexpr std::chrono::milliseconds operatorExitTimeout {10000};
constexpr std::chrono::milliseconds operatorReadyTimeout {60000};

std::wstring Wide(const char* text)
{
    return FromUtf8(text);
}

std::wstring Marker(const char* variable)
{
    return MakeEnvironmentMarkerWide(Wide(variable));
}

}  // namespace

ServiceConnection::ServiceConnection(MetadataParameters metadata, std::wstring serviceName, int32_t logLevel,
                                     OutputCallback outputHandler)
    : metadata(std::move(metadata)), serviceName(std::move(serviceName)), logLevel(logLevel),
      outputHandler(std::move(outputHandler))
{
}

void ServiceConnection::EnsureServiceOperatorRunning()
{
    // HasChild must be asked too: ChildHasEnded is false for an empty handle, which alone would
    // pass for a running operator.
    if (processHandle.HasChild() && !processHandle.ChildHasEnded())
        return;
    const ServiceOperatorCommand command =
        BuildServiceOperatorCommand(ServiceOperatorProgram(), *this, logLevel, serviceName);
    // A copy is handed over, so that the member is still there for the next restart.
    OutputCallback handler = outputHandler;
    // The handle is assigned only after the start has succeeded, so a throw leaves the old one in
    // place. The assignment then closes the ended child.
    processHandle = StartServiceProcess(command.arguments, command.environment,
                                        {operatorExitTimeout, operatorReadyTimeout}, std::move(handler));
}

ServiceOperatorCommand BuildServiceOperatorArguments(const ServiceConnection& connection, int32_t logLevel)
{
    const MetadataParameters& m = connection.metadata;
    ServiceOperatorCommand command;
    // Every variable is set, even to an empty value, so that one of the same name inherited from
    // the scheduler's environment cannot reach the child.
    command.environment = {
        {Wide(MetaEnvDsn), m.dsn},
        {Wide(MetaEnvUser), m.user},
        {Wide(MetaEnvPassword), m.password},
        {Wide(MetaEnvSchema), m.schema},
        {Wide(MetaEnvDatabase), m.database},
        {L"ZIV_META_QX_USER", m.qxUser},
        {Wide(MetaEnvDsnArchitecture), ArchitectureToWideString(m.dsnArchitecture)},
    };
    auto& words = command.arguments;
    // Name and value become separate words, so a value with blanks needs no quoting.
    const auto option = [&](const wchar_t* name, std::wstring value) {
        words.push_back(name);
        words.push_back(std::move(value));
    };
    option(L"--meta-dsn", Marker(MetaEnvDsn));
    // Empty settings are left out as options, although their variables are still set above.
    if (!m.user.empty())
        option(L"--meta-user", Marker(MetaEnvUser));
    if (!m.password.empty())
        option(L"--meta-password", Marker(MetaEnvPassword));
    if (!m.schema.empty())
        option(L"--meta-schema", Marker(MetaEnvSchema));
    if (!m.database.empty())
        option(L"--meta-database", Marker(MetaEnvDatabase));
    option(L"--meta-db-type", std::to_wstring(m.databaseType));
    if (!m.qxUser.empty())
        option(L"--qx-user", MakeEnvironmentMarkerWide(L"ZIV_META_QX_USER"));
    option(L"--log-level", std::to_wstring(logLevel));
    option(L"--meta-dsn-arch", Marker(MetaEnvDsnArchitecture));
    return command;
}

ServiceOperatorCommand BuildServiceOperatorCommand(const std::wstring& program, const ServiceConnection& connection,
                                                   int32_t logLevel, const std::wstring& serviceName)
{
    ServiceOperatorCommand command = BuildServiceOperatorArguments(connection, logLevel);
    // StartServiceProcess takes the first word as the program to run.
    command.arguments.insert(command.arguments.begin(), program);
    command.arguments.push_back(L"--service");
    command.arguments.push_back(serviceName);
    return command;
}

std::wstring ServiceOperatorProgram()
{
    const auto path = platform::ProgramPath();
    if (!path)
        throw std::runtime_error("The folder of the running program cannot be determined");
    // The cut keeps the last slash: "/opt/bin/scheduler" has it at index 8, so the first 9
    // characters, "/opt/bin/", remain. Without a slash, npos + 1 wraps to 0 and the folder part is
    // empty.
    return FromUtf8(path->substr(0, path->rfind('/') + 1)) + L"QxlServiceOperator";
}

}  // namespace Quorix
