/*
 * Maps issued integer ids to driver-manager handles under one mutex. Add issues rising ids, and
 * lookups must match both id and kind. Removal only forgets entries; it does not free the handles
 * themselves.
 */
#include "OdbcShmServer/ServerHandles.h"

#include <limits>

namespace Quorix {

// Ids start at 1 or above, so the default owner 0 never equals an issued id.
ServerHandles::ServerHandles(std::int32_t firstId) : next_(firstId < 1 ? 1 : firstId)
{
}

std::int32_t ServerHandles::Add(void* handle, ServerHandleKind kind, std::int32_t owner)
{
    std::lock_guard lock(mutex_);
    // Checked before the increment, which would otherwise overflow; the maximum value itself is
    // never issued.
    if (next_ == std::numeric_limits<std::int32_t>::max())
        throw std::runtime_error("The bridge server has issued all of its handle ids");
    const std::int32_t id = next_++;
    entries_.emplace(id, Entry {handle, kind, owner});
    return id;
}

void* ServerHandles::Find(std::int32_t id, ServerHandleKind kind) const
{
    std::lock_guard lock(mutex_);
    const auto found = entries_.find(id);
    if (found == entries_.end() || found->second.kind != kind)
        throw UnknownHandleException();
    return found->second.handle;
}

void* ServerHandles::FindByCode(std::int32_t id, std::int16_t kindCode) const
{
    // The code is range-checked before the cast, so Find only sees declared kinds.
    if (kindCode < 1 || kindCode > 3)
        throw UnknownHandleException();
    return Find(id, static_cast<ServerHandleKind>(kindCode));
}

void ServerHandles::Remove(std::int32_t id)
{
    std::lock_guard lock(mutex_);
    entries_.erase(id);
}

std::vector<std::int32_t> ServerHandles::RemoveStatementsOf(std::int32_t connectionId)
{
    std::lock_guard lock(mutex_);
    std::vector<std::int32_t> removed;
    for (auto it = entries_.begin(); it != entries_.end();) {
        if (it->second.kind == ServerHandleKind::Statement && it->second.owner == connectionId) {
            // The id is read before erase invalidates the iterator; erase then returns the next
            // entry.
            removed.push_back(it->first);
            it = entries_.erase(it);
        } else {
            ++it;
        }
    }
    return removed;
}

}  // namespace Quorix
