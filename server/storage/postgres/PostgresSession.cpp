/*
 * Carries the statements of one transaction to PostgreSQL, holding back those whose answers nobody
 * reads. Begin and Write append to pending_; Query, QueryText and Commit go through
 * SendWithPending, which puts the waiting statements in front of their own and sends them
 * together. Errors of a query leave as PgStatementError, those of the commit as a PgStatus.
 * Statement texts given as literals come from PgStatementCache, shared between sessions, which
 * translates each literal once and gives it a name.
 */
#include "server/storage/postgres/PostgresSession.h"

#include <cctype>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <mutex>

namespace server {
namespace {

// Each value is turned into text held by its PgValue, so a write can wait in pending_ after the
// caller's own string views have gone.
std::vector<PgValue> Values(std::span<const SqlValue> params) {
    std::vector<PgValue> values;
    values.reserve(params.size());
    for (const SqlValue& param : params) {
        const auto& value = param.value();
        if (const auto* number = std::get_if<int64_t>(&value)) {
            values.emplace_back(*number);
        } else if (const auto* real = std::get_if<double>(&value)) {
            values.emplace_back(*real);
        } else if (const auto* text = std::get_if<std::string_view>(&value)) {
            values.emplace_back(*text);
        } else {
            values.emplace_back(std::nullopt);
        }
    }
    return values;
}

// Rows already read whole: PostgreSQL answers a statement's rows together.
class PostgresCursor final : public SqlCursor {
  public:
    explicit PostgresCursor(PgRows rows) : rows_(std::move(rows)) {}

    // The cursor starts before the first row, so Next must answer true before a column is read;
    // reading earlier, or after it answered false, throws in Cell.
    bool Next() override { return ++row_ < rows_.Size(); }
    // NULL reads as 0. Unlike PgRows::Int64, text left over after the digits is accepted: "12.000"
    // gives 12, because from_chars stops at the dot without an error.
    int64_t Int(int column) const override {
        const char* text = Cell(column);
        int64_t number = 0;
        if (text != nullptr) {
            const char* end = text + std::strlen(text);
            // An aggregate of integers may come back as a numeric with a fraction of zeros.
            if (std::from_chars(text, end, number).ec != std::errc()) {
                number = static_cast<int64_t>(std::strtod(text, nullptr));
            }
        }
        return number;
    }
    double Real(int column) const override {
        const char* text = Cell(column);
        return text != nullptr ? std::strtod(text, nullptr) : 0.0;
    }
    std::string Text(int column) const override {
        const char* text = Cell(column);
        return text != nullptr ? std::string(text) : std::string();
    }
    bool IsNull(int column) const override { return Cell(column) == nullptr; }

  private:
    const char* Cell(int column) const {
        // Checked here because Raw does not check; a null pointer from Cell can then mean nothing
        // but SQL NULL.
        if (row_ < 0 || row_ >= rows_.Size() || column < 0 || column >= rows_.Columns()) {
            throw DatabaseError("a column or row outside the statement's result was read");
        }
        return rows_.Raw(row_, column);
    }

    PgRows rows_;
    int row_ = -1;
};

}  // namespace

std::string PgStatementCache::Translate(std::string_view sql) {
    std::string text;
    text.reserve(sql.size());
    for (size_t i = 0; i < sql.size(); ++i) {
        // A question mark counts as a parameter when a digit follows it, so "?12" becomes "$12"
        // while a lone "?" stays as it is.
        const bool numbered =
            sql[i] == '?' && i + 1 < sql.size() && std::isdigit(static_cast<unsigned char>(sql[i + 1])) != 0;
        text += numbered ? '$' : sql[i];
    }
    return text;
}

// The key is the pointer, not the text, so callers must pass literals or other strings that stay
// in place unchanged. The reference returned remains valid as long as the cache: entries are never
// removed, and each statement has its own allocation that a rehash does not move.
const PgStatement& PgStatementCache::Of(const char* sql) {
    {
        std::shared_lock lock(mutex_);
        if (auto found = statements_.find(sql); found != statements_.end()) {
            return *found->second;
        }
    }
    std::unique_lock lock(mutex_);
    auto& slot = statements_[sql];
    // Another thread may have added the entry between the two locks. The new slot is already
    // counted by size(), so the first name ends in 1.
    if (!slot) {
        slot = std::make_unique<PgStatement>(
            PgStatement{"tarrowin_" + std::to_string(statements_.size()), Translate(sql)});
    }
    return *slot;
}

PgResult<PgRows> PostgresSession::SendWithPending(const PgStatement& last, std::vector<PgValue> params) {
    if (pending_.empty()) {
        return connection_.Execute(last, params);
    }
    std::vector<PgQuery> batch;
    batch.reserve(pending_.size() + 1);
    for (const Pending& write : pending_) {
        batch.push_back({*write.statement, write.params});
    }
    batch.push_back({last, std::move(params)});
    auto answers = connection_.ExecuteBatch(batch);
    // Cleared on failure too, so that a later statement does not send the same writes again. An
    // error from the batch thus surfaces at the statement that carried the writes, not at the
    // Write that queued them.
    pending_.clear();
    if (!answers) {
        return answers.error();
    }
    return std::move(answers->back());
}

std::unique_ptr<SqlCursor> PostgresSession::Run(const PgStatement& statement,
                                                std::span<const SqlValue> params) {
    auto rows = SendWithPending(statement, Values(params));
    if (!rows) {
        throw PgStatementError(rows.error());
    }
    return std::make_unique<PostgresCursor>(std::move(*rows));
}

std::unique_ptr<SqlCursor> PostgresSession::Query(const char* sql, std::span<const SqlValue> params) {
    return Run(statements_.Of(sql), params);
}

std::unique_ptr<SqlCursor> PostgresSession::QueryText(std::string_view sql,
                                                      std::span<const SqlValue> params) {
    // Made at run time: sent unprepared, as rare statements are.
    const PgStatement statement{"", PgStatementCache::Translate(sql)};
    // A local statement is enough, since Run sends it before returning and never leaves it in
    // pending_.
    return Run(statement, params);
}

void PostgresSession::Write(const char* sql, std::span<const SqlValue> params) {
    pending_.push_back({&statements_.Of(sql), Values(params)});
}

void PostgresSession::Begin() {
    // Static because pending_ keeps a pointer to it until the next statement goes out.
    static const PgStatement kBegin{"", "BEGIN"};
    pending_.push_back({&kBegin, {}});
}

PgStatus PostgresSession::Commit() {
    static const PgStatement kCommit{"", "COMMIT"};
    // PostgreSQL answers the COMMIT of a failed transaction as a rollback, without an error.
    if (pending_.empty() && connection_.TransactionFailed()) {
        return PgError{"25P02", "the transaction failed earlier and is rolled back, not committed"};
    }
    auto committed = SendWithPending(kCommit, {});
    if (!committed) {
        return committed.error();
    }
    return {};
}

}  // namespace server
