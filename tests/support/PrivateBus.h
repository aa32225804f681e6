#pragma once

// A message bus of the test's own and services on it that record what they are asked, so reminders can
// be delivered for real without a desktop, a display or systemd.

#include <fcntl.h>
#include <gio/gio.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <future>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// POSIX leaves this declaration to the program; the daemon inherits the test's environment through
// it.
extern char** environ;

namespace plk {

// `dbus-daemon --session`, started for the test and stopped with it. Address() is empty (and the test
// has failed) when it did not start.
class PrivateBus {
 public:
  PrivateBus() {
    int out[2];
    if (::pipe(out) != 0) {
      ADD_FAILURE() << "no pipe for dbus-daemon";
      return;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The daemon's standard output becomes the pipe's write end, which is where --print-address
    // writes.
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    // It complains about resource limits it may not raise in a container; nothing the test needs.
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    // With --nofork the daemon stays the direct child, so _pid is the process to stop and wait
    // for.
    const char* argv[] = {"dbus-daemon", "--session", "--print-address", "--nofork", nullptr};
    // The error number comes back as the return value and not in errno, hence strerror(status)
    // below.
    int status = posix_spawnp(&_pid, "dbus-daemon", &actions, nullptr, const_cast<char**>(argv), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);
    if (status != 0) {
      ::close(out[0]);
      // A failed spawn leaves the pid unspecified; -1 tells the destructor that there is no child.
      _pid = -1;
      ADD_FAILURE() << "cannot start dbus-daemon (package dbus): " << std::strerror(status);
      return;
    }
    // Reads byte by byte up to the newline. A daemon that exits without printing ends the loop
    // too, but only because the parent has closed its own copy of the write end; with that still
    // open, the read would block forever.
    char c;
    while (::read(out[0], &c, 1) == 1 && c != '\n') _address += c;
    ::close(out[0]);
    if (_address.empty()) ADD_FAILURE() << "dbus-daemon printed no address";
  }
  // The guard matters because kill with 0 or -1 would signal a whole group of processes. Waiting
  // after the signal reaps the child, so no zombie stays behind.
  ~PrivateBus() {
    if (_pid <= 0) return;
    ::kill(_pid, SIGTERM);
    int status = 0;
    ::waitpid(_pid, &status, 0);
  }
  // A copy would stop and reap the same process a second time.
  PrivateBus(const PrivateBus&) = delete;
  PrivateBus& operator=(const PrivateBus&) = delete;

  const std::string& Address() const { return _address; }

 private:
  pid_t _pid = -1;
  std::string _address;
};

// One method call a recording service received: its name and its arguments, by name for the ones a
// test looks at.
struct BusCall {
  std::string method;
  std::map<std::string, std::string> args;
};

// Owns names on a bus and answers on its own thread: org.freedesktop.Notifications (Notify records the
// notice) and, when asked, a user systemd manager that records what it was told to do.
class RecordingServices {
 public:
  struct Which {
    bool notifications = true;
    bool systemd = false;
  };

  // Blocks until the thread reports whether the names are owned, so a test can call the services
  // right after construction. The thread starts in the body, not in the initialiser list, because
  // Run uses members declared after _thread.
  RecordingServices(const std::string& address, Which which) : _which(which) {
    std::promise<bool> ready;
    auto started = ready.get_future();
    _thread = std::thread([this, address, &ready] { Run(address, ready); });
    if (!started.get()) ADD_FAILURE() << "the recording services could not take their names on the bus";
  }
  // The flag is set before the wakeup: the loop sleeps inside g_main_context_iteration and looks
  // at _stop only after that returns. Joining comes last, as the thread still uses the members.
  ~RecordingServices() {
    _stop = true;
    if (_context) g_main_context_wakeup(_context);
    if (_thread.joinable()) _thread.join();
  }
  RecordingServices(const RecordingServices&) = delete;
  RecordingServices& operator=(const RecordingServices&) = delete;

  // Returns a copy, because further calls may arrive on the service thread while the test looks at
  // the list.
  std::vector<BusCall> Calls() const {
    std::lock_guard<std::mutex> lock(_mutex);
    return _calls;
  }
  std::vector<std::string> Methods() const {
    std::vector<std::string> out;
    for (const BusCall& call : Calls()) out.push_back(call.method);
    return out;
  }

 private:
  // GDBus checks incoming arguments against these signatures, so a call with other types gets an
  // error reply and never reaches OnCall.
  static constexpr const char* kNotificationsXml =
      "<node><interface name='org.freedesktop.Notifications'>"
      "<method name='Notify'><arg type='s' direction='in'/><arg type='u' direction='in'/>"
      "<arg type='s' direction='in'/><arg type='s' direction='in'/><arg type='s' direction='in'/>"
      "<arg type='as' direction='in'/><arg type='a{sv}' direction='in'/><arg type='i' direction='in'/>"
      "<arg type='u' direction='out'/></method>"
      "<method name='GetServerInformation'><arg type='s' direction='out'/><arg type='s' direction='out'/>"
      "<arg type='s' direction='out'/><arg type='s' direction='out'/></method>"
      "</interface></node>";
  static constexpr const char* kSystemdXml =
      "<node><interface name='org.freedesktop.systemd1.Manager'>"
      "<method name='Reload'/>"
      "<method name='EnableUnitFiles'><arg type='as' direction='in'/><arg type='b' direction='in'/>"
      "<arg type='b' direction='in'/><arg type='b' direction='out'/><arg type='a(sss)' "
      "direction='out'/></method>"
      "<method name='DisableUnitFiles'><arg type='as' direction='in'/><arg type='b' direction='in'/>"
      "<arg type='a(sss)' direction='out'/></method>"
      "<method name='StartUnit'><arg type='s' direction='in'/><arg type='s' direction='in'/>"
      "<arg type='o' direction='out'/></method>"
      "<method name='StopUnit'><arg type='s' direction='in'/><arg type='s' direction='in'/>"
      "<arg type='o' direction='out'/></method>"
      "</interface></node>";

  // Strings as they are; other values in GVariant text, with their type when `typed` (a hint's type
  // matters to the service).
  static std::string Text(GVariant* value, bool typed = false) {
    if (g_variant_is_of_type(value, G_VARIANT_TYPE_STRING) ||
        g_variant_is_of_type(value, G_VARIANT_TYPE_OBJECT_PATH))
      return g_variant_get_string(value, nullptr);
    gchar* printed = g_variant_print(value, typed);
    std::string out = printed;
    g_free(printed);
    return out;
  }

  // Runs on the service thread. It turns the arguments into text, chooses a reply and records the
  // call before answering, so a caller that has its reply will find the call in Calls(). A method
  // without a reply value, such as Reload, leaves reply null, which GDBus sends as an empty
  // answer.
  static void OnCall(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar* method,
                     GVariant* parameters, GDBusMethodInvocation* invocation, gpointer self) {
    auto* services = static_cast<RecordingServices*>(self);
    BusCall call{method, {}};
    std::string name = method;
    GVariant* reply = nullptr;
    if (name == "Notify") {
      static const char* names[] = {"app_name", "replaces_id", "app_icon", "summary",
                                    "body",     "actions",     "hints",    "expire_timeout"};
      // The bound of 8 is the length of names, and index 6 is the hints dictionary, which is also
      // split into one entry per hint.
      for (gsize i = 0; i < g_variant_n_children(parameters) && i < 8; ++i) {
        GVariant* child = g_variant_get_child_value(parameters, i);
        call.args[names[i]] = Text(child);
        if (i == 6) {
          GVariantIter iter;
          g_variant_iter_init(&iter, child);
          const gchar* key;
          GVariant* value;
          // The key is borrowed from the dictionary, while the value is a new reference that has
          // to be released on each round.
          while (g_variant_iter_next(&iter, "{&sv}", &key, &value)) {
            // A byte hint named urgency with the value 1 is stored as "hint:urgency" with the text
            // "byte 0x01".
            call.args[std::string("hint:") + key] = Text(value, true);
            g_variant_unref(value);
          }
        }
        g_variant_unref(child);
      }
      // Each notice gets the same id, 7. The new variant is floating, and returning it to the
      // invocation takes it over, so there is no unref here.
      reply = g_variant_new("(u)", 7u);
    } else if (name == "GetServerInformation") {
      reply = g_variant_new("(ssss)", "recorder", "tests", "1", "1.2");
    } else {
      for (gsize i = 0; i < g_variant_n_children(parameters); ++i) {
        GVariant* child = g_variant_get_child_value(parameters, i);
        // Arguments are numbered from 0. An array of one string, a.timer, becomes arg0 with the
        // text ['a.timer'], quotes and brackets included.
        call.args["arg" + std::to_string(i)] = Text(child);
        g_variant_unref(child);
      }
      if (name == "EnableUnitFiles")
        reply = g_variant_new_parsed("(true, @a(sss) [])");
      else if (name == "DisableUnitFiles")
        reply = g_variant_new_parsed("(@a(sss) [],)");
      else if (name == "StartUnit" || name == "StopUnit")
        reply = g_variant_new("(o)", "/org/freedesktop/systemd1/job/1");
    }
    {
      std::lock_guard<std::mutex> lock(services->_mutex);
      services->_calls.push_back(std::move(call));
    }
    g_dbus_method_invocation_return_value(invocation, reply);
  }

  // Registers the object before asking for the name, so whoever sees the name on the bus also
  // finds the object behind it. Returns false when the registration or the request fails, or when
  // the name has another owner.
  bool Export(GDBusConnection* bus, const char* xml, const char* path, const char* name) {
    GDBusNodeInfo* info = g_dbus_node_info_new_for_xml(xml, nullptr);
    static const GDBusInterfaceVTable vtable = {OnCall, nullptr, nullptr, {}};
    guint id =
        g_dbus_connection_register_object(bus, path, info->interfaces[0], &vtable, this, nullptr, nullptr);
    // The registration keeps its own reference to the interface description, so the parsed node
    // can go.
    g_dbus_node_info_unref(info);
    if (id == 0) return false;
    _objects.push_back(id);
    GVariant* owned =
        g_dbus_connection_call_sync(bus, "org.freedesktop.DBus", "/org/freedesktop/DBus",
                                    "org.freedesktop.DBus", "RequestName", g_variant_new("(su)", name, 4u),
                                    G_VARIANT_TYPE("(u)"), G_DBUS_CALL_FLAGS_NONE, 5000, nullptr, nullptr);
    if (!owned) return false;
    guint32 result = 0;
    g_variant_get(owned, "(u)", &result);
    g_variant_unref(owned);
    return result == 1;  // the primary owner
  }

  // The body of the service thread. The context becomes the thread's default before the connection
  // is made and the objects are registered, because GDBus delivers method calls to the context
  // that was the default at registration. A failure skips the loop but still goes through the
  // clean-up.
  void Run(const std::string& address, std::promise<bool>& ready) {
    GMainContext* context = g_main_context_new();
    g_main_context_push_thread_default(context);
    GDBusConnection* bus = g_dbus_connection_new_for_address_sync(
        address.c_str(),
        static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                          G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
        nullptr, nullptr, nullptr);
    bool ok = bus != nullptr;
    if (ok && _which.notifications)
      ok = Export(bus, kNotificationsXml, "/org/freedesktop/Notifications", "org.freedesktop.Notifications");
    if (ok && _which.systemd)
      ok = Export(bus, kSystemdXml, "/org/freedesktop/systemd1", "org.freedesktop.systemd1");
    // Set before the promise is fulfilled, so the constructing thread sees the pointer once its
    // wait is over and the destructor can wake this context.
    _context = context;
    ready.set_value(ok);
    while (ok && !_stop) g_main_context_iteration(context, TRUE);
    if (bus) {
      for (guint id : _objects) g_dbus_connection_unregister_object(bus, id);
      g_dbus_connection_close_sync(bus, nullptr, nullptr);
      g_object_unref(bus);
    }
    // Runs whatever is still queued, without blocking, before the context is given up.
    while (g_main_context_iteration(context, FALSE)) {
    }
    g_main_context_pop_thread_default(context);
    g_main_context_unref(context);
  }

  Which _which;
  std::thread _thread;
  GMainContext* _context = nullptr;
  std::atomic<bool> _stop{false};
  std::vector<guint> _objects;
  mutable std::mutex _mutex;
  std::vector<BusCall> _calls;
};

}  // namespace plk
