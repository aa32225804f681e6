#pragma once

#include <functional>
#include <memory>
#include <string>

namespace httplib {
class Server;
}

namespace plk::board {

class BoardService;

// The service over HTTP on cpp-httplib: a fixed pool of threads, bodies over 4 KiB refused unread.
class HttpServer {
 public:
  struct Options {
    std::string host = "127.0.0.1";
    int port = 8080;
    int threads = 8;
    // Behind a proxy every request comes from the proxy: take the client's address from the last entry
    // of X-Forwarded-For, which the proxy appends.
    bool trustProxy = false;
  };

  HttpServer(BoardService& service, Options options);
  ~HttpServer();
  HttpServer(const HttpServer&) = delete;
  HttpServer& operator=(const HttpServer&) = delete;

  // Binds the address (port 0: any free one); false with the reason.
  bool Bind(std::string& error);
  int Port() const { return _port; }
  // Serves until Stop(), from any thread.
  void Run();
  void Stop();

 private:
  BoardService& _service;
  Options _options;
  std::unique_ptr<httplib::Server> _server;
  int _port = 0;
};

}  // namespace plk::board
