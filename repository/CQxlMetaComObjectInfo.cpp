/*
 * Looks up one repository object by key or name and fills a structQxlObject with its connection,
 * database, schema, detail, artificial key and qualified names. GetObject clears the record,
 * checks the request and calls LookUpObject; for a source mapping it first reads the mapping,
 * looks up the parent table and then lays the mapping's fields over it. In LookUpObject the order
 * matters: the detail row supplies values that settle database and schema, and those go into the
 * sequence name and the qualified names. Failures come back as a result code, with lastErrorText
 * set here for bad requests and missing rows.
 */
#include "repository/CQxlMetaCom.h"

#include "common/AttributeText.h"
#include "common/DatabaseTypes.h"
#include "common/MetaConnectionSettings.h"
#include "common/ObjectTypes.h"
#include "common/SqlDialectSpelling.h"
#include "common/TableTypeNames.h"
#include "repository/ObjectInfoSql.h"
#include "repository/RepositoryStatement.h"
#include "repository/RepositoryText.h"

#include <initializer_list>

namespace {
constexpr int32_t indexType = 10;
constexpr int32_t procedureType = 1;
constexpr int32_t exportType = 13;

bool IsOneOf(int32_t value, std::initializer_list<int32_t> values)
{
    for (const auto candidate : values)
        if (value == candidate)
            return true;
    return false;
}

// This set and the one in HasNoDetailRow do not overlap. A type put in both would not have its key
// read, because LookUpObject returns before that step.
bool IsArtificialKeyTableType(int32_t objectType)
{
    return IsOneOf(objectType, {2, 5, 6, 12, 18}) || (objectType >= 26 && objectType <= 32);
}

// For these types LookUpObject finishes after the object row, so shortName, the documents and the
// other detail fields keep their reset values.
bool HasNoDetailRow(int32_t objectType)
{
    return IsOneOf(objectType, {1, 3, 4, 10, 11, 14, 15, 16, 17, 23, 24, 25});
}

// What a source-mapping lookup sets aside before it reads its parent table.
struct SourceMapping {
    int32_t key = 0;
    std::string tableName;
    std::string shortName;
    std::string description;
    int32_t buildKey = 0;
    int32_t updateKey = 0;
};

// Only the key and the name survive. The type and parent fields from the caller are lost too, so
// anything that depends on them must be read before GetObject is called. The repository's own
// database type and terminator stand in until the object's connection is known.
void ResetForLookup(structQxlObject& object, const MetaConnectionSettings& settings)
{
    const structQxlObject fresh;
    const auto key = object.objectKey;
    // The name is moved out before the record is overwritten, since the assignment below would
    // otherwise erase it.
    auto name = std::move(object.name);
    object = fresh;
    object.objectKey = key;
    object.name = std::move(name);
    object.connectionDbType = 0;
    object.targetDbType = settings.MetaDatabaseType;
    object.terminator = settings.MetaStatementTerminator;
}

// The source mapping's own fields over the parent table's record.
void OverlaySourceMapping(structQxlObject& object, const SourceMapping& mapping)
{
    // The parent values are saved before the same fields are overwritten, so this order must stay.
    // With parent 7 and mapping 40 the record ends with parentKey 7 and objectKey 40. Fields not
    // set here, such as database, schema and the qualified names, remain the parent table's.
    object.parentKey = object.objectKey;
    object.objectKey = mapping.key;
    object.parentType = object.objectType;
    object.objectType = structQxlObject::sourceMappingType;
    object.typeName = TableTypeName(structQxlObject::sourceMappingType, "", 0);
    object.parentName = object.name;
    object.name = mapping.tableName;
    object.shortName = mapping.shortName;
    object.description = mapping.description;
    object.buildKey = mapping.buildKey;
    object.updateKey = mapping.updateKey;
    object.parentTypeIndicator = object.typeIndicator;
    object.typeIndicator = "Source Mapping";
}

// Procedures on SQL Server, Greenplum and PDW are called by qualified name.
void BuildProcedureNames(structQxlObject& object, const structQxlTargetAttributes& attributes)
{
    // Other databases keep the bare name in the three name fields. An empty schema is not
    // defaulted here, because LookUpObject returns for procedures before it resolves the schema.
    object.fullName = object.referenceName = object.schemaName = object.name;
    if (!IsOneOf(object.targetDbType,
                 {DatabaseType::SqlServer, DatabaseType::Greenplum, DatabaseType::ParallelDataWarehouse}))
        return;
    object.fullName.clear();
    object.schemaName.clear();
    // Only Greenplum gets the database in front, and an empty schema still needs its dot. Without
    // quoting, database "dw", schema "s" and procedure "p" give fullName "dw.s.p" and schemaName
    // "s.p"; without the schema they give "dw..p" and "p".
    if (object.targetDbType == DatabaseType::Greenplum && !object.database.empty()) {
        object.fullName = TrimRight(QuoteIdentifierIfAsked(object.database, attributes)) + ".";
        if (object.schema.empty())
            object.fullName += ".";
    }
    if (!object.schema.empty()) {
        const auto qualifier = TrimRight(QuoteIdentifierIfAsked(object.schema, attributes)) + ".";
        object.fullName += qualifier;
        object.schemaName += qualifier;
    }
    object.fullName += object.name;
    object.schemaName += object.name;
    object.referenceName = object.fullName;
}

// Expects database, schema and sequenceName in their final form. Oracle leaves the database out,
// so schema "S" and "c_seq" give "S.c_seq".
std::string QualifiedSequenceName(const structQxlObject& object)
{
    std::string qualified;
    if (!object.database.empty() && object.targetDbType != DatabaseType::Oracle) {
        qualified = object.database + ".";
        // An empty schema between database and name is marked by a second dot, as in "dw..c_seq".
        // Teradata and Hive have no such middle level, so they get "dw.c_seq".
        if (object.targetDbType != DatabaseType::Teradata && object.targetDbType != DatabaseType::Hive &&
            object.schema.empty())
            qualified += ".";
    }
    if (!object.schema.empty())
        qualified += object.schema + ".";
    return qualified + object.sequenceName;
}
}  // namespace

// Reads attributes.text, which the caller must have filled, and overwrites the parsed fields. With
// "TGTOWNER=abc;TGTCOLOR=12;" the owner becomes "abc" and the color 12; a key that is absent gives
// an empty text.
void CQxlMetaCom::ParseTargetAttributes(structQxlTargetAttributes& attributes)
{
    // A key counts at its first occurrence, and only with a value closed by ";".
    auto value = [&text = attributes.text](const std::string& key) -> std::string {
        const auto at = text.find(key);
        if (at == std::string::npos)
            return {};
        const auto start = at + key.size();
        const auto end = text.find(';', start);
        return end == std::string::npos ? std::string {} : text.substr(start, end - start);
    };
    attributes.owner = value("TGTOWNER=");
    attributes.tempDatabase = value("TGTTEMPDB=");
    attributes.encapsulation = value("TGTENCAP=");
    attributes.color = LeadingInteger(value("TGTCOLOR="));
}

void CQxlMetaCom::GetObjectSummary(int& result, structQxlObject& object, bool quiet)
{
    GetObjectInfo(result, object, quiet, true);
}

// The lookup kind is taken from objectType here because GetObject resets that field. A caller that
// wants a source mapping must therefore set the type as well as the key.
void CQxlMetaCom::GetObjectInfo(int& result, structQxlObject& object, bool quiet, bool noDetail)
{
    const GetObjectOptions options {.lookupKind = object.objectType == structQxlObject::sourceMappingType ? 1 : 0,
                                    .quiet = quiet,
                                    .noDetail = noDetail,
                                    .resolveDatabase = false};
    GetObject(result, object, &options);
}

// For a record whose database, schema or name was changed after the lookup. Default target
// attributes are used, so an owner or encapsulation stored with the target plays no part in these
// names.
void CQxlMetaCom::RebuildQualifiedNames(structQxlObject& object)
{
    object.connectionDbType = object.targetDbType;
    object.BuildQualifiedNames(structQxlTargetAttributes {});
}

// lookupKind 0 finds an object by key, or by name when the key is not positive; lookupKind 1 finds
// a source mapping by key only. A null request means default options. The record is reset even
// when the request is then refused.
void CQxlMetaCom::GetObject(int& result, structQxlObject& object, const GetObjectOptions* requested)
{
    const GetObjectOptions options = requested ? *requested : GetObjectOptions {};
    const auto settingsHandle = GetMetaSettings();
    const auto& settings = *settingsHandle;
    ResetForLookup(object, settings);

    if (options.lookupKind == 0 && object.objectKey <= 0 && object.name.empty()) {
        lastErrorText = "No Object Key or Name Provided for GetObject";
        result = ObjectLookupError;
        return;
    }
    if (options.lookupKind == 1 && object.objectKey <= 0) {
        lastErrorText = "No Source Mapping Key for GetObject";
        result = ObjectLookupError;
        return;
    }
    if (options.lookupKind != 0 && options.lookupKind != 1) {
        lastErrorText = "Invalid Object Lookup Type for GetObject";
        result = ObjectLookupError;
        return;
    }

    if (options.lookupKind == 0) {
        result = LookUpObject(object, options, settings);
        return;
    }

    SourceMapping mapping;
    mapping.key = object.objectKey;
    {
        // The block ends this statement before LookUpObject opens its own.
        RepositoryStatement statement(*this);
        if (!statement.Acquired() ||
            !statement.Execute(SourceMappingSql(settings, mapping.key),
                               "Attempt to find source mapping has failed!\n")) {
            result = ObjectLookupError;
            return;
        }
        BoundInteger parentKey, buildKey, updateKey;
        BoundText tableName(65), shortName(65), description(257);
        statement.Bind(1, parentKey);
        statement.Bind(2, tableName);
        statement.Bind(3, shortName);
        statement.Bind(4, description);
        statement.Bind(5, buildKey);
        statement.Bind(6, updateKey);
        bool found = false;
        for (;;) {
            const auto fetched = statement.Fetch("Attempt to read source mapping has failed!\n");
            if (fetched == RepositoryStatement::Fetched::Failed) {
                result = ObjectLookupError;
                return;
            }
            if (fetched == RepositoryStatement::Fetched::NoData)
                break;
            found = true;
            // From here objectKey is the parent table's key; the mapping's key lives on in
            // mapping.key until the overlay puts it back.
            object.objectKey = parentKey.Value();
            mapping.tableName = tableName.Value();
            mapping.shortName = shortName.Value();
            mapping.description = description.Value();
            mapping.buildKey = buildKey.Value();
            mapping.updateKey = updateKey.Value();
        }
        if (!found) {
            lastErrorText = "Referenced source mapping (key - " + std::to_string(mapping.key) + ") could not be found.";
            result = ObjectNotFound;
            return;
        }
    }
    // LookUpObject searches by name when the key is not positive. Clearing the name keeps a
    // mapping without a parent key from matching some object by the caller's name.
    object.name.clear();
    result = LookUpObject(object, options, settings);
    // The overlay runs whatever the parent lookup returned, so the caller gets its mapping key
    // back in objectKey; result tells whether the parent's fields can be used.
    OverlaySourceMapping(object, mapping);
}

// The object row, its detail row, database and schema, and artificial key.
int CQxlMetaCom::LookUpObject(structQxlObject& object, const GetObjectOptions& options,
                              const MetaConnectionSettings& settings)
{
    // Decided before the fetch fills in objectKey, because the not-found message depends on how
    // the search was made. A name is searched in upper case.
    const bool byName = object.objectKey <= 0;
    if (byName)
        object.name = ToUpperAscii(object.name);

    // Declared outside the block because the name building further down still needs the parsed
    // attributes after the statement has ended.
    structQxlTargetAttributes attributes;
    int32_t databaseType = 0;  // the connection's type, the repository's when not given
    {
        RepositoryStatement statement(*this);
        if (!statement.Acquired() ||
            !statement.Execute(ObjectRowSql(settings, object, options.resolveDatabase),
                               "Attempt to find object target info has failed!\n"))
            return ObjectLookupError;
        BoundInteger objectKey, objectType, targetKey, connectionKey, connectionDbType;
        BoundText name(65), database(1025), schema(1025), databaseId(1025), targetAttributes(4001);
        statement.Bind(1, objectKey);
        statement.Bind(2, name);
        statement.Bind(3, objectType);
        statement.Bind(4, targetKey);
        statement.Bind(5, connectionKey);
        statement.Bind(6, connectionDbType);
        statement.Bind(7, database);
        statement.Bind(8, schema);
        statement.Bind(9, databaseId);
        statement.Bind(10, targetAttributes);
        bool found = false;
        std::string connectionDatabase;
        for (;;) {
            const auto fetched = statement.Fetch("Attempt to read object info has failed!\n");
            if (fetched == RepositoryStatement::Fetched::Failed)
                return ObjectLookupError;
            if (fetched == RepositoryStatement::Fetched::NoData)
                break;
            found = true;
            object.objectKey = objectKey.Value();
            object.name = name.Value();
            object.objectType = objectType.Value();
            object.targetKey = targetKey.Value();
            object.connectionKey = connectionKey.Value();
            databaseType = connectionDbType.Value();
            object.database = database.Value();
            object.schema = schema.Value();
            connectionDatabase = databaseId.Value();
            attributes.text = targetAttributes.Value();
        }
        if (!found) {
            lastErrorText = byName
                ? "Referenced object (" + object.name + ") could not be found."
                : "Referenced object (key - " + std::to_string(object.objectKey) + ") could not be found.";
            return ObjectNotFound;
        }

        // A type of 0 means the object has no connection type of its own, so it is treated as
        // living in the repository's database. The terminator, the defaults and the name rules
        // below follow from this value.
        if (databaseType == 0)
            databaseType = settings.MetaDatabaseType;
        object.typeName = GetObjectTypeName(object.objectType);
        object.isView = object.objectType == 12 || object.objectType == 18;
        object.connectionDbType = databaseType;
        if (databaseType != 0)
            object.targetDbType = databaseType;
        object.terminator = StatementEnd(databaseType);
        // In Hive a schema and a database are the same thing, so a separate schema would add a
        // false level to the names.
        if (databaseType == DatabaseType::Hive)
            object.schema.clear();
        ParseTargetAttributes(attributes);
        object.owner = attributes.owner;
        object.tempDatabase = attributes.tempDatabase;
        // An empty Teradata database is left open on purpose of the later steps:
        // ResolveDatabaseAndSchema takes it from the tablespace or from the connection's default.
        if (object.database.empty() && databaseType != DatabaseType::Teradata)
            object.database = connectionDatabase;
    }
    // A summary stops here: detailLoaded is not set, the qualified names are not built, and a
    // Teradata database or a schema may still be empty.
    if (options.noDetail)
        return ObjectFound;

    if (object.tempDatabase.empty())
        object.tempDatabase = object.database;
    // Indexes and procedures have no detail row and leave at the next return, so their names must
    // be set before it.
    if (object.objectType == indexType)
        object.fullName = object.referenceName = object.schemaName = object.name;
    if (object.objectType == procedureType)
        BuildProcedureNames(object, attributes);
    if (HasNoDetailRow(object.objectType)) {
        object.detailLoaded = true;
        return ObjectFound;
    }

    if (!ReadObjectDetail(object, settings))
        return ObjectLookupError;
    // Must follow ReadObjectDetail, which supplies the tablespaces, and come before
    // ReadArtificialKey and BuildQualifiedNames, which use the database and schema it settles.
    ResolveDatabaseAndSchema(object, databaseType, settings);
    if (IsArtificialKeyTableType(object.objectType) && !ReadArtificialKey(object))
        return ObjectLookupError;

    object.BuildQualifiedNames(attributes);
    object.detailLoaded = true;
    return ObjectFound;
}

// Fills the fields from the object's detail row. A missing row counts as a failure here, unlike a
// missing object row, so LookUpObject reports an error and not ObjectNotFound. The record then
// already holds the values of the object row.
bool CQxlMetaCom::ReadObjectDetail(structQxlObject& object, const MetaConnectionSettings& settings)
{
    RepositoryStatement statement(*this);
    if (!statement.Acquired() ||
        !statement.Execute(ObjectDetailSql(settings, object.objectType, object.objectKey),
                           "Attempt to find object additional info has failed!\n"))
        return false;
    BoundText shortName(65), displayName(65), description(257), tablespace(65), tablespace2(65), typeIndicator(2);
    BoundInteger buildKey, updateKey, getKey, scriptKey, reservedKey;
    std::vector<BoundText> documents(structQxlObject::documentCount, BoundText(4001));
    statement.Bind(1, shortName);
    statement.Bind(2, displayName);
    statement.Bind(3, description);
    // Position 4 of the query is not bound, so the numbers jump from 3 to 5. They must match the
    // select list of ObjectDetailSql, with the documents from 13 on.
    statement.Bind(5, tablespace);
    statement.Bind(6, tablespace2);
    statement.Bind(7, buildKey);
    statement.Bind(8, updateKey);
    statement.Bind(9, getKey);
    statement.Bind(10, scriptKey);
    statement.Bind(11, reservedKey);
    statement.Bind(12, typeIndicator);
    for (size_t document = 0; document < documents.size(); ++document)
        statement.Bind(static_cast<int>(13 + document), documents[document]);

    bool found = false;
    for (;;) {
        const auto fetched = statement.Fetch("Attempt to read object additional info has failed!\n");
        if (fetched == RepositoryStatement::Fetched::Failed)
            return false;
        if (fetched == RepositoryStatement::Fetched::NoData)
            break;
        found = true;
        object.shortName = shortName.Value();
        object.displayName = displayName.Value();
        object.description = description.Value();
        object.tablespace = tablespace.Value();
        object.tablespace2 = tablespace2.Value();
        object.buildKey = buildKey.Value();
        object.updateKey = updateKey.Value();
        object.getKey = getKey.Value();
        object.scriptKey = scriptKey.Value();
        object.reservedKey = reservedKey.Value();
        object.typeIndicator = typeIndicator.Value();
        for (size_t document = 0; document < documents.size(); ++document)
            object.documents[document] = documents[document].Value();
    }
    if (!found) {
        lastErrorText = "The specified object detail could not be found.";
        return false;
    }
    // "H" and "C" both count as history, except for types 21 and 22, where the same letters leave
    // historyIndicator false. "R" sets only rangedIndicator.
    const bool history = object.typeIndicator == "H" || object.typeIndicator == "C";
    object.historyIndicator = history && object.objectType != 21 && object.objectType != 22;
    object.rangedIndicator = object.typeIndicator == "R";
    return true;
}

// Fills in what the object row left open, going from the object's own values to the defaults. The
// later steps act only on a field that is still empty, so their order decides which source wins.
void CQxlMetaCom::ResolveDatabaseAndSchema(structQxlObject& object, int32_t databaseType,
                                           const MetaConnectionSettings& settings)
{
    if (object.targetKey < 1) {
        // Without a target, a Teradata object's database comes from its tablespace, and its
        // working database from tablespace2, or from the tablespace for an export. This replaces
        // the tempDatabase that LookUpObject had defaulted.
        if (databaseType == DatabaseType::Teradata) {
            object.tempDatabase = object.objectType == exportType ? object.tablespace : object.tablespace2;
            object.database = object.tablespace;
            object.schema.clear();
        } else {
            GetDefaultSchema(object.schema, databaseType, -1);
        }
    }
    // Reached with an empty database when the target gave none or the tablespace was blank; the
    // connection's default is then the last source.
    if (databaseType == DatabaseType::Teradata && object.database.empty() &&
        object.targetDbType == DatabaseType::Teradata)
        object.database = TeradataDefaultDatabase(object.connectionKey, settings);
    if (object.schema.empty() && (databaseType == DatabaseType::SqlServer || databaseType == DatabaseType::Oracle))
        GetDefaultSchema(object.schema, databaseType, -1);
    // Greenplum is asked with the object's own connection key, where the calls above pass -1.
    if (databaseType == DatabaseType::Greenplum && object.schema.empty())
        GetDefaultSchema(object.schema, DatabaseType::Greenplum, object.connectionKey);
}

// Finds the artificial key column and the sequence that feeds it. Needs shortName from the detail
// row and the resolved database and schema. A table without such a column is valid: it returns
// true and leaves the key fields empty.
bool CQxlMetaCom::ReadArtificialKey(structQxlObject& object)
{
    RepositoryStatement statement(*this);
    if (!statement.Acquired() ||
        !statement.Execute(ArtificialKeySql(object.objectType, object.objectKey),
                           "Attempt to find artificial key column has failed!\n"))
        return false;
    BoundText columnName(65), dataType(257), sequence(4001);
    statement.Bind(1, columnName);
    statement.Bind(2, dataType);
    statement.Bind(3, sequence);
    bool found = false;
    for (;;) {
        const auto fetched = statement.Fetch("Attempt to read artificial key column info has failed!\n");
        if (fetched == RepositoryStatement::Fetched::Failed)
            return false;
        if (fetched == RepositoryStatement::Fetched::NoData)
            break;
        found = true;
        object.keyColumnName = TrimRight(columnName.Value());
        object.keyDataType = dataType.Value();
        object.sequenceName = sequence.Value();
    }
    if (!found)
        return true;
    // A serial type draws from a sequence the database manages itself, so no separate one is used:
    // "bigserial" becomes "BIGSERIAL", contains "SERIAL" and gives false. The upper-casing makes
    // the test independent of how the type was typed in.
    object.usesSequence = IsOracleNetezzaGreenplumOrParAccel(object.targetDbType) &&
        !IsOneOf(object.objectType, {12, 13, 18}) &&
        ToUpperAscii(object.keyDataType).find("SERIAL") == std::string::npos;
    // A table with short name "customer" and no stored sequence gets "customer_seq". The names are
    // filled even when usesSequence is false, so test that flag and not the name.
    if (object.sequenceName.empty())
        object.sequenceName = object.shortName + "_seq";
    object.qualifiedSequenceName = QualifiedSequenceName(object);
    return true;
}
