#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/WebClient.h"

namespace plk {

// The web for headless runs and tests: answers at once with the reply scripted for an address; an
// address without one goes to `forward` when set (a test's own loopback server), and otherwise fails
// as a network error, so nothing reaches the network by accident.
class ScriptedWeb : public WebClient {
 public:
  // Every later GET of `url` gets this reply.
  void Answer(const std::string& url, WebResult reply) { _replies[url] = std::move(reply); }
  std::unique_ptr<WebCall> Get(const std::string& url, const Headers& headers = {}) override;
  // Answered like a GET of the same address; the body is recorded in `posted`.
  std::unique_ptr<WebCall> Post(const std::string& url, const std::string& body,
                                const std::string& contentType, const Headers& headers = {}) override;

  WebClient* forward = nullptr;
  // Every address asked for, in order.
  std::vector<std::string> asked;
  // Every POST: its address and body, in order.
  std::vector<std::pair<std::string, std::string>> posted;

 private:
  std::map<std::string, WebResult> _replies;
};

}  // namespace plk
