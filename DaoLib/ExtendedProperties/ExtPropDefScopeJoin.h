#pragma once
// The key of the definition of a variable name (case-blind) that is enabled
// for one connection type, database type or object type.

#include <cstdint>
#include <optional>
#include <string>

#include "DaoLib/ExtendedProperties/ExtendedPropertyScope.h"
#include "DaoLib/TableBase.h"

namespace Quorix::Dao {

// Each form matches only the scopes of its own kind (the other two kind
// columns NULL). No match gives no value; two enabled definitions of the
// name throw std::logic_error.
class IExtPropDefScopeJoin {
public:
    virtual ~IExtPropDefScopeJoin() = default;
    virtual std::optional<int32_t> GetEnabledExtPropDefKeyByVariableName(const std::wstring& variableName,
                                                                         wchar_t connectionType) = 0;
    virtual std::optional<int32_t> GetEnabledExtPropDefKeyByVariableName(const std::wstring& variableName,
                                                                         DatabaseTypeCode databaseType) = 0;
    virtual std::optional<int32_t> GetEnabledExtPropDefKeyByVariableName(const std::wstring& variableName,
                                                                         ObjectTypeKey objectType) = 0;
};

struct ScopeKindTests;

class ExtPropDefScopeJoin : public RepositoryBoundTable<IExtPropDefScopeJoin> {
public:
    using RepositoryBoundTable::RepositoryBoundTable;

    std::optional<int32_t> GetEnabledExtPropDefKeyByVariableName(const std::wstring& variableName,
                                                                 wchar_t connectionType) override;
    std::optional<int32_t> GetEnabledExtPropDefKeyByVariableName(const std::wstring& variableName,
                                                                 DatabaseTypeCode databaseType) override;
    std::optional<int32_t> GetEnabledExtPropDefKeyByVariableName(const std::wstring& variableName,
                                                                 ObjectTypeKey objectType) override;

private:
    std::optional<int32_t> GetEnabledKey(const std::wstring& variableName, const ScopeKindTests& tests);
};

}  // namespace Quorix::Dao
