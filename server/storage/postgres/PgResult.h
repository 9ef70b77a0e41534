#pragma once

#include <cassert>
#include <optional>
#include <utility>
#include <variant>

#include "server/storage/postgres/PgError.h"

namespace server {

// Either a value or a PgError: what the PostgreSQL layer returns instead of throwing, so that the
// SQLSTATE reaches whoever decides whether to retry.
template <typename T>
class [[nodiscard]] PgResult {
  public:
    PgResult(T value) : state_(std::move(value)) {}        // NOLINT(google-explicit-constructor)
    PgResult(PgError error) : state_(std::move(error)) {}  // NOLINT(google-explicit-constructor)

    bool ok() const { return std::holds_alternative<T>(state_); }
    explicit operator bool() const { return ok(); }

    T& value() & {
        assert(ok());
        return std::get<T>(state_);
    }
    const T& value() const& {
        assert(ok());
        return std::get<T>(state_);
    }
    T&& value() && {
        assert(ok());
        return std::get<T>(std::move(state_));
    }
    T* operator->() { return &value(); }
    const T* operator->() const { return &value(); }
    T& operator*() & { return value(); }
    const T& operator*() const& { return value(); }

    const PgError& error() const {
        assert(!ok());
        return std::get<PgError>(state_);
    }

  private:
    std::variant<T, PgError> state_;
};

template <>
class [[nodiscard]] PgResult<void> {
  public:
    PgResult() = default;
    PgResult(PgError error) : error_(std::move(error)) {}  // NOLINT(google-explicit-constructor)

    bool ok() const { return !error_.has_value(); }
    explicit operator bool() const { return ok(); }
    const PgError& error() const {
        assert(!ok());
        return *error_;
    }

  private:
    std::optional<PgError> error_;
};

using PgStatus = PgResult<void>;

}  // namespace server
