#pragma once
// A file of secret settings ("Name=value" lines) that only its owner may
// read: the keys with which stored passwords are descrambled. A file that
// its group or others may read, write or run is refused, so that a key
// never leaks through a careless installation, and so is one that belongs
// to another user than the process's, who could put keys of their own in it.

#include <map>
#include <string>

namespace platform {

struct SecretKeyFile {
    // Filled when the file was read.
    std::map<std::string, std::string> values;
    // Empty on success; otherwise why the file was refused.
    std::string error;
};

// Reads the file. Lines are "Name=value" (a trailing CR is dropped); empty
// lines and lines starting with "#" are skipped; a later line of the same
// name replaces an earlier one.
SecretKeyFile ReadSecretKeyFile(const std::string& path);

}  // namespace platform
