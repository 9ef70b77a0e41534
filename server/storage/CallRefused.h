#pragma once

#include <stdexcept>
#include <string>
#include <utility>

namespace server {

// A call's work refusing the call: every store takes back what the work changed and answers the
// call as refused with this type and message, rather than as failed.
class CallRefused : public std::runtime_error {
  public:
    CallRefused(std::string type, const std::string& message)
        : std::runtime_error(message), type_(std::move(type)) {}

    const std::string& type() const { return type_; }

  private:
    std::string type_;
};

}  // namespace server
