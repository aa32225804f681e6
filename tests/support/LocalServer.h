#pragma once

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>

namespace plk {

// An HTTP server of the test's own on 127.0.0.1, on an ephemeral port so parallel runs never meet.
// Routes go on `server` before Start().
class LocalServer {
 public:
  ~LocalServer() {
    server.stop();
    if (_listener.joinable()) _listener.join();
  }

  void Start() {
    _port = server.bind_to_any_port("127.0.0.1");
    if (_port <= 0) {
      ADD_FAILURE() << "no port for the local server";
      return;
    }
    _listener = std::thread([this] { server.listen_after_bind(); });
    while (!server.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  std::string Url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(_port) + path;
  }

  httplib::Server server;

 private:
  std::thread _listener;
  int _port = 0;
};

// A port of 127.0.0.1 that was bound and closed again, so nothing listens there.
inline int ClosedPort() {
  int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
  ::close(fd);
  return ntohs(address.sin_port);
}

}  // namespace plk
