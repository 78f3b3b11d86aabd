/*
 * Reads index metadata from the repository: a table's primary index, clustered index, distribution
 * and index list, and the object that owns an index. The primary and clustered readers look in
 * qx_index_header first and, once they have a key, collect the column names from qx_index_col.
 * Without a key, the primary reader falls back to flags on the object's own table and column rows,
 * while the clustered reader reports a default. Where a method runs several queries, each
 * statement sits in an inner block so that it goes out of scope before the next query starts.
 */
#include "repository/CQxlMetaCom.h"

#include "common/DatabaseTypes.h"
#include "common/MetaConnectionSettings.h"
#include "common/MetaSqlPlaceholders.h"
#include "common/SqlDialectTokens.h"
#include "common/TableTypeNames.h"
#include "repository/ObjectInfoSql.h"
#include "repository/RepositoryStatement.h"
#include "repository/RepositoryText.h"

#include <array>

namespace {
constexpr int32_t loadTableType = 8;
constexpr int32_t indexObjectType = 10;
constexpr std::time_t secondsPerDay = 86400;

// The primary-index (or distribution) column flag is set: not NULL, not
// "N", not "0" and not blank, spelled for the repository.
std::string PrimaryIndexColumnFilter(int32_t repositoryType)
{
    // Oracle treats an empty string as NULL, so after trimming the single NVL test rejects NULL,
    // blank and 'N' together.
    if (repositoryType == DatabaseType::Oracle)
        return " AND NVL(LTRIM(RTRIM(qx_ZA_primary_index_ind)),'N') <> 'N' ";
    // Elsewhere an empty string differs from NULL, so blank needs its own condition; only the trim
    // syntax differs for Teradata.
    return std::string(" AND COALESCE(qx_ZA_primary_index_ind,'N') <> 'N' ") +
        " AND COALESCE(qx_ZA_primary_index_ind,'N') <> '0' " +
        (repositoryType == DatabaseType::Teradata
             ? " AND COALESCE( TRIM ( BOTH FROM qx_ZA_primary_index_ind),'N') <> '' "
             : " AND COALESCE( LTRIM ( RTRIM ( qx_ZA_primary_index_ind)),'N') <> '' ");
}

std::string PrimaryIndexColumnsSql(int32_t objectType, int32_t objectKey, const MetaConnectionSettings& settings)
{
    // The flag decides the order of the columns as well as which ones belong, because the rows are
    // sorted by its value.
    return PrepareMetaSqlForType(
               "SELECT qx_ZA_col_name FROM qx_ZAAA_col WHERE qx_ZA_obj_key = " + std::to_string(objectKey) +
                   PrimaryIndexColumnFilter(settings.MetaDatabaseType) + " ORDER BY qx_ZA_primary_index_ind",
               objectType, "COLUMN") +
        settings.MetaStatementTerminator;
}

// Two readers share this query and read the column differently: GetPrimaryIndex tests it for "Y",
// while GetDistribution passes it as a letter to DistributionTypeName.
std::string PrimaryIndexUniqueSql(int32_t objectType, int32_t objectKey, const MetaConnectionSettings& settings)
{
    return PrepareMetaSqlForType("SELECT qx_ZA_primary_index_unique FROM   qx_ZAAA_tab WHERE qx_ZA_obj_key = " +
                                     std::to_string(objectKey) + " ",
                                 objectType, "TABLE") +
        settings.MetaStatementTerminator;
}

std::string IndexColumnsSql(int32_t indexKey, const MetaConnectionSettings& settings)
{
    return "SELECT ic_column FROM " + settings.MetaSchema +
        "qx_index_col WHERE ic_index_key = " + std::to_string(indexKey) + " ORDER BY ic_column_no" +
        settings.MetaStatementTerminator;
}

bool IsFirstOfMonth(std::time_t when)
{
    // The day is taken in local time, and a failed conversion counts as not being the first.
    std::tm local {};
    return localtime_r(&when, &local) && local.tm_mday == 1;
}
}  // namespace

bool IsIndexDueToday(const std::string& rebuildFrequency, bool preDrop, std::time_t now)
{
    // The order must follow tm_wday, which counts from 0 for Sunday; moving an entry would shift
    // the rebuild days.
    static constexpr std::array<const char*, 7> weekdays = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                                            "Thursday", "Friday", "Saturday"};
    // A pre-drop index is due whatever its frequency says, even when that text is empty.
    if (preDrop || EqualsNoCase(rebuildFrequency, "Daily"))
        return true;
    std::tm local {};
    if (!localtime_r(&now, &local))
        return false;
    if (EqualsNoCase(rebuildFrequency, weekdays[static_cast<size_t>(local.tm_wday)]))
        return true;
    if (EqualsNoCase(rebuildFrequency, "Start Month"))
        return IsFirstOfMonth(now);
    // Today ends the month when the moment 86400 seconds later falls on the 1st: 31 January 10:00
    // leads to 1 February 10:00, so the result is true.
    if (EqualsNoCase(rebuildFrequency, "End Month"))
        return IsFirstOfMonth(now + secondsPerDay);
    // Any other text, an empty one included, is not due.
    return false;
}

bool CQxlMetaCom::GetPrimaryIndex(int32_t objectType, int32_t objectKey, int32_t& indexKey, std::string& indexName,
                                  int32_t& present, int32_t& unique, std::string& columns, bool defaultPresent)
{
    // All outputs are reset before the first query, so nothing from an earlier call survives. The
    // defaultPresent value lasts only if no header row is found and no column is flagged.
    present = defaultPresent ? 1 : 0;
    unique = 0;
    indexName.clear();
    columns.clear();
    indexKey = 0;
    const auto settings = GetMetaSettings();
    {
        const std::string sql = "SELECT ih_index_key, ih_index_name, ih_unique, ih_active FROM " +
            settings->MetaSchema + "qx_index_header WHERE ih_obj_key =  " + std::to_string(objectKey) +
            " AND ih_index_type = 'P'" + settings->MetaStatementTerminator;
        RepositoryStatement statement(*this);
        if (!statement.Acquired() || !statement.Execute(sql, "Attempt to find index for PI has failed!\n"))
            return false;
        BoundInteger key;
        BoundText name(65), isUnique(2), active(2);
        statement.Bind(1, key);
        statement.Bind(2, name);
        statement.Bind(3, isUnique);
        statement.Bind(4, active);
        const auto fetched = statement.Fetch("Attempt to read index for PI has failed!\n");
        if (fetched == RepositoryStatement::Fetched::Failed)
            return false;
        // A single row is read. If there is none, indexKey stays 0, which selects the fallback
        // further down and also tells the caller that the index has no header.
        if (fetched == RepositoryStatement::Fetched::Row) {
            indexKey = key.Value();
            indexName = name.Value();
            unique = isUnique.Value() == "Y";
            present = active.Value() == "Y";
        }
    }
    // With a header key, its unique and active flags stand and the column flags are not consulted,
    // even if the column list turns out empty.
    if (indexKey != 0)
        return ReadNameList(IndexColumnsSql(indexKey, *settings), "Attempt to find index columns for PI has failed!\n",
                            "Attempt to read index columns for PI has failed!\n", columns);

    {
        RepositoryStatement statement(*this);
        if (!statement.Acquired() ||
            !statement.Execute(PrimaryIndexUniqueSql(objectType, objectKey, *settings),
                               "Attempt to find PI unique setting has failed!\n"))
            return false;
        BoundText isUnique(2);
        statement.Bind(1, isUnique);
        const auto fetched = statement.Fetch("Attempt to read PI unique setting has failed!\n");
        if (fetched == RepositoryStatement::Fetched::Failed)
            return false;
        if (fetched == RepositoryStatement::Fetched::Row)
            unique = isUnique.Value() == "Y";
    }
    if (!ReadNameList(PrimaryIndexColumnsSql(objectType, objectKey, *settings),
                      "Attempt to find PI Columns has failed!\n", "Attempt to read PI Columns has failed!\n", columns))
        return false;
    // Flagged columns are enough to report an index even when defaultPresent was false; an empty
    // list leaves present as it was.
    if (!columns.empty())
        present = 1;
    return true;
}

bool CQxlMetaCom::GetClusteredIndex(int32_t /*dbType*/, int32_t objectType, int32_t objectKey, int32_t& indexKey,
                                    int32_t& present, std::string& indexName, std::string& kind, std::string& columns)
{
    const auto settings = GetMetaSettings();
    // The descending sort puts 'Y' before 'N', so the single fetch below prefers an active index
    // to an inactive one. A NULL active flag sorts and reads as 'N'.
    const std::string sql = ReplaceSqlDialectTokens(
        "SELECT ih_index_key, ih_index_name, ih_index_type, %QXCOALESCE%(ih_active,'N'), ih_clustered_ind, "
        "ih_index_options FROM " +
            settings->MetaSchema + "qx_index_header WHERE ih_obj_key =  " + std::to_string(objectKey) +
            " AND %QXCOALESCE%(ih_clustered_ind,'N') = 'Y' ORDER BY %QXCOALESCE%(ih_active,'N') DESC" +
            settings->MetaStatementTerminator,
        settings->MetaDatabaseType);
    // This local key, rather than indexKey, decides below whether a header was found, because
    // indexKey is not reset here and may still hold the caller's value.
    int32_t key = 0;
    {
        RepositoryStatement statement(*this);
        if (!statement.Acquired() || !statement.Execute(sql, "Attempt to find index for Table Index has failed!\n"))
            return false;
        BoundInteger boundKey;
        BoundText name(65), type(2), active(2), clustered(2), options(4001);
        statement.Bind(1, boundKey);
        statement.Bind(2, name);
        statement.Bind(3, type);
        statement.Bind(4, active);
        statement.Bind(5, clustered);
        statement.Bind(6, options);
        const auto fetched = statement.Fetch("Attempt to read index for Table Index has failed!\n");
        if (fetched == RepositoryStatement::Fetched::Failed)
            return false;
        if (fetched == RepositoryStatement::Fetched::Row) {
            key = indexKey = boundKey.Value();
            indexName = name.Value();
            present = active.Value() == "Y";
            if (clustered.Value() != "Y")
                kind = "Heap";
            else {
                // Upper-casing first makes the search ignore case: "Columnstore=True" becomes
                // "COLUMNSTORE=TRUE", which contains the prefix looked for. Spaces around the
                // equals sign would prevent a match.
                const bool columnstore = ToUpperAscii(options.Value()).find("COLUMNSTORE=TR") != std::string::npos;
                kind = columnstore ? "Clustered Columnstore Index" : "Clustered Index";
            }
        }
    }
    // When no row was found, only kind and present are set; indexKey, indexName and columns keep
    // what the caller passed in. The default is reported as present for every object type but
    // loadTableType.
    if (key == 0) {
        kind = "Clustered Columnstore Index";
        present = objectType == loadTableType ? 0 : 1;
        return true;
    }
    return ReadNameList(IndexColumnsSql(key, *settings), "Attempt to find index columns for Table Index has failed!\n",
                        "Attempt to read index columns for PI has failed!\n", columns);
}

bool CQxlMetaCom::GetDistribution(int32_t dbType, int32_t objectType, int32_t objectKey, std::string& distributionType,
                                  std::string& columns)
{
    const auto settings = GetMetaSettings();
    std::string type;
    {
        RepositoryStatement statement(*this);
        if (!statement.Acquired() ||
            !statement.Execute(PrimaryIndexUniqueSql(objectType, objectKey, *settings),
                               "Attempt to find distribution type has failed!\n"))
            return false;
        BoundText letter(2);
        statement.Bind(1, letter);
        const auto fetched = statement.Fetch("Attempt to read distribution type has failed!\n");
        if (fetched == RepositoryStatement::Fetched::Failed)
            return false;
        // Without a row the type stays empty, so no columns are read and the call succeeds with
        // both outputs empty.
        if (fetched == RepositoryStatement::Fetched::Row)
            type = DistributionTypeName(dbType, objectType, letter.Value());
    }
    std::string hashColumns;
    // Only a HASH distribution has columns to read; for other types the column list ends up empty.
    if (EqualsNoCase(type, "HASH") &&
        !ReadNameList(PrimaryIndexColumnsSql(objectType, objectKey, *settings),
                      "Attempt to find distribution columns has failed!\n",
                      "Attempt to read distribution columns has failed!\n", hashColumns))
        return false;
    // The outputs are written only after every read has succeeded, so a failure leaves the
    // caller's values untouched.
    distributionType = std::move(type);
    columns = std::move(hashColumns);
    return true;
}

// The meaning of list.key depends on singleIndex: it is the key of the index itself when set,
// otherwise the key of the object that owns the indexes. In single mode the active, primary,
// pre-drop and due-today filters do not apply.
bool CQxlMetaCom::GetTableIndexes(const structQxlObject& /*object*/, bool singleIndex, TableIndexList& list,
                                  bool preDropOnly, bool dueTodayOnly, bool excludePrimary)
{
    list.count = 0;
    list.indexKeys.clear();
    list.indexNames.clear();
    list.preDropFlags.clear();
    // The clock is read once, so a run that crosses midnight still judges all rows against the
    // same day.
    const std::time_t now = wallClock();
    const auto settings = GetMetaSettings();
    std::string sql = "SELECT ih_index_name, ih_index_key, ih_pre_drop_flag, ih_rebuild_freq FROM   " +
        settings->MetaSchema + "qx_index_header ";
    if (singleIndex)
        sql += "WHERE  ih_index_key = " + std::to_string(list.key) + " ";
    else {
        sql += "WHERE  ih_obj_key = " + std::to_string(list.key) + " AND    %QXCOALESCE%(ih_active,'N')      = 'Y' ";
        if (excludePrimary)
            sql += "AND    %QXCOALESCE%(ih_index_type,'N') <> 'P' ";
        if (preDropOnly)
            sql += "AND    %QXCOALESCE%(ih_pre_drop_flag,'N') = 'Y'";
        // Clustered indexes come first, as 'Y' sorts above 'N'. The leading space is needed
        // because the pre-drop condition ends without one.
        sql += " ORDER BY %QXCOALESCE%(ih_clustered_ind,'N') DESC";
    }
    // Tokens are replaced last, once every condition that may carry %QXCOALESCE% has been added.
    sql = ReplaceSqlDialectTokens(sql, settings->MetaDatabaseType) + settings->MetaStatementTerminator;

    RepositoryStatement statement(*this);
    if (!statement.Acquired() || !statement.Execute(sql, "Attempt to find all indexes has failed!\n"))
        return false;
    BoundText name(65), preDrop(2), frequency(65);
    BoundInteger key;
    statement.Bind(1, name);
    statement.Bind(2, key);
    statement.Bind(3, preDrop);
    statement.Bind(4, frequency);
    for (;;) {
        const auto fetched = statement.Fetch("Attempt to read indexes has failed!\n");
        if (fetched == RepositoryStatement::Fetched::Failed)
            return false;
        if (fetched == RepositoryStatement::Fetched::NoData)
            break;
        const auto indexName = name.Value();
        const bool isPreDrop = preDrop.Value() == "Y";
        // Skipping keys below 1 also keeps negative numbers out of the cast to uint32_t below.
        if (indexName.empty() || key.Value() < 1)
            continue;
        // The frequency is trimmed because IsIndexDueToday compares the whole text, so a padded
        // "Daily  " would not match.
        if (dueTodayOnly && !singleIndex && !IsIndexDueToday(TrimRight(frequency.Value()), isPreDrop, now))
            continue;
        // The three lists and count grow together, so the same position in each describes one
        // index.
        list.indexNames.push_back(indexName);
        list.indexKeys.push_back(static_cast<uint32_t>(key.Value()));
        list.preDropFlags.push_back(isPreDrop ? 1 : 0);
        ++list.count;
    }
    statement.Release();
    return true;
}

// Swaps the index key in object.objectKey for the key of its owner, then loads that owner into the
// same structure. The object is unchanged if no owner is found, but once the key is replaced it
// stays replaced even if GetObject fails.
bool CQxlMetaCom::GetIndexOwner(structQxlObject& object)
{
    int32_t ownerKey = 0;
    {
        RepositoryStatement statement(*this);
        if (!statement.Acquired() ||
            !statement.Execute(IndexOwnerSql(*GetMetaSettings(), object.objectKey),
                               "Attempt to find index owner has failed!\n"))
            return false;
        BoundInteger owner;
        statement.Bind(1, owner);
        if (!statement.FetchRow("Attempt to read index owner has failed!\n"))
            return false;
        ownerKey = owner.Value();
    }
    if (ownerKey == 0)
        return false;
    object.objectKey = ownerKey;
    const GetObjectOptions options {.lookupKind = object.objectType == structQxlObject::sourceMappingType ? 1 : 0};
    // Starting from an error value means that success is reported only if GetObject sets
    // ObjectFound.
    int result = ObjectLookupError;
    GetObject(result, object, &options);
    return result == ObjectFound;
}
