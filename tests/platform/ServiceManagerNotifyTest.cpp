#include <cstdlib>
#include <string>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "platform/ServiceManagerNotify.h"

TEST(ServiceManagerNotify, DeliversTheAssignmentsToTheNotifySocket)
{
    std::string path = "/tmp/qx-notify-" + std::to_string(getpid());
    int listener = socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    ASSERT_GE(listener, 0);
    sockaddr_un address {};
    address.sun_family = AF_UNIX;
    path.copy(address.sun_path, sizeof address.sun_path - 1);
    unlink(path.c_str());
    ASSERT_EQ(0, bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address));

    setenv("NOTIFY_SOCKET", path.c_str(), 1);
    EXPECT_TRUE(platform::ServiceManagerListening());
    EXPECT_TRUE(platform::NotifyServiceManager("READY=1\nSTATUS=Running"));
    char buffer[256];
    ssize_t got = recv(listener, buffer, sizeof buffer, MSG_DONTWAIT);
    ASSERT_GT(got, 0);
    EXPECT_EQ("READY=1\nSTATUS=Running", std::string(buffer, static_cast<size_t>(got)));

    unlink(path.c_str());
    EXPECT_FALSE(platform::NotifyServiceManager("STATUS=gone"));
    close(listener);

    unsetenv("NOTIFY_SOCKET");
    EXPECT_FALSE(platform::ServiceManagerListening());
    EXPECT_FALSE(platform::NotifyServiceManager("STATUS=nobody"));
}
