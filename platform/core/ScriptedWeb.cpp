/*
 * Answers requests from a table of replies keyed by the exact address. Get and Post each record
 * the request first, then look in the table, then try `forward`, and otherwise return a failed
 * result. Calls answered here are complete on return; a forwarded one is whatever the other client
 * gives.
 */
#include "platform/core/ScriptedWeb.h"

namespace plk {

namespace {
// A call that was complete before it was handed out.
class AnsweredCall : public WebCall {
 public:
  explicit AnsweredCall(WebResult result) : _result(std::move(result)) {}
  bool Done() const override { return true; }
  void Wait() const override {}
  const WebResult& Result() const override { return _result; }

 private:
  WebResult _result;
};
}  // namespace

std::unique_ptr<WebCall> ScriptedWeb::Get(const std::string& url, const Headers& headers) {
  asked.push_back(url);
  // The call gets a copy, so the reply stays for repeated requests and a later Answer leaves this
  // call unchanged.
  if (auto it = _replies.find(url); it != _replies.end()) return std::make_unique<AnsweredCall>(it->second);
  if (forward) return forward->Get(url, headers);
  return std::make_unique<AnsweredCall>(WebResult{true, false, 0, "no network in this run", ""});
}

std::unique_ptr<WebCall> ScriptedWeb::Post(const std::string& url, const std::string& body,
                                           const std::string& contentType, const Headers& headers) {
  posted.emplace_back(url, body);
  if (auto it = _replies.find(url); it != _replies.end()) return std::make_unique<AnsweredCall>(it->second);
  if (forward) return forward->Post(url, body, contentType, headers);
  return std::make_unique<AnsweredCall>(WebResult{true, false, 0, "no network in this run", ""});
}

}  // namespace plk
