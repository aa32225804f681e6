/*
 * Gives every Get and Post its own WebRequest on the client's shared connections, sets it up fully
 * before sending it, and returns it as a WebCall the caller owns.
 */
#include "platform/net/CurlWebClient.h"

#include "platform/net/WebRequest.h"

namespace plk {

std::unique_ptr<WebCall> CurlWebClient::Get(const std::string& url, const Headers& headers) {
  auto request = std::make_unique<WebRequest>(url, _connections);
  // The limits are copied here, so changing them on the client reaches only requests made
  // afterwards.
  request->timeoutSeconds = timeoutSeconds;
  request->connectTimeoutSeconds = connectTimeoutSeconds;
  request->headers = headers;
  request->Send();
  return request;
}

std::unique_ptr<WebCall> CurlWebClient::Post(const std::string& url, const std::string& body,
                                             const std::string& contentType, const Headers& headers) {
  auto request = std::make_unique<WebRequest>(url, _connections);
  request->timeoutSeconds = timeoutSeconds;
  request->connectTimeoutSeconds = connectTimeoutSeconds;
  request->headers = headers;
  request->SetPost(body, contentType);
  request->Send();
  return request;
}

}  // namespace plk
