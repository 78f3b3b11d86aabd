/*
 * Lets callers edit a stored template without knowing how it is kept. The setters change the open
 * object, and Save, or destruction at the latest, writes the changes back. The header can also be
 * taken and applied as a whole, while the text goes through SetCode and GetCode.
 */
#pragma once

#include "repository/structQxlTemplate.h"

#include <cstdint>
#include <set>
#include <string>

namespace Quorix {
// One stored template as its editors and the target operations see it.
class IQxlTemplateCom {
public:
    // Saves pending changes first.
    virtual ~IQxlTemplateCom() = default;
    // Call this before letting the object go when the outcome matters, since a destructor cannot
    // report a failed write.
    virtual bool Save() = 0;
    // 0 deleted, 1 in use and not deleted, 2 failed.
    virtual int32_t Delete(bool unlinkUsers) = 0;
    virtual int32_t GetKey() = 0;
    virtual bool SetDatabaseType(const DatabaseTypeDescriptor& type) = 0;
    virtual DatabaseTypeDescriptor GetDatabaseType() = 0;
    virtual bool SetProcedureType(char type) = 0;
    virtual char GetProcedureType() = 0;
    virtual bool SetName(const std::string& name) = 0;
    virtual std::string GetName() = 0;
    virtual bool SetTargetDatabaseType(int32_t type) = 0;
    virtual int32_t GetTargetDatabaseType() = 0;
    virtual void SetReadOnly(bool readOnly) = 0;
    virtual bool IsReadOnly() = 0;
    virtual std::string GetAuthor() = 0;
    virtual bool SetAuthor(const std::string& author) = 0;
    virtual std::string GetCreated() = 0;
    virtual std::string GetUpdated() = 0;
    virtual bool SetPurpose(const std::string& purpose) = 0;
    virtual std::string GetPurpose() = 0;
    virtual void SetUserKey(int32_t key) = 0;
    virtual int32_t GetUserKey() = 0;
    virtual void SetStatus(const std::string& status) = 0;
    virtual std::string GetStatus() = 0;
    virtual bool SetCode(const std::string& code) = 0;
    // Default arguments follow the static type of the call, so overriders must repeat the same
    // default.
    virtual std::string GetCode(bool* loaded = nullptr) = 0;
    virtual bool ApplyHeader(const structQxlTemplate& header) = 0;
    // Returns a copy; editing it leaves the template unchanged.
    virtual structQxlTemplate GetHeader() = 0;
    virtual bool GetLinkingObjects(std::set<TemplateLink>& links) = 0;
};
}  // namespace Quorix
