#pragma once

#include <chrono>
#include <cstddef>
#include <filesystem>
#include <memory>
#include <vector>

#include "platform/core/Result.h"
#include "server/storage/Database.h"
#include "server/storage/PlayerHomes.h"
#include "server/storage/TransactionRunner.h"

namespace server {

// The backend's database as several SQLite files, each with its own transaction runner (its
// writer thread, group commits and syncs), so that calls of different players commit side by side.
// A player lives in one file (PlayerHomes says which), and every call runs in the file of its
// player, as one transaction there. The tables beside the players (the graph's users and tokens)
// live in the first file.
//
// The first file is the one named; the others lie beside it as <stem>-1<extension> and on. How
// many there are is fixed when the first file is created (or first opened by a server that
// spreads its players): a file from before the split becomes the first, its players staying in it.
class ShardSet {
  public:
    // Files for a new database.
    static constexpr size_t kDefaultShards = 4;
    static constexpr size_t kMostShards = 64;

    struct Options {
        std::filesystem::path file;
        size_t shards = kDefaultShards;
        std::chrono::milliseconds busyTimeout{5000};
        Durability durability = Durability::PowerLoss;
    };

    // Opens (creating what is missing) and migrates every file, checks that they belong together,
    // and starts their runners.
    static platform::Result<std::unique_ptr<ShardSet>> Open(const Options& options);
    ~ShardSet();
    ShardSet(const ShardSet&) = delete;
    ShardSet& operator=(const ShardSet&) = delete;

    size_t Count() const { return runners_.size(); }
    TransactionRunner& Runner(size_t shard) { return *runners_.at(shard); }
    PlayerHomes& homes() { return *homes_; }

    // The name of file `shard` of the set whose first file is `first`.
    static std::filesystem::path FileOf(const std::filesystem::path& first, size_t shard);

    // Stops every runner (their queued calls fail).
    void Stop();

  private:
    ShardSet() = default;

    std::unique_ptr<PlayerHomes> homes_;
    std::vector<std::unique_ptr<TransactionRunner>> runners_;
};

}  // namespace server
