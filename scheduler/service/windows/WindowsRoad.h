#pragma once
// The interactive start with a display: the application's windows. Without
// a display (no DISPLAY), and in service mode, the program stays in the
// terminal.

#include <string>
#include <vector>

namespace Windows {

// True for a usable "-debug" command line while a display is named.
bool WindowsWanted(const std::vector<std::string>& arguments);

// Runs the windowed application to its end and ends the process with its
// exit code.
[[noreturn]] void RunWindowsApplication(int argc, char** argv);

}  // namespace Windows
