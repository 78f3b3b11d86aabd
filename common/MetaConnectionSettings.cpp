/*
 * Keeps the process-wide metadata connection settings as an immutable snapshot behind a shared
 * pointer. Readers take the pointer under a mutex and then use the snapshot without locking;
 * writers build a new object and swap the pointer, so a reader sees either the old settings or the
 * new ones, not a mixture. InitialiseGlobalStatics replaces everything, while SetObjectTypeName
 * copies the current snapshot and changes one name.
 */
#include "common/MetaConnectionSettings.h"

#include <mutex>

#include "common/DsnArchitecture.h"
#include "common/ObjectTypes.h"
#include "common/SqlDialectSpelling.h"

namespace {

constexpr std::size_t ObjectTypeNameCount = 34;

std::mutex settingsMutex;

std::shared_ptr<const MetaConnectionSettings>& CurrentSettings()
{
    // Created on first use with a default object, so GetMetaSettings has something to return
    // before initialisation. Callers must hold settingsMutex while using the reference.
    static std::shared_ptr<const MetaConnectionSettings> current = std::make_shared<const MetaConnectionSettings>();
    return current;
}

void Publish(std::shared_ptr<const MetaConnectionSettings> settings)
{
    std::lock_guard lock(settingsMutex);
    CurrentSettings() = std::move(settings);
}

}  // namespace

std::shared_ptr<const MetaConnectionSettings> GetMetaSettings()
{
    std::lock_guard lock(settingsMutex);
    return CurrentSettings();
}

void InitialiseGlobalStatics(const std::string& dsn, const std::string& user, const std::string& password,
                             const std::string& database, const std::string& schemaPrefix, int32_t databaseType,
                             int32_t architecture)
{
    auto settings = std::make_shared<MetaConnectionSettings>();
    settings->MetaDatabaseType = databaseType;
    settings->MetaSchema = schemaPrefix;
    settings->MetaDatabase = database;
    settings->MetaUser = user;
    settings->MetaDsn = dsn;
    settings->MetaPassword = password;
    settings->MetaDsnArchitecture = architecture;
    settings->MetaStatementTerminator = StatementEnd(databaseType);
    // Custom names start afresh here, so names set before this call are lost.
    settings->CustomObjectTypeNames.assign(ObjectTypeNameCount, "Unused");
    settings->ObjectTypeNames.assign(ObjectTypeNameCount, "");
    // Indexes 0 and 33 have no built-in name and stay empty.
    for (int32_t type = 1; type <= 32; ++type)
        settings->ObjectTypeNames[type] = BuiltInObjectTypeName(type);
    settings->MetaEnvironment = {
        {MetaEnvUser, user},           {MetaEnvPassword, password}, {MetaEnvDsn, dsn},
        {MetaEnvSchema, schemaPrefix}, {MetaEnvDatabase, database},
    };
    std::string architectureText;
    try {
        architectureText = ArchitectureToString(architecture);
    } catch (...) {
        // With an invalid architecture the settings are still published, lacking only the
        // architecture's environment pair, before the exception goes on to the caller.
        Publish(std::move(settings));
        throw;
    }
    settings->MetaEnvironment.emplace_back(MetaEnvDsnArchitecture, architectureText);
    Publish(std::move(settings));
}

EnvironmentPairs GetMetaEnvironment()
{
    return GetMetaSettings()->MetaEnvironment;
}

void SetObjectTypeName(int32_t objectType, const std::string& name)
{
    if (objectType < 0)
        return;
    // Held from copy to swap, so that two simultaneous renames cannot lose one another. Publish
    // cannot be called here, because it would lock the same non-recursive mutex again.
    std::lock_guard lock(settingsMutex);
    auto settings = std::make_shared<MetaConnectionSettings>(*CurrentSettings());
    auto& names = settings->CustomObjectTypeNames;
    if (static_cast<std::size_t>(objectType) >= names.size())
        names.resize(objectType + 1);
    names[objectType] = name;
    CurrentSettings() = std::move(settings);
}
