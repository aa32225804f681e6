#pragma once

#include <string>

struct _GDBusConnection;

namespace plk {

// A connection to a message bus: the session bus, or the bus at `address` when one is given (a test's
// own). GLib stays inside the D-Bus library: this header only names the connection.
class DbusConnection {
 public:
  explicit DbusConnection(const std::string& address);
  ~DbusConnection();
  DbusConnection(const DbusConnection&) = delete;
  DbusConnection& operator=(const DbusConnection&) = delete;

  // Null when no bus was reached; Error() says why.
  _GDBusConnection* Get() const { return _connection; }
  const std::string& Error() const { return _error; }
  // Whether some program owns `name` on the bus.
  bool HasOwner(const std::string& name) const;

  // Calls made on the bus give up after this long.
  static constexpr int kTimeoutMs = 5000;

 private:
  _GDBusConnection* _connection = nullptr;
  bool _private = false;
  std::string _error;
};

}  // namespace plk
