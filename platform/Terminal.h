#pragma once
// Whether a person watches the program's standard error.

namespace platform {

bool StandardErrorIsTerminal();

}  // namespace platform
