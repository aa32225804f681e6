#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/core/UrlOpener.h"

namespace plk {

// Opens addresses through the desktop's xdg-open, the address as its single argument (no shell), so
// nothing in a link is ever run as a command. Each xdg-open is waited for by a thread of its own, so none
// is left behind as a zombie however long it takes (some wait for the browser to close); one that ends
// in failure (no program for the address) is reported as a failure of its address.
class SystemUrlOpener : public UrlOpener {
 public:
  SystemUrlOpener();
  // The program to run instead of xdg-open (tests).
  explicit SystemUrlOpener(std::string program);

 protected:
  bool Launch(const std::string& url) override;
  void CollectFailures() override;

 private:
  // Shared with the waiting threads, which may outlive the opener.
  struct Exits {
    std::mutex mutex;
    std::vector<std::string> failed;
  };
  std::string _program;
  std::shared_ptr<Exits> _exits = std::make_shared<Exits>();
};

}  // namespace plk
