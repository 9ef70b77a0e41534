#pragma once

#include "platform/core/Result.h"
#include "server/storage/postgres/PgError.h"

namespace server {

// What the PostgreSQL layer returns instead of throwing: the error keeps its SQLSTATE, so that it
// reaches whoever decides whether to retry.
template <typename T>
using PgResult = platform::Result<T, PgError>;
using PgStatus = PgResult<void>;

}  // namespace server
