/*
 * Collects the storage settings of a table into one structQxlTableStorage.
 * GetTableStorageProperties drives the work: it resets the result, loads the extended attributes,
 * adds index and distribution data for the database types that have them, and then reads the main
 * storage row. The option string from that row is parsed next, and the partitioned flag it yields
 * is corrected before the Hive and SQL Server steps rely on it. A step that fails ends the run
 * with false, and valid is set only once the steps that apply have succeeded.
 */
#include "repository/CQxlMetaCom.h"

#include "common/AttributeText.h"
#include "common/DatabaseTypes.h"
#include "common/Format.h"
#include "common/MetaConnectionSettings.h"
#include "common/MetaSqlPlaceholders.h"
#include "common/ObjectTypes.h"
#include "repository/RepositoryStatement.h"
#include "repository/RepositoryText.h"

#include <map>
#include <memory>
#include <string_view>

namespace {
constexpr int32_t factTableType = 5;
constexpr int32_t dimensionType = 6;
// Request number passed to GetTableAttribute, where it selects the five joined texts of the row of
// kind 'T'.
constexpr int32_t tableStorageRequest = 16;

bool IsViewType(int32_t objectType)
{
    return objectType == 12 || objectType == 18;
}

// Once a first non-blank character is found, a last one must exist too, so the second search needs
// no check. Text made only of white space gives an empty string.
std::string Trim(std::string_view text)
{
    constexpr const char* whiteSpace = " \t\r\n\v\f";
    const auto first = text.find_first_not_of(whiteSpace);
    if (first == std::string_view::npos)
        return {};
    return std::string(text.substr(first, text.find_last_not_of(whiteSpace) - first + 1));
}

// The value of a "key=value;" option at the key's first occurrence: nothing
// without the closing ";" or when the value is empty.
std::optional<std::string> OptionValue(std::string_view options, std::string_view key)
{
    const auto at = options.find(key);
    if (at == std::string_view::npos)
        return std::nullopt;
    // For "orientation=COLUMN;" the key starts at 0, the value at 12 and the semicolon is at 18,
    // which gives "COLUMN". The key is matched as a plain substring, so a new key must not also be
    // the tail of a longer one that can come earlier in the options.
    const auto start = at + key.size();
    const auto end = options.find(';', at);
    if (end == std::string_view::npos || end <= start)
        return std::nullopt;
    return std::string(options.substr(start, end - start));
}

// Only the first two letters count and case matters: "TRUE" gives 1, while "true", "FALSE" and a
// missing option give 0.
int32_t OptionFlag(std::string_view options, std::string_view key)
{
    const auto value = OptionValue(options, key);
    return value && value->starts_with("TR") ? 1 : 0;
}

// A value written after the key as a decimal length of `width` characters,
// one separator and the value.
std::string CountedOption(std::string_view options, std::string_view key, size_t width)
{
    // With the key "SeqOption=" and width 2, "SeqOption=08:CACHE 20" has its length at 10 and its
    // value at 13, and the result is "CACHE 20". Because the length is stored, the value may
    // itself contain a semicolon, which OptionValue would take as the end.
    const auto at = options.find(key);
    if (at == std::string_view::npos)
        return {};
    const auto lengthStart = at + key.size();
    const int32_t length = LeadingInteger(options.substr(lengthStart, width));
    const auto valueStart = lengthStart + width + 1;
    // substr throws when its start lies beyond the end of the text, so a cut-off option has to be
    // caught here. A length that reaches past the end is harmless, as substr shortens it.
    if (length <= 0 || valueStart > options.size())
        return {};
    return std::string(options.substr(valueStart, static_cast<size_t>(length)));
}

// An empty letter, which is what remains when no buffer pool was read, becomes "(None)" like any
// letter not listed.
std::string BufferPoolName(const std::string& letter)
{
    const auto upper = ToUpperAscii(letter);
    if (upper == "K")
        return "Keep";
    if (upper == "R")
        return "Recycle";
    if (upper == "D")
        return "Default";
    return "(None)";
}

// Leaves objectKey, objectType and dbType alone, because they are the caller's input and select
// what is read afterwards.
void ResetStorage(structQxlTableStorage& storage)
{
    storage.valid = false;
    for (auto* text :
         {&storage.storageOptions, &storage.postFix, &storage.bufferPool, &storage.dataBlockSize, &storage.indexName,
          &storage.indexKind, &storage.indexColumns, &storage.distributionType, &storage.distributionColumns,
          &storage.indicatorColumns, &storage.partitionFunction, &storage.partitionScheme, &storage.indexSpace})
        text->clear();
    for (auto* number :
         {&storage.initialKb, &storage.nextKb, &storage.minExtents, &storage.maxExtents, &storage.pctIncrease,
          &storage.pctFree, &storage.indexKey, &storage.indexPresent, &storage.indexUnique})
        *number = 0;
    storage.multiset = storage.fallback = false;
}

void AppendName(std::string& list, const std::string& name)
{
    if (!list.empty())
        list += ",";
    list += name;
}

// The multimap iterates by ascending position and keeps names with the same position in the order
// they were added. Positions 2 for B and 1 for A therefore give "A,B".
std::string JoinNames(const std::multimap<int32_t, std::string>& byPosition)
{
    std::string list;
    for (const auto& [position, name] : byPosition)
        AppendName(list, name);
    return list;
}
}  // namespace

// Works on storageOptions, so ReadMainStorageRow has to run first. If that found no row the string
// is still empty from ResetStorage, and the flags become 0 and the texts empty.
void CQxlMetaCom::ParseStorageOptions(structQxlTableStorage& storage)
{
    const std::string_view options = storage.storageOptions;
    storage.partitioned = options.find("IsPartitioned;") != std::string_view::npos ? 1 : 0;
    storage.varDecimal = OptionFlag(options, "vardecimal=");
    storage.dataCompression = OptionValue(options, "datacompression=").value_or("");
    storage.compressRows = OptionFlag(options, "compress=");
    storage.compressionLevel = 0;
    // The level is read for ZLIB alone; with another compression, a level left in the options is
    // ignored and 0 stays.
    if (EqualsNoCase(storage.dataCompression, "ZLIB"))
        storage.compressionLevel = LeadingInteger(OptionValue(options, "compressionlevel=").value_or(""));
    storage.append = OptionFlag(options, "Append=");
    storage.volatileTable = OptionFlag(options, "Volatile=");
    storage.indexBuildLog = CountedOption(options, "IndexBuildLog=", 4);
    storage.orientation = OptionValue(options, "orientation=").value_or("");
    storage.sequenceOption = CountedOption(options, "SeqOption=", 2);
}

// A table without an attribute row is no error: the result is true, attributeText is empty and the
// remaining fields are left as the caller passed them.
bool CQxlMetaCom::GetExtendedStorageAttributes(int32_t objectKey, structQxlExtendedStorage& extended)
{
    std::string text;
    int found = 0;
    if (!GetTableAttribute(objectKey, tableStorageRequest, text, found))
        return false;
    extended.attributeText = text;
    if (!found)
        return true;
    auto flag = [&text](std::string_view key) { return HasAttributeFlag(text, key) ? 1 : 0; };
    auto textOf = [&text](std::string_view key) { return GetAttributeString(text, key, ""); };
    auto& e = extended;
    // Location, bucket count and skew details are filled in only when their leading flag is set,
    // so read them together with that flag.
    e.external = flag("QxExternal~");
    if (e.external)
        e.externalLocation = textOf("QxExtLocn~");
    e.clustered = flag("QxClust~");
    if (e.clustered)
        e.bucketCount = GetAttributeInt(text, "QxClustBuck~", 0);
    e.skewed = flag("QxSkew~");
    if (e.skewed) {
        e.skewValues = textOf("QxSkewVal~");
        e.skewStoredAsDirectories = flag("QxSkewDir~");
    }
    // The stored flag marks the exception, so its absence means native and the value is turned
    // round here.
    e.native = flag("QxNonNative~") ? 0 : 1;
    e.storageHandlerClass = textOf("QxStoreClass~");
    e.storageHandlerProperties = textOf("QxSCSerDeProp~");
    e.fileFormat = textOf("QxFileForm~");
    e.inputFormatClass = textOf("QxFFInClass~");
    e.outputFormatClass = textOf("QxFFOutClass~");
    e.fieldDelimiter = textOf("QxRFDelim~");
    e.escapeCharacter = textOf("QxRFEsc~");
    e.nullText = textOf("QxRFNul~");
    e.lineDelimiter = textOf("QxRFLineDel~");
    e.serDeName = textOf("QxRFSerDeName~");
    e.serDeProperties = textOf("QxRFSerDeProp~");
    e.rowFormatProperties = textOf("QxRFRowProp~");
    e.storageFormat = textOf("QxStoreForm~");
    e.tabularHidden = flag("QxTabularHidden~");
    e.tabularProcessingType = GetAttributeInt(text, "QxTabularProcessingType~", 0);
    e.firstRowIsHeader = flag("QxFirstRowIsHeader~");
    // Properties are stored as numbered pairs, QxTPN1~ for the name and QxTPV1~ for its value. The
    // first number without a name ends the loop, so numbering must have no gaps: with 1 and 3
    // present, 3 is not reached.
    for (unsigned n = 1;; ++n) {
        const auto name = textOf(Format("QxTPN%u~", n));
        if (name.empty())
            break;
        e.tableProperties[name] = textOf(Format("QxTPV%u~", n));
    }
    return true;
}

// Only partitioned, clustered or skewed tables need the column lookup. The decision uses
// storage.partitioned and storage.extended, so both must be final before the call.
bool CQxlMetaCom::BuildHiveColumnLists(structQxlTableStorage& storage)
{
    if (!storage.partitioned && !storage.extended.clustered && !storage.extended.skewed)
        return true;
    structQxlObject object;
    object.objectKey = storage.objectKey;
    const GetObjectOptions options {.lookupKind = 0, .quiet = false, .noDetail = true, .resolveDatabase = false};
    // Starts as an error, so the lookup counts as successful only if GetObject reports
    // ObjectFound.
    int result = ObjectLookupError;
    GetObject(result, object, &options);
    if (result != ObjectFound)
        return false;
    auto columns = std::make_unique<ObjectColumnList>();
    columns->objectKey = storage.objectKey;
    columns->objectType = storage.objectType;
    if (!GetColumnInfo(object, *columns))
        return false;

    // Cluster, sort and skew columns have their own order, which may differ from the column order,
    // so they are gathered by position first. Partition columns are appended directly and keep the
    // column order.
    std::multimap<int32_t, std::string> clusterNames, sortNames, skewNames;
    // Entries are numbered from 1 to count inclusive; element 0 is not used here.
    for (int32_t n = 1; n <= columns->count; ++n) {
        const auto& column = columns->columns[static_cast<size_t>(n)];
        if (column.partitionColumn)
            AppendName(storage.partitionColumns, column.name);
        // Position 0 means that the column does not take part in the list.
        if (column.clusterPosition != 0)
            clusterNames.emplace(column.clusterPosition, column.name);
        if (column.sortPosition != 0)
            sortNames.emplace(column.sortPosition, column.name);
        if (column.skewPosition != 0)
            skewNames.emplace(column.skewPosition, column.name);
    }
    for (auto [list, names] :
         {std::pair {&storage.clusterColumns, &clusterNames}, std::pair {&storage.sortColumns, &sortNames},
          std::pair {&storage.skewColumns, &skewNames}}) {
        const auto joined = JoinNames(*names);
        if (!joined.empty())
            AppendName(*list, joined);
    }
    return true;
}

bool CQxlMetaCom::GetTableStorageProperties(structQxlTableStorage& storage, bool primaryIndexDefault)
{
    ResetStorage(storage);
    const auto settings = GetMetaSettings();
    // A caller that leaves the type at 0 gets the type of the repository database itself.
    if (storage.dbType == 0)
        storage.dbType = settings->MetaDatabaseType;
    const int32_t dbType = storage.dbType;
    const int32_t type = storage.objectType;
    const int32_t key = storage.objectKey;
    const bool isView = IsViewType(type);
    if (!isView && !IsTableObjectType(type))
        return false;
    if (!GetExtendedStorageAttributes(key, storage.extended))
        return false;
    // Views have no physical storage to describe, so the extended attributes are all that is
    // loaded for them.
    if (isView) {
        storage.valid = true;
        return true;
    }

    if (dbType == DatabaseType::Teradata) {
        if (!GetPrimaryIndex(type, key, storage.indexKey, storage.indexName, storage.indexPresent, storage.indexUnique,
                             storage.indexColumns, primaryIndexDefault))
            return false;
        // The order of the tests matters: indexUnique has a meaning only if a primary index is
        // present.
        storage.indexKind = !storage.indexPresent ? "No Primary Index (NOPI)"
            : storage.indexUnique                 ? "Unique Primary Index (UPI)"
                                                  : "Non-Unique Primary Index (NUPI)";
    }
    if (dbType == DatabaseType::ParallelDataWarehouse &&
        !GetClusteredIndex(dbType, type, key, storage.indexKey, storage.indexPresent, storage.indexName,
                           storage.indexKind, storage.indexColumns))
        return false;
    if ((dbType == DatabaseType::Netezza || dbType == DatabaseType::Greenplum ||
         dbType == DatabaseType::ParallelDataWarehouse) &&
        !GetDistribution(dbType, type, key, storage.distributionType, storage.distributionColumns))
        return false;
    if (dbType == DatabaseType::Netezza && !GetIndicatorColumns(type, key, storage.indicatorColumns))
        return false;

    // Stays empty if the table has no storage row, and then none of the indicator tests below
    // applies.
    std::string typeIndicator;
    if (!ReadMainStorageRow(storage, typeIndicator))
        return false;
    ParseStorageOptions(storage);

    // These corrections must follow ParseStorageOptions, which overwrites the flag. Indicator "P"
    // or "Q" can switch it on for a fact table; a type and database that do not support
    // partitioning, or indicator "E", then switch it off.
    if (type == factTableType && (typeIndicator == "P" || typeIndicator == "Q"))
        storage.partitioned = 1;
    if (storage.partitioned && !SupportsPartitioning(type, dbType))
        storage.partitioned = 0;
    if (typeIndicator == "E")
        storage.partitioned = 0;

    if (dbType == DatabaseType::Hive && !BuildHiveColumnLists(storage))
        return false;

    // For an Oracle dimension the pool letter comes from a query of its own. ODBC allows columns
    // to be bound after execution, provided it happens before the fetch.
    if (dbType == DatabaseType::Oracle && type == dimensionType) {
        RepositoryStatement statement(*this);
        const std::string sql =
            PrepareMetaSqlForType(
                "SELECT qx_ZA_buffer_pool_ind FROM qx_ZAAA_tab WHERE qx_ZA_obj_key = " + std::to_string(key) + " ",
                type, "TABLE") +
            settings->MetaStatementTerminator;
        if (!statement.Acquired() || !statement.Execute(sql, "Attempt to find buffer pool has failed!\n"))
            return false;
        BoundText letter(2);
        statement.Bind(1, letter);
        const auto fetched = statement.Fetch("Attempt to read buffer pool has failed!\n");
        if (fetched == RepositoryStatement::Fetched::Failed)
            return false;
        if (fetched == RepositoryStatement::Fetched::Row)
            storage.bufferPool = letter.Value();
    }
    // Runs for each database type that gets this far. Without a letter from the query above, the
    // text cleared by ResetStorage turns into "(None)".
    storage.bufferPool = BufferPoolName(storage.bufferPool);

    // Tests the corrected flag, so a table whose partitioning was switched off above is not
    // queried. A missing row leaves function and scheme empty and is not an error.
    if (dbType == DatabaseType::SqlServer && storage.partitioned) {
        RepositoryStatement statement(*this);
        const std::string sql = PrepareMetaSqlForType("SELECT qx_ZA_part_function, qx_ZA_part_scheme FROM qx_ZAAA_tab "
                                                      "WHERE qx_ZA_obj_key = " +
                                                          std::to_string(key) + " ",
                                                      type, "TABLE") +
            settings->MetaStatementTerminator;
        if (!statement.Acquired() || !statement.Execute(sql, "Attempt to find partitioning has failed!\n"))
            return false;
        BoundText function(4001), scheme(4001);
        statement.Bind(1, function);
        statement.Bind(2, scheme);
        const auto fetched = statement.Fetch("Attempt to read partitioning has failed!\n");
        if (fetched == RepositoryStatement::Fetched::Failed)
            return false;
        if (fetched == RepositoryStatement::Fetched::Row) {
            storage.partitionFunction = Trim(function.Value());
            storage.partitionScheme = Trim(scheme.Value());
        }
    }
    storage.valid = true;
    return true;
}

// Returns true even if there is no row: the numbers and texts then keep the values from
// ResetStorage, and typeIndicator is not touched.
bool CQxlMetaCom::ReadMainStorageRow(structQxlTableStorage& storage, std::string& typeIndicator)
{
    const auto settings = GetMetaSettings();
    std::string sql = "SELECT qx_ZA_initial_kb, qx_ZA_next_kb"
                      ", qx_ZA_min_extents, qx_ZA_max_extents, qx_ZA_pct_increase, qx_ZA_pct_free, qx_ZA_post_fix"
                      ", qx_ZA_multiset_ind, qx_ZA_fallback_ind, qx_ZA_data_block_size"
                      ", qx_ZA_attributes"
                      ", qx_ZA_indexspace "
                      ", qx_ZA_type_ind "
                      "FROM qx_ZAAA_tab "
                      "WHERE qx_ZA_obj_key = " +
        std::to_string(storage.objectKey) + " ";
    sql = ReplaceMissingMetaColumns(
        PrepareMetaSqlForType(sql, storage.objectType, "TABLE") + settings->MetaStatementTerminator, "TABLE");

    RepositoryStatement statement(*this);
    if (!statement.Acquired() || !statement.Execute(sql, "Attempt to find table storage properties has failed!\n"))
        return false;
    BoundInteger initialKb, nextKb, minExtents, maxExtents, pctIncrease, pctFree;
    BoundText postFix(4001), multiset(2), fallback(2), blockSize(25), attributes(4001), indexSpace(65), type(2);
    // Columns are bound by position, numbers as 1 to 6 and texts as 7 to 13. A column added to the
    // SELECT must go to the same place in these lists, or later values would land in the wrong
    // fields.
    int column = 0;
    for (auto* number : {&initialKb, &nextKb, &minExtents, &maxExtents, &pctIncrease, &pctFree})
        statement.Bind(++column, *number);
    for (auto* text : {&postFix, &multiset, &fallback, &blockSize, &attributes, &indexSpace, &type})
        statement.Bind(++column, *text);
    const auto fetched = statement.Fetch("Attempt to read table storage properties has failed!\n");
    if (fetched == RepositoryStatement::Fetched::Failed)
        return false;
    if (fetched == RepositoryStatement::Fetched::Row) {
        storage.initialKb = initialKb.Value();
        storage.nextKb = nextKb.Value();
        storage.minExtents = minExtents.Value();
        storage.maxExtents = maxExtents.Value();
        storage.pctIncrease = pctIncrease.Value();
        // On Db2 and Teradata an unset percentage is kept apart from a real 0 by storing -1.
        const bool unsetMeansDefault = storage.dbType == DatabaseType::Db2 || storage.dbType == DatabaseType::Teradata;
        storage.pctFree = pctFree.Value(unsetMeansDefault ? -1 : 0);
        storage.postFix = postFix.Value();
        storage.multiset = multiset.Value() == "Y";
        storage.fallback = fallback.Value() == "Y";
        storage.dataBlockSize = blockSize.Value();
        storage.storageOptions = attributes.Value();
        storage.indexSpace = indexSpace.Value();
        typeIndicator = type.Value();
        // Oracle rows can carry both percentages in one number: 10050 means 10 free and 50
        // increase. The division has to come first, because the remainder overwrites the packed
        // value. Numbers up to 1000 are taken as a plain increase.
        if (storage.dbType == DatabaseType::Oracle && storage.pctIncrease > 1000) {
            storage.pctFree = storage.pctIncrease / 1000;
            storage.pctIncrease %= 1000;
        }
    }
    statement.Release();
    return true;
}
