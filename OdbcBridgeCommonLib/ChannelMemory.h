#pragma once

#include <semaphore.h>

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>

namespace Quorix {

inline constexpr std::uint32_t kManagementChannelSize = 1024;
inline constexpr std::uint32_t kThreadChannelSize = 16777216;

// A system call behind a channel failed: the text ends with the error code,
// which the code() also gives.
class ChannelError : public std::runtime_error {
public:
    ChannelError(const std::string& text, int code);
    int code() const { return code_; }

private:
    int code_;
};

// The shared memory of one bridge channel: a small control block with two
// process-shared semaphores (request and response, each posted once per
// message) followed by the frame buffer.
//
// The client creates the object exclusively (an object of that name that
// already exists is an error), mode 0600, under an unguessable name; the
// server opens it by that name, checks that it belongs to its own user and is
// private to it, and removes the name at once: from then on only the two
// processes that hold it can reach it. The client removes the name itself
// when it releases a channel that no server ever opened.
class ChannelMemory {
public:
    // "/QxOdbcShm_" followed by 128 random bits in hexadecimal.
    static std::string NewName();
    // Accepts only names of the form NewName() makes.
    static bool IsChannelName(const std::string& name);

    static ChannelMemory Create(const std::string& name, std::uint32_t capacity);
    static ChannelMemory Open(const std::string& name, std::uint32_t capacity);

    ChannelMemory(ChannelMemory&& other) noexcept;
    ChannelMemory& operator=(ChannelMemory&& other) noexcept;
    ChannelMemory(const ChannelMemory&) = delete;
    ChannelMemory& operator=(const ChannelMemory&) = delete;
    ~ChannelMemory();

    const std::string& Name() const { return name_; }
    std::uint8_t* Data() const { return data_; }
    std::uint32_t Capacity() const { return capacity_; }

    void PostRequest();
    void PostResponse();
    // True when the semaphore was taken, false when the time ran out first.
    // Other failures throw std::runtime_error with the given text and errno.
    bool WaitRequest(std::chrono::milliseconds timeout);
    bool WaitResponse(std::chrono::milliseconds timeout);

    // The client marks a channel closed (and wakes the server's thread) when
    // it lets the channel go, so that the thread serving it ends.
    void MarkClientClosed();
    bool ClientClosed() const;

private:
    struct Control;
    ChannelMemory(std::string name, void* mapping, std::size_t mappingSize, std::uint32_t capacity, bool creator);
    Control* ControlBlock() const;
    void Release() noexcept;

    std::string name_;
    void* mapping_ = nullptr;
    std::size_t mappingSize_ = 0;
    std::uint8_t* data_ = nullptr;
    std::uint32_t capacity_ = 0;
    bool creator_ = false;
};

}  // namespace Quorix
