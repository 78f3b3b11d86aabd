/*
 * Builds the list of token finders for one object and runs a text through them. The replacements
 * of the fixed tokens are worked out up front from the object and the repository, while
 * "[METABASE]" and the bracket references ask the repository only when they are met in the text.
 * The bracket references share one finder, which walks its forms in order and remembers what each
 * name gave. Replace is the one-shot use: it builds the finders, searches the text and writes the
 * result back into the same string.
 */
#include "repository/MetadataReferenceTokenReplacer.h"

#include "common/DatabaseTypes.h"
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

// One form of reference to another object: prefix + object name + "]".
struct ReferenceForm {
    std::string_view prefix;
    Resolver resolve;
    // What each name looked up with this form gave.
    std::map<std::string, std::optional<std::string>> known;
};

// Where a "[" stands, the forms in their order: prefix + name + "]", the
// name being the text up to the first "]" after the prefix, is replaced when
// the object of that name is found and the form's resolver gives a
// replacement. Each distinct name is looked up once per form.
TokenFinder ObjectReferences(MetadataReferenceTokenReplacer::MetadataAccess& access, std::vector<ReferenceForm> forms)
{
    // Shared ownership lets copies of the finder use one set of remembered names. The lambda's
    // call operator is const, so forms captured by value could not be updated in it.
    auto shared = std::make_shared<std::vector<ReferenceForm>>(std::move(forms));
    return {.start = "[", .find = [&access, shared](std::string_view at) -> std::optional<FoundToken> {
                for (ReferenceForm& form : *shared) {
                    // A form that does not fit, has no closing bracket or gives no replacement
                    // only passes the turn to the next form.
                    if (!at.starts_with(form.prefix))
                        continue;
                    // The search starts behind the prefix because a prefix can contain "]" itself.
                    // For "[TABLEOWNER].[abc]" the prefix is 14 long, the bracket is found at 17,
                    // the name is "abc" and the token is 18 long.
                    const std::size_t end = at.find(']', form.prefix.size());
                    if (end == std::string_view::npos)
                        continue;
                    const std::string name(at.substr(form.prefix.size(), end - form.prefix.size()));
                    auto entry = form.known.find(name);
                    if (entry == form.known.end()) {
                        structQxlObject object;
                        object.objectKey = 0;
                        object.name = name;
                        std::optional<std::string> replacement;
                        if (access.GetObject(object, true, false, true))
                            replacement = form.resolve(object);
                        // Failures are stored as well, as an empty optional, so an unknown name is
                        // not asked for again. The memory belongs to the form because each form's
                        // resolver may give something else for the same object.
                        entry = form.known.emplace(name, std::move(replacement)).first;
                    }
                    if (entry->second)
                        return FoundToken {end + 1, *entry->second, std::nullopt};
                }
                return std::nullopt;
            }};
}

// An empty field counts as unresolved, so the reference stays in the text instead of vanishing
// from it.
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
        // A failed read and an empty name are treated alike: the reference stays unresolved.
        if (!access.GetConnectionDatabase(found.connectionKey, database) || database.empty())
            return std::nullopt;
        return database;
    };
}
}  // namespace

// On SQL Server the reference is built from the metadata schema. With database "Meta", the schema
// "dbo." becomes "Meta.dbo"; "Meta.dbo." becomes the same without asking for the connection's
// database; an empty schema gives "dbo".
std::string MetadataReferenceTokenReplacer::RepositoryDatabaseReference()
{
    const auto settings = GetMetaSettings();
    if (settings->MetaDatabaseType != DatabaseType::SqlServer)
        return settings->MetaDatabase;
    std::string reference = settings->MetaSchema;
    if (!reference.empty()) {
        // Trailing dots must go before the test below, or "dbo." would pass for a name that
        // already carries its database.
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

void MetadataReferenceTokenReplacer::AddFinders(const structQxlObject& object, std::vector<TokenFinder>& finders)
{
    // The fixed tokens, each with its replacement.
    const auto replace = [&finders](const char* token, std::string replacement) {
        // The replacement is held by value, so the finder does not depend on the object after this
        // call.
        finders.push_back({.start = token, .replacement = std::move(replacement)});
    };
    // An object with a parent, such as an index on a table, is written with its parent's name.
    const std::string& tableName = object.parentName.empty() ? object.name : object.parentName;
    replace("$TABLE$", tableName);
    replace("$INDEX$", tableName);
    replace("$DATABASE$", object.database);
    const std::string schema = access.GetSchema(object);

    // A token that gets no finder here stays in the text as written, for example "$FILEGROUP$" on
    // targets other than SQL Server.
    switch (object.targetDbType) {
    case DatabaseType::SqlServer: replace("$FILEGROUP$", object.tablespace); break;
    case DatabaseType::Db2: {
        replace("$TABLESPACE$", object.tablespace);
        structQxlTableStorage storage;
        storage.dbType = object.targetDbType;
        // Storage is read for the parent when there is one: key 40 with parent key 7 reads the
        // properties of object 7. Key and type are chosen separately, each by its own test above
        // 0.
        storage.objectKey = object.parentKey > 0 ? object.parentKey : object.objectKey;
        storage.objectType = object.parentType > 0 ? object.parentType : object.objectType;
        if (access.GetTableStorageProperties(storage, true))
            replace("$INDEXSPACE$", storage.indexSpace);
        break;
    }
    case DatabaseType::Teradata: break;
    default: replace("$TABLESPACE$", object.tablespace); break;
    }

    replace("$SCHEMA$", schema);
    // The Custom exception covers type 18 only; a type 12 view on a Custom target still takes its
    // schemaName.
    const bool viewByItsSchemaName =
        (object.objectType == dimensionViewObjectType || object.objectType == viewObjectType) &&
        object.targetDbType != DatabaseType::Teradata &&
        !(object.objectType == viewObjectType && object.targetDbType == DatabaseType::Custom);
    replace("$OBJECT$", viewByItsSchemaName ? object.schemaName : object.fullName);
    replace("$OWNER$", object.owner);
    replace("$MAXDISPLAYDATA$", std::to_string(access.GetMaxDisplayData()));

    // The repository's database is asked for only where the token stands.
    const std::string metabase = "[METABASE]";
    finders.push_back({.start = metabase, .find = [this, length = metabase.size()](std::string_view) {
                           return std::optional(FoundToken {length, RepositoryDatabaseReference(), std::nullopt});
                       }});

    // In a SQL Server procedure, procedure references become three-part names, and a schema
    // reference to an object without a schema gives "dbo" instead of staying unresolved.
    const bool sqlServerProcedure =
        object.objectType == procedureObjectType && object.targetDbType == DatabaseType::SqlServer;
    std::vector<ReferenceForm> forms;
    forms.reserve(7);
    forms.push_back({"[TABLEOWNER].[", Field(&structQxlObject::fullName), {}});
    forms.push_back({"[FUNCTIONOWNER].[", Field(&structQxlObject::fullName), {}});
    forms.push_back({"[PROCEDUREOWNER].[",
                     sqlServerProcedure ? Resolver(ProcedureName) : Field(&structQxlObject::referenceName),
                     {}});
    // This prefix fits every "[", so its place matters. Put before the owner forms, it would read
    // "[TABLEOWNER].[x]" as a reference to "TABLEOWNER". The forms after it are reached when no
    // object of the whole bracketed name resolves, as with "SEQUENCE.abc".
    if (object.targetDbType == DatabaseType::Teradata)
        forms.push_back({"[", Field(&structQxlObject::fullName), {}});
    forms.push_back({"[SEQUENCE.", Field(&structQxlObject::qualifiedSequenceName), {}});
    forms.push_back({"[SCHEMA.", sqlServerProcedure ? Resolver(SchemaOrDbo) : Field(&structQxlObject::schema), {}});
    forms.push_back({"[DATABASE.", DatabaseOf(access), {}});
    finders.push_back(ObjectReferences(access, std::move(forms)));
}

void MetadataReferenceTokenReplacer::Replace(const structQxlObject& object, std::string& text, bool)
{
    std::vector<TokenFinder> finders;
    // The finders last for this call only, so names are looked up afresh for each text.
    AddFinders(object, finders);
    text = WriteParts(FindTokens(text, finders), nullptr);
}
}  // namespace Quorix
