#pragma once
// Replacing a file's content so that a crash never leaves half a file: the
// new bytes go to a file of their own beside it, readable and writable by
// the owner only, are committed to disk and then renamed over the old one.

#include <string>

namespace platform {

// Replaces (or creates) the file with the content. A symbolic link is
// followed, so its target gets the new content. Returns why it failed, or
// an empty text on success; on failure the old file is untouched.
std::string ReplaceFileAtomically(const std::string& path, const std::string& content);

}  // namespace platform
