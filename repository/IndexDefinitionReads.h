#pragma once
// An index's definition as creating and dropping it read it: its header row
// and its columns.

#include "repository/RepositoryRead.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class CQxlMetaCom;

// The columns of a qx_index_header row that creating and dropping an index
// take as they are. Texts arrive cut to their column widths and empty for
// NULL, numbers 0 for NULL.
struct IndexHeaderFields {
    std::string name;
    int32_t tableKey = 0;
    std::string indexType;
    std::string keyType;
    std::string unique;
    std::string tablespace;
    int32_t initialKb = 0;
    int32_t nextKb = 0;
    int32_t minExtents = 0;
    int32_t maxExtents = 0;
    int32_t pctIncrease = 0;
    std::string partitionType;
    int32_t parallel = 0;
    std::string clustered;
    std::string options;
    std::string bufferPool;
    std::string hashPartition;
    std::string hashOrderBy;
    std::string where;
    std::string active;
};

// One qx_index_header row: the three percentages keep their NULL, since
// what an unset one means depends on the target.
struct IndexHeaderRow : IndexHeaderFields {
    std::string foreign;
    std::optional<int32_t> pctFree;
    std::optional<int32_t> pctFree2;
    std::optional<int32_t> minPctUsed;
};

// The header rows of one index, one at a time: the statement stays open
// between two rows, so the caller may look other things up in between.
class IndexHeaderReader {
public:
    explicit IndexHeaderReader(CQxlMetaCom& meta);
    ~IndexHeaderReader();
    IndexHeaderReader(const IndexHeaderReader&) = delete;
    IndexHeaderReader& operator=(const IndexHeaderReader&) = delete;

    // Runs the header's query: with `allColumns` every column creating the
    // index reads, else only those a drop reads (the others stay empty).
    RepositoryRead Open(int32_t indexKey, bool allColumns);

    enum class Fetched { Row, End, Failed };
    Fetched Next(IndexHeaderRow& row);

    // Gives the statement back before the reader goes.
    void Close();

private:
    struct Bound;
    CQxlMetaCom& meta;
    std::unique_ptr<Bound> bound;
};

// The names of the index's columns (`included` false) or, on a SQL Server
// target, of its included columns (`included` true), by column number, as
// stored (cut to 64 characters).
RepositoryRead ReadIndexColumnNames(CQxlMetaCom& meta, int32_t indexKey, bool sqlServer, bool included,
                                    std::vector<std::string>& names);
