/*
 * Sends each request before handing it over, so the caller only awaits it.
 */
#include "platform/CurlWebClient.h"

#include "platform/WebRequest.h"

namespace plk {

std::unique_ptr<WebCall> CurlWebClient::Get(const std::string& url) {
  auto request = std::make_unique<WebRequest>(url);
  request->Send();
  return request;
}

}  // namespace plk
