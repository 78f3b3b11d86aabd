#pragma once
// A shared library loaded at run time, for interfaces that the program uses
// only when a library is installed and configured. Once loaded, a library
// stays loaded for the life of the process: its code may still run on other
// threads, and some libraries cannot be unloaded safely.

#include <string>

namespace platform {

class SharedLibrary {
public:
    // Loads the library (a path, or a name the dynamic loader searches for);
    // a library loaded before is found again. Nothing, with the loader's
    // reason in error, when it cannot be loaded.
    static const SharedLibrary* Load(const std::string& library, std::string& error);

    // The address of an exported symbol; nullptr when the library has none.
    void* Symbol(const char* name) const;

private:
    explicit SharedLibrary(void* module) : module_(module) { }
    void* module_;
};

}  // namespace platform
