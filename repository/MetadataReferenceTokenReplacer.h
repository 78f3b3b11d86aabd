#pragma once

#include "repository/structQxlObject.h"
#include "repository/structQxlTableStorage.h"

#include <cstdint>
#include <string>

namespace Quorix {
// Turns the metadata reference tokens of a DDL, SQL or script text
// ("$TABLE$", "$SCHEMA$", "[TABLEOWNER].[name]" ...) into names of the
// current object and of other repository objects, qualified for the target.
// What cannot be resolved stays in the text as written.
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

    // Every prefix + name + suffix whose object is found and whose field is
    // not empty becomes that field of the named object.
    static void ReplaceObjectReferences(MetadataAccess& access, std::string& text, const std::string& prefix,
                                        const std::string& suffix, std::string structQxlObject::*field);
    // database.schema.name of the named object, whenever it is found.
    static void ReplaceProcedureReferences(MetadataAccess& access, std::string& text, const std::string& prefix,
                                           const std::string& suffix);
    // The named object's schema, "dbo" when it has none.
    static void ReplaceSchemaReferences(MetadataAccess& access, std::string& text, const std::string& prefix,
                                        const std::string& suffix);
    // The named object's database, else the database of its connection.
    static void ReplaceDatabaseReferences(MetadataAccess& access, std::string& text, const std::string& prefix,
                                          const std::string& suffix);

private:
    std::string RepositoryDatabaseReference();

    MetadataAccess& access;
};
}  // namespace Quorix
