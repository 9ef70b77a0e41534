#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <shared_mutex>
#include <string>
#include <string_view>
#include <unordered_map>

#include "server/storage/Database.h"

namespace server {

// Which of the database files a player id's calls run on. An id leads to a file by a hash of its
// text, except for the ids a file lists in its player_homes table (a guest who took over a
// Facebook id in the guest's own file, the players of a file from before the split); those are
// read at start and kept here. Nothing ever leaves a file, so a process that dies at any point
// loses or doubles nothing: a takeover is one transaction in one file, its entry included.
//
// Each id also has a lock (shared by the ids of one stripe): a call holds it shared from the
// routing until its answer, and a takeover holds it exclusively while it decides where the new id
// lives, so that no call can create the id in the file its hash leads to meanwhile.
class PlayerHomes {
  public:
    explicit PlayerHomes(size_t files);

    size_t Files() const { return files_; }
    // The file the id's calls run on.
    size_t FileOf(std::string_view userId) const;
    // The file the id's hash leads to.
    size_t HashedFileOf(std::string_view userId) const;

    // Reads the ids `database` (file `file`) lists. Before the calls start.
    void Load(Database& database, size_t file);
    // Lets the id's calls run on `file` from now on (in memory: see Record).
    void Place(std::string_view userId, size_t file);
    void Forget(std::string_view userId);
    // Lists the id in `database` (file `file`), inside the caller's transaction, when its hash
    // leads elsewhere.
    void Record(Database& database, std::string_view userId, size_t file) const;

    std::shared_mutex& LockOf(std::string_view userId);

  private:
    static constexpr size_t kStripes = 1024;
    static uint64_t Hash(std::string_view userId);

    size_t files_;
    mutable std::shared_mutex placedMutex_;
    struct TextHash {
        using is_transparent = void;
        size_t operator()(std::string_view text) const { return std::hash<std::string_view>{}(text); }
    };
    std::unordered_map<std::string, size_t, TextHash, std::equal_to<>> placed_;
    std::array<std::shared_mutex, kStripes> stripes_;
};

}  // namespace server
