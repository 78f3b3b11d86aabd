#pragma once
// The repository's next version number. DB2, SQL Server and Teradata draw
// it by inserting a row into qx_version_sequence, whose number the database
// fills, and read this session's new number back; Oracle takes the next
// value of the sequence qx_version_seq. Every call draws a fresh number.

#include <cstdint>

#include "DaoLib/TableBase.h"

namespace Quorix::Dao {

class IVersionSequenceTable {
public:
    virtual ~IVersionSequenceTable() = default;
    // -1 when the read-back yields no row; a NULL number throws
    // std::logic_error "Can't access null object".
    virtual int32_t GetNextVersionNumber() = 0;
};

class VersionSequenceTable : public RepositoryBoundTable<IVersionSequenceTable> {
public:
    using RepositoryBoundTable::RepositoryBoundTable;
};

class VersionSequenceTableDb2 : public VersionSequenceTable {
public:
    using VersionSequenceTable::VersionSequenceTable;
    int32_t GetNextVersionNumber() override;
};

// The INSERT returns its own new number, so no separate batch has to find it.
class VersionSequenceTableSqlServer : public VersionSequenceTable {
public:
    using VersionSequenceTable::VersionSequenceTable;
    int32_t GetNextVersionNumber() override;
};

// The new number is the greatest one this database session has drawn.
class VersionSequenceTableTeradata : public VersionSequenceTable {
public:
    using VersionSequenceTable::VersionSequenceTable;
    int32_t GetNextVersionNumber() override;
};

class VersionSequenceTableOracle : public VersionSequenceTable {
public:
    using VersionSequenceTable::VersionSequenceTable;
    int32_t GetNextVersionNumber() override;
};

}  // namespace Quorix::Dao
