#pragma once

#include "platform/core/WebClient.h"
#include "platform/net/WebRequest.h"

namespace plk {

// Real HTTP: each request is a WebRequest; those of one client share connections and the certificate store.
// The client and its requests belong to one thread.
class CurlWebClient : public WebClient {
 public:
  std::unique_ptr<WebCall> Get(const std::string& url, const Headers& headers = {}) override;
  std::unique_ptr<WebCall> Post(const std::string& url, const std::string& body,
                                const std::string& contentType, const Headers& headers = {}) override;

  // The limits every request of this client gets.
  double timeoutSeconds = WebRequest::kTimeoutSeconds;
  double connectTimeoutSeconds = WebRequest::kConnectTimeoutSeconds;

 private:
  std::shared_ptr<WebRequest::Connections> _connections = WebRequest::NewConnections();
};

}  // namespace plk
