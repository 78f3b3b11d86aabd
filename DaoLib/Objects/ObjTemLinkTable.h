#pragma once
// The template links of an object (its update, custom and load-script
// templates) or of a source mapping (update and custom only), read and set
// through one interface. An absent key is no link.

#include <cstdint>
#include <optional>

namespace Quorix::Dao {

class IObjTemLinkTable {
public:
    virtual ~IObjTemLinkTable() = default;
    virtual std::optional<int32_t> GetUpdateTemplateKey(int32_t key) = 0;
    virtual std::optional<int32_t> GetCustomTemplateKey(int32_t key) = 0;
    virtual std::optional<int32_t> GetLoadScriptTemplateKey(int32_t key) = 0;
    // An absent template key removes the link.
    virtual void SetUpdateTemplateKey(int32_t key, std::optional<int32_t> templateKey) = 0;
    virtual void SetCustomTemplateKey(int32_t key, std::optional<int32_t> templateKey) = 0;
    virtual void SetLoadScriptTemplateKey(int32_t key, std::optional<int32_t> templateKey) = 0;
};

}  // namespace Quorix::Dao
