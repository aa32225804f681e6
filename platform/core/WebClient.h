#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/core/WebCall.h"

namespace plk {

// The game's way out to the web: real HTTP in the game, scripted replies in tests.
class WebClient {
 public:
  virtual ~WebClient() = default;
  // Extra request headers, each "Name: value".
  using Headers = std::vector<std::string>;
  // Sends a GET at once; the call completes in the background.
  virtual std::unique_ptr<WebCall> Get(const std::string& url, const Headers& headers = {}) = 0;
  // Sends a POST of `body` (of the given content type) at once; completes in the background.
  virtual std::unique_ptr<WebCall> Post(const std::string& url, const std::string& body,
                                        const std::string& contentType, const Headers& headers = {}) = 0;
};

}  // namespace plk
