/*
 * Drives a systemd manager through blocking D-Bus method calls. Reload and the unit operations
 * pass their arguments to Call, which makes a DbusConnection for that one call, waits for the
 * reply and turns a failure into error text. Only the address is kept between calls.
 */
#include "platform/desktop/SystemdUserBus.h"

#include <gio/gio.h>

#include "platform/desktop/DbusConnection.h"

namespace plk {

namespace {
constexpr const char* kName = "org.freedesktop.systemd1";

// One call on the manager; takes ownership of `arguments`.
bool Call(const std::string& address, const char* method, GVariant* arguments, std::string& error) {
  DbusConnection bus(address);
  if (!bus.Get()) {
    // The arguments arrive floating and no call will consume them here, so they are sunk and
    // released; Reload passes null.
    if (arguments) g_variant_unref(g_variant_ref_sink(arguments));
    error = bus.Error();
    return false;
  }
  GError* failure = nullptr;
  GVariant* reply = g_dbus_connection_call_sync(
      bus.Get(), kName, "/org/freedesktop/systemd1", "org.freedesktop.systemd1.Manager", method, arguments,
      nullptr, G_DBUS_CALL_FLAGS_NONE, DbusConnection::kTimeoutMs, nullptr, &failure);
  if (!reply) {
    error = std::string(method) + ": " + (failure ? failure->message : "no reply");
    if (failure) g_error_free(failure);
    return false;
  }
  // The reply's content is unused: for StartUnit and StopUnit it names a queued job, so true does
  // not mean the job has finished.
  g_variant_unref(reply);
  return true;
}

// Returns a floating one-element string array, which the "@as" in the callers' g_variant_new takes
// over, so they must not release it.
GVariant* Units(const std::string& unit) {
  GVariantBuilder list;
  g_variant_builder_init(&list, G_VARIANT_TYPE("as"));
  g_variant_builder_add(&list, "s", unit.c_str());
  return g_variant_builder_end(&list);
}
}  // namespace

bool SystemdUserBus::Reachable() {
  DbusConnection bus(_address);
  return bus.HasOwner(kName);
}

bool SystemdUserBus::Reload(std::string& error) {
  return Call(_address, "Reload", nullptr, error);
}

bool SystemdUserBus::EnableUnit(const std::string& unit, std::string& error) {
  // Not for this boot only, and replacing a stale link of the same name.
  return Call(_address, "EnableUnitFiles", g_variant_new("(@asbb)", Units(unit), FALSE, TRUE), error);
}

bool SystemdUserBus::DisableUnit(const std::string& unit, std::string& error) {
  // FALSE removes the lasting links, matching the ones EnableUnit makes.
  return Call(_address, "DisableUnitFiles", g_variant_new("(@asb)", Units(unit), FALSE), error);
}

bool SystemdUserBus::StartUnit(const std::string& unit, std::string& error) {
  return Call(_address, "StartUnit", g_variant_new("(ss)", unit.c_str(), "replace"), error);
}

bool SystemdUserBus::StopUnit(const std::string& unit, std::string& error) {
  return Call(_address, "StopUnit", g_variant_new("(ss)", unit.c_str(), "replace"), error);
}

}  // namespace plk
