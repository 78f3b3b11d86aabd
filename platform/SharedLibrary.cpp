/*
 * Keeps one process-wide table of loaded libraries by requested name; entries are never removed,
 * so pointers handed out stay valid as others load.
 */
#include "platform/SharedLibrary.h"

#include <dlfcn.h>

#include <map>
#include <memory>
#include <mutex>

namespace platform {

const SharedLibrary* SharedLibrary::Load(const std::string& library, std::string& error)
{
    static std::mutex mutex;
    static std::map<std::string, std::unique_ptr<SharedLibrary>> loaded;
    // Held across dlopen, so threads asking for the same name load it once. A failure is not
    // stored; a later call tries again.
    std::lock_guard lock(mutex);
    if (auto found = loaded.find(library); found != loaded.end())
        return found->second.get();
    void* module = dlopen(library.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (module == nullptr) {
        const char* reason = dlerror();
        error = reason ? reason : "the library cannot be loaded";
        return nullptr;
    }
    return loaded.emplace(library, std::unique_ptr<SharedLibrary>(new SharedLibrary(module))).first->second.get();
}

void* SharedLibrary::Symbol(const char* name) const
{
    return dlsym(module_, name);
}

}  // namespace platform
