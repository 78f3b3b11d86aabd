#pragma once
// The repository's parameters (dss_parameter): named text values with a
// comment and a one-character type. Every operation but List finds a
// parameter by its name without regard to case.

#include <optional>
#include <string>

#include "DaoLib/RowDeclaration.h"
#include "DaoLib/TableBase.h"

namespace Quorix::Dao {

#define QX_DSS_PARAMETER_COLUMNS(COLUMN)                                                                               \
    COLUMN(Text, dss_parameter_name, 256)                                                                              \
    COLUMN(Text, dss_parameter_value, 4000)                                                                            \
    COLUMN(Text, dss_parameter_comments, 256)                                                                          \
    COLUMN(Text, dss_parameter_type, 1)

struct DssParameterTableRow {
    QX_DAO_ROW(DssParameterTableRow, QX_DSS_PARAMETER_COLUMNS)
};

class IDssParameterTable {
public:
    virtual ~IDssParameterTable() = default;
    // An absent value or comment takes the table's default; the type is
    // never written.
    virtual void Insert(const std::wstring& name, const std::optional<std::wstring>& value,
                        const std::optional<std::wstring>& comments) = 0;
    // Every parameter, by name.
    virtual RowSet<DssParameterTableRow> List() = 0;
    virtual RowSet<DssParameterTableRow> GetByName(const std::wstring& name) = 0;
    // Changes what is given; with neither value nor comment nothing runs.
    virtual void Update(const std::wstring& name, const std::optional<std::wstring>& value,
                        const std::optional<std::wstring>& comments) = 0;
    virtual void Rename(const std::wstring& currentName, const std::wstring& newName) = 0;
    virtual void Delete(const std::wstring& name) = 0;
};

class DssParameterTable : public RepositoryBoundTable<IDssParameterTable> {
public:
    using RepositoryBoundTable::RepositoryBoundTable;

    void Insert(const std::wstring& name, const std::optional<std::wstring>& value,
                const std::optional<std::wstring>& comments) override;
    RowSet<DssParameterTableRow> List() override;
    RowSet<DssParameterTableRow> GetByName(const std::wstring& name) override;
    void Update(const std::wstring& name, const std::optional<std::wstring>& value,
                const std::optional<std::wstring>& comments) override;
    void Rename(const std::wstring& currentName, const std::wstring& newName) override;
    void Delete(const std::wstring& name) override;
};

}  // namespace Quorix::Dao
