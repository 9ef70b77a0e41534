#pragma once

#include <string>

#include "platform/core/Result.h"

namespace server {

// A failure of PostgreSQL or of the way to it, printable as it stands.
struct PgError {
    // The server's five-character SQLSTATE; empty when the failure is on this side (no connection,
    // no answer in time, a value that does not read as the type asked for).
    std::string sqlState;
    std::string message;

    // A serialization failure or a deadlock: the transaction was rolled back and may simply run again.
    bool Retryable() const { return sqlState == "40001" || sqlState == "40P01"; }

    std::string Text() const { return sqlState.empty() ? message : message + " (SQLSTATE " + sqlState + ")"; }
    platform::Error ToError() const { return platform::Error{Text()}; }
};

}  // namespace server
