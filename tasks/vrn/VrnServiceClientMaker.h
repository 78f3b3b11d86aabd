#pragma once

namespace Quorix::VRN {
// Puts the HTTP client of the VRN service behind the repository access
// object's VRN calls; the program does it once at start-up.
void InstallServiceClientMaker();
}  // namespace Quorix::VRN
