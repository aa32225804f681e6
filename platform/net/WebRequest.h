#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/core/WebCall.h"

namespace plk {

// An HTTP GET (or POST) on libcurl's multi interface, moved on by the thread that owns it, never by one
// of its own: each Done() (a routine's `co_await Background{...}` asks once a frame) carries every
// transfer of its connection set as far as it goes without blocking, and Wait() carries it to the end.
// Only http and https are spoken, also when following redirects, and HTTPS peers are verified; when
// libcurl refuses one of these settings the request fails and says which. A request destroyed while
// still out is dropped at once, its connection closed, so neither the scene's end nor quitting waits for
// a slow server.
class WebRequest : public WebCall {
 public:
  // Long enough for a slow mobile link, short enough that a dead service costs one wait, not a minute.
  static constexpr double kTimeoutSeconds = 10;
  static constexpr double kConnectTimeoutSeconds = 5;
  // Replies we read are a few hundred bytes; anything this large is not what we asked for.
  static constexpr std::size_t kBodyLimit = 64 * 1024;

  // The transfers of one client, which share connections and the certificate store; each request made
  // without one has its own.
  struct Connections;
  static std::shared_ptr<Connections> NewConnections();

  explicit WebRequest(std::string url, std::shared_ptr<Connections> connections = NewConnections());
  ~WebRequest() override;
  WebRequest(const WebRequest&) = delete;
  WebRequest& operator=(const WebRequest&) = delete;

  // Limits of the whole exchange and of connecting; change them before Send().
  double timeoutSeconds = kTimeoutSeconds;
  double connectTimeoutSeconds = kConnectTimeoutSeconds;
  // Extra request headers ("Name: value"); set before Send().
  std::vector<std::string> headers;

  // Makes it a POST of `body`; call before Send().
  void SetPost(std::string body, std::string contentType) {
    _post = true;
    _body = std::move(body);
    _contentType = std::move(contentType);
  }

  // Starts the request; a second call does nothing.
  void Send();
  bool Done() const override;
  // Carries the request to its end (bounded by the time-out); for runs without real time.
  void Wait() const override;
  // The outcome; waits for it when called early. A request never sent reports a network error.
  const WebResult& Result() const override;

  const std::string& Url() const { return _url; }

 private:
  struct Transfer;
  // Takes the outcome of every transfer of the connections that has ended.
  void Collect() const;
  void Fail(std::string error) const;

  std::string _url;
  bool _post = false;
  std::string _body;
  std::string _contentType;
  std::shared_ptr<Connections> _connections;
  mutable std::unique_ptr<Transfer> _transfer;
  mutable WebResult _result{true, false, 0, "the request was not sent", ""};
  mutable bool _done = false;
};

}  // namespace plk
