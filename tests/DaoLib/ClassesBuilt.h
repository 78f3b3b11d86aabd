#pragma once
// Which class the factory builds for a table kind on each repository type
// (0, SQL Server, DB2, Teradata, Oracle), and its refusal where the kind has
// no class for the type.
//
//   ExpectClassesBuilt({
//       {QX_KIND(ScrLineTable), Everywhere(typeid(ScrLineTable))},
//       {QX_KIND(AppTable), {kRefused, typeid(AppTableSqlServer), typeid(AppTableDb2), ...}},
//   });

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <iterator>
#include <optional>
#include <stdexcept>
#include <string>
#include <typeindex>
#include <vector>

#include "tests/DaoLib/TableGolden.h"

namespace Quorix::Dao::Testing {

// The class built on the repository types 0, 2, 3, 4 and 5; none where the
// factory refuses the type.
using ClassesBuilt = std::vector<std::optional<std::type_index>>;
inline const std::optional<std::type_index> kRefused;

// One class on every type, or on the four databases and none on type 0.
inline ClassesBuilt Everywhere(std::type_index plain)
{
    return ClassesBuilt(5, plain);
}
inline ClassesBuilt OnEachDatabase(std::type_index plain)
{
    return {kRefused, plain, plain, plain, plain};
}

struct KindCase {
    const char* kind;
    std::function<std::type_index(MetadataDaoFactory&)> create;
    ClassesBuilt built;
};

// A kind's name and the class of the object the factory makes of it.
#define QX_KIND(Kind)                                                                                                  \
#Kind, [](::Quorix::Dao::MetadataDaoFactory& f) -> std::type_index {                                               \
        auto table = f.Create##Kind(nullptr);                                                                          \
        return typeid(*table);                                                                                         \
    }

inline void ExpectClassesBuilt(const std::vector<KindCase>& cases)
{
    const int32_t types[] = {0, DatabaseType::SqlServer, DatabaseType::Db2, DatabaseType::Teradata,
                             DatabaseType::Oracle};
    for (const KindCase& c : cases) {
        for (std::size_t i = 0; i < std::size(types); ++i) {
            SCOPED_TRACE(std::string(c.kind) + " on repository type " + std::to_string(types[i]));
            RecordingFactory factory(types[i]);
            if (c.built[i])
                EXPECT_EQ(c.create(factory), *c.built[i]);
            else
                EXPECT_THROW(c.create(factory), std::runtime_error);
        }
    }
}

}  // namespace Quorix::Dao::Testing
