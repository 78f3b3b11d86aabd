#pragma once

#include "repository/TokenSubstitution.h"
#include "repository/structQxlObject.h"
#include "repository/structQxlTableStorage.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Quorix {
// Turns the metadata reference tokens of a DDL, SQL or script text
// ("$TABLE$", "$SCHEMA$", "[TABLEOWNER].[name]" ...) into names of the
// current object and of other repository objects, qualified for the target.
// What cannot be resolved stays in the text as written. The tokens are
// found in the same single pass as the parameters (TokenSubstitution.h), so
// a name they become is never read as a token again.
class MetadataReferenceTokenReplacer {
public:
    // How the replacer reaches the repository.
    class MetadataAccess {
    public:
        virtual std::string GetSchema(structQxlObject object) = 0;
        // Looks the object up by its name (any case); true when found.
        virtual bool GetObject(structQxlObject& object, bool quiet, bool noDetail, bool resolveDatabase) = 0;
        virtual bool GetTableStorageProperties(structQxlTableStorage& storage, bool primaryIndexDefault) = 0;
        virtual bool GetConnectionDatabase(int32_t connectionKey, std::string& database) = 0;
        virtual int32_t GetMaxDisplayData() = 0;

    protected:
        ~MetadataAccess() = default;
    };

    explicit MetadataReferenceTokenReplacer(MetadataAccess& access) : access(access) { }

    // skipContextTokens is accepted for the callers' sake; every caller
    // passes false.
    void Replace(const structQxlObject& object, std::string& text, bool skipContextTokens);

    // Adds the finders of the reference tokens of a text of the object, in
    // the order they are tried where a token can start: the fixed tokens
    // ("$TABLE$" ..., "[METABASE]"), then the bracket forms prefix + object
    // name + suffix, each distinct one looked up once. They use this replacer
    // and its access while both live.
    void AddFinders(const structQxlObject& object, std::vector<TokenFinder>& finders);

private:
    std::string RepositoryDatabaseReference();

    MetadataAccess& access;
};
}  // namespace Quorix
