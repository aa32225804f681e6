#pragma once

#include "platform/core/WebClient.h"
#include "platform/net/WebRequest.h"

namespace plk {

// Real HTTP: each request is a WebRequest on a worker thread of its own.
class CurlWebClient : public WebClient {
 public:
  std::unique_ptr<WebCall> Get(const std::string& url) override;
  std::unique_ptr<WebCall> Post(const std::string& url, const std::string& body,
                                const std::string& contentType) override;

  // The limits every request of this client gets.
  double timeoutSeconds = WebRequest::kTimeoutSeconds;
  double connectTimeoutSeconds = WebRequest::kConnectTimeoutSeconds;
};

}  // namespace plk
