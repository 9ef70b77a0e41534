#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>

namespace server {

// One statement parameter. Texts are viewed, not copied: a session copies what it keeps before the
// call that takes the parameters returns.
class SqlValue {
  public:
    SqlValue(int64_t number) : value_(number) {}                    // NOLINT(google-explicit-constructor)
    SqlValue(int number) : value_(static_cast<int64_t>(number)) {}  // NOLINT(google-explicit-constructor)
    SqlValue(bool flag)
        : value_(static_cast<int64_t>(flag ? 1 : 0)) {}  // NOLINT(google-explicit-constructor)
    SqlValue(double number) : value_(number) {}          // NOLINT(google-explicit-constructor)
    SqlValue(std::string_view text) : value_(text) {}    // NOLINT(google-explicit-constructor)
    SqlValue(const std::string& text)
        : value_(std::string_view(text)) {}                         // NOLINT(google-explicit-constructor)
    SqlValue(const char* text) : value_(std::string_view(text)) {}  // NOLINT(google-explicit-constructor)
    SqlValue(std::nullopt_t) {}                                     // NOLINT(google-explicit-constructor)
    template <typename T>
    SqlValue(const std::optional<T>& value) {  // NOLINT(google-explicit-constructor)
        if (value) {
            *this = SqlValue(*value);
        }
    }

    // std::monostate for NULL.
    using Value = std::variant<std::monostate, int64_t, double, std::string_view>;
    const Value& value() const { return value_; }

  private:
    Value value_;
};

// The rows of one statement, read one at a time.
class SqlCursor {
  public:
    virtual ~SqlCursor() = default;
    // Moves to the next row; false when there are no more.
    virtual bool Next() = 0;
    virtual int64_t Int(int column) const = 0;
    virtual double Real(int column) const = 0;
    virtual std::string Text(int column) const = 0;
    virtual bool IsNull(int column) const = 0;
};

// The statements of one transaction on one database: what every store of players, cards, ledger,
// events and the rest is written against, once for every database the backend runs on.
//
// Statements are written in the SQL both databases take, parameters as ?1, ?2... in order of their
// number. A read that locks the rows it returns until the transaction ends says FOR UPDATE (or FOR
// UPDATE OF its tables) at its end; a database that runs one transaction at a time has nothing to
// lock and drops it. Failures
// throw DatabaseError; the transaction is then lost whole.
class Sql {
  public:
    virtual ~Sql() = default;

    // Runs a statement and answers its rows. `sql` must live as long as the program (a literal):
    // sessions prepare a statement once and find it again by its address.
    virtual std::unique_ptr<SqlCursor> Query(const char* sql, std::span<const SqlValue> params) = 0;
    // The same for a text made at run time (a row of values per item), prepared by its text.
    virtual std::unique_ptr<SqlCursor> QueryText(std::string_view sql, std::span<const SqlValue> params) = 0;
    // Runs a statement whose rows and row count nobody reads. A session may hold it back and send it
    // with the next statement or the commit, so its failure may surface at a later statement; the
    // transaction fails all the same.
    virtual void Write(const char* sql, std::span<const SqlValue> params) = 0;

    // Whether other transactions run beside this one, so that a read the next writes depend on must
    // lock its rows (FOR UPDATE) first. A database that runs one transaction at a time answers false,
    // and a store may then read and lock in one statement what it would otherwise read in two.
    virtual bool Concurrent() const = 0;

    // Row ids remembered by a lookup's key from an earlier transaction, so that a lookup made on
    // every call can go straight to the row. Only hints: the lookup checks the row's own columns too.
    // A session that keeps none answers nothing.
    virtual std::optional<int64_t> RowHint(std::string_view key) const = 0;
    virtual void RememberRow(std::string_view key, int64_t rowId) = 0;
};

}  // namespace server
