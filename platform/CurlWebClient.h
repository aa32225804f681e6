#pragma once

#include "platform/WebClient.h"

namespace plk {

// Real HTTP: each GET is a WebRequest on a worker thread of its own.
class CurlWebClient : public WebClient {
 public:
  std::unique_ptr<WebCall> Get(const std::string& url) override;
};

}  // namespace plk
