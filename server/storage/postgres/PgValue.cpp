#include "server/storage/postgres/PgValue.h"

#include <fmt/format.h>

namespace server {

// The shortest text that reads back as the same double.
PgValue::PgValue(double number) : text_(fmt::format("{}", number)) {}

}  // namespace server
