/*
 * Turns the loader's settings into an argument list. BuildLoaderCommandLine fills a
 * LoaderArguments record with environment markers for the connection and with the caller's object
 * data, then passes it to FormatLoaderOptions, which adds the values in a fixed order. That order
 * is the contract of the positional style, where a value is known only by its place. In the
 * record, 0 or an empty string means "not given" for the trailing values.
 */
#include "tasks/childprogram/LoaderArguments.h"

#include "common/EnvironmentMarker.h"
#include "common/MetaConnectionSettings.h"

ChildArguments FormatLoaderOptions(const LoaderArguments& arguments, std::int32_t style)
{
    ChildArguments result;
    // The style is settled here once: every style other than NamedOptionStyle gets an empty name,
    // which stands for a bare value.
    auto name = [style](const char* option) {
        return style == NamedOptionStyle ? std::string("--") + option : std::string();
    };
    result.AddText(name("meta-dsn"), arguments.metaDsn);
    result.AddText(name("meta-user-name"), arguments.metaUserName);
    result.AddText(name("meta-password"), arguments.metaPassword);
    result.AddText(name("meta-schema"), arguments.metaSchema);
    result.AddNumber(name("obj-type"), arguments.objectType);
    result.AddNumber(name("obj-key"), arguments.objectKey);
    result.AddText(name("obj-name"), arguments.objectName);
    result.AddText(name("action"), arguments.action);
    result.AddNumber(name("sequence"), arguments.sequence);
    result.AddNumber(name("event-level"), arguments.eventLevel);

    // Computed from the last value back to the first, because each flag builds on the one after
    // it. With style 1 and only the architecture set, all four flags become true, so job 0, task 0
    // and an empty database are written ahead of it. With style 0 the same record yields just
    // --meta-dsn-arch.
    const bool positional = style == PositionalOptionStyle;
    const bool architecture = !arguments.metaDsnArchitecture.empty();
    const bool database = !arguments.metaDatabase.empty() || (positional && architecture);
    const bool task = arguments.taskNumber > 0 || (positional && database);
    const bool job = arguments.jobNumber > 0 || (positional && task);
    if (job)
        result.AddNumber(name("job-no"), arguments.jobNumber);
    if (task)
        result.AddNumber(name("task-no"), arguments.taskNumber);
    if (database)
        result.AddText(name("meta-database"), arguments.metaDatabase);
    if (architecture)
        result.AddText(name("meta-dsn-arch"), arguments.metaDsnArchitecture);
    return result;
}

ChildArguments BuildLoaderCommandLine(std::int32_t objectType, std::int32_t objectKey, const std::string& objectName,
                                      const std::string& action, std::int32_t sequence, std::int32_t eventLevel,
                                      bool withDsnArchitecture, std::optional<std::int32_t> jobNumber,
                                      std::optional<std::int32_t> taskNumber,
                                      const std::optional<std::string>& metaDatabase, std::int32_t style)
{
    LoaderArguments arguments;
    arguments.metaDsn = MakeEnvironmentMarker(MetaEnvDsn);
    arguments.metaUserName = MakeEnvironmentMarker(MetaEnvUser);
    arguments.metaPassword = MakeEnvironmentMarker(MetaEnvPassword);
    arguments.metaSchema = MakeEnvironmentMarker(MetaEnvSchema);
    arguments.objectType = objectType;
    arguments.objectKey = objectKey;
    arguments.objectName = objectName;
    arguments.action = action;
    arguments.sequence = sequence;
    arguments.eventLevel = eventLevel;
    // A missing number and an explicit 0 become the same here, and neither counts as set.
    arguments.jobNumber = jobNumber.value_or(0);
    arguments.taskNumber = taskNumber.value_or(0);
    arguments.metaDatabase = metaDatabase.value_or(std::string());
    if (withDsnArchitecture)
        arguments.metaDsnArchitecture = MakeEnvironmentMarker(MetaEnvDsnArchitecture);
    return FormatLoaderOptions(arguments, style);
}
