#pragma once

#include <stdexcept>
#include <string>

namespace server {

// SQLite refused a statement. Inside a function call it rolls the call back and becomes a service
// error; at start-up it stops the server with the message.
class DatabaseError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

}  // namespace server
