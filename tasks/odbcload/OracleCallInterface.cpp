/*
 * Resolves the Oracle client's functions by name from a library loaded at run time into a table of
 * typed pointers. Each library name is bound once. Its table is kept in a static map, and later
 * calls get the same pointer back under a mutex. A library that cannot be loaded, or that lacks
 * one of the functions, yields nullptr and leaves nothing in the map, so the next call tries
 * again.
 */
#include "tasks/odbcload/OracleCallInterface.h"

#include <map>
#include <memory>
#include <mutex>

#include "platform/SharedLibrary.h"

namespace Oci {

namespace {

// Records only the first missing name, because a later miss finds error already filled.
// LoadFunctions ignores the result and tests error once after the last call.
template <typename Function>
bool Bind(const platform::SharedLibrary& library, const char* name, Function& function, std::string& error)
{
    function = reinterpret_cast<Function>(library.Symbol(name));
    if (function == nullptr && error.empty())
        error = std::string("the library has no function ") + name;
    return function != nullptr;
}

}  // namespace

const Functions* LoadFunctions(const std::string& library, std::string& error)
{
    // Held through loading and binding too, so two tasks that ask at the same time share one
    // table.
    static std::mutex mutex;
    static std::map<std::string, std::unique_ptr<Functions>> bound;
    std::lock_guard lock(mutex);
    if (auto found = bound.find(library); found != bound.end())
        return found->second.get();

    const platform::SharedLibrary* module = platform::SharedLibrary::Load(library, error);
    if (module == nullptr)
        return nullptr;
    auto functions = std::make_unique<Functions>();
    // Bind reports a miss only into an empty error, and the check below takes any text as a
    // failure, so text left by the caller would refuse a complete library.
    error.clear();
    Bind(*module, "OCIEnvNlsCreate", functions->EnvNlsCreate, error);
    Bind(*module, "OCIHandleAlloc", functions->HandleAlloc, error);
    Bind(*module, "OCIHandleFree", functions->HandleFree, error);
    Bind(*module, "OCIServerAttach", functions->ServerAttach, error);
    Bind(*module, "OCIServerDetach", functions->ServerDetach, error);
    Bind(*module, "OCIAttrSet", functions->AttrSet, error);
    Bind(*module, "OCIAttrGet", functions->AttrGet, error);
    Bind(*module, "OCISessionBegin", functions->SessionBegin, error);
    Bind(*module, "OCISessionEnd", functions->SessionEnd, error);
    Bind(*module, "OCIParamGet", functions->ParamGet, error);
    Bind(*module, "OCIDescriptorFree", functions->DescriptorFree, error);
    Bind(*module, "OCIDirPathPrepare", functions->DirPathPrepare, error);
    Bind(*module, "OCIDirPathColArrayReset", functions->DirPathColArrayReset, error);
    Bind(*module, "OCIDirPathStreamReset", functions->DirPathStreamReset, error);
    Bind(*module, "OCIDirPathColArrayEntrySet", functions->DirPathColArrayEntrySet, error);
    Bind(*module, "OCIDirPathColArrayToStream", functions->DirPathColArrayToStream, error);
    Bind(*module, "OCIDirPathLoadStream", functions->DirPathLoadStream, error);
    Bind(*module, "OCIDirPathFinish", functions->DirPathFinish, error);
    Bind(*module, "OCIErrorGet", functions->ErrorGet, error);
    if (!error.empty())
        return nullptr;
    return bound.emplace(library, std::move(functions)).first->second.get();
}

}  // namespace Oci
