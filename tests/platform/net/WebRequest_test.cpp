#include "platform/net/WebRequest.h"

#include <gtest/gtest.h>
#include <poll.h>

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "tests/support/LocalServer.h"

namespace plk {
namespace {

// A handler that holds its reply until the test lets it go (or a long safety cap passes), and tells
// whether it was still held when the test let it go.
struct Gate {
  std::mutex mutex;
  std::condition_variable changed;
  bool entered = false;
  bool finished = false;
  bool open = false;
  bool releasedWhileHeld = false;

  void Hold() {
    std::unique_lock lock(mutex);
    entered = true;
    changed.notify_all();
    changed.wait_for(lock, std::chrono::seconds(30), [this] { return open; });
    finished = true;
  }
  // A request moves on while its owner looks at it, as a frame does.
  void WaitEntered(const WebRequest& request) {
    std::unique_lock lock(mutex);
    while (!changed.wait_for(lock, std::chrono::milliseconds(1), [this] { return entered; })) {
      lock.unlock();
      request.Done();
      lock.lock();
    }
  }
  void Release() {
    std::lock_guard lock(mutex);
    if (!open) releasedWhileHeld = entered && !finished;
    open = true;
    changed.notify_all();
  }
};

// The web request against a real HTTP server of the test's own on 127.0.0.1 (an ephemeral port, so
// parallel runs never meet).
class WebRequestTest : public ::testing::Test {
 protected:
  void SetUp() override {
    server.Get("/api/ip", [](const httplib::Request&, httplib::Response& res) {
      res.set_content(R"({"datetime":"2026-12-23T09:14:05.123+01:00"})", "application/json");
    });
    server.Get("/slow", [this](const httplib::Request&, httplib::Response& res) {
      gate.Hold();
      res.set_content("late", "text/plain");
    });
    server.Get("/missing", [](const httplib::Request&, httplib::Response& res) {
      res.status = 404;
      res.set_content("no such page", "text/plain");
    });
    server.Get("/broken", [](const httplib::Request&, httplib::Response& res) {
      res.status = 500;
      res.set_content("it broke", "text/plain");
    });
    server.Get("/size/(\\d+)", [](const httplib::Request& req, httplib::Response& res) {
      res.set_content(std::string(std::stoul(req.matches[1]), 'x'), "text/plain");
    });
    server.Get("/chunked/(\\d+)", [](const httplib::Request& req, httplib::Response& res) {
      std::size_t total = std::stoul(req.matches[1]);
      res.set_chunked_content_provider("text/plain", [total](std::size_t offset, httplib::DataSink& sink) {
        if (offset >= total) {
          sink.done();
          return true;
        }
        std::string piece(std::min<std::size_t>(4096, total - offset), 'y');
        return sink.write(piece.data(), piece.size());
      });
    });
    server.Get("/to-ip",
               [](const httplib::Request&, httplib::Response& res) { res.set_redirect("/api/ip"); });
    server.Get("/to-file", [](const httplib::Request&, httplib::Response& res) {
      res.set_redirect("file:///etc/hostname");
    });
    local.Start();
  }
  // A held reply lets go first, so the server can stop.
  void TearDown() override { gate.Release(); }
  std::string Url(const std::string& path) const { return local.Url(path); }

  Gate gate;
  LocalServer local;
  httplib::Server& server = local.server;
};

TEST_F(WebRequestTest, AGoodReplyArrivesWhileTheCallerPolls) {
  WebRequest request(Url("/api/ip"));
  EXPECT_FALSE(request.Done()) << "nothing is done before it is sent";
  request.Send();
  while (!request.Done()) std::this_thread::yield();
  const WebResult& result = request.Result();
  EXPECT_FALSE(result.isNetworkError) << result.error;
  EXPECT_FALSE(result.isHttpError);
  EXPECT_EQ(result.responseCode, 200);
  EXPECT_EQ(result.error, "");
  EXPECT_EQ(result.text, R"({"datetime":"2026-12-23T09:14:05.123+01:00"})");
}

TEST_F(WebRequestTest, RepliesAndFailuresAreToldApart) {
  struct Case {
    const char* name;
    std::string url;
    bool networkError;
    bool httpError;
    long code;
    const char* errorMentions;
    const char* text;
  };
  const Case cases[] = {
      {"not found", Url("/missing"), false, true, 404, "404", "no such page"},
      {"server error", Url("/broken"), false, true, 500, "500", "it broke"},
      {"redirect within http", Url("/to-ip"), false, false, 200, "",
       R"({"datetime":"2026-12-23T09:14:05.123+01:00"})"},
      {"redirect to a file", Url("/to-file"), true, false, 302, "", ""},
      {"a file address", "file:///etc/hostname", true, false, 0, "", ""},
      {"refused", "http://127.0.0.1:" + std::to_string(ClosedPort()) + "/api/ip", true, false, 0, "", ""},
      {"no address at all", "", true, false, 0, "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WebRequest request(c.url);
    request.Send();
    const WebResult& result = request.Result();
    EXPECT_EQ(result.isNetworkError, c.networkError) << result.error;
    EXPECT_EQ(result.isHttpError, c.httpError);
    EXPECT_EQ(result.responseCode, c.code);
    EXPECT_EQ(result.error.empty(), !c.networkError && !c.httpError) << result.error;
    EXPECT_NE(result.error.find(c.errorMentions), std::string::npos) << result.error;
    EXPECT_EQ(result.text, c.text);
  }
}

TEST_F(WebRequestTest, ABodyOverTheLimitIsAnErrorNotACutBody) {
  struct Case {
    const char* name;
    std::string path;
    bool accepted;
  };
  const std::size_t limit = WebRequest::kBodyLimit;
  const Case cases[] = {
      {"exactly the limit", "/size/" + std::to_string(limit), true},
      {"one byte over, length announced", "/size/" + std::to_string(limit + 1), false},
      {"exactly the limit in chunks", "/chunked/" + std::to_string(limit), true},
      {"over the limit in chunks", "/chunked/" + std::to_string(3 * limit), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WebRequest request(Url(c.path));
    request.Send();
    const WebResult& result = request.Result();
    EXPECT_EQ(result.isNetworkError, !c.accepted) << result.error;
    EXPECT_EQ(result.text.size(), c.accepted ? limit : 0u);
    EXPECT_EQ(result.error.find("larger than 65536 bytes") != std::string::npos, !c.accepted) << result.error;
  }
}

TEST_F(WebRequestTest, ASlowReplyRunsIntoTheTimeOut) {
  WebRequest request(Url("/slow"));
  request.timeoutSeconds = 1;
  request.Send();
  request.Wait();
  EXPECT_TRUE(request.Done());
  const WebResult& result = request.Result();
  EXPECT_TRUE(result.isNetworkError);
  EXPECT_NE(result.error.find("timed out"), std::string::npos) << result.error;
  EXPECT_EQ(result.text, "");
}

TEST_F(WebRequestTest, DroppingARequestStillOutDoesNotWaitForTheReply) {
  {
    WebRequest request(Url("/slow"));
    request.Send();
    gate.WaitEntered(request);
  }
  // The server still holds its reply: the request went without waiting for it.
  gate.Release();
  EXPECT_TRUE(gate.releasedWhileHeld);
  // And the server is still fine for the next one.
  WebRequest next(Url("/api/ip"));
  next.Send();
  EXPECT_EQ(next.Result().responseCode, 200);
}

// Requests of one client share its connections: a slow one among them holds up neither the others nor its
// own dropping, and the connections serve the next request after it.
TEST_F(WebRequestTest, RequestsOfOneClientMoveOnTogether) {
  auto connections = WebRequest::NewConnections();
  auto slow = std::make_unique<WebRequest>(Url("/slow"), connections);
  slow->Send();
  gate.WaitEntered(*slow);
  WebRequest first(Url("/api/ip"), connections);
  WebRequest second(Url("/missing"), connections);
  first.Send();
  second.Send();
  EXPECT_EQ(first.Result().responseCode, 200);
  for (int i = 0; i < 2000 && !second.Done(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  ASSERT_TRUE(second.Done());
  EXPECT_EQ(second.Result().responseCode, 404);
  EXPECT_FALSE(slow->Done());
  slow.reset();
  gate.Release();
  EXPECT_TRUE(gate.releasedWhileHeld);
  WebRequest after(Url("/api/ip"), connections);
  after.Send();
  EXPECT_EQ(after.Result().text, R"({"datetime":"2026-12-23T09:14:05.123+01:00"})");
}

// A setting libcurl refuses fails the request before anything is sent, naming the setting and libcurl's
// reason (an address over libcurl's 8,000,000-byte limit for a string it is given).
TEST(WebRequestSettings, ASettingLibcurlRefusesFailsTheRequestBeforeItIsSent) {
  // A port that listens but never answers: a connection to it would wait there to be seen.
  int listener = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  ASSERT_EQ(::listen(listener, 4), 0);
  ::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length);
  const std::string base = "http://127.0.0.1:" + std::to_string(ntohs(address.sin_port)) + "/";

  WebRequest request(base + std::string(8'000'001, 'a'));
  request.Send();
  EXPECT_TRUE(request.Done()) << "failed at once";
  const WebResult& result = request.Result();
  EXPECT_TRUE(result.isNetworkError);
  EXPECT_EQ(result.responseCode, 0);
  EXPECT_EQ(result.text, "");
  EXPECT_NE(result.error.find("was not sent: libcurl refused CURLOPT_URL"), std::string::npos)
      << result.error;
  pollfd pending{listener, POLLIN, 0};
  EXPECT_EQ(::poll(&pending, 1, 100), 0) << "something connected";
  ::close(listener);
}

}  // namespace
}  // namespace plk

namespace plk {
namespace {

// A POST carries its body and type to the server, and a redirect keeps it a POST.
TEST(WebRequestPost, BodyAndTypeArriveAndSurviveARedirect) {
  LocalServer local;
  std::string body;
  std::string type;
  std::string method;
  local.server.Post("/scores", [&](const httplib::Request& req, httplib::Response& res) {
    body = req.body;
    type = req.get_header_value("Content-Type");
    method = req.method;
    res.set_content(R"({"ok":true})", "application/json");
  });
  local.server.Post("/old-scores", [](const httplib::Request&, httplib::Response& res) {
    res.status = 307;
    res.set_header("Location", "/scores");
  });
  local.Start();
  for (const char* path : {"/scores", "/old-scores"}) {
    SCOPED_TRACE(path);
    body.clear();
    WebRequest request(local.Url(path));
    request.SetPost(R"({"score":12})", "application/json");
    request.Send();
    const WebResult& result = request.Result();
    EXPECT_FALSE(result.isNetworkError || result.isHttpError) << result.error;
    EXPECT_EQ(result.text, R"({"ok":true})");
    EXPECT_EQ(method, "POST");
    EXPECT_EQ(body, R"({"score":12})");
    EXPECT_EQ(type, "application/json");
  }
}

}  // namespace
}  // namespace plk
