// The floor of the leaderboard's load bench: cpp-httplib with the same pool of threads, answering every
// request with a fixed 200 and a small JSON body, so the bench measures what the server adds.
#include <httplib.h>

#include <cstdlib>
#include <iostream>

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: plinkora_http_floor PORT THREADS\n";
    return 2;
  }
  int port = std::atoi(argv[1]);
  int threads = std::atoi(argv[2]);
  httplib::Server server;
  server.new_task_queue = [threads] { return new httplib::ThreadPool(threads); };
  server.set_keep_alive_max_count(1000);
  server.set_tcp_nodelay(true);
  auto fixed = [](const httplib::Request&, httplib::Response& res) {
    res.set_content(R"({"ok":true})", "application/json");
  };
  server.Get(".*", fixed);
  server.Post(".*", fixed);
  return server.listen("127.0.0.1", port) ? 0 : 1;
}
