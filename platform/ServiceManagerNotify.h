#pragma once
// Status notifications to systemd for a unit of Type=notify.

#include <string>

namespace platform {

// True when the process was started by a service manager that listens for
// notifications (NOTIFY_SOCKET is set).
bool ServiceManagerListening();

// Sends newline-separated assignments such as "READY=1\nSTATUS=Running".
// False when the notification could not be delivered.
bool NotifyServiceManager(const std::string& assignments);

}  // namespace platform
