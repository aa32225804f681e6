/*
 * Turns a notice into one Notify call on the desktop's notification service and waits for the
 * answer. Each Send opens its own bus connection, repairs the texts to valid UTF-8, turns icon
 * paths into file URIs and packs the optional parts as hints. Success means that the service
 * replied in time, not that anyone saw the notice.
 */
#include "platform/desktop/DbusNotifier.h"

#include <gio/gio.h>

#include "platform/desktop/DbusConnection.h"

namespace plk {

namespace {
// GVariant strings must be UTF-8; a stray byte becomes U+FFFD rather than a refused call.
std::string Utf8(const std::string& text) {
  // The explicit length makes a zero byte inside the text count as invalid too, so it is replaced
  // instead of cutting the text short.
  if (g_utf8_validate(text.data(), static_cast<gssize>(text.size()), nullptr)) return text;
  gchar* valid = g_utf8_make_valid(text.data(), static_cast<gssize>(text.size()));
  std::string out = valid;
  g_free(valid);
  return out;
}

std::string FileUri(const std::string& path) {
  if (path.empty()) return "";
  // Gives null for a path that is not absolute; the notice then goes out without that picture.
  gchar* uri = g_filename_to_uri(path.c_str(), nullptr, nullptr);
  std::string out = uri ? uri : "";
  g_free(uri);
  return out;
}
}  // namespace

bool DbusNotifier::Send(const DesktopNotice& notice, std::string& error) {
  DbusConnection bus(_address);
  if (!bus.Get()) {
    error = bus.Error();
    return false;
  }
  GVariantBuilder actions;
  // The builders are started after the connection check because the Notify call consumes them; an
  // earlier return would have to clear them.
  g_variant_builder_init(&actions, G_VARIANT_TYPE("as"));
  GVariantBuilder hints;
  g_variant_builder_init(&hints, G_VARIANT_TYPE("a{sv}"));
  // The notification specification wants the urgency as a byte, so an int variant would have the
  // wrong type.
  g_variant_builder_add(&hints, "{sv}", "urgency", g_variant_new_byte(static_cast<guchar>(notice.urgency)));
  if (!notice.desktopEntry.empty())
    g_variant_builder_add(&hints, "{sv}", "desktop-entry",
                          g_variant_new_string(Utf8(notice.desktopEntry).c_str()));
  if (std::string image = FileUri(notice.imagePath); !image.empty())
    g_variant_builder_add(&hints, "{sv}", "image-path", g_variant_new_string(image.c_str()));
  std::string icon = FileUri(notice.iconPath);

  GError* failure = nullptr;
  // The 0 asks for a new notification instead of replacing one, the empty action list adds no
  // buttons, and -1 leaves the display time to the service. g_variant_new copies the strings, so
  // the temporaries may end with this statement.
  GVariant* reply = g_dbus_connection_call_sync(
      bus.Get(), "org.freedesktop.Notifications", "/org/freedesktop/Notifications",
      "org.freedesktop.Notifications", "Notify",
      g_variant_new("(susssasa{sv}i)", Utf8(notice.appName).c_str(), 0u, icon.c_str(),
                    Utf8(notice.title).c_str(), Utf8(notice.body).c_str(), &actions, &hints, -1),
      G_VARIANT_TYPE("(u)"), G_DBUS_CALL_FLAGS_NONE, DbusConnection::kTimeoutMs, nullptr, &failure);
  if (!reply) {
    error =
        std::string("the notification service did not answer: ") + (failure ? failure->message : "no reply");
    if (failure) g_error_free(failure);
    return false;
  }
  g_variant_unref(reply);
  return true;
}

}  // namespace plk
