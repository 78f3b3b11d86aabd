#pragma once
// Host scripts that a script line pulls in by the token
// "$QXL_SCRIPT_" + name + "_CODE$": their code is read from the repository
// and written to a file of its own in the work directory, whose path then
// stands in the line in place of the token.

#include <string>

class CQxlMetaCom;

// The code (lines joined by "{QX_EOL}") and file extension of the host
// script (object type 3) whose name equals name exactly. When several carry
// the name the last one read wins. False when there is none or the
// repository cannot be read; nothing is logged.
bool GetHostScriptCode(const std::string& name, CQxlMetaCom& meta, std::string& code, std::string& fileExtension);

// Writes the code, with every "{QX_EOL}" turned into a line feed, to
// workDirectory + filePrefix + "_" + name (+ "." + fileExtension when there
// is one) and returns that path. Throws ScriptFileError when the file
// cannot be written, or when the name holds a "/" and would so name a file
// outside the work directory.
std::string WriteReferencedScript(const std::string& filePrefix, const std::string& workDirectory,
                                  const std::string& name, const std::string& code, const std::string& fileExtension);
