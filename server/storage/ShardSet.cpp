#include "server/storage/ShardSet.h"

#include <algorithm>
#include <optional>
#include <string>

#include <fmt/format.h>

#include "platform/device/Guid.h"
#include "platform/log/Log.h"
#include "server/storage/DatabaseError.h"
#include "server/storage/Query.h"
#include "server/storage/Schema.h"

namespace server {
namespace {

struct Layout {
    std::string id;
    int64_t shard = 0;
    int64_t shards = 0;
};

std::optional<Layout> ReadLayout(Database& database) {
    Query query(database, "SELECT layout, shard, shards FROM shard_layout");
    if (!query.Next()) {
        return std::nullopt;
    }
    return Layout{query.Text(0), query.Int(1), query.Int(2)};
}

void WriteLayout(Database& database, const Layout& layout) {
    Query(database, "INSERT INTO shard_layout (only_row, layout, shard, shards) VALUES (0, ?1, ?2, ?3)",
          layout.id, layout.shard, layout.shards)
        .Run();
}

bool HoldsPlayers(Database& database) {
    Query query(database, "SELECT 1 FROM players LIMIT 1");
    return query.Next();
}

std::unique_ptr<Database> OpenFile(const std::filesystem::path& file, const ShardSet::Options& options) {
    auto database = std::make_unique<Database>(file, options.busyTimeout, options.durability,
                                               /*autoCheckpoint=*/false);
    MigrateSchema(*database);
    return database;
}

}  // namespace

std::filesystem::path ShardSet::FileOf(const std::filesystem::path& first, size_t shard) {
    if (shard == 0) {
        return first;
    }
    auto name = first.stem().string() + "-" + std::to_string(shard) + first.extension().string();
    return first.parent_path() / name;
}

platform::Result<std::unique_ptr<ShardSet>> ShardSet::Open(const Options& options) {
    if (options.shards < 1 || options.shards > kMostShards) {
        return platform::Error{fmt::format("the database can be spread over 1 to {} files, not {}",
                                           kMostShards, options.shards)};
    }
    std::vector<std::unique_ptr<Database>> databases;
    try {
        databases.push_back(OpenFile(options.file, options));
        auto layout = ReadLayout(*databases[0]);
        if (!layout) {
            layout = Layout{platform::device::Guid::NewRandom().ToString(), 0,
                            static_cast<int64_t>(options.shards)};
            WriteLayout(*databases[0], *layout);
        } else if (layout->shard != 0 || layout->shards < 1 ||
                   layout->shards > static_cast<int64_t>(kMostShards)) {
            return platform::Error{fmt::format("{} is file {} of {} of another database, not its first",
                                               options.file.string(), layout->shard, layout->shards)};
        } else if (layout->shards != static_cast<int64_t>(options.shards)) {
            platform::log::Warning(
                "server - {} keeps its players in {} files; the {} asked for apply only to a new database",
                options.file.string(), layout->shards, options.shards);
        }
        for (int64_t shard = 1; shard < layout->shards; ++shard) {
            const auto file = FileOf(options.file, static_cast<size_t>(shard));
            databases.push_back(OpenFile(file, options));
            Database& database = *databases.back();
            const auto own = ReadLayout(database);
            if (!own) {
                // A file made in a start that ended before it was named, or never made at all.
                if (HoldsPlayers(database)) {
                    return platform::Error{fmt::format(
                        "{} holds players but belongs to no database; move it away", file.string())};
                }
                WriteLayout(database, {layout->id, shard, layout->shards});
            } else if (own->id != layout->id || own->shard != shard) {
                return platform::Error{fmt::format(
                    "{} belongs to another database than {} (file {} of {}); move it away or restore its "
                    "companions",
                    file.string(), options.file.string(), own->shard, own->shards)};
            }
        }
    } catch (const DatabaseError& error) {
        return platform::Error{error.what()};
    }

    std::unique_ptr<ShardSet> set(new ShardSet());
    set->homes_ = std::make_unique<PlayerHomes>(databases.size());
    try {
        for (size_t shard = 0; shard < databases.size(); ++shard) {
            set->homes_->Load(*databases[shard], shard);
        }
        // The disk's flushes are shared by every file, while a sync covers its own file's commits
        // only: the files share the syncs in flight that one file would have (more syncs at once
        // measured slower, as each covers fewer calls). The files share the log's length as well,
        // so that each reaches the length it is reused at as soon as one file would: a log that
        // still grows costs every sync a change of the file's size on top of its data.
        TransactionRunner::Limits limits;
        const auto files = static_cast<int>(databases.size());
        limits.syncThreads = std::max(limits.syncThreads / files, 1);
        limits.logRestartFrames = std::max(limits.logRestartFrames / files, 1024);
        for (auto& database : databases) {
            set->runners_.push_back(std::make_unique<TransactionRunner>(std::move(database), limits));
        }
    } catch (const DatabaseError& error) {
        return platform::Error{error.what()};
    }
    return set;
}

ShardSet::~ShardSet() {
    Stop();
}

void ShardSet::Stop() {
    for (auto& runner : runners_) {
        runner->Stop();
    }
}

}  // namespace server
