#pragma once

#include "repository/CQxlMetaCom.h"
#include "repository/IQxlTemplateCom.h"
#include "repository/RepositoryStatement.h"

#include <memory>

namespace Quorix {
// Holds the repository access object every statement of a template runs on;
// it must outlive the template object.
class CQxlTemplateCom_Helpers {
protected:
    explicit CQxlTemplateCom_Helpers(CQxlMetaCom& meta) : meta(meta) { }
    CQxlMetaCom& meta;
};

// The scheduler's handle on one stored template: its header and, on demand,
// its text; changes are written back by Save (and on destruction).
class CQxlTemplateCom final : public IQxlTemplateCom, private CQxlTemplateCom_Helpers {
public:
    // Null when the key is below 1 or the header cannot be read.
    static std::unique_ptr<IQxlTemplateCom> Open(CQxlMetaCom& meta, int32_t templateKey);
    // The template the object links for the operation, or null.
    static std::unique_ptr<IQxlTemplateCom> OpenLinkedTemplate(CQxlMetaCom& meta, int32_t objectKey, int32_t objectType,
                                                               TemplateType operation);
    // Adds the object's links to the map (a type already there keeps its
    // template).
    static bool GetObjectLinks(CQxlMetaCom& meta, int32_t objectKey, int32_t objectType, TemplateLinks& links);

    ~CQxlTemplateCom() override;

    bool Save() override;
    int32_t Delete(bool unlinkUsers) override;
    int32_t GetKey() override { return header.key; }
    bool SetDatabaseType(const DatabaseTypeDescriptor& type) override;
    DatabaseTypeDescriptor GetDatabaseType() override { return header.databaseType; }
    bool SetProcedureType(char type) override;
    char GetProcedureType() override { return header.procedureType; }
    bool SetName(const std::string& name) override;
    std::string GetName() override { return header.name; }
    bool SetTargetDatabaseType(int32_t type) override;
    int32_t GetTargetDatabaseType() override { return header.targetDbType; }
    void SetReadOnly(bool readOnly) override;
    bool IsReadOnly() override { return header.readOnly; }
    std::string GetAuthor() override { return header.author; }
    bool SetAuthor(const std::string& author) override;
    std::string GetCreated() override { return header.created; }
    std::string GetUpdated() override { return header.updated; }
    bool SetPurpose(const std::string& purpose) override;
    std::string GetPurpose() override { return header.purpose; }
    void SetUserKey(int32_t key) override;
    int32_t GetUserKey() override { return header.userKey; }
    void SetStatus(const std::string& status) override;
    std::string GetStatus() override { return header.status; }
    bool SetCode(const std::string& code) override;
    std::string GetCode(bool* loaded = nullptr) override;
    bool ApplyHeader(const structQxlTemplate& other) override;
    structQxlTemplate GetHeader() override { return header; }
    bool GetLinkingObjects(std::set<TemplateLink>& links) override;

private:
    CQxlTemplateCom(CQxlMetaCom& meta, structQxlTemplate header)
        : CQxlTemplateCom_Helpers(meta), header(std::move(header))
    {
    }

    bool SaveHeader(RepositoryStatement& statement);

    structQxlTemplate header;
    bool headerChanged = false;
    std::string text;
    bool textChanged = false;
    bool textLoaded = false;
};
}  // namespace Quorix
