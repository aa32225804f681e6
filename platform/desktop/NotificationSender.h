#pragma once

#include <string>

namespace plk {

// One notification as a desktop shows it.
struct DesktopNotice {
  std::string appName;
  std::string title;
  std::string body;
  // Absolute paths of the small icon and the large picture; empty for none.
  std::string iconPath;
  std::string imagePath;
  // The desktop entry of the application, so the desktop can name and group it.
  std::string desktopEntry;
  // 0 low, 1 normal, 2 critical (which stays until dismissed).
  int urgency = 1;
};

// Puts a notification on the desktop now.
class NotificationSender {
 public:
  virtual ~NotificationSender() = default;
  // False with the reason when no notification service took it.
  virtual bool Send(const DesktopNotice& notice, std::string& error) = 0;
};

}  // namespace plk
