/*
 * Sends run-time text through QueryText, as its address cannot identify a prepared statement.
 */
#include "server/storage/Query.h"

namespace server {

Query::Query(Sql& sql, std::string_view text, const std::vector<SqlValue>& params)
    : cursor_(sql.QueryText(text, params)) {}

}  // namespace server
