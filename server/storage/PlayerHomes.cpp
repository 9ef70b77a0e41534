/*
 * Routes a user id to a database file: an entry in the in-memory map wins, and otherwise the hash
 * decides. Load fills the map from the files' tables, Place and Forget change it in memory, and
 * Record writes the lasting entry. A shared mutex guards the map; the striped locks handed out by
 * LockOf are separate and are held by the callers.
 */
#include "server/storage/PlayerHomes.h"

#include <algorithm>
#include <mutex>

#include "server/storage/Query.h"

namespace server {

// At least one file is assumed, which keeps the modulo in HashedFileOf from dividing by zero.
PlayerHomes::PlayerHomes(size_t files) : files_(std::max<size_t>(files, 1)) {}

uint64_t PlayerHomes::Hash(std::string_view userId) {
    // FNV-1a: the same on every build and platform, as the files' contents depend on it.
    uint64_t hash = 14695981039346656037ULL;
    for (const char c : userId) {
        // The cast keeps bytes above 127 from being sign-extended where char is signed, which
        // would change the hash between platforms.
        hash ^= static_cast<unsigned char>(c);
        hash *= 1099511628211ULL;
    }
    return hash;
}

size_t PlayerHomes::HashedFileOf(std::string_view userId) const {
    return static_cast<size_t>(Hash(userId) % files_);
}

size_t PlayerHomes::FileOf(std::string_view userId) const {
    if (files_ == 1) {
        return 0;
    }
    {
        std::shared_lock lock(placedMutex_);
        if (!placed_.empty()) {
            if (const auto found = placed_.find(userId); found != placed_.end()) {
                return found->second;
            }
        }
    }
    return HashedFileOf(userId);
}

void PlayerHomes::Load(Database& database, size_t file) {
    Query query(database, "SELECT user_id FROM player_homes");
    std::unique_lock lock(placedMutex_);
    while (query.Next()) {
        placed_[query.Text(0)] = file;
    }
}

void PlayerHomes::Place(std::string_view userId, size_t file) {
    std::unique_lock lock(placedMutex_);
    placed_[std::string(userId)] = file;
}

void PlayerHomes::Forget(std::string_view userId) {
    std::unique_lock lock(placedMutex_);
    if (const auto found = placed_.find(userId); found != placed_.end()) {
        placed_.erase(found);
    }
}

void PlayerHomes::Record(Database& database, std::string_view userId, size_t file) const {
    // An id already in its hashed file needs no entry, as FileOf falls back to the hash.
    if (HashedFileOf(userId) != file) {
        Query(database, "INSERT OR IGNORE INTO player_homes (user_id) VALUES (?1)", userId).Run();
    }
}

std::shared_mutex& PlayerHomes::LockOf(std::string_view userId) {
    // The upper half of the hash picks the stripe, so it does not simply follow the file choice.
    // Two ids can share a stripe; a caller locking both must not lock the same mutex twice.
    return stripes_[(Hash(userId) >> 32) % kStripes];
}

}  // namespace server
