/*
 * Shows a notification through libdbus with one blocking method call on a private bus connection.
 * Open connects and registers with the bus, and the object it returns owns the connection until
 * its destructor closes it. Notify builds the message, sends it, waits for the reply and reads the
 * notification's id from it. Failures of the library come back as an Error with text, and messages
 * are released on each way out.
 */
#include "platform/notifications/NotificationBus.h"

#include <dbus/dbus.h>

#include <fmt/format.h>

namespace platform::notifications {
namespace {

constexpr const char* kService = "org.freedesktop.Notifications";
constexpr const char* kPath = "/org/freedesktop/Notifications";

// Frees the library's error record whichever way a call leaves.
class BusError {
  public:
    // The library needs an initialised record before a call may fill it; freeing one that was
    // never set does nothing.
    BusError() { dbus_error_init(&error_); }
    ~BusError() { dbus_error_free(&error_); }
    BusError(const BusError&) = delete;
    BusError& operator=(const BusError&) = delete;
    DBusError* get() { return &error_; }
    bool set() const { return dbus_error_is_set(&error_) != 0; }
    // Returns a copy, so the text outlives the record it was built from.
    std::string text() const {
        return set() ? fmt::format("{}: {}", error_.name, error_.message) : std::string("unknown error");
    }

  private:
    DBusError error_;
};

}  // namespace

Result<std::unique_ptr<NotificationBus>> NotificationBus::Open(const std::string& address) {
    BusError error;
    DBusConnection* connection = dbus_connection_open_private(address.c_str(), error.get());
    if (connection == nullptr) {
        return Error{"cannot reach the session bus: " + error.text()};
    }
    // A bus that goes away must not end the game, which is the library's default for a bus connection.
    dbus_connection_set_exit_on_disconnect(connection, FALSE);
    // A privately opened connection has not introduced itself to the bus yet, and the bus accepts
    // no other calls before that.
    if (!dbus_bus_register(connection, error.get())) {
        // A private connection must be closed before its last reference is dropped; unref alone
        // does not disconnect it.
        dbus_connection_close(connection);
        dbus_connection_unref(connection);
        return Error{"the session bus did not take us: " + error.text()};
    }
    // The constructor is private, so std::make_unique cannot reach it.
    return std::unique_ptr<NotificationBus>(new NotificationBus(connection));
}

NotificationBus::~NotificationBus() {
    dbus_connection_close(connection_);
    dbus_connection_unref(connection_);
}

Result<uint32_t> NotificationBus::Notify(const std::string& applicationName, const std::string& summary,
                                         const std::string& body) {
    // The service's bus name and its interface name are the same text, hence kService twice.
    DBusMessage* call = dbus_message_new_method_call(kService, kPath, kService, "Notify");
    if (call == nullptr) {
        return Error{"out of memory"};
    }
    // Notify(app_name s, replaces_id u, app_icon s, summary s, body s, actions as, hints a{sv},
    // expire_timeout i)
    const char* app = applicationName.c_str();
    const char* icon = "";
    const char* title = summary.c_str();
    const char* text = body.c_str();
    // Zero replaces no earlier notification, so each call shows a new one.
    const dbus_uint32_t replaces = 0;
    const dbus_int32_t expiry = -1;  // the service's own default
    DBusMessageIter arguments;
    dbus_message_iter_init_append(call, &arguments);
    DBusMessageIter actions;
    DBusMessageIter hints;
    // The order of these calls is the order of the arguments in the signature above. Each append
    // takes the address of the value, for a string the address of its pointer. Opening and closing
    // a container with nothing in between still writes the empty array the signature requires. The
    // chain stops at the first failure, which means memory ran out.
    const bool built = dbus_message_iter_append_basic(&arguments, DBUS_TYPE_STRING, &app) &&
                       dbus_message_iter_append_basic(&arguments, DBUS_TYPE_UINT32, &replaces) &&
                       dbus_message_iter_append_basic(&arguments, DBUS_TYPE_STRING, &icon) &&
                       dbus_message_iter_append_basic(&arguments, DBUS_TYPE_STRING, &title) &&
                       dbus_message_iter_append_basic(&arguments, DBUS_TYPE_STRING, &text) &&
                       dbus_message_iter_open_container(&arguments, DBUS_TYPE_ARRAY, "s", &actions) &&
                       dbus_message_iter_close_container(&arguments, &actions) &&
                       dbus_message_iter_open_container(&arguments, DBUS_TYPE_ARRAY, "{sv}", &hints) &&
                       dbus_message_iter_close_container(&arguments, &hints) &&
                       dbus_message_iter_append_basic(&arguments, DBUS_TYPE_INT32, &expiry);
    if (!built) {
        dbus_message_unref(call);
        return Error{"out of memory"};
    }
    BusError error;
    DBusMessage* reply =
        dbus_connection_send_with_reply_and_block(connection_, call, kCallTimeoutMs, error.get());
    // Sending does not take over our reference, so it is dropped here whether or not a reply came.
    dbus_message_unref(call);
    // Null covers a timeout and an error reply from the service or the bus alike; the record then
    // says which.
    if (reply == nullptr) {
        return Error{error.text()};
    }
    dbus_uint32_t id = 0;
    const bool read = dbus_message_get_args(reply, error.get(), DBUS_TYPE_UINT32, &id, DBUS_TYPE_INVALID);
    // The id was copied out as a plain number, so the reply can go before it is used.
    dbus_message_unref(reply);
    if (!read) {
        return Error{"the notification service answered oddly: " + error.text()};
    }
    return static_cast<uint32_t>(id);
}

}  // namespace platform::notifications
