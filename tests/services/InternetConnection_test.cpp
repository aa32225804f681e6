/*
 * Runs the connection probe's coroutine against a local server, a closed port and an empty
 * address, checking the result it reports and the `timer` it leaves, and then checks that ordinary
 * play never requests the probe address.
 */
#include "services/InternetConnection.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>

#include "tests/support/GameFixture.h"
#include "tests/support/LocalServer.h"

namespace plk {
namespace {

class Probe : public GameFixture {
 protected:
  InternetConnection& Connection() { return *scene->FindObjectOfType<InternetConnection>(); }
  // One probe of `url`; what it reported, or nullopt when it never called back.
  std::optional<bool> Run(const std::string& url) {
    std::optional<bool> reported;
    Connection().probeUrl = url;
    // The callback writes to a local variable by reference, so the coroutine has to finish within
    // the two frames below.
    Connection().StartCoroutine(
        Connection().CheckInternetConnection([&](bool online) { reported = online; }));
    Frames(2);
    return reported;
  }
};

TEST_F(Probe, ReportsWhetherTheRequestSucceededAndWhenToAskAgain) {
  LocalServer local;
  local.server.Get(
      "/", [](const httplib::Request&, httplib::Response& res) { res.set_content("<html/>", "text/html"); });
  local.server.Get("/gone", [](const httplib::Request&, httplib::Response& res) { res.status = 404; });
  local.Start();
  struct Case {
    const char* name;
    std::string url;
    bool online;
    float timer;
  };
  // Success leaves 30 in the timer, and each kind of failure, the empty address included, leaves
  // 5.
  const Case cases[] = {
      {"nothing listens", "http://127.0.0.1:" + std::to_string(ClosedPort()) + "/", false, 5},
      {"a page comes back", local.Url("/"), true, 30},
      {"the server answers with an error", local.Url("/gone"), false, 5},
      {"no address configured", "", false, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Neither expected value is -1, so a match can't be left over from the previous case.
    Connection().timer = -1;
    EXPECT_EQ(Run(c.url), std::optional<bool>(c.online));
    EXPECT_EQ(Connection().timer, c.timer);
  }
}

TEST_F(Probe, NothingInTheGameRunsIt) {
  EXPECT_FALSE(content->probeUrl.empty());
  EXPECT_EQ(Connection().probeUrl, content->probeUrl);
  // Three times the timerMax of 30, long enough for a probe repeated at that interval to show up
  // among the requests.
  Seconds(90);
  const auto& asked = services.web.asked;
  EXPECT_EQ(std::count(asked.begin(), asked.end(), content->probeUrl), 0);
  EXPECT_EQ(Connection().timer, 0);
  EXPECT_EQ(Connection().timerMax, 30);
}

}  // namespace
}  // namespace plk
