#pragma once

#include <string>

#include "platform/desktop/ReminderHooks.h"

namespace plk {

// The user's systemd instance over the session bus (org.freedesktop.systemd1).
class SystemdUserBus : public UserServiceManager {
 public:
  // The session bus, or the bus at `address`.
  explicit SystemdUserBus(std::string address = {}) : _address(std::move(address)) {}

  bool Reachable() override;
  bool Reload(std::string& error) override;
  bool EnableUnit(const std::string& unit, std::string& error) override;
  bool DisableUnit(const std::string& unit, std::string& error) override;
  bool StartUnit(const std::string& unit, std::string& error) override;
  bool StopUnit(const std::string& unit, std::string& error) override;

 private:
  std::string _address;
};

}  // namespace plk
