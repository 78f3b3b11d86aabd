/*
 * Reads an index's header rows and column names through repository statements. IndexHeaderReader
 * works in steps: Open binds the buffers and runs the query, each Next fetches into those buffers
 * and copies them to the caller's row, and Close releases the statement early.
 * ReadIndexColumnNames does the whole cycle in one call with a statement of its own. Both tell a
 * missing statement apart from a failed query.
 */
#include "repository/IndexDefinitionReads.h"

#include "repository/RepositoryStatement.h"
#include "repository/TargetObjectQueries.h"

namespace {
// Each size includes one place for the terminator: 65 holds a name of 64 characters, 2 a single
// flag character.
constexpr size_t NameSize = 65;
constexpr size_t FlagSize = 2;
constexpr size_t LongTextSize = 4001;

// Value() alone gives 0 for NULL, which would make an unset percentage look like a real 0.
std::optional<int32_t> Nullable(const BoundInteger& column)
{
    return column.IsNull() ? std::nullopt : std::optional<int32_t>(column.Value());
}
}  // namespace

// Keeps the statement together with the buffers it fills. They must stay alive and in place from
// Bind to the last fetch, which is why the reader holds them on the heap and replaces them as a
// unit.
struct IndexHeaderReader::Bound {
    explicit Bound(CQxlMetaCom& meta) : statement(meta) { }

    RepositoryStatement statement;
    BoundText name {NameSize}, indexType {FlagSize}, keyType {FlagSize}, foreign {FlagSize}, unique {FlagSize},
        tablespace {NameSize}, partitionType {FlagSize}, clustered {FlagSize}, options {LongTextSize},
        bufferPool {FlagSize}, hashPartition {LongTextSize}, hashOrderBy {LongTextSize}, where {LongTextSize},
        active {FlagSize};
    BoundInteger tableKey, initialKb, nextKb, minExtents, maxExtents, pctIncrease, parallel, pctFree, pctFree2,
        minPctUsed;

    // Binding is by position, so the order here must match the select list of IndexHeaderQuery for
    // the same allColumns value. The first six columns are common to both forms; after them
    // partitionType is column 13 and active column 24 in the full form, but 7 and 8 in the short
    // one. A column added to the query needs its Bind at the same place.
    void Bind(bool allColumns)
    {
        int column = 0;
        statement.Bind(++column, name);
        statement.Bind(++column, tableKey);
        statement.Bind(++column, indexType);
        statement.Bind(++column, keyType);
        statement.Bind(++column, foreign);
        statement.Bind(++column, unique);
        if (allColumns) {
            statement.Bind(++column, tablespace);
            for (BoundInteger* number : {&initialKb, &nextKb, &minExtents, &maxExtents, &pctIncrease})
                statement.Bind(++column, *number);
            statement.Bind(++column, partitionType);
            statement.Bind(++column, parallel);
            statement.Bind(++column, clustered);
            statement.Bind(++column, options);
            statement.Bind(++column, bufferPool);
            statement.Bind(++column, pctFree);
            statement.Bind(++column, hashPartition);
            statement.Bind(++column, hashOrderBy);
            statement.Bind(++column, pctFree2);
            statement.Bind(++column, minPctUsed);
            statement.Bind(++column, where);
        } else {
            statement.Bind(++column, partitionType);
        }
        statement.Bind(++column, active);
    }

    // Copies every buffer whichever form was bound, so the row does not depend on later fetches.
    IndexHeaderRow Row() const
    {
        IndexHeaderRow row;
        row.name = name.Value();
        row.tableKey = tableKey.Value();
        row.indexType = indexType.Value();
        row.keyType = keyType.Value();
        row.foreign = foreign.Value();
        row.unique = unique.Value();
        row.tablespace = tablespace.Value();
        row.initialKb = initialKb.Value();
        row.nextKb = nextKb.Value();
        row.minExtents = minExtents.Value();
        row.maxExtents = maxExtents.Value();
        row.pctIncrease = pctIncrease.Value();
        row.partitionType = partitionType.Value();
        row.parallel = parallel.Value();
        row.clustered = clustered.Value();
        row.options = options.Value();
        row.bufferPool = bufferPool.Value();
        row.pctFree = Nullable(pctFree);
        row.hashPartition = hashPartition.Value();
        row.hashOrderBy = hashOrderBy.Value();
        row.pctFree2 = Nullable(pctFree2);
        row.minPctUsed = Nullable(minPctUsed);
        row.where = where.Value();
        row.active = active.Value();
        return row;
    }
};

IndexHeaderReader::IndexHeaderReader(CQxlMetaCom& meta) : meta(meta)
{
}

// Defined here because destroying the unique_ptr needs the complete Bound, which the header only
// declares.
IndexHeaderReader::~IndexHeaderReader() = default;

RepositoryRead IndexHeaderReader::Open(int32_t indexKey, bool allColumns)
{
    // Fresh buffers keep values of an earlier Open out of the short form's unbound columns. The
    // new Bound is constructed before the old one is destroyed, so a reader that is reopened
    // without Close briefly holds both.
    bound = std::make_unique<Bound>(meta);
    if (!bound->statement.Acquired())
        return RepositoryRead::NoStatement;
    bound->Bind(allColumns);
    if (!bound->statement.Execute(IndexHeaderQuery(indexKey, allColumns), "Attempt to find index header has failed!\n"))
        return RepositoryRead::Failed;
    return RepositoryRead::Read;
}

// Requires an earlier Open that returned Read, as bound is used unchecked. The caller's row is
// written only when a row was fetched; on End or Failed it keeps its former content.
IndexHeaderReader::Fetched IndexHeaderReader::Next(IndexHeaderRow& row)
{
    switch (bound->statement.Fetch("Attempt to read index header has failed!\n")) {
    case RepositoryStatement::Fetched::Failed: return Fetched::Failed;
    case RepositoryStatement::Fetched::NoData: return Fetched::End;
    case RepositoryStatement::Fetched::Row: break;
    }
    row = bound->Row();
    return Fetched::Row;
}

void IndexHeaderReader::Close()
{
    // Allowed before any Open. Bound itself stays, but its statement is released, so Open must run
    // again before another Next.
    if (bound)
        bound->statement.Release();
}

RepositoryRead ReadIndexColumnNames(CQxlMetaCom& meta, int32_t indexKey, bool sqlServer, bool included,
                                    std::vector<std::string>& names)
{
    // Cleared before anything can fail, so names from an earlier call do not survive. A fetch that
    // fails midway still leaves the names read up to then, so use the list only when the result is
    // Read.
    names.clear();
    RepositoryStatement statement(meta);
    if (!statement.Acquired())
        return RepositoryRead::NoStatement;
    BoundText name(NameSize), foreignTable(NameSize), foreignColumn(NameSize);
    statement.Bind(1, name);
    statement.Bind(2, foreignTable);
    statement.Bind(3, foreignColumn);
    const char* findMessage = included ? "Attempt to find index include columns has failed!\n"
                                       : "Attempt to find index columns has failed!\n";
    const char* readMessage = included ? "Attempt to read index include columns has failed!\n"
                                       : "Attempt to read index columns has failed!\n";
    if (!statement.Execute(IndexColumnsQuery(indexKey, sqlServer, included), findMessage))
        return RepositoryRead::Failed;
    for (;;) {
        const auto fetched = statement.Fetch(readMessage);
        if (fetched == RepositoryStatement::Fetched::Failed)
            return RepositoryRead::Failed;
        // An index without matching columns also ends here, giving Read with an empty list.
        if (fetched == RepositoryStatement::Fetched::NoData)
            return RepositoryRead::Read;
        names.push_back(name.Value());
    }
}
