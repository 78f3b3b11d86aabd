#pragma once

#include <cstdint>
#include <mutex>
#include <stdexcept>
#include <unordered_map>
#include <vector>

namespace Quorix {

// A request named a handle this server never issued (or has freed), or one
// of another kind. The request is answered with SQL_INVALID_HANDLE.
class UnknownHandleException : public std::runtime_error {
public:
    UnknownHandleException() : std::runtime_error("unknown handle") { }
};

enum class ServerHandleKind : std::int16_t { Environment = 1, Connection = 2, Statement = 3 };

// The driver manager's handles never cross the wire: the client sees small
// ids that this table maps. Ids start at a random base per server, so the
// ids a client kept from a server that has ended do not name handles of the
// server that replaced it.
class ServerHandles {
public:
    explicit ServerHandles(std::int32_t firstId);

    std::int32_t Add(void* handle, ServerHandleKind kind, std::int32_t owner = 0);
    void* Find(std::int32_t id, ServerHandleKind kind) const;
    // Finds a handle by a kind code that came over the wire (1, 2, 3).
    void* FindByCode(std::int32_t id, std::int16_t kindCode) const;
    void Remove(std::int32_t id);
    // Removes the statements owned by a connection; returns their ids.
    std::vector<std::int32_t> RemoveStatementsOf(std::int32_t connectionId);

private:
    struct Entry {
        void* handle;
        ServerHandleKind kind;
        std::int32_t owner;
    };
    mutable std::mutex mutex_;
    std::unordered_map<std::int32_t, Entry> entries_;
    std::int32_t next_;
};

}  // namespace Quorix
