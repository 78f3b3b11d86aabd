#pragma once

#include <string>

namespace Quorix::Dao {

// The two names a table class writes into every statement, copied from the
// repository descriptor when a name-bound table object is made.
struct RepositoryNames {
    std::wstring tablePrefix;  // in front of every repository table name
    std::wstring statementTerminator;  // at the very end of every statement
};

}  // namespace Quorix::Dao
