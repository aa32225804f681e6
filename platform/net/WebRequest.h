#pragma once

#include <memory>
#include <string>
#include <thread>

#include "platform/core/WebCall.h"

namespace plk {

// An HTTP GET (or POST) that runs on a worker thread of its own. The main thread polls Done() (from a
// routine's `co_await Background{...}`) and then reads Result(); nothing of the reply reaches game state from
// the worker. Only http and https are spoken, also when following redirects, and HTTPS peers are verified. A
// request that is destroyed while still out is abandoned: its worker stops at its next progress check and
// cleans up alone, so neither the scene's end nor quitting waits for a slow server.
class WebRequest : public WebCall {
 public:
  // Long enough for a slow mobile link, short enough that a dead service costs one wait, not a minute.
  static constexpr double kTimeoutSeconds = 10;
  static constexpr double kConnectTimeoutSeconds = 5;
  // Replies we read are a few hundred bytes; anything this large is not what we asked for.
  static constexpr std::size_t kBodyLimit = 64 * 1024;

  explicit WebRequest(std::string url);
  ~WebRequest() override;
  WebRequest(const WebRequest&) = delete;
  WebRequest& operator=(const WebRequest&) = delete;

  // Limits of the whole exchange and of connecting; change them before Send().
  double timeoutSeconds = kTimeoutSeconds;
  double connectTimeoutSeconds = kConnectTimeoutSeconds;

  // Makes it a POST of `body`; call before Send().
  void SetPost(std::string body, std::string contentType) {
    _post = true;
    _body = std::move(body);
    _contentType = std::move(contentType);
  }

  // Starts the request; a second call does nothing.
  void Send();
  // Starts loading libcurl on a thread of its own, so that the first request finds it loaded.
  static void Preload();
  bool Done() const override;
  // Blocks until the request has completed (bounded by the time-out); for runs without real time.
  void Wait() const override;
  // The outcome; waits for it when called early. A request never sent reports a network error.
  const WebResult& Result() const override;

  const std::string& Url() const { return _url; }

 private:
  struct Shared;
  struct Ask {
    std::string url;
    double timeout = kTimeoutSeconds;
    double connectTimeout = kConnectTimeoutSeconds;
    bool post = false;
    std::string body;
    std::string contentType;
  };
  static void Run(std::shared_ptr<Shared> shared, Ask ask);

  std::string _url;
  bool _post = false;
  std::string _body;
  std::string _contentType;
  std::shared_ptr<Shared> _shared;
  std::thread _worker;
};

}  // namespace plk
