#include "server/storage/Schema.h"

#include <array>
#include <regex>
#include <utility>

namespace server {
namespace {

// Step n takes a database from version n to n + 1. Steps are never edited once released; a change
// is a new step.
constexpr std::array kSteps = {
    R"sql(
    CREATE TABLE players (
        id INTEGER PRIMARY KEY,
        user_id TEXT NOT NULL UNIQUE,
        dbid TEXT NOT NULL UNIQUE,
        is_guest INTEGER NOT NULL,
        idfa TEXT NOT NULL DEFAULT '',
        coins INTEGER NOT NULL DEFAULT 0,
        -- money in hundredths of the chosen currency, so that sums are exact
        money_cents INTEGER NOT NULL DEFAULT 0,
        spins_done INTEGER NOT NULL DEFAULT 0,
        ads_started INTEGER NOT NULL DEFAULT 0,
        ads_watched INTEGER NOT NULL DEFAULT 0,
        currency TEXT NOT NULL DEFAULT '',
        rated INTEGER NOT NULL DEFAULT 0,
        email TEXT NOT NULL DEFAULT '',
        push_token TEXT NOT NULL DEFAULT '',
        leaderboard_name TEXT NOT NULL DEFAULT '',
        profile_url TEXT NOT NULL DEFAULT '',
        -- the refresh period (Unix milliseconds of its start) whose cards are dealt; NULL before any
        dealt_period INTEGER,
        state_created INTEGER NOT NULL DEFAULT 0,
        -- the UTC day (days since 1970-01-01) that refreshes_remaining counts for
        refresh_day INTEGER,
        refreshes_remaining INTEGER NOT NULL DEFAULT 0,
        created_at INTEGER NOT NULL
    );
    CREATE TABLE cards (
        id INTEGER PRIMARY KEY,
        player_id INTEGER NOT NULL REFERENCES players(id),
        position INTEGER NOT NULL,
        machine_name TEXT NOT NULL,
        main_prize INTEGER NOT NULL,
        machine_colour TEXT NOT NULL,
        stand_colour TEXT NOT NULL,
        file_name TEXT NOT NULL,
        spin_count INTEGER NOT NULL,
        -- the dealt jackpot's spin; NULL when the card has none
        jackpot_spin INTEGER,
        jackpot_claimed INTEGER NOT NULL DEFAULT 0,
        -- one character per spin, '1' once claimed: claims change this row only, so a batch of
        -- claims dirties few pages and the dealt spins below are never written again
        claimed TEXT NOT NULL,
        UNIQUE (player_id, position)
    );
    CREATE INDEX cards_by_name ON cards (player_id, machine_name);
    CREATE TABLE spins (
        card_id INTEGER NOT NULL REFERENCES cards(id) ON DELETE CASCADE,
        spin_index INTEGER NOT NULL,
        win_type INTEGER NOT NULL,
        amount REAL NOT NULL,
        PRIMARY KEY (card_id, spin_index)
    ) WITHOUT ROWID;
    CREATE TABLE win_sequence (
        player_id INTEGER NOT NULL REFERENCES players(id),
        spin_number INTEGER NOT NULL,
        amount_cents INTEGER NOT NULL,
        PRIMARY KEY (player_id, spin_number)
    ) WITHOUT ROWID;
    -- Every change of a balance, written in the same transaction as the balance: per player and
    -- asset the deltas sum to the balance.
    CREATE TABLE ledger (
        id INTEGER PRIMARY KEY,
        player_id INTEGER NOT NULL REFERENCES players(id),
        asset TEXT NOT NULL CHECK (asset IN ('coins', 'money_cents')),
        delta INTEGER NOT NULL,
        reason TEXT NOT NULL,
        detail TEXT NOT NULL,
        created_at INTEGER NOT NULL
    );
    CREATE INDEX ledger_by_player ON ledger (player_id);
    CREATE TABLE events (
        id INTEGER PRIMARY KEY,
        received_at INTEGER NOT NULL,
        user_id TEXT NOT NULL,
        location TEXT NOT NULL,
        description TEXT NOT NULL,
        payload TEXT NOT NULL
    );
    CREATE INDEX events_by_user ON events (user_id, received_at);
    )sql",
    // The emulated social graph: its test users and the access tokens issued to them.
    R"sql(
    CREATE TABLE graph_users (
        id INTEGER PRIMARY KEY,
        -- the name the user logs in by; case matters
        name TEXT NOT NULL UNIQUE,
        -- the network's id of the user, decimal digits
        user_id TEXT NOT NULL UNIQUE,
        first_name TEXT NOT NULL,
        last_name TEXT NOT NULL,
        email TEXT NOT NULL,
        -- random, so that a picture's address does not tell whose it is
        picture_id TEXT NOT NULL UNIQUE,
        created_at INTEGER NOT NULL
    );
    -- Only the SHA-256 of a token is kept: a copy of the file hands out no log-ins.
    CREATE TABLE graph_tokens (
        token_hash TEXT PRIMARY KEY,
        user_id INTEGER NOT NULL REFERENCES graph_users(id),
        -- the granted permissions, comma-separated, in the order asked
        permissions TEXT NOT NULL,
        revoked INTEGER NOT NULL DEFAULT 0,
        created_at INTEGER NOT NULL
    ) WITHOUT ROWID;
    )sql",
    // Nothing reads a player's ledger on its own, and the index cost every batch of claims a page
    // per player; the balance checks read the ledger whole.
    R"sql(
    DROP INDEX ledger_by_player;
    )sql",
    // The players were once spread over several files. Each file names the set it belongs to and
    // its place in it, and lists its players whose id did not lead to it by itself. Opening such a
    // set moves every player into the first file (SplitFiles), which then names a set of one.
    R"sql(
    CREATE TABLE shard_layout (
        only_row INTEGER PRIMARY KEY CHECK (only_row = 0),
        -- random, the same in every file of one set
        layout TEXT NOT NULL,
        shard INTEGER NOT NULL,
        shards INTEGER NOT NULL
    );
    CREATE TABLE player_homes (
        user_id TEXT PRIMARY KEY
    ) WITHOUT ROWID;
    INSERT INTO player_homes (user_id) SELECT user_id FROM players;
    )sql",
    // The analytics sends stored, by the id their client gave each: a send repeated after its answer
    // was lost is stored once. Kept for some days per player (EventFunctions).
    R"sql(
    CREATE TABLE event_sends (
        user_id TEXT NOT NULL,
        send_id TEXT NOT NULL,
        received_at INTEGER NOT NULL,
        PRIMARY KEY (user_id, send_id)
    ) WITHOUT ROWID;
    CREATE INDEX event_sends_by_age ON event_sends (received_at);
    )sql",
    // Every row of a player's keyed by the player first, so that a database that spreads tables by
    // key keeps each player's rows together. The dealt spins gain their player. (SQLite keeps the
    // other tables' row ids, its fastest layout; PostgreSQL re-keys them, below.)
    R"sql(
    -- what the spins' key refers to: a card deleted finds its spins by the key's first columns
    CREATE UNIQUE INDEX cards_by_player ON cards (player_id, id);
    CREATE TABLE spins_by_player (
        player_id INTEGER NOT NULL,
        card_id INTEGER NOT NULL,
        spin_index INTEGER NOT NULL,
        win_type INTEGER NOT NULL,
        amount REAL NOT NULL,
        PRIMARY KEY (player_id, card_id, spin_index),
        FOREIGN KEY (player_id, card_id) REFERENCES cards (player_id, id) ON DELETE CASCADE
    ) WITHOUT ROWID;
    INSERT INTO spins_by_player (player_id, card_id, spin_index, win_type, amount)
        SELECT c.player_id, s.card_id, s.spin_index, s.win_type, s.amount FROM spins s JOIN cards c ON c.id = s.card_id;
    DROP TABLE spins;
    ALTER TABLE spins_by_player RENAME TO spins;
    )sql",
    // The ads a player started and watched per UTC day, and the extra-card deals those ads paid for.
    R"sql(
    CREATE TABLE ad_days (
        player_id INTEGER NOT NULL REFERENCES players(id),
        -- days since 1970-01-01, UTC
        day INTEGER NOT NULL,
        ads_started INTEGER NOT NULL DEFAULT 0,
        ads_watched INTEGER NOT NULL DEFAULT 0,
        extra_deals INTEGER NOT NULL DEFAULT 0,
        PRIMARY KEY (player_id, day)
    ) WITHOUT ROWID;
    )sql",
    // Payout requests, settled by an operator, and the messages players write to support.
    R"sql(
    CREATE TABLE payouts (
        id INTEGER PRIMARY KEY,
        player_id INTEGER NOT NULL REFERENCES players(id),
        -- RealMoney, Tokens or GiftCard, as the claim named it
        kind TEXT NOT NULL,
        -- the gift card's name; empty for the other kinds
        prize TEXT NOT NULL,
        -- what the claim took off the balance: money_cents or coins, and how much
        asset TEXT NOT NULL CHECK (asset IN ('coins', 'money_cents')),
        amount INTEGER NOT NULL,
        currency TEXT NOT NULL,
        -- where the payout goes: the player's address when the claim was made
        email TEXT NOT NULL,
        state TEXT NOT NULL CHECK (state IN ('pending', 'paid', 'refused')),
        reason TEXT NOT NULL DEFAULT '',
        created_at INTEGER NOT NULL,
        settled_at INTEGER
    );
    CREATE INDEX payouts_by_state ON payouts (state, id);
    CREATE INDEX payouts_by_player ON payouts (player_id, kind, state);
    CREATE TABLE support_messages (
        id INTEGER PRIMARY KEY,
        user_id TEXT NOT NULL,
        reply_address TEXT NOT NULL,
        subject TEXT NOT NULL,
        body TEXT NOT NULL,
        answered INTEGER NOT NULL DEFAULT 0,
        created_at INTEGER NOT NULL
    );
    CREATE INDEX support_messages_by_state ON support_messages (answered, id);
    )sql",
    // The leaderboard's ranking (tokens won, from the ledger's token wins, and when the total was
    // reached), indexed for the signed-in players it lists; the inbox messages and each player's
    // last seen one.
    R"sql(
    ALTER TABLE players ADD COLUMN tokens_won INTEGER NOT NULL DEFAULT 0;
    ALTER TABLE players ADD COLUMN tokens_won_at INTEGER NOT NULL DEFAULT 0;
    UPDATE players SET
        tokens_won = (SELECT COALESCE(SUM(delta), 0) FROM ledger l
                      WHERE l.player_id = players.id AND l.asset = 'coins' AND l.reason = 'token win'),
        tokens_won_at = (SELECT COALESCE(MAX(created_at), 0) FROM ledger l
                         WHERE l.player_id = players.id AND l.asset = 'coins' AND l.reason = 'token win');
    CREATE INDEX players_by_tokens_won ON players (tokens_won DESC, tokens_won_at, id) WHERE is_guest = 0;
    CREATE TABLE messages (
        id INTEGER PRIMARY KEY,
        -- the player it is for; empty for everyone
        user_id TEXT NOT NULL,
        -- fullscreen, toast or inbox
        type TEXT NOT NULL,
        title TEXT NOT NULL,
        body TEXT NOT NULL,
        image_url TEXT NOT NULL,
        -- the buttons as the client reads them: a JSON list of {"type", "text", "link"}
        buttons TEXT NOT NULL,
        withdrawn INTEGER NOT NULL DEFAULT 0,
        created_at INTEGER NOT NULL
    );
    CREATE INDEX messages_by_player ON messages (user_id, id);
    CREATE TABLE message_seen (
        user_id TEXT PRIMARY KEY,
        last_seen_id INTEGER NOT NULL
    ) WITHOUT ROWID;
    -- the lifetime stats the analytics events add up to, as the game keeps them: a JSON object of
    -- stat names and numbers
    CREATE TABLE lifetime_stats (
        user_id TEXT PRIMARY KEY,
        dictionary TEXT NOT NULL,
        updated_at INTEGER NOT NULL
    ) WITHOUT ROWID;
    -- a redeemed referral code: the redeeming player (once), the player whose code it was, and
    -- whether that player has collected the reward for it
    CREATE TABLE referrals (
        referee_id INTEGER PRIMARY KEY REFERENCES players(id),
        referer_id INTEGER NOT NULL REFERENCES players(id),
        collected INTEGER NOT NULL DEFAULT 0,
        created_at INTEGER NOT NULL
    );
    CREATE INDEX referrals_by_referer ON referrals (referer_id, collected);
    -- the cards a player has finished, for the achievements that count them
    ALTER TABLE players ADD COLUMN cards_completed INTEGER NOT NULL DEFAULT 0;
    -- achievements and link tasks a player has been paid for
    CREATE TABLE achievement_claims (
        player_id INTEGER NOT NULL REFERENCES players(id),
        achievement TEXT NOT NULL,
        claimed_at INTEGER NOT NULL,
        PRIMARY KEY (player_id, achievement)
    ) WITHOUT ROWID;
    -- the bingo chest promotion per player: the calendar kind, the running cycle and the one before
    -- (JSON: the doors with what they hold, and the cycle's counts), and when a free chest was last
    -- opened
    CREATE TABLE bingo_states (
        player_id INTEGER PRIMARY KEY REFERENCES players(id),
        unlimited INTEGER NOT NULL,
        current TEXT NOT NULL,
        previous TEXT NOT NULL,
        last_free_at INTEGER NOT NULL DEFAULT 0,
        updated_at INTEGER NOT NULL
    );
    )sql",
    // What operators did through the console and the admin commands: who, what, to what, the record
    // before and after (JSON text, NULL where there was none), and when. The events by arrival time,
    // for the console's latest events and counts per day over every player.
    R"sql(
    CREATE TABLE audit (
        id INTEGER PRIMARY KEY,
        actor TEXT NOT NULL,
        action TEXT NOT NULL,
        target TEXT NOT NULL,
        before_state TEXT,
        after_state TEXT,
        created_at INTEGER NOT NULL
    );
    CREATE INDEX events_by_arrival ON events (received_at);
    )sql",
    // The identity pool's identities that hold something: those made with or shown a social login
    // (and those users, the first identity of a user being the one GetId answers for its token), and
    // those bound to a player. An identity that never called holds nothing here: its id proves itself.
    // A guest's binding is dropped once old (the guest's next call binds again), by its age.
    // The key the servers on the database sign with, as a fingerprint only, so that a server started
    // with another key says so.
    R"sql(
    CREATE TABLE identities (
        identity_id TEXT PRIMARY KEY,
        -- the player the identity acts for; '' until a call names one
        player TEXT NOT NULL DEFAULT '',
        -- made with, or later shown, a social login: its keys are then handed out only with one
        authenticated INTEGER NOT NULL DEFAULT 0,
        created_at INTEGER NOT NULL
    );
    CREATE INDEX identities_of_guests_by_age ON identities (created_at) WHERE authenticated = 0;
    CREATE TABLE identity_logins (
        id INTEGER PRIMARY KEY,
        identity_id TEXT NOT NULL REFERENCES identities(identity_id),
        social_user TEXT NOT NULL,
        UNIQUE (identity_id, social_user)
    );
    CREATE INDEX identity_logins_by_user ON identity_logins (social_user, id);
    CREATE TABLE signing_keys (
        name TEXT PRIMARY KEY,
        fingerprint TEXT NOT NULL,
        updated_at INTEGER NOT NULL
    );
    )sql",
};

// The steps PostgreSQL takes in a text of its own rather than as translated from SQLite's.
constexpr std::array<std::pair<int, const char*>, 3> kPostgresSteps = {{
    {5, R"sql(
    ALTER TABLE spins ADD COLUMN player_id BIGINT;
    UPDATE spins s SET player_id = c.player_id FROM cards c WHERE c.id = s.card_id;
    ALTER TABLE spins ALTER COLUMN player_id SET NOT NULL;
    ALTER TABLE spins DROP CONSTRAINT spins_card_id_fkey;
    ALTER TABLE spins DROP CONSTRAINT spins_pkey;
    ALTER TABLE cards DROP CONSTRAINT cards_pkey;
    ALTER TABLE cards ADD PRIMARY KEY (player_id, id);
    ALTER TABLE spins ADD PRIMARY KEY (player_id, card_id, spin_index);
    ALTER TABLE spins ADD FOREIGN KEY (player_id, card_id) REFERENCES cards (player_id, id) ON DELETE CASCADE;
    ALTER TABLE ledger DROP CONSTRAINT ledger_pkey;
    ALTER TABLE ledger ADD PRIMARY KEY (player_id, id);
    ALTER TABLE events DROP CONSTRAINT events_pkey;
    ALTER TABLE events ADD PRIMARY KEY (user_id, id);
    )sql"},
    {7, R"sql(
    CREATE TABLE payouts (
        id BIGINT GENERATED BY DEFAULT AS IDENTITY,
        player_id BIGINT NOT NULL REFERENCES players(id),
        kind TEXT NOT NULL,
        prize TEXT NOT NULL,
        asset TEXT NOT NULL CHECK (asset IN ('coins', 'money_cents')),
        amount BIGINT NOT NULL,
        currency TEXT NOT NULL,
        email TEXT NOT NULL,
        state TEXT NOT NULL CHECK (state IN ('pending', 'paid', 'refused')),
        reason TEXT NOT NULL DEFAULT '',
        created_at BIGINT NOT NULL,
        settled_at BIGINT,
        PRIMARY KEY (player_id, id)
    );
    CREATE INDEX payouts_by_state ON payouts (state, id);
    CREATE INDEX payouts_by_id ON payouts (id);
    CREATE INDEX payouts_by_player ON payouts (player_id, kind, state);
    CREATE TABLE support_messages (
        id BIGINT GENERATED BY DEFAULT AS IDENTITY,
        user_id TEXT NOT NULL,
        reply_address TEXT NOT NULL,
        subject TEXT NOT NULL,
        body TEXT NOT NULL,
        answered BIGINT NOT NULL DEFAULT 0,
        created_at BIGINT NOT NULL,
        PRIMARY KEY (user_id, id)
    );
    CREATE INDEX support_messages_by_state ON support_messages (answered, id);
    )sql"},
    {8, R"sql(
    ALTER TABLE players ADD COLUMN tokens_won BIGINT NOT NULL DEFAULT 0;
    ALTER TABLE players ADD COLUMN tokens_won_at BIGINT NOT NULL DEFAULT 0;
    UPDATE players SET
        tokens_won = (SELECT COALESCE(SUM(delta), 0) FROM ledger l
                      WHERE l.player_id = players.id AND l.asset = 'coins' AND l.reason = 'token win'),
        tokens_won_at = (SELECT COALESCE(MAX(created_at), 0) FROM ledger l
                         WHERE l.player_id = players.id AND l.asset = 'coins' AND l.reason = 'token win');
    CREATE INDEX players_by_tokens_won ON players (tokens_won DESC, tokens_won_at, id) WHERE is_guest = 0;
    CREATE TABLE messages (
        id BIGINT GENERATED BY DEFAULT AS IDENTITY,
        user_id TEXT NOT NULL,
        type TEXT NOT NULL,
        title TEXT NOT NULL,
        body TEXT NOT NULL,
        image_url TEXT NOT NULL,
        buttons TEXT NOT NULL,
        withdrawn BIGINT NOT NULL DEFAULT 0,
        created_at BIGINT NOT NULL,
        PRIMARY KEY (user_id, id)
    );
    CREATE INDEX messages_by_id ON messages (id);
    CREATE TABLE message_seen (
        user_id TEXT PRIMARY KEY,
        last_seen_id BIGINT NOT NULL
    );
    CREATE TABLE lifetime_stats (
        user_id TEXT PRIMARY KEY,
        dictionary TEXT NOT NULL,
        updated_at BIGINT NOT NULL
    );
    CREATE TABLE referrals (
        referee_id BIGINT PRIMARY KEY REFERENCES players(id),
        referer_id BIGINT NOT NULL REFERENCES players(id),
        collected BIGINT NOT NULL DEFAULT 0,
        created_at BIGINT NOT NULL
    );
    CREATE INDEX referrals_by_referer ON referrals (referer_id, collected);
    ALTER TABLE players ADD COLUMN cards_completed BIGINT NOT NULL DEFAULT 0;
    CREATE TABLE achievement_claims (
        player_id BIGINT NOT NULL REFERENCES players(id),
        achievement TEXT NOT NULL,
        claimed_at BIGINT NOT NULL,
        PRIMARY KEY (player_id, achievement)
    );
    CREATE TABLE bingo_states (
        player_id BIGINT PRIMARY KEY REFERENCES players(id),
        unlimited BIGINT NOT NULL,
        current TEXT NOT NULL,
        previous TEXT NOT NULL,
        last_free_at BIGINT NOT NULL DEFAULT 0,
        updated_at BIGINT NOT NULL
    );
    )sql"},
}};

}  // namespace

int CurrentSchemaVersion() {
    return static_cast<int>(kSteps.size());
}

std::string SchemaStep(int version, SqlDialect dialect) {
    std::string step = kSteps.at(static_cast<size_t>(version));
    if (dialect == SqlDialect::Sqlite) {
        return step;
    }
    for (const auto& [number, own] : kPostgresSteps) {
        if (number == version) {
            return own;
        }
    }
    // The steps are SQLite's own text, kept as released. PostgreSQL's integers are 32 bits unless
    // asked for more (ids and times need 64), its REAL is a float of 32 bits, its generated keys are
    // identity columns, and every table keeps its rows in its own heap.
    static const std::regex kRowIdKey("INTEGER PRIMARY KEY");
    static const std::regex kInteger("\\bINTEGER\\b");
    static const std::regex kReal("\\bREAL\\b");
    static const std::regex kWithoutRowId("\\)\\s*WITHOUT ROWID");
    step = std::regex_replace(step, kRowIdKey, "BIGINT GENERATED BY DEFAULT AS IDENTITY PRIMARY KEY");
    step = std::regex_replace(step, kInteger, "BIGINT");
    step = std::regex_replace(step, kReal, "DOUBLE PRECISION");
    step = std::regex_replace(step, kWithoutRowId, ")");
    return step;
}

}  // namespace server
