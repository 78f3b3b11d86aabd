/*
 * Tells systemd about the service's state through sd_notify.
 */
#include "platform/ServiceManagerNotify.h"

#include <cstdlib>
#include <systemd/sd-daemon.h>

namespace platform {

bool ServiceManagerListening()
{
    const char* socket = std::getenv("NOTIFY_SOCKET");
    return socket != nullptr && socket[0] != '\0';
}

bool NotifyServiceManager(const std::string& assignments)
{
    // sd_notify returns 0 when NOTIFY_SOCKET is unset and a negative value on failure; both give
    // false.
    return sd_notify(0, assignments.c_str()) > 0;
}

}  // namespace platform
