#include "platform/net/HttpLeaderboard.h"

#include <gtest/gtest.h>

#include <chrono>
#include <mutex>
#include <nlohmann/json.hpp>
#include <thread>

#include "platform/net/CurlWebClient.h"
#include "tests/support/LocalServer.h"

namespace plk {
namespace {

using json = nlohmann::json;

// A small leaderboard service of the test's own, speaking the game's protocol; `topReply`, when set,
// replaces its answer to GET /top (to play a broken service).
class HttpLeaderboardTest : public ::testing::Test {
 protected:
  void SetUp() override {
    local.server.Get("/board/top", [this](const httplib::Request& req, httplib::Response& res) {
      std::lock_guard lock(mutex);
      if (!topReply.empty()) {
        res.set_content(topReply, "application/json");
        return;
      }
      std::size_t count = std::stoul(req.get_param_value("count"));
      std::string player = req.get_param_value("player");
      json top = json::array();
      json own = {{"rank", 0}, {"score", 0}};
      for (std::size_t i = 0; i < scores.size(); ++i) {
        json row = {{"rank", i + 1},
                    {"player", scores[i].first},
                    {"name", "n" + scores[i].first},
                    {"avatar", 2},
                    {"score", scores[i].second}};
        if (i < count) top.push_back(row);
        if (scores[i].first == player) own = {{"rank", i + 1}, {"score", scores[i].second}};
      }
      res.set_content(json{{"top", top}, {"player", own}}.dump(), "application/json");
    });
    local.server.Post("/board/scores", [this](const httplib::Request& req, httplib::Response& res) {
      std::lock_guard lock(mutex);
      json body = json::parse(req.body, nullptr, false);
      posted.push_back(body);
      scores.emplace_back(body["player"].get<std::string>(), body["score"].get<std::int64_t>());
      std::sort(scores.begin(), scores.end(), [](auto& a, auto& b) { return a.second > b.second; });
      res.set_content(postReply, "application/json");
    });
    local.server.Get("/slow/top", [](const httplib::Request&, httplib::Response& res) {
      std::this_thread::sleep_for(std::chrono::milliseconds(1500));
      res.set_content(R"({"top": []})", "application/json");
    });
    local.server.Get("/huge/top", [](const httplib::Request&, httplib::Response& res) {
      res.set_content(R"({"top": [], "pad": ")" + std::string(200 * 1024, 'x') + "\"}", "application/json");
    });
    local.Start();
    web.timeoutSeconds = 0.5;
  }

  std::mutex mutex;
  std::vector<std::pair<std::string, std::int64_t>> scores{{"rival", 500}};
  std::vector<json> posted;
  std::string topReply;
  std::string postReply = R"({"ok": true})";
  LocalServer local;
  CurlWebClient web;
};

TEST_F(HttpLeaderboardTest, SignsInPostsAndListsThePlayersPlace) {
  HttpLeaderboard board(web, local.Url("/board/"));
  LocalPlayer me{"me", "Ala", 7};
  EXPECT_FALSE(board.IsSignedIn());
  auto signInCall = board.SignIn(me);
  const GameServicesResult& signIn = signInCall->Result();
  ASSERT_TRUE(signIn.ok) << signIn.error;
  EXPECT_TRUE(board.IsSignedIn());
  ASSERT_TRUE(board.ReportScore("followers", me, 42)->Result().ok);
  ASSERT_EQ(posted.size(), 1u);
  EXPECT_EQ(posted[0],
            (json{{"board", "followers"}, {"player", "me"}, {"name", "Ala"}, {"avatar", 7}, {"score", 42}}));

  auto topCall = board.LoadTop("followers", 1);
  const GameServicesResult& top = topCall->Result();
  ASSERT_TRUE(top.ok) << top.error;
  ASSERT_EQ(top.page.top.size(), 1u);
  EXPECT_EQ(top.page.top[0].player, "rival");
  EXPECT_EQ(top.page.top[0].score, 500);
  EXPECT_EQ(top.page.playerRank, 2);
  EXPECT_EQ(top.page.playerScore, 42);
}

// A service that fails in any way signs nobody in and shows nothing; the reply's text never reaches
// the board.
TEST_F(HttpLeaderboardTest, FailingServicesAreIgnored) {
  struct Case {
    const char* name;
    std::string base;
    std::string topReply;
  };
  const std::string refused = "http://127.0.0.1:" + std::to_string(ClosedPort()) + "/board";
  const Case cases[] = {
      {"refused", refused, ""},
      {"time-out", local.Url("/slow"), ""},
      {"oversized body", local.Url("/huge"), ""},
      {"not found", local.Url("/nothing"), ""},
      {"malformed JSON", local.Url("/board"), R"({"top": [)"},
      {"not an object", local.Url("/board"), R"([1, 2])"},
      {"no list", local.Url("/board"), R"({"rows": []})"},
      {"score as text", local.Url("/board"),
       R"({"top": [{"rank": 1, "player": "x", "name": "x", "avatar": 0, "score": "12"}]})"},
      {"fractional rank", local.Url("/board"),
       R"({"top": [{"rank": 1.5, "player": "x", "name": "x", "avatar": 0, "score": 12}]})"},
      {"name missing", local.Url("/board"),
       R"({"top": [{"rank": 1, "player": "x", "avatar": 0, "score": 12}]})"},
      {"rank zero", local.Url("/board"),
       R"({"top": [{"rank": 0, "player": "x", "name": "x", "avatar": 0, "score": 12}]})"},
      {"more rows than asked", local.Url("/board"),
       R"({"top": [{"rank": 1, "player": "x", "name": "x", "avatar": 0, "score": 12},
                  {"rank": 2, "player": "y", "name": "y", "avatar": 0, "score": 11}]})"},
      {"own place of a wrong type", local.Url("/board"),
       R"({"top": [], "player": {"rank": "1", "score": 3}})"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    {
      std::lock_guard lock(mutex);
      topReply = c.topReply;
    }
    HttpLeaderboard board(web, c.base);
    auto signInCall = board.SignIn({"me", "Ala", 0});
    const GameServicesResult& signIn = signInCall->Result();
    EXPECT_FALSE(signIn.ok);
    EXPECT_FALSE(signIn.error.empty());
    EXPECT_FALSE(board.IsSignedIn());
    auto topCall = board.LoadTop("followers", 1);
    const GameServicesResult& top = topCall->Result();
    EXPECT_FALSE(top.ok);
    EXPECT_TRUE(top.page.top.empty());
  }
}

TEST_F(HttpLeaderboardTest, AScoreCountsOnlyWhenTheServiceConfirmsIt) {
  struct Case {
    const char* reply;
    bool ok;
  };
  const Case cases[] = {{R"({"ok": true})", true},
                        {R"({"ok": false})", false},
                        {R"({"ok": "true"})", false},
                        {"yes", false},
                        {"", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reply);
    postReply = c.reply;
    HttpLeaderboard board(web, local.Url("/board"));
    EXPECT_EQ(board.ReportScore("followers", {"me", "Ala", 0}, 3)->Result().ok, c.ok);
  }
  HttpLeaderboard refused(web, "http://127.0.0.1:" + std::to_string(ClosedPort()));
  EXPECT_FALSE(refused.ReportScore("followers", {"me", "Ala", 0}, 3)->Result().ok);
}

// Text that is not UTF-8 costs only its bad bytes, which become U+FFFD: in a name the service passes on,
// and in a name the game posts from a damaged profile, which must not stop the post.
TEST_F(HttpLeaderboardTest, TextThatIsNotUtf8CostsOnlyItsBadBytes) {
  topReply =
      "{\"top\": [{\"rank\": 1, \"player\": \"x\", \"name\": \"Zo\xEB\", \"avatar\": 0, \"score\": 12}]}";
  HttpLeaderboard board(web, local.Url("/board"));
  auto signInCall = board.SignIn({"me", "A\xFFla", 0});
  ASSERT_TRUE(signInCall->Result().ok) << signInCall->Result().error;
  auto topCall = board.LoadTop("followers", 1);
  const GameServicesResult& top = topCall->Result();
  ASSERT_TRUE(top.ok) << top.error;
  ASSERT_EQ(top.page.top.size(), 1u);
  EXPECT_EQ(top.page.top[0].name, "Zo\uFFFD");

  GameServicesResult report;
  EXPECT_NO_THROW(report = board.ReportScore("followers", {"me", "A\xFFla", 0}, 3)->Result());
  EXPECT_TRUE(report.ok) << report.error;
  ASSERT_EQ(posted.size(), 1u);
  EXPECT_EQ(posted[0]["name"], "A\uFFFDla");
}

// A page is at most 100 rows: a reply longer than 100 rows of the longest names can be is refused
// before it is parsed, while such a page itself reads.
TEST(HttpLeaderboard, AReplyLongerThanAPageIsRefusedUnparsed) {
  json rows = json::array();
  for (int i = 1; i <= 100; ++i)
    rows.push_back({{"rank", i},
                    {"player", std::string(256, '\x01')},
                    {"name", std::string(256, '\x02')},
                    {"avatar", 0},
                    {"score", 1}});
  const std::string full = json{{"top", rows}}.dump();
  ASSERT_GT(full.size(), 300000u) << "every byte of the texts escaped";
  LeaderboardPage page;
  std::string error;
  EXPECT_TRUE(HttpLeaderboard::ParseTop(full, 100, page, error)) << error;
  EXPECT_EQ(page.top.size(), 100u);

  const std::string padded = R"({"top": [], "pad": ")" + std::string(500 * 1024, 'x') + "\"}";
  EXPECT_FALSE(HttpLeaderboard::ParseTop(padded, 100, page, error));
  EXPECT_NE(error.find("longer"), std::string::npos) << error;
  EXPECT_EQ(page.top.size(), 100u) << "the page is left as it was";
}

TEST(HttpLeaderboard, SpeaksHttpsAndHttpOnlyToThisComputerUnlessAskedFor) {
  struct Case {
    const char* url;
    bool fromSettings;
    bool explicitly;
  };
  const Case cases[] = {
      {"https://scores.example.org/api", true, true}, {"http://127.0.0.1:8080/api", true, true},
      {"http://localhost/api", true, true},           {"http://[::1]:99/api", true, true},
      {"http://scores.example.org/api", false, true}, {"http://127.0.0.1.example.org/api", false, true},
      {"http://localhost.example.org/", false, true}, {"http://localhost@scores.example.org/", false, true},
      {"ftp://scores.example.org/", false, false},    {"https://", false, false},
      {"scores.example.org", false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.url);
    std::string error;
    EXPECT_EQ(HttpLeaderboard::AcceptsAddress(c.url, false, error), c.fromSettings) << error;
    EXPECT_EQ(HttpLeaderboard::AcceptsAddress(c.url, true, error), c.explicitly) << error;
  }
}

}  // namespace
}  // namespace plk
