#include "repository/MetadataReferenceTokenReplacer.h"

#include "common/DatabaseTypes.h"
#include "common/Format.h"
#include "common/MetaConnectionSettings.h"

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <utility>

namespace Quorix {
namespace {
constexpr int32_t procedureObjectType = 1;
constexpr int32_t dimensionViewObjectType = 12;
constexpr int32_t viewObjectType = 18;

using Resolver = std::function<std::optional<std::string>(const structQxlObject& found)>;

// A fixed token and what replaces it, found when the text starts with it.
TokenFinder FixedToken(std::string token, std::function<std::string()> replacement)
{
    return [token = std::move(token),
            replacement = std::move(replacement)](std::string_view at) -> std::optional<FoundToken> {
        if (!at.starts_with(token))
            return std::nullopt;
        return FoundToken {token.size(), replacement(), std::nullopt};
    };
}

// prefix + name + suffix, the name being the text up to the first suffix
// after the prefix; replaced when the object of that name is found and the
// resolver gives a replacement. Each distinct name is looked up once.
TokenFinder ObjectReference(MetadataReferenceTokenReplacer::MetadataAccess& access, std::string prefix,
                            std::string suffix, Resolver resolve)
{
    auto known = std::make_shared<std::map<std::string, std::optional<std::string>>>();
    return [&access, prefix = std::move(prefix), suffix = std::move(suffix), resolve = std::move(resolve),
            known](std::string_view at) -> std::optional<FoundToken> {
        if (!at.starts_with(prefix))
            return std::nullopt;
        const std::size_t end = at.find(suffix, prefix.size());
        if (end == std::string_view::npos)
            return std::nullopt;
        const std::string name(at.substr(prefix.size(), end - prefix.size()));
        auto entry = known->find(name);
        if (entry == known->end()) {
            structQxlObject object;
            object.objectKey = 0;
            object.name = name;
            std::optional<std::string> replacement;
            if (access.GetObject(object, true, false, true))
                replacement = resolve(object);
            entry = known->emplace(name, std::move(replacement)).first;
        }
        if (!entry->second)
            return std::nullopt;
        return FoundToken {end + suffix.size(), *entry->second, std::nullopt};
    };
}

Resolver Field(std::string structQxlObject::*field)
{
    return [field](const structQxlObject& found) -> std::optional<std::string> {
        if ((found.*field).empty())
            return std::nullopt;
        return found.*field;
    };
}

// database.schema.name, whenever the object is found.
std::optional<std::string> ProcedureName(const structQxlObject& found)
{
    return found.database + "." + found.schema + "." + found.name;
}

// The object's schema, "dbo" when it has none.
std::optional<std::string> SchemaOrDbo(const structQxlObject& found)
{
    return found.schema.empty() ? std::string("dbo") : found.schema;
}

// The object's database, else the database of its connection.
Resolver DatabaseOf(MetadataReferenceTokenReplacer::MetadataAccess& access)
{
    return [&access](const structQxlObject& found) -> std::optional<std::string> {
        if (!found.database.empty())
            return found.database;
        std::string database;
        if (!access.GetConnectionDatabase(found.connectionKey, database) || database.empty())
            return std::nullopt;
        return database;
    };
}
}  // namespace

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

std::vector<TokenFinder> MetadataReferenceTokenReplacer::Finders(const structQxlObject& object)
{
    std::vector<std::pair<std::string, std::string>> fixed;
    const std::string& tableName = object.parentName.empty() ? object.name : object.parentName;
    fixed.emplace_back("$TABLE$", tableName);
    fixed.emplace_back("$INDEX$", tableName);
    fixed.emplace_back("$DATABASE$", object.database);
    const std::string schema = access.GetSchema(object);

    switch (object.targetDbType) {
    case DatabaseType::SqlServer: fixed.emplace_back("$FILEGROUP$", object.tablespace); break;
    case DatabaseType::Db2: {
        fixed.emplace_back("$TABLESPACE$", object.tablespace);
        structQxlTableStorage storage;
        storage.dbType = object.targetDbType;
        storage.objectKey = object.parentKey > 0 ? object.parentKey : object.objectKey;
        storage.objectType = object.parentType > 0 ? object.parentType : object.objectType;
        if (access.GetTableStorageProperties(storage, true))
            fixed.emplace_back("$INDEXSPACE$", storage.indexSpace);
        break;
    }
    case DatabaseType::Teradata: break;
    default: fixed.emplace_back("$TABLESPACE$", object.tablespace); break;
    }

    fixed.emplace_back("$SCHEMA$", schema);
    const bool viewByItsSchemaName =
        (object.objectType == dimensionViewObjectType || object.objectType == viewObjectType) &&
        object.targetDbType != DatabaseType::Teradata &&
        !(object.objectType == viewObjectType && object.targetDbType == DatabaseType::Custom);
    fixed.emplace_back("$OBJECT$", viewByItsSchemaName ? object.schemaName : object.fullName);
    fixed.emplace_back("$OWNER$", object.owner);
    fixed.emplace_back("$MAXDISPLAYDATA$", Format("%ld", static_cast<long>(access.GetMaxDisplayData())));

    std::vector<TokenFinder> finders;
    for (auto& [token, replacement] : fixed)
        finders.push_back(FixedToken(std::move(token), [value = std::move(replacement)] { return value; }));
    finders.push_back(FixedToken("[METABASE]", [this] { return RepositoryDatabaseReference(); }));

    const bool sqlServerProcedure =
        object.objectType == procedureObjectType && object.targetDbType == DatabaseType::SqlServer;
    finders.push_back(ObjectReference(access, "[TABLEOWNER].[", "]", Field(&structQxlObject::fullName)));
    finders.push_back(ObjectReference(access, "[FUNCTIONOWNER].[", "]", Field(&structQxlObject::fullName)));
    finders.push_back(
        ObjectReference(access, "[PROCEDUREOWNER].[", "]",
                        sqlServerProcedure ? Resolver(ProcedureName) : Field(&structQxlObject::referenceName)));
    if (object.targetDbType == DatabaseType::Teradata)
        finders.push_back(ObjectReference(access, "[", "]", Field(&structQxlObject::fullName)));
    finders.push_back(ObjectReference(access, "[SEQUENCE.", "]", Field(&structQxlObject::qualifiedSequenceName)));
    finders.push_back(ObjectReference(access, "[SCHEMA.", "]",
                                      sqlServerProcedure ? Resolver(SchemaOrDbo) : Field(&structQxlObject::schema)));
    finders.push_back(ObjectReference(access, "[DATABASE.", "]", DatabaseOf(access)));
    return finders;
}

void MetadataReferenceTokenReplacer::Replace(const structQxlObject& object, std::string& text, bool)
{
    text = WriteParts(FindTokens(text, Finders(object)), nullptr);
}
}  // namespace Quorix
