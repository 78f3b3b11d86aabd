/*
 * Lists the SQL-block runner's values in a fixed order, with or without option names, so that bare
 * values can be told apart by position alone.
 */
#include "tasks/childprogram/SqlBlockArguments.h"

ChildArguments SqlBlockArguments::ToCommandLine(std::int32_t style) const
{
    ChildArguments result;
    auto name = [style](const char* option) { return style == 0 ? std::string("--") + option : std::string(); };
    result.AddText(name("meta-dsn"), metaDsn);
    result.AddText(name("meta-user-name"), metaUserName);
    result.AddText(name("meta-password"), metaPassword);
    result.AddText(name("meta-schema"), metaSchema);
    result.AddNumber(name("sequence"), sequence);
    result.AddNumber(name("event-level"), eventLevel);
    result.AddText(name("work-dir"), workDirectory);
    result.AddText(name("output-file"), outputFile);
    result.AddText(name("process-type"), processType);
    result.AddNumber(name("obj-key"), objectKey);
    result.AddNumber(name("obj-type"), objectType);
    // The one optional value comes last, so leaving it out does not move any other value from its
    // position.
    if (!metaDsnArchitecture.empty())
        result.AddText(name("meta-dsn-arch"), metaDsnArchitecture);
    return result;
}
