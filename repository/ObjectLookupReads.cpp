#include "repository/ObjectLookupReads.h"

#include "repository/ObjectLookupQueries.h"

namespace {

constexpr std::int32_t HostScriptObjectType = 3;
// Host script names are read into a buffer of this size: up to 255
// characters.
constexpr std::size_t NameBufferSize = 256;
constexpr std::size_t LongText = 4001;

// Executes the statement and fetches its one row into the bound columns;
// false on a failure or when there is no row.
bool ReadOneRow(SessionRead& read, const std::string& sql)
{
    return odbc::SQL_SUCCEEDED(read.Execute(sql)) && odbc::SQL_SUCCEEDED(read.Fetch());
}

std::optional<std::string> OptionalText(const BoundText& text)
{
    if (text.IsNull())
        return std::nullopt;
    return text.Value();
}

std::optional<std::int32_t> ReadInteger(SessionRead& read, const std::string& sql)
{
    BoundInteger value;
    read.Bind(1, value);
    if (!ReadOneRow(read, sql) || value.IsNull())
        return std::nullopt;
    return value.Value();
}

}  // namespace

ObjectKeyRead ReadObjectKeyByName(SessionRead& read, const std::string& objectName,
                                  const MetaConnectionSettings& settings)
{
    ObjectKeyRead result;
    if (!odbc::SQL_SUCCEEDED(read.Execute(ObjectKeyByNameQuery(objectName, settings)))) {
        result.failure = SessionReadFailure {SessionStep::Execute, read.Error()};
        return result;
    }
    BoundInteger key;
    read.Bind(1, key);
    const odbc::SQLRETURN rc = read.Fetch();
    if (rc == odbc::SQL_NO_DATA)
        return result;
    if (!odbc::SQL_SUCCEEDED(rc)) {
        result.failure = SessionReadFailure {SessionStep::Fetch, read.Error()};
        return result;
    }
    result.key = key.Value();
    return result;
}

std::optional<std::int32_t> ReadObjectType(SessionRead& read, std::int32_t objectKey,
                                           const MetaConnectionSettings& settings)
{
    return ReadInteger(read, ObjectTypeQuery(objectKey, settings));
}

std::optional<std::string> ReadOlapConnectionAttributes(SessionRead& read, bool cube, std::int32_t objectKey,
                                                        const MetaConnectionSettings& settings)
{
    const std::string query = OlapConnectionAttributesQuery(cube, objectKey, settings);
    BoundText attributes {LongText};
    read.Bind(1, attributes);
    if (!ReadOneRow(read, query))
        return std::nullopt;
    return attributes.Value();
}

std::optional<CubeGenerationRow> ReadCubeGeneration(SessionRead& read, std::int32_t objectKey,
                                                    const MetaConnectionSettings& settings)
{
    BoundText method {LongText}, attributes {LongText};
    read.Bind(1, method);
    read.Bind(2, attributes);
    if (!ReadOneRow(read, CubeGenerationQuery(objectKey, settings)))
        return std::nullopt;
    return CubeGenerationRow {OptionalText(method), OptionalText(attributes)};
}

std::optional<std::int32_t> ReadSourceCubeKey(SessionRead& read, const std::string& cubeName,
                                              const MetaConnectionSettings& settings)
{
    return ReadInteger(read, SourceCubeKeyQuery(cubeName, settings));
}

std::optional<std::string> ReadCubeConnectionType(SessionRead& read, std::int32_t cubeKey,
                                                  const MetaConnectionSettings& settings)
{
    BoundText type {2};
    read.Bind(1, type);
    if (!ReadOneRow(read, CubeConnectionTypeQuery(cubeKey, settings)))
        return std::nullopt;
    return OptionalText(type);
}

SessionRows<SsisVersionRow> ReadSsisVersion(SessionRead& read, const MetaConnectionSettings& settings)
{
    const std::string query = SsisVersionQuery(settings);
    BoundText name {LongText}, bits {LongText};
    read.Bind(1, name);
    read.Bind(2, bits);
    return ReadSessionRows<SsisVersionRow>(read, query, [&] { return SsisVersionRow {name.Value(), bits.Value()}; });
}

std::optional<std::int32_t> FindHostScriptKey(CQxlMetaCom& meta, const std::string& name)
{
    const auto settings = GetMetaSettings();
    const std::string sql = ObjectsOfTypeQuery(HostScriptObjectType, *settings);
    int32_t slot = 0;
    Quorix::Rdbms::SessionStatement* statement = nullptr;
    if (!meta.AcquireStatement(slot, statement))
        return std::nullopt;
    if (!odbc::SQL_SUCCEEDED(statement->ExecuteDirect(sql))) {
        meta.ReleaseStatement(slot);
        return std::nullopt;
    }
    odbc::SQLINTEGER key = 0;
    odbc::SQLLEN keyIndicator = 0;
    char objectName[NameBufferSize] = {};
    odbc::SQLLEN nameIndicator = odbc::SQL_NULL_DATA;
    statement->BindColumn(1, odbc::SQL_C_SLONG, &key, sizeof key, &keyIndicator);
    statement->BindColumn(2, odbc::SQL_C_CHAR, objectName, sizeof objectName, &nameIndicator);
    std::optional<std::int32_t> found;
    while (odbc::SQL_SUCCEEDED(statement->Fetch())) {
        // A name too long for the buffer arrives cut and cannot be equal.
        if (nameIndicator == odbc::SQL_NULL_DATA || nameIndicator < 0 ||
            static_cast<std::size_t>(nameIndicator) >= NameBufferSize)
            continue;
        if (std::string(objectName, static_cast<std::size_t>(nameIndicator)) == name)
            found = key;
    }
    meta.ReleaseStatement(slot);
    return found;
}

bool HasSourceMappings(SessionRead& read, const RepositoryNaming& naming, std::int32_t parentObjectKey)
{
    BoundInteger count;
    read.Bind(1, count);
    const std::string query = SourceMappingCountQuery(naming.repositoryType, naming.metadataQualifier, parentObjectKey);
    // The answer is yes or no: a failure is no, and its diagnostics are not
    // read.
    bool answered = odbc::SQL_SUCCEEDED(read.Execute(query));
    std::int32_t value = 0;
    for (odbc::SQLRETURN rc = answered ? read.Fetch() : odbc::SQL_NO_DATA; rc != odbc::SQL_NO_DATA; rc = read.Fetch()) {
        if (!odbc::SQL_SUCCEEDED(rc)) {
            answered = false;
            break;
        }
        value = count.Value();
    }
    read.UnbindAndClose();
    return answered && value != 0;
}
