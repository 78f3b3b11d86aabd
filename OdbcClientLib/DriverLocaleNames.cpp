// setlocale for the whole process, safe for the drivers' threads.
//
// A driver may set a locale category on every connect and then read the name
// setlocale returned (psqlODBC sets LC_CTYPE from the environment and looks
// for its codeset). The C library frees a category's previous name on every
// set, so one thread's connect freed the name another thread's connect was
// reading. This definition stands before the C library's for every library
// of the process (the link exports it, see CMakeLists.txt): the sets are
// taken one at a time, and each name returned is a copy kept for the life of
// the process, so a name read late is still the one returned. A process
// meets a handful of distinct names, so the copies stay few.

#include <dlfcn.h>

#include <mutex>
#include <set>
#include <string>

namespace {

using SetLocale = char* (*)(int, const char*);

SetLocale NextSetLocale()
{
    static const auto next = reinterpret_cast<SetLocale>(dlsym(RTLD_NEXT, "setlocale"));
    return next;
}

}  // namespace

extern "C" char* setlocale(int category, const char* locale)
{
    static std::mutex oneAtATime;
    // Never destroyed: a library may ask for a name while the process exits.
    static auto* keptNames = new std::set<std::string>;
    const SetLocale next = NextSetLocale();
    if (next == nullptr)
        return nullptr;
    std::lock_guard<std::mutex> guard(oneAtATime);
    const char* name = next(category, locale);
    if (name == nullptr)
        return nullptr;
    return const_cast<char*>(keptNames->emplace(name).first->c_str());
}
