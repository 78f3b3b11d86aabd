#include "repository/MetadataReferenceTokenReplacer.h"

#include "common/DatabaseTypes.h"
#include "common/Format.h"
#include "common/MetaConnectionSettings.h"
#include "common/TextReplace.h"

#include <functional>
#include <optional>

namespace Quorix {
namespace {
constexpr int32_t procedureObjectType = 1;
constexpr int32_t dimensionViewObjectType = 12;
constexpr int32_t viewObjectType = 18;

using Resolver = std::function<std::optional<std::string>(const structQxlObject& found)>;

// Scans for prefix + name + suffix; each distinct reference is looked up once
// and, when the resolver gives a replacement, replaced everywhere.
void ScanReferences(MetadataReferenceTokenReplacer::MetadataAccess& access, std::string& text,
                    const std::string& prefix, const std::string& suffix, const Resolver& resolve)
{
    size_t position = 0;
    while (true) {
        const size_t start = text.find(prefix, position);
        if (start == std::string::npos)
            return;
        const size_t nameStart = start + prefix.size();
        const size_t end = text.find(suffix, nameStart);
        if (end == std::string::npos)
            return;
        structQxlObject object;
        object.objectKey = 0;
        object.name = text.substr(nameStart, end - nameStart);
        const std::string reference = prefix + object.name + suffix;
        if (access.GetObject(object, true, false, true)) {
            if (const auto replacement = resolve(object))
                ReplaceAll(text, reference, *replacement);
        }
        position = start + 1;
    }
}
}  // namespace

void MetadataReferenceTokenReplacer::ReplaceObjectReferences(MetadataAccess& access, std::string& text,
                                                             const std::string& prefix, const std::string& suffix,
                                                             std::string structQxlObject::*field)
{
    ScanReferences(access, text, prefix, suffix, [field](const structQxlObject& found) -> std::optional<std::string> {
        if ((found.*field).empty())
            return std::nullopt;
        return found.*field;
    });
}

void MetadataReferenceTokenReplacer::ReplaceProcedureReferences(MetadataAccess& access, std::string& text,
                                                                const std::string& prefix, const std::string& suffix)
{
    ScanReferences(access, text, prefix, suffix, [](const structQxlObject& found) -> std::optional<std::string> {
        return found.database + "." + found.schema + "." + found.name;
    });
}

void MetadataReferenceTokenReplacer::ReplaceSchemaReferences(MetadataAccess& access, std::string& text,
                                                             const std::string& prefix, const std::string& suffix)
{
    ScanReferences(access, text, prefix, suffix, [](const structQxlObject& found) -> std::optional<std::string> {
        return found.schema.empty() ? std::string("dbo") : found.schema;
    });
}

void MetadataReferenceTokenReplacer::ReplaceDatabaseReferences(MetadataAccess& access, std::string& text,
                                                               const std::string& prefix, const std::string& suffix)
{
    ScanReferences(access, text, prefix, suffix, [&access](const structQxlObject& found) -> std::optional<std::string> {
        if (!found.database.empty())
            return found.database;
        std::string database;
        if (!access.GetConnectionDatabase(found.connectionKey, database) || database.empty())
            return std::nullopt;
        return database;
    });
}

std::string MetadataReferenceTokenReplacer::RepositoryDatabaseReference()
{
    const auto settings = GetMetaSettings();
    if (settings->MetaDatabaseType != DatabaseType::SqlServer)
        return settings->MetaDatabase;
    std::string reference = settings->MetaSchema;
    if (!reference.empty()) {
        while (!reference.empty() && reference.back() == '.')
            reference.pop_back();
        if (reference.find('.') == std::string::npos) {
            std::string database;
            access.GetConnectionDatabase(0, database);
            if (!database.empty())
                reference = database + "." + reference;
        }
    }
    return reference.empty() ? std::string("dbo") : reference;
}

void MetadataReferenceTokenReplacer::Replace(const structQxlObject& object, std::string& text, bool)
{
    const std::string& tableName = object.parentName.empty() ? object.name : object.parentName;
    ReplaceAll(text, "$TABLE$", tableName);
    ReplaceAll(text, "$INDEX$", tableName);
    ReplaceAll(text, "$DATABASE$", object.database);
    const std::string schema = access.GetSchema(object);

    switch (object.targetDbType) {
    case DatabaseType::SqlServer: ReplaceAll(text, "$FILEGROUP$", object.tablespace); break;
    case DatabaseType::Db2: {
        ReplaceAll(text, "$TABLESPACE$", object.tablespace);
        structQxlTableStorage storage;
        storage.dbType = object.targetDbType;
        storage.objectKey = object.parentKey > 0 ? object.parentKey : object.objectKey;
        storage.objectType = object.parentType > 0 ? object.parentType : object.objectType;
        if (access.GetTableStorageProperties(storage, true))
            ReplaceAll(text, "$INDEXSPACE$", storage.indexSpace);
        break;
    }
    case DatabaseType::Teradata: break;
    default: ReplaceAll(text, "$TABLESPACE$", object.tablespace); break;
    }

    ReplaceAll(text, "$SCHEMA$", schema);
    const bool viewByItsSchemaName =
        (object.objectType == dimensionViewObjectType || object.objectType == viewObjectType) &&
        object.targetDbType != DatabaseType::Teradata &&
        !(object.objectType == viewObjectType && object.targetDbType == DatabaseType::Custom);
    ReplaceAll(text, "$OBJECT$", viewByItsSchemaName ? object.schemaName : object.fullName);
    ReplaceAll(text, "$OWNER$", object.owner);
    if (text.find("[METABASE]") != std::string::npos)
        ReplaceAll(text, "[METABASE]", RepositoryDatabaseReference());

    const bool sqlServerProcedure =
        object.objectType == procedureObjectType && object.targetDbType == DatabaseType::SqlServer;
    ReplaceObjectReferences(access, text, "[TABLEOWNER].[", "]", &structQxlObject::fullName);
    ReplaceObjectReferences(access, text, "[FUNCTIONOWNER].[", "]", &structQxlObject::fullName);
    if (sqlServerProcedure)
        ReplaceProcedureReferences(access, text, "[PROCEDUREOWNER].[", "]");
    else
        ReplaceObjectReferences(access, text, "[PROCEDUREOWNER].[", "]", &structQxlObject::referenceName);
    if (object.targetDbType == DatabaseType::Teradata)
        ReplaceObjectReferences(access, text, "[", "]", &structQxlObject::fullName);
    ReplaceObjectReferences(access, text, "[SEQUENCE.", "]", &structQxlObject::qualifiedSequenceName);
    if (sqlServerProcedure)
        ReplaceSchemaReferences(access, text, "[SCHEMA.", "]");
    else
        ReplaceObjectReferences(access, text, "[SCHEMA.", "]", &structQxlObject::schema);
    ReplaceDatabaseReferences(access, text, "[DATABASE.", "]");

    ReplaceAll(text, "$MAXDISPLAYDATA$", Format("%ld", static_cast<long>(access.GetMaxDisplayData())));
}
}  // namespace Quorix
