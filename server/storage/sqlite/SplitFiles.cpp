#include "server/storage/sqlite/SplitFiles.h"

#include <sqlite3.h>

#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include <fmt/format.h>

#include "platform/log/Log.h"
#include "server/storage/DatabaseError.h"
#include "server/storage/sqlite/SqliteQuery.h"
#include "server/storage/sqlite/SqliteSchema.h"

namespace server {
namespace {

struct Layout {
    std::string id;
    int64_t file = 0;
    int64_t files = 0;
};

std::optional<Layout> ReadLayout(Database& database, const std::string& schema = "main") {
    SqliteQuery table(database, "SELECT 1 FROM " + schema +
                                    ".sqlite_master WHERE type = 'table' AND name = 'shard_layout'");
    if (!table.Next()) {
        return std::nullopt;
    }
    SqliteQuery query(database, "SELECT layout, shard, shards FROM " + schema + ".shard_layout");
    if (!query.Next()) {
        return std::nullopt;
    }
    return Layout{query.Text(0), query.Int(1), query.Int(2)};
}

// Whether the file beside the first is one of its set (or an empty file a start made before it
// was named); what else it is, as an error.
platform::Status CheckBelongs(const std::filesystem::path& file, const Layout& first, int64_t index,
                              bool emptyBelongs = true) {
    try {
        Database database(file, std::chrono::milliseconds(5000));
        MigrateSchema(database);
        const auto own = ReadLayout(database);
        if (!own) {
            SqliteQuery players(database, "SELECT 1 FROM players LIMIT 1");
            if (players.Next() || !emptyBelongs) {
                return platform::Error{
                    fmt::format("{} holds players but belongs to no database; move it away", file.string())};
            }
            return {};
        }
        if (own->id != first.id || own->file != index) {
            return platform::Error{fmt::format(
                "{} belongs to another database (file {} of {}); move it away or restore its companions",
                file.string(), own->file, own->files)};
        }
    } catch (const DatabaseError& error) {
        return platform::Error{error.what()};
    }
    return {};
}

// The tables keyed by a player, in an order their references allow, with the columns that hold a
// row id of the file they come from: each file numbered its rows from 1, so the copies are
// renumbered past the rows already in the first file.
struct Renumbered {
    const char* table;
    // Columns to shift by the offset of `idsOf`'s table.
    std::vector<std::pair<const char*, const char*>> shifts;
};

const std::vector<Renumbered>& PlayerTables() {
    static const std::vector<Renumbered> tables = {
        {"players", {{"id", "players"}}},
        {"cards", {{"id", "cards"}, {"player_id", "players"}}},
        {"spins", {{"player_id", "players"}, {"card_id", "cards"}}},
        {"win_sequence", {{"player_id", "players"}}},
        {"ledger", {{"id", "ledger"}, {"player_id", "players"}}},
        {"events", {{"id", "events"}}},
        {"event_sends", {}},
    };
    return tables;
}

// Copies one attached file's rows into the first file, inside the caller's transaction.
void CopyRows(Database& database, const std::string& schema) {
    // Each offset is read before this file's rows arrive.
    std::vector<std::pair<std::string, int64_t>> offsets;
    for (const char* table : {"players", "cards", "ledger", "events"}) {
        SqliteQuery query(database, fmt::format("SELECT COALESCE(MAX(id), 0) FROM main.{}", table));
        offsets.emplace_back(table, query.Next() ? query.Int(0) : 0);
    }
    const auto offsetOf = [&](std::string_view table) {
        for (const auto& [name, offset] : offsets) {
            if (name == table) {
                return offset;
            }
        }
        return int64_t{0};
    };
    for (const auto& moved : PlayerTables()) {
        // Through a copy of the rows as they are, whatever the table's columns: renumbered there,
        // then inserted whole.
        database.Execute(fmt::format("CREATE TEMP TABLE moving AS SELECT * FROM {}.{}", schema, moved.table));
        for (const auto& [column, idsOf] : moved.shifts) {
            SqliteQuery(database, fmt::format("UPDATE temp.moving SET {0} = {0} + ?1", column),
                        {SqlValue(offsetOf(idsOf))})
                .Run();
        }
        database.Execute(fmt::format("INSERT INTO main.{} SELECT * FROM temp.moving", moved.table));
        database.Execute("DROP TABLE temp.moving");
    }
}

// Renames a merged file and its log and shared memory; a failure is logged (the file is never
// opened again as part of the database either way: the layout says one file).
void PutAside(const std::filesystem::path& file) {
    for (const char* part : {"", "-wal", "-shm"}) {
        const std::filesystem::path from = file.string() + part;
        std::error_code error;
        if (!std::filesystem::exists(from, error)) {
            continue;
        }
        const std::filesystem::path to = file.string() + SplitFiles::kMovedSuffix + part;
        std::filesystem::rename(from, to, error);
        if (error) {
            platform::log::Warning("server - cannot rename {}, whose players are in the first file now: {}",
                                   from.string(), error.message());
        }
    }
}

}  // namespace

std::filesystem::path SplitFiles::FileOf(const std::filesystem::path& first, size_t index) {
    if (index == 0) {
        return first;
    }
    auto name = first.stem().string() + "-" + std::to_string(index) + first.extension().string();
    return first.parent_path() / name;
}

platform::Status SplitFiles::MergeInto(Database& first) {
    const auto layout = ReadLayout(first);
    if (!layout) {
        // Made in one file, never split.
        return {};
    }
    const std::filesystem::path& firstFile = first.File();
    if (layout->file != 0) {
        return platform::Error{fmt::format("{} is file {} of {} of another database, not its first",
                                           firstFile.string(), layout->file, layout->files)};
    }
    // The files beside the first that are still there. Once merged the layout says one file; a
    // file of the set left behind then (a stop between the commit and the renames) is only renamed.
    std::vector<std::pair<size_t, std::filesystem::path>> beside;
    for (size_t index = 1; index < kMostFiles; ++index) {
        auto file = FileOf(firstFile, index);
        std::error_code ignored;
        if (std::filesystem::exists(file, ignored)) {
            beside.emplace_back(index, std::move(file));
        }
    }
    std::vector<std::filesystem::path> merging;
    for (const auto& [index, file] : beside) {
        if (static_cast<int64_t>(index) >= layout->files) {
            // Either a file of this set whose players moved already, or not one of ours.
            if (layout->files == 1 && CheckBelongs(file, *layout, static_cast<int64_t>(index), false)) {
                PutAside(file);
            }
            continue;
        }
        if (auto belongs = CheckBelongs(file, *layout, static_cast<int64_t>(index)); !belongs) {
            return belongs;
        }
        merging.push_back(file);
    }
    if (layout->files <= 1) {
        return {};
    }

    std::vector<std::string> attached;
    int64_t players = 0;
    try {
        if (first.AllowAttached(static_cast<int>(merging.size())) < static_cast<int>(merging.size())) {
            return platform::Error{fmt::format(
                "{} has {} files beside it, more than this SQLite can open together to move their players",
                firstFile.string(), merging.size())};
        }
        // ATTACH cannot run inside a transaction: every file is attached first, so that the copy
        // of them all is one transaction.
        for (const auto& file : merging) {
            const std::string schema = fmt::format("moving{}", attached.size());
            SqliteQuery(first, "ATTACH ?1 AS " + schema, {SqlValue(file.string())}).Run();
            attached.push_back(schema);
        }
        first.Execute("BEGIN IMMEDIATE");
        try {
            for (const auto& schema : attached) {
                {
                    SqliteQuery count(first, fmt::format("SELECT COUNT(*) FROM {}.players", schema));
                    players += count.Next() ? count.Int(0) : 0;
                }
                CopyRows(first, schema);
            }
            // Who lived where no longer matters; the layout now says one file.
            first.Execute("DELETE FROM main.player_homes; UPDATE main.shard_layout SET shards = 1");
            first.Execute("COMMIT");
        } catch (...) {
            if (first.InTransaction()) {
                first.Execute("ROLLBACK");
            }
            throw;
        }
        for (const auto& schema : attached) {
            first.Execute("DETACH " + schema);
        }
        attached.clear();
    } catch (const DatabaseError& error) {
        for (const auto& schema : attached) {
            try {
                first.Execute("DETACH " + schema);
            } catch (const DatabaseError&) {
                // The connection goes with the failed open.
            }
        }
        return platform::Error{fmt::format("cannot move the players of the files beside {} into it: {}",
                                           firstFile.string(), error.what())};
    }
    bool synced = false;
    platform::log::Info("server - moved {} players from {} files beside {} into it", players, merging.size(),
                        firstFile.string());
    // On the disk before the old files go, also when commits are not synced (--sync normal):
    // the checkpoint syncs the log first. Without it the old files stay under their names, and
    // the next start renames them (the layout says one file from this commit on).
    try {
        synced = first.Checkpoint();
    } catch (const DatabaseError& error) {
        platform::log::Warning("server - cannot copy the log of {} into it: {}", firstFile.string(),
                               error.what());
    }
    if (!synced) {
        platform::log::Warning("server - the files beside {} keep their names until the next start",
                               firstFile.string());
        return {};
    }
    for (const auto& file : merging) {
        PutAside(file);
    }
    return {};
}

}  // namespace server
