/*
 * Stores a player's dealt cards, the spins on them and the scheduled money wins, in the tables
 * cards, spins and win_sequence. Add writes a card with its spins. A claim then reads the player,
 * card and spin through FindForClaim and records the result with MarkClaimed. What has been
 * claimed is not kept on the spin rows but in the card's claimed text, one character per spin, so
 * a claim updates a single card row. Both claim steps belong in one transaction, because
 * MarkClaimed writes back the text that was read.
 */
#include "server/storage/CardStore.h"

#include <algorithm>

#include <fmt/format.h>

#include "server/storage/PlayerStore.h"
#include "server/storage/Query.h"

namespace server {
namespace {

// The claimed count is the text's length less its length without the ones: "0110" gives 4 - 2 = 2.
// The macro ends in a space so that a WHERE literal can follow it directly.
#define CARD_COLUMNS                                                                           \
    "SELECT c.id, c.position, c.machine_name, c.main_prize, c.jackpot_claimed, c.spin_count, " \
    "length(c.claimed) - length(replace(c.claimed, '1', '')), c.jackpot_spin FROM cards c "

// Reads by position, so the order here and in CARD_COLUMNS must change together.
CardStore::Card ReadCard(const Query& query) {
    CardStore::Card card;
    card.id = query.Int(0);
    card.position = query.Int(1);
    card.machineName = query.Text(2);
    card.mainPrize = query.Int(3);
    card.jackpotClaimed = query.Int(4) != 0;
    card.spinCount = query.Int(5);
    card.claimedCount = query.Int(6);
    // A NULL stays an empty optional, because 0 is a real spin index and could not stand for a
    // card without a jackpot.
    if (!query.IsNull(7)) {
        card.jackpotSpin = query.Int(7);
    }
    return card;
}

// A claim's card (columns from `first`: six of the card, NULL without one, and two of the spin, NULL
// when the index is outside the card).
std::optional<CardStore::ClaimCard> ReadClaimCard(const Query& query, int first, int64_t spinIndex) {
    if (query.IsNull(first)) {
        return std::nullopt;
    }
    CardStore::ClaimCard card;
    card.cardId = query.Int(first);
    card.mainPrize = query.Int(first + 1);
    card.jackpotClaimed = query.Int(first + 2) != 0;
    card.spinCount = query.Int(first + 3);
    if (!query.IsNull(first + 4)) {
        card.jackpotSpin = query.Int(first + 4);
    }
    card.claimed = query.Text(first + 5);
    // The win type is NULL when the LEFT JOIN found no spin row. Testing it first also keeps a
    // negative index, for which Add writes no row, from reaching the cast below.
    if (!query.IsNull(first + 6)) {
        const auto index = static_cast<size_t>(spinIndex);
        const bool claimed = index < card.claimed.size() && card.claimed[index] == '1';
        card.spin =
            CardStore::StoredSpin{static_cast<int>(query.Int(first + 6)), query.Real(first + 7), claimed};
    }
    return card;
}

// A claim's row: the player (columns 0-3), then the card and the spin.
CardStore::ClaimTarget ReadClaimTarget(const Query& query, int64_t spinIndex) {
    CardStore::ClaimTarget target;
    // The wallet is filled in its members' order, so each claim statement that selects the player
    // has to list these four columns first and in this order.
    target.wallet = {query.Int(0), query.Int(1), query.Int(2), query.Int(3)};
    target.card = ReadClaimCard(query, 4, spinIndex);
    return target;
}

}  // namespace

// Empties all three tables for the player. Remove, by contrast, leaves win_sequence alone, since
// its rows hang on the player's spin count and not on a card.
void CardStore::Clear(int64_t playerId) {
    Write(sql_, "DELETE FROM spins WHERE player_id = ?1", playerId);
    Write(sql_, "DELETE FROM cards WHERE player_id = ?1", playerId);
    Write(sql_, "DELETE FROM win_sequence WHERE player_id = ?1", playerId);
}

// Appends the card after the player's last one and stores its spins under their index in the
// vector, starting at 0. That index is also the spin's place in the claimed text, so the two must
// stay in step.
void CardStore::Add(int64_t playerId, const NewCard& card, const std::vector<DealtSpin>& spins) {
    int64_t position = 0;
    {
        // The first card gets position 0. Gaps left by Remove are not filled: with positions 0 and
        // 2 stored, the next card gets 3.
        Query next(sql_, "SELECT COALESCE(MAX(position) + 1, 0) FROM cards WHERE player_id = ?1", playerId);
        if (next.Next()) {
            position = next.Int(0);
        }
    }
    // The claimed text starts as one zero per spin, "000" for three spins, which matches
    // spin_count. The returned id is needed for the spin rows below.
    const int64_t cardId =
        Query(sql_,
              "INSERT INTO cards (player_id, position, machine_name, main_prize, machine_colour, "
              "stand_colour, file_name, spin_count, jackpot_spin, claimed) VALUES (?1, ?2, ?3, ?4, ?5, "
              "?6, ?7, ?8, ?9, ?10) RETURNING id",
              playerId, position, card.machineName, card.mainPrize, card.machineColourHex,
              card.standColourHex, card.fileName, static_cast<int64_t>(spins.size()), card.jackpotSpin,
              std::string(spins.size(), '0'))
            .FirstInt()
            .value_or(0);
    // Many rows per statement: a card's spins are most of what a new deal writes, and each statement
    // costs the database thread about as much as the rows it inserts.
    constexpr size_t kRowsPerStatement = 64;
    // The last statement takes what remains: 100 spins go out as 64 rows and then 36.
    for (size_t first = 0; first < spins.size(); first += kRowsPerStatement) {
        const size_t rows = std::min(kRowsPerStatement, spins.size() - first);
        std::string sql = "INSERT INTO spins (player_id, card_id, spin_index, win_type, amount) VALUES ";
        std::vector<SqlValue> params;
        params.reserve(rows * 5);
        for (size_t i = first; i < first + rows; ++i) {
            // The parameters so far give the row's first placeholder number: the first row uses ?1
            // to ?5, the second ?6 to ?10. The five values must be added in the order of the
            // column list.
            const size_t n = params.size();
            sql += fmt::format("{}(?{}, ?{}, ?{}, ?{}, ?{})", i == first ? "" : ", ", n + 1, n + 2, n + 3,
                               n + 4, n + 5);
            params.emplace_back(playerId);
            params.emplace_back(cardId);
            params.emplace_back(static_cast<int64_t>(i));
            params.emplace_back(spins[i].winType);
            params.emplace_back(spins[i].amount);
        }
        Query insert(sql_, sql, params);
        while (insert.Next()) {
        }
    }
}

// Deletes the spins along with the card, as they are found only through its id. The other cards
// keep their positions.
void CardStore::Remove(int64_t playerId, int64_t cardId) {
    Write(sql_, "DELETE FROM spins WHERE player_id = ?1 AND card_id = ?2", playerId, cardId);
    Write(sql_, "DELETE FROM cards WHERE player_id = ?1 AND id = ?2", playerId, cardId);
}

std::vector<CardStore::Card> CardStore::Cards(int64_t playerId) {
    std::vector<Card> cards;
    Query query(sql_, CARD_COLUMNS "WHERE c.player_id = ?1 ORDER BY c.position", playerId);
    while (query.Next()) {
        cards.push_back(ReadCard(query));
    }
    return cards;
}

std::optional<CardStore::Card> CardStore::Find(int64_t playerId, std::string_view machineName) {
    Query query(sql_, CARD_COLUMNS "WHERE c.player_id = ?1 AND c.machine_name = ?2", playerId, machineName);
    if (!query.Next()) {
        return std::nullopt;
    }
    return ReadCard(query);
}

// Has two ways to the same result. With concurrent transactions it locks the rows it reads, so
// that MarkClaimed cannot overwrite another claim's mark. With one transaction at a time no lock
// is needed, and it saves work by trying remembered row ids first. In both, a missing player gives
// none, while a missing card gives a target whose card is empty.
std::optional<CardStore::ClaimTarget> CardStore::FindForClaim(std::string_view userId,
                                                              std::string_view machineName,
                                                              int64_t spinIndex) {
    if (sql_.Concurrent()) {
        // The player's row and the card's locked together with the read: a claim of the same spin
        // through another server waits here, and then reads both rows as that claim left them (the
        // dealt spins never change). The card must exist for the join to lock it.
        Query locked(
            sql_,
            "SELECT p.id, p.spins_done, p.coins, p.money_cents, c.id, c.main_prize, c.jackpot_claimed, "
            "c.spin_count, c.jackpot_spin, c.claimed, s.win_type, s.amount FROM players p JOIN cards c ON "
            "c.player_id = p.id AND c.machine_name = ?2 LEFT JOIN spins s ON s.player_id = p.id AND "
            "s.card_id = c.id AND s.spin_index = ?3 WHERE p.user_id = ?1 FOR UPDATE OF p, c",
            userId, machineName, spinIndex);
        if (locked.Next()) {
            return ReadClaimTarget(locked, spinIndex);
        }
        // No such card (or player), or a new deal replaced it meanwhile: the player's row alone,
        // locked, and the card read after.
        const auto wallet = PlayerStore(sql_).LockWallet(userId);
        // Without a wallet there is no player. A player without the card goes on, so that the
        // caller can tell the two cases apart.
        if (!wallet) {
            return std::nullopt;
        }
        // This statement selects no player columns, so the card starts at column 0 and not at 4 as
        // in the joined ones.
        Query card(
            sql_,
            "SELECT c.id, c.main_prize, c.jackpot_claimed, c.spin_count, c.jackpot_spin, "
            "c.claimed, s.win_type, s.amount FROM cards c LEFT JOIN spins s ON s.player_id = c.player_id AND "
            "s.card_id = c.id AND s.spin_index = ?3 WHERE c.player_id = ?1 AND c.machine_name = ?2",
            wallet->id, machineName, spinIndex);
        ClaimTarget target;
        target.wallet = *wallet;
        if (card.Next()) {
            target.card = ReadClaimCard(card, 0, spinIndex);
        }
        return target;
    }
    // One transaction at a time: the player, the card and the spin in one statement, and the player
    // and the card by the row ids a claim found them at before (the claims of one card
    // follow each other), else through their indexes.
    std::string playerKey = "claim player\n";
    playerKey += userId;
    std::string cardKey = "claim card\n";
    cardKey += userId;
    cardKey += '\n';
    cardKey += machineName;
    const auto playerRow = sql_.RowHint(playerKey);
    const auto cardRow = sql_.RowHint(cardKey);
    // The ids are only hints, since the card may have been removed or dealt anew since. The
    // statement therefore checks the user id, the owner and the machine name again.
    if (playerRow && cardRow) {
        Query byIds(
            sql_,
            "SELECT p.id, p.spins_done, p.coins, p.money_cents, c.id, c.main_prize, c.jackpot_claimed, "
            "c.spin_count, c.jackpot_spin, c.claimed, s.win_type, s.amount "
            "FROM players p LEFT JOIN cards c ON c.id = ?4 AND c.player_id = p.id AND "
            "c.machine_name = ?2 "
            "LEFT JOIN spins s ON s.player_id = p.id AND s.card_id = c.id AND s.spin_index = ?3 WHERE p.id = "
            "?5 AND "
            "p.user_id = ?1",
            userId, machineName, spinIndex, *cardRow, *playerRow);
        // Column 4 is the card's id, NULL when the remembered card no longer matches. The player
        // may by now have another card of that name under a new id, so the lookup by index
        // decides.
        if (byIds.Next() && !byIds.IsNull(4)) {
            return ReadClaimTarget(byIds, spinIndex);
        }
    }
    Query byIndex(sql_,
                  "SELECT p.id, p.spins_done, p.coins, p.money_cents, c.id, c.main_prize, c.jackpot_claimed, "
                  "c.spin_count, c.jackpot_spin, c.claimed, s.win_type, s.amount "
                  "FROM players p LEFT JOIN cards c ON c.player_id = p.id AND c.machine_name = ?2 "
                  "LEFT JOIN spins s ON s.player_id = p.id AND s.card_id = c.id AND s.spin_index = ?3 WHERE "
                  "p.user_id = ?1",
                  userId, machineName, spinIndex);
    if (!byIndex.Next()) {
        return std::nullopt;
    }
    auto target = ReadClaimTarget(byIndex, spinIndex);
    sql_.RememberRow(playerKey, target.wallet.id);
    // Only a card that was found is remembered. For a missing one the next claim goes through the
    // indexes again, and so sees a card dealt in between.
    if (target.card) {
        sql_.RememberRow(cardKey, target.card->cardId);
    }
    return target;
}

// Sets one character in the text that FindForClaim read and stores the whole of it: "0100" with
// index 2 becomes "0110". Marks set by others since that read would be lost, which is why read and
// write share a transaction.
void CardStore::MarkClaimed(const ClaimCard& card, int64_t index, bool jackpot) {
    // Written whole rather than spliced in SQL: substr and || cost the database thread more than
    // the text they save.
    std::string claimed = card.claimed;
    // An index outside the text, negative ones included once converted to size_t, makes at() throw
    // before anything is written.
    claimed.at(static_cast<size_t>(index)) = '1';
    // The OR only ever sets the jackpot flag, so a later claim without a jackpot does not clear
    // it.
    Write(sql_, "UPDATE cards SET claimed = ?2, jackpot_claimed = jackpot_claimed | ?3 WHERE id = ?1",
          card.cardId, claimed, jackpot);
}

// Changes the result only. The card's claimed text is untouched, so a spin already claimed stays
// claimed.
void CardStore::SetSpin(int64_t playerId, int64_t cardId, int64_t index, int winType, double amount) {
    Write(sql_,
          "UPDATE spins SET win_type = ?4, amount = ?5 WHERE player_id = ?1 AND card_id = ?2 AND spin_index "
          "= ?3",
          playerId, cardId, index, winType, amount);
    // Win type 3 is the jackpot, whose index is also kept on the card so that reading a card needs
    // no search through its spins.
    if (winType == 3) {
        Write(sql_, "UPDATE cards SET jackpot_spin = ?3 WHERE player_id = ?1 AND id = ?2", playerId, cardId,
              index);
    }
}

// Card::IsComplete then holds because the claimed count equals the spin count; jackpot_claimed
// stays as it was.
void CardStore::CompleteAll(int64_t playerId) {
    // Every spin claimed: the text of ones as long as the card.
    Write(sql_, "UPDATE cards SET claimed = replace(claimed, '0', '1') WHERE player_id = ?1", playerId);
}

void CardStore::DropScheduledAt(int64_t playerId, int64_t spinNumber) {
    Write(sql_, "DELETE FROM win_sequence WHERE player_id = ?1 AND spin_number = ?2", playerId, spinNumber);
}

// None means that no win is scheduled at this spin count, which differs from a stored amount of 0
// cents.
std::optional<int64_t> CardStore::ScheduledMoneyCents(int64_t playerId, int64_t spinNumber) {
    Query query(sql_, "SELECT amount_cents FROM win_sequence WHERE player_id = ?1 AND spin_number = ?2",
                playerId, spinNumber);
    if (!query.Next()) {
        return std::nullopt;
    }
    return query.Int(0);
}

std::set<int64_t> CardStore::ScheduledSpinNumbers(int64_t playerId) {
    std::set<int64_t> numbers;
    Query query(sql_, "SELECT spin_number FROM win_sequence WHERE player_id = ?1", playerId);
    while (query.Next()) {
        numbers.insert(query.Int(0));
    }
    return numbers;
}

// Adds to the wins already scheduled and replaces none of them; an empty list writes nothing.
void CardStore::Schedule(int64_t playerId, const std::vector<MoneyWin>& wins) {
    for (const auto& win : wins) {
        Write(sql_, "INSERT INTO win_sequence (player_id, spin_number, amount_cents) VALUES (?1, ?2, ?3)",
              playerId, win.spinNumber, win.cents);
    }
}

// The given spin count itself is kept: with 10, a win at 9 goes and one at 10 stays.
void CardStore::DropScheduledBefore(int64_t playerId, int64_t spinNumber) {
    Write(sql_, "DELETE FROM win_sequence WHERE player_id = ?1 AND spin_number < ?2", playerId, spinNumber);
}

// A card whose jackpot is claimed adds nothing, even with spins left. A card of 20 spins with 5
// claimed adds 15, but 0 once its jackpot is claimed.
int64_t CardStore::OpenSpins(int64_t playerId) {
    int64_t open = 0;
    for (const auto& card : Cards(playerId)) {
        if (!card.IsComplete()) {
            open += card.spinCount - card.claimedCount;
        }
    }
    return open;
}

// Runs one spin query per card, inside the loop over the cards, and joins the claimed marks to the
// spins by index.
std::vector<CardStore::Machine> CardStore::Machines(int64_t playerId) {
    std::vector<Machine> machines;
    Query cards(sql_,
                "SELECT id, machine_name, main_prize, jackpot_claimed, machine_colour, stand_colour, "
                "file_name, claimed "
                "FROM cards WHERE player_id = ?1 ORDER BY position",
                playerId);
    while (cards.Next()) {
        // The reference holds only for this pass, since the next emplace_back may move the
        // vector's elements.
        Machine& machine = machines.emplace_back();
        machine.machineName = cards.Text(1);
        machine.mainPrize = cards.Int(2);
        machine.machineColourHex = cards.Text(4);
        machine.standColourHex = cards.Text(5);
        machine.fileName = cards.Text(6);
        const std::string claimedSpins = cards.Text(7);
        Query spins(
            sql_,
            "SELECT spin_index, win_type, amount FROM spins WHERE player_id = ?1 AND card_id = ?2 ORDER BY "
            "spin_index",
            playerId, cards.Int(0));
        // The order by spin_index matters: Add numbers spins from 0 without gaps, so an outcome's
        // place in the list is its spin index.
        while (spins.Next()) {
            const auto index = static_cast<size_t>(spins.Int(0));
            const bool claimed = index < claimedSpins.size() && claimedSpins[index] == '1';
            machine.spinsDone += claimed ? 1 : 0;
            machine.outcomes.push_back({spins.Int(1), spins.Real(2), claimed});
        }
        // The same rule as Card::IsComplete, but counted from the spin rows read here instead of
        // the stored spin_count. Change both together.
        machine.complete =
            cards.Int(3) != 0 || machine.spinsDone == static_cast<int64_t>(machine.outcomes.size());
    }
    return machines;
}

std::vector<CardStore::ScheduledWin> CardStore::WinSequence(int64_t playerId) {
    std::vector<ScheduledWin> sequence;
    Query query(
        sql_, "SELECT spin_number, amount_cents FROM win_sequence WHERE player_id = ?1 ORDER BY spin_number",
        playerId);
    while (query.Next()) {
        sequence.push_back({query.Int(0), query.Int(1)});
    }
    return sequence;
}

// Starts from an explicit array so that a player without cards gives [] and not null. The key
// names differ from the member names and are what readers of the player's state see.
nlohmann::json CardStore::ToJson(const std::vector<Machine>& machines) {
    nlohmann::json list = nlohmann::json::array();
    for (const auto& machine : machines) {
        nlohmann::json outcomes = nlohmann::json::array();
        for (const auto& outcome : machine.outcomes) {
            outcomes.push_back(
                {{"amount", outcome.amount}, {"isClaimed", outcome.claimed}, {"winType", outcome.winType}});
        }
        list.push_back({{"machineName", machine.machineName},
                        {"isComplete", machine.complete},
                        {"spinsDoneOnMachine", machine.spinsDone},
                        {"mainPrize", machine.mainPrize},
                        {"outcomes", std::move(outcomes)},
                        {"slotMachineColourHex", machine.machineColourHex},
                        {"slotBtnStandColourHex", machine.standColourHex},
                        {"fileName", machine.fileName}});
    }
    return list;
}

nlohmann::json CardStore::ToJson(const std::vector<ScheduledWin>& sequence) {
    nlohmann::json list = nlohmann::json::array();
    for (const auto& win : sequence) {
        list.push_back({{"amount", MoneyFromCents(win.cents)}, {"spinNumber", win.spinNumber}});
    }
    return list;
}

}  // namespace server
