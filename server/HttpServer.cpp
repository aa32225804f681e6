/*
 * Serves a BoardService over cpp-httplib. The registered methods share one handler that takes
 * whatever path comes, copies the request into the service's own Request, calls Handle and sends
 * the Reply back as JSON, so routing and status codes are left to the service. The handler runs on
 * several pool threads at once and keeps no state of its own. Bind has to succeed before Run,
 * which blocks until Stop is called from another thread.
 */
#include "server/HttpServer.h"

#include <httplib.h>

#include <chrono>

#include "server/BoardService.h"
#include "server/Protocol.h"

namespace plk::board {

namespace {

std::int64_t NowMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::system_clock::now().time_since_epoch())
      .count();
}

std::string ClientAddress(const httplib::Request& req, bool trustProxy) {
  if (trustProxy && req.has_header("X-Forwarded-For")) {
    std::string chain = req.get_header_value("X-Forwarded-For");
    std::string last = chain.substr(chain.rfind(',') == std::string::npos ? 0 : chain.rfind(',') + 1);
    last.erase(0, last.find_first_not_of(' '));
    if (!last.empty()) return last;
  }
  return req.remote_addr;
}

}  // namespace

HttpServer::HttpServer(BoardService& service, Options options)
    : _service(service), _options(std::move(options)), _server(std::make_unique<httplib::Server>()) {
  // A pool without workers would accept connections and never answer them, hence at least one.
  int threads = std::max(1, _options.threads);
  _server->new_task_queue = [threads] { return new httplib::ThreadPool(threads); };
  _server->set_payload_max_length(kMostBody);
  _server->set_read_timeout(10, 0);
  _server->set_write_timeout(10, 0);
  _server->set_keep_alive_max_count(1000);
  // A reply goes out in two writes (head, body): without this the second waits for a delayed ACK.
  _server->set_tcp_nodelay(true);
  auto handle = [this](const httplib::Request& req, httplib::Response& res) {
    Request request;
    request.method = req.method;
    request.path = req.path;
    request.query = req.params;
    request.body = req.body;
    request.authorization = req.get_header_value("Authorization");
    request.address = ClientAddress(req, _options.trustProxy);
    request.nowMs = NowMs();
    Reply reply = _service.Handle(request);
    res.status = reply.status;
    if (reply.retryAfterSeconds > 0) res.set_header("Retry-After", std::to_string(reply.retryAfterSeconds));
    res.set_header("Cache-Control", "no-store");
    res.set_content(reply.body, "application/json");
  };
  _server->Get(".*", handle);
  _server->Post(".*", handle);
  _server->Put(".*", handle);
  _server->Delete(".*", handle);
  _server->Patch(".*", handle);
}

HttpServer::~HttpServer() = default;

bool HttpServer::Bind(std::string& error) {
  if (_options.port == 0) {
    _port = _server->bind_to_any_port(_options.host.c_str());
  } else if (_server->bind_to_port(_options.host.c_str(), _options.port)) {
    _port = _options.port;
  } else {
    _port = -1;
  }
  // Covers both ways to fail: bind_to_any_port returns a negative number, and the fixed port sets
  // -1 above.
  if (_port <= 0) {
    error = "cannot listen on " + _options.host + ":" + std::to_string(_options.port);
    return false;
  }
  return true;
}

void HttpServer::Run() {
  _server->listen_after_bind();
}

void HttpServer::Stop() {
  _server->stop();
}

}  // namespace plk::board
