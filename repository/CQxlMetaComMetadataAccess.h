#pragma once

#include "repository/CQxlMetaCom.h"
#include "repository/MetadataReferenceTokenReplacer.h"

// The reference-token replacer's road to the repository through one
// repository access object; lives for one substitution.
class CQxlMetaComMetadataAccess final : public Quorix::MetadataReferenceTokenReplacer::MetadataAccess {
public:
    explicit CQxlMetaComMetadataAccess(CQxlMetaCom& meta) : meta(meta) { }

    std::string GetSchema(structQxlObject object) override;
    bool GetObject(structQxlObject& object, bool quiet, bool noDetail, bool resolveDatabase) override;
    bool GetTableStorageProperties(structQxlTableStorage& storage, bool primaryIndexDefault) override;
    // The connection's database from the repository, or from the target when
    // the repository leaves it empty; true when server and database are
    // both known.
    bool GetConnectionDatabase(int32_t connectionKey, std::string& database) override;
    int32_t GetMaxDisplayData() override { return 100; }

private:
    CQxlMetaCom& meta;
};
