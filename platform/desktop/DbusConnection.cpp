/*
 * Opens a message bus connection for the lifetime of one object and answers whether a name on that
 * bus has an owner. The constructor either connects or leaves the pointer null with a reason in
 * _error, so callers test Get() before making calls. How the connection was obtained decides how
 * the destructor lets go of it.
 */
#include "platform/desktop/DbusConnection.h"

#include <gio/gio.h>

namespace plk {

DbusConnection::DbusConnection(const std::string& address) {
  GError* error = nullptr;
  if (address.empty()) {
    // GLib shares this connection with the rest of the process, so _private stays false and the
    // destructor drops a reference without closing it.
    _connection = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &error);
  } else {
    _private = true;
    // A bare address gives a plain peer connection; the message bus flag makes GLib register with
    // the bus, which calls to named services need.
    _connection = g_dbus_connection_new_for_address_sync(
        address.c_str(),
        static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                          G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
        nullptr, nullptr, &error);
  }
  if (!_connection) {
    _error = std::string("no session bus: ") + (error ? error->message : "unknown reason");
    if (error) g_error_free(error);
  }
}

DbusConnection::~DbusConnection() {
  if (!_connection) return;
  // Calls already made were answered (they are synchronous); a connection of our own closes at once.
  if (_private) g_dbus_connection_close_sync(_connection, nullptr, nullptr);
  g_object_unref(_connection);
}

bool DbusConnection::HasOwner(const std::string& name) const {
  if (!_connection) return false;
  GVariant* reply = g_dbus_connection_call_sync(_connection, "org.freedesktop.DBus", "/org/freedesktop/DBus",
                                                "org.freedesktop.DBus", "NameHasOwner",
                                                g_variant_new("(s)", name.c_str()), G_VARIANT_TYPE("(b)"),
                                                G_DBUS_CALL_FLAGS_NONE, kTimeoutMs, nullptr, nullptr);
  if (!reply) return false;
  // A gboolean is an int, and g_variant_get writes one through the pointer, so a C++ bool would be
  // too small here.
  gboolean owned = FALSE;
  g_variant_get(reply, "(b)", &owned);
  g_variant_unref(reply);
  return owned;
}

}  // namespace plk
