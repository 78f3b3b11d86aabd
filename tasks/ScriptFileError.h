#pragma once
// A script file (or a file a script references) that could not be created
// or written in full. Its text names the file and the system's reason, so
// that the task can fail with them.

#include <ext/stdio_filebuf.h>
#include <ostream>
#include <stdexcept>
#include <string>
#include <sys/types.h>

class ScriptFileError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// "An attempt to create the file <path> has failed: <reason>", the reason
// cut to 255 characters.
ScriptFileError CreateFailure(const std::string& path, const std::string& reason);

// A script file being written: created new with exactly the given mode
// (platform::CreateOwnFile: never through a link, another user's file at
// the name fails the create) and written through the descriptor that
// created it, so that the name is never opened again. Throws CreateFailure
// when the file cannot be created.
class ScriptFile : public std::ostream {
public:
    ScriptFile(const std::string& path, mode_t mode);
    ScriptFile(const ScriptFile&) = delete;
    ScriptFile& operator=(const ScriptFile&) = delete;
    // Writes what is still buffered and closes the file; the stream fails
    // when that fails.
    void Close();

private:
    __gnu_cxx::stdio_filebuf<char> buffer_;
};

// Throws ScriptFileError "Writing the file <path> has failed: <reason>"
// when the stream failed, after removing what was written, so that no
// partial script is left to run. With close, the file is closed first, so
// that what was still buffered is written and checked too. Call it right
// after the writes, while errno still holds their reason.
void CheckScriptFile(ScriptFile& file, const std::string& path, bool close);
