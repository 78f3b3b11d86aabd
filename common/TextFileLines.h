#pragma once
// Reads a text file line by line as a stream, so that memory stays flat
// whatever the file's size. Lines come without their line end (LF or
// CR LF). A NUL byte, which no repository text can hold, comes as U+FFFD.

#include <cstddef>
#include <cstdio>
#include <functional>
#include <limits>
#include <string>

// Hands every line to onLine in turn; a line longer than maxLength bytes
// comes as several, each of at most maxLength bytes and none splitting a
// character. False when the file cannot be opened or read to its end
// (errno tells why; ENXIO or EISDIR for anything but a regular file, which
// is never waited on); the lines read before a failed read have been handed
// on.
bool ForEachFileLine(const std::string& path, const std::function<void(std::string& line)>& onLine,
                     std::size_t maxLength = std::numeric_limits<std::size_t>::max());

// The same on a file already open for reading, from where it stands; the
// caller closes it.
bool ForEachFileLine(std::FILE* file, const std::function<void(std::string& line)>& onLine,
                     std::size_t maxLength = std::numeric_limits<std::size_t>::max());
