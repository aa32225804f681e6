/*
 * Runs the leaderboard client over HTTP against a small server inside the test process, and checks
 * its static parsing and address rules without one. The fixture's handlers record what arrives and
 * answer from fields a test can change, so a test sets those fields, makes a call, waits on
 * Result() and then compares both the result and the records. Signing in comes first, because
 * score posts are refused without the token it brings. That token outlives a client only through
 * the token file in a temporary folder, so a second client given the same file stands for the next
 * run of the game.
 */
#include "platform/net/HttpLeaderboard.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <nlohmann/json.hpp>
#include <set>
#include <thread>

#include "platform/net/CurlWebClient.h"
#include "tests/support/LocalServer.h"

namespace plk {
namespace {

using json = nlohmann::json;

// A small service of the test's own speaking protocol 2 under /board: tokens are "tok-<id>". `topReply`,
// when set, replaces its answer to a board read, `postStatus` and `retryAfter` its answer to a score.
class HttpLeaderboardTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp writes the chosen name over the six X's, so this has to be a writable array and not
    // a pointer to a literal.
    char pattern[] = "/tmp/plinkora-http-board-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir = pattern;
    tokenFile = dir + "/leaderboard-token.json";
    // Turns the Authorization header into a player id, or "" when the token is unknown. "Bearer
    // tok-" is 11 characters, so "Bearer tok-me" gives "me", which counts only if it is in
    // `registered`. It reads that set without locking: the caller must already hold `mutex`.
    auto who = [this](const httplib::Request& req) -> std::string {
      std::string auth = req.get_header_value("Authorization");
      if (!auth.starts_with("Bearer tok-")) return "";
      std::string id = auth.substr(11);
      return registered.count(id) ? id : "";
    };
    local.server.Post("/board/v2/players", [this](const httplib::Request& req, httplib::Response& res) {
      std::lock_guard lock(mutex);
      json body = json::parse(req.body, nullptr, false);
      std::string id = body.value("player", "");
      // Recorded before the check for a taken id, so refused attempts count in `registrations`
      // too.
      registrations.push_back(id);
      if (registered.count(id)) {
        res.status = 409;
        res.set_content(R"({"error": "this id is taken"})", "application/json");
        return;
      }
      registered.insert(id);
      res.status = 201;
      res.set_content(json{{"player", id}, {"token", "tok-" + id}}.dump(), "application/json");
    });
    local.server.Get("/board/v2/session", [this, who](const httplib::Request& req, httplib::Response& res) {
      std::lock_guard lock(mutex);
      std::string id = who(req);
      res.status = id.empty() ? 401 : 200;
      res.set_content(id.empty() ? R"({"error": "no such token"})" : json{{"player", id}}.dump(),
                      "application/json");
    });
    local.server.Post("/board/v2/scores", [this, who](const httplib::Request& req, httplib::Response& res) {
      std::lock_guard lock(mutex);
      std::string id = who(req);
      if (id.empty()) {
        res.status = 401;
        return;
      }
      json body = json::parse(req.body, nullptr, false);
      // Recorded once the token is accepted but before `postStatus` is applied: a post answered
      // with 429 still shows up in `posted`, while one with no valid token does not.
      posted.push_back(body);
      res.status = postStatus;
      if (retryAfter > 0) res.set_header("Retry-After", std::to_string(retryAfter));
      if (postStatus != 200) return;
      scores.emplace_back(id, body["score"].get<std::int64_t>());
      // Highest first, because the board read below takes a row's rank from its index plus one.
      std::sort(scores.begin(), scores.end(), [](auto& a, auto& b) { return a.second > b.second; });
      res.set_content(postReply, "application/json");
    });
    local.server.Get(
        "/board/v2/boards/followers", [this](const httplib::Request& req, httplib::Response& res) {
          std::lock_guard lock(mutex);
          // The target includes the query string, which lets a test compare the exact parameters
          // the client sent.
          reads.push_back(req.target);
          if (!topReply.empty()) {
            res.set_content(topReply, "application/json");
            return;
          }
          std::size_t count = std::stoul(req.get_param_value("top"));
          std::string player = req.get_param_value("player");
          json top = json::array(), around = json::array();
          // Rank 0 means the player is not on the board; real ranks start at 1.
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
          // Rows at most two ranks from the player's own, the player's included: for rank 2 of 2
          // that is both rows. The distance is fixed here and not taken from the request.
          if (own["rank"] != 0)
            for (std::size_t i = 0; i < scores.size(); ++i)
              if (std::abs(static_cast<int>(i + 1) - own["rank"].get<int>()) <= 2)
                around.push_back({{"rank", i + 1},
                                  {"player", scores[i].first},
                                  {"name", "x"},
                                  {"avatar", 0},
                                  {"score", scores[i].second}});
          res.set_content(json{{"top", top}, {"around", around}, {"player", own}}.dump(), "application/json");
        });
    // Sleeps three times as long as the client's half-second time-out set below, so the client
    // gives up before the 201 is sent.
    local.server.Post("/slow/v2/players", [](const httplib::Request&, httplib::Response& res) {
      std::this_thread::sleep_for(std::chrono::milliseconds(1500));
      res.status = 201;
    });
    local.server.Post("/huge/v2/players", [](const httplib::Request&, httplib::Response& res) {
      res.status = 201;
      res.set_content(R"({"pad": ")" + std::string(200 * 1024, 'x') + "\"}", "application/json");
    });
    // Sends `registerReply` word for word with a success status, so a sign-in that fails here
    // fails because of the body alone.
    local.server.Post("/odd/v2/players", [this](const httplib::Request&, httplib::Response& res) {
      res.status = 201;
      res.set_content(registerReply, "application/json");
    });
    // Started only after the last route is in place, so no request can meet a half-filled route
    // table.
    local.Start();
    web.timeoutSeconds = 0.5;
  }
  void TearDown() override {
    // The error_code overload keeps a failed clean-up from throwing out of TearDown.
    std::error_code ignored;
    std::filesystem::remove_all(dir, ignored);
  }
  // A missing or malformed file gives a discarded JSON value instead of an exception, because
  // parse is told not to throw.
  json Tokens() {
    std::ifstream in(tokenFile);
    return json::parse(in, nullptr, false);
  }

  // Taken by the /board handlers before they touch the records below. Tests mostly read those
  // records after Result() has returned, when no request of theirs is still running.
  std::mutex mutex;
  // "rival" exists from the start, here and in `scores`: it gives the tests an id that is already
  // taken and a row that ranks above a score of 42.
  std::set<std::string> registered{"rival"};
  std::vector<std::string> registrations;
  std::vector<std::pair<std::string, std::int64_t>> scores{{"rival", 500}};
  std::vector<json> posted;
  std::vector<std::string> reads;
  std::string topReply;
  std::string registerReply;
  std::string postReply = R"({"ok": true})";
  int postStatus = 200;
  int retryAfter = 0;
  std::string dir;
  std::string tokenFile;
  // Declared after the records and the mutex, so it is destroyed before them: its handlers reach
  // them through `this`.
  LocalServer local;
  CurlWebClient web;
};

TEST_F(HttpLeaderboardTest, RegistersKeepsItsTokenPrivatePostsWithItAndListsThePlayersPlace) {
  // The address ends in a slash here, while the token is looked up below under the address without
  // it. Both spellings must lead to the same entry, or the second client would not find its token.
  HttpLeaderboard board(web, local.Url("/board/"), tokenFile);
  LocalPlayer me{"me", "Ala", 7};
  EXPECT_FALSE(board.IsSignedIn());
  // The call stays in a variable for as long as the reference taken from Result() is used. The
  // one-line form can do without, since a temporary lives until the end of its full expression.
  auto signInCall = board.SignIn(me);
  const GameServicesResult& signIn = signInCall->Result();
  ASSERT_TRUE(signIn.ok) << signIn.error;
  EXPECT_TRUE(board.IsSignedIn());
  EXPECT_EQ(registrations, std::vector<std::string>{"me"});
  json tokens = Tokens();
  EXPECT_EQ(tokens[local.Url("/board")], (json{{"player", "me"}, {"token", "tok-me"}}));
  struct stat info {};
  ASSERT_EQ(stat(tokenFile.c_str(), &info), 0);
  // The mask drops the file type bits; 0600 leaves reading and writing to the owner alone.
  EXPECT_EQ(info.st_mode & 0777, 0600u);

  ASSERT_TRUE(board.ReportScore("followers", me, 42)->Result().ok);
  ASSERT_EQ(posted.size(), 1u);
  EXPECT_EQ(posted[0], (json{{"board", "followers"}, {"name", "Ala"}, {"avatar", 7}, {"score", 42}}));

  auto topCall = board.LoadTop("followers", 1);
  const GameServicesResult& top = topCall->Result();
  ASSERT_TRUE(top.ok) << top.error;
  ASSERT_EQ(top.page.top.size(), 1u);
  EXPECT_EQ(top.page.top[0].player, "rival");
  EXPECT_EQ(top.page.top[0].score, 500);
  // Only one row was asked for, so the player's place has to come from the reply's separate
  // "player" part: 42 is below 500, hence rank 2.
  EXPECT_EQ(top.page.playerRank, 2);
  EXPECT_EQ(top.page.playerScore, 42);
  ASSERT_EQ(top.page.around.size(), 2u);
  EXPECT_EQ(top.page.around[1].player, "me");
  EXPECT_EQ(reads.back(), "/board/v2/boards/followers?top=1&around=2&player=me");

  // The next run signs in with the kept token, registering nothing.
  HttpLeaderboard again(web, local.Url("/board"), tokenFile);
  // The id passed in differs from the kept one on purpose: the identity stored with the token wins
  // over it.
  ASSERT_TRUE(again.SignIn({"other-id-from-prefs", "Ala", 7})->Result().ok);
  EXPECT_EQ(registrations.size(), 1u);
  EXPECT_EQ(again.PlayerId(), "me");
}

TEST_F(HttpLeaderboardTest, ALostOrRefusedIdentityStartsANewOneAndNeverTakesOverTheOld) {
  // The id the preferences hold is someone else's already.
  HttpLeaderboard taken(web, local.Url("/board"), tokenFile);
  ASSERT_TRUE(taken.SignIn({"rival", "Ala", 0})->Result().ok);
  // Two attempts: "rival", answered with 409, and then an id the client made up itself.
  ASSERT_EQ(registrations.size(), 2u);
  EXPECT_NE(registrations[1], "rival");
  EXPECT_EQ(taken.PlayerId(), registrations[1]);

  // A token the service forgot: a new identity, the file rewritten.
  std::ofstream(tokenFile)
      << json{{local.Url("/board"), {{"player", "me"}, {"token", "tok-forgotten"}}}}.dump();
  HttpLeaderboard lost(web, local.Url("/board"), tokenFile);
  ASSERT_TRUE(lost.SignIn({"me", "Ala", 0})->Result().ok);
  ASSERT_EQ(registrations.size(), 3u);
  // The service would have accepted "me" here, as nobody registered it in this test. The client
  // must still choose another id once its kept token is refused.
  EXPECT_NE(registrations[2], "me");
  EXPECT_EQ(Tokens()[local.Url("/board")]["player"], registrations[2]);

  // A token file that is not JSON counts as none.
  std::ofstream(tokenFile) << "{garbage";
  HttpLeaderboard damaged(web, local.Url("/board"), tokenFile);
  EXPECT_TRUE(damaged.SignIn({"fresh", "Ala", 0})->Result().ok);
  // With no usable token kept and the id still free, the id passed in is registered as it stands.
  EXPECT_EQ(registrations.back(), "fresh");
}

TEST_F(HttpLeaderboardTest, WaitsAsLongAsTheServiceAsksBeforeSendingAgain) {
  HttpLeaderboard board(web, local.Url("/board"));
  ASSERT_TRUE(board.SignIn({"me", "Ala", 0})->Result().ok);
  postStatus = 429;
  retryAfter = 30;
  GameServicesResult first = board.ReportScore("followers", {"me", "Ala", 0}, 5)->Result();
  EXPECT_FALSE(first.ok);
  // The service would accept a score again from here on, so the next failures can come only from
  // the client's own waiting.
  postStatus = 200;
  retryAfter = 0;
  GameServicesResult second = board.ReportScore("followers", {"me", "Ala", 0}, 6)->Result();
  EXPECT_FALSE(second.ok);
  EXPECT_NE(second.error.find("wait"), std::string::npos) << second.error;
  EXPECT_FALSE(board.LoadTop("followers", 5)->Result().ok);
  EXPECT_EQ(posted.size(), 1u) << "nothing sent while asked to wait";
  // The wait asked for in answer to a post holds back board reads as well.
  EXPECT_TRUE(reads.empty());
}

// A service that fails in any way signs nobody in and shows nothing; the reply's text never reaches
// the board.
TEST_F(HttpLeaderboardTest, FailingServicesAreIgnored) {
  const std::string refused = "http://127.0.0.1:" + std::to_string(ClosedPort()) + "/board";
  // `base` picks the route that fails; `registerReply` matters only for the cases under /odd.
  struct SignInCase {
    const char* name;
    std::string base;
    std::string registerReply;
  };
  // /nothing has no handler, so the server answers 404. In the line break case the JSON escapes
  // decode to a real CR and LF, which cannot be part of a header value, and the token travels in a
  // header.
  const SignInCase signIns[] = {
      {"refused", refused, ""},
      {"time-out", local.Url("/slow"), ""},
      {"oversized body", local.Url("/huge"), ""},
      {"not found", local.Url("/nothing"), ""},
      {"no token", local.Url("/odd"), R"({"player": "me"})"},
      {"someone else's id", local.Url("/odd"), R"({"player": "rival", "token": "t"})"},
      {"a token with a line break", local.Url("/odd"), R"({"player": "me", "token": "t\r\nX-Evil: 1"})"},
      {"a token as a number", local.Url("/odd"), R"({"player": "me", "token": 7})"},
  };
  for (const SignInCase& c : signIns) {
    SCOPED_TRACE(c.name);
    registerReply = c.registerReply;
    HttpLeaderboard board(web, c.base, tokenFile);
    auto signInCall = board.SignIn({"me", "Ala", 0});
    const GameServicesResult& signIn = signInCall->Result();
    EXPECT_FALSE(signIn.ok);
    EXPECT_FALSE(signIn.error.empty());
    EXPECT_FALSE(board.IsSignedIn());
    EXPECT_FALSE(board.ReportScore("followers", {"me", "Ala", 0}, 3)->Result().ok);
    // The cases share one token file, so a token kept by one of them would also change how the
    // next one signs in.
    EXPECT_FALSE(std::filesystem::exists(tokenFile)) << "no token kept";
  }
  struct PageCase {
    const char* name;
    std::string topReply;
  };
  // Each reply arrives with status 200 and is wrong in one respect. The two-row reply is well
  // formed and fails only because one row is asked for.
  const PageCase pages[] = {
      {"malformed JSON", R"({"top": [)"},
      {"not an object", R"([1, 2])"},
      {"no list", R"({"rows": []})"},
      {"score as text", R"({"top": [{"rank": 1, "player": "x", "name": "x", "avatar": 0, "score": "12"}]})"},
      {"fractional rank",
       R"({"top": [{"rank": 1.5, "player": "x", "name": "x", "avatar": 0, "score": 12}]})"},
      {"name missing", R"({"top": [{"rank": 1, "player": "x", "avatar": 0, "score": 12}]})"},
      {"rank zero", R"({"top": [{"rank": 0, "player": "x", "name": "x", "avatar": 0, "score": 12}]})"},
      {"more rows than asked", R"({"top": [{"rank": 1, "player": "x", "name": "x", "avatar": 0, "score": 12},
                  {"rank": 2, "player": "y", "name": "y", "avatar": 0, "score": 11}]})"},
      {"around not a list", R"({"top": [], "around": {}})"},
      {"own place of a wrong type", R"({"top": [], "player": {"rank": "1", "score": 3}})"},
  };
  HttpLeaderboard board(web, local.Url("/board"));
  // Signing in happens before the bad replies are set, so the failures below belong to the board
  // read.
  ASSERT_TRUE(board.SignIn({"me", "Ala", 0})->Result().ok);
  for (const PageCase& c : pages) {
    SCOPED_TRACE(c.name);
    {
      std::lock_guard lock(mutex);
      topReply = c.topReply;
    }
    auto topCall = board.LoadTop("followers", 1);
    const GameServicesResult& top = topCall->Result();
    EXPECT_FALSE(top.ok);
    // Good rows are not passed on from a refused reply, such as the first of the two rows in the
    // "more rows than asked" case.
    EXPECT_TRUE(top.page.top.empty());
  }
}

TEST_F(HttpLeaderboardTest, AScoreCountsOnlyWhenTheServiceConfirmsIt) {
  struct Case {
    const char* reply;
    bool ok;
  };
  // The HTTP status is 200 in all five cases; only the JSON value true confirms a score, not the
  // text "true".
  const Case cases[] = {{R"({"ok": true})", true},
                        {R"({"ok": false})", false},
                        {R"({"ok": "true"})", false},
                        {"yes", false},
                        {"", false}};
  HttpLeaderboard board(web, local.Url("/board"));
  ASSERT_TRUE(board.SignIn({"me", "Ala", 0})->Result().ok);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reply);
    postReply = c.reply;
    EXPECT_EQ(board.ReportScore("followers", {"me", "Ala", 0}, 3)->Result().ok, c.ok);
  }
  HttpLeaderboard signedOut(web, local.Url("/board"));
  EXPECT_FALSE(signedOut.ReportScore("followers", {"me", "Ala", 0}, 3)->Result().ok);
  // Five posts for the five cases above; the signed-out client adds none.
  EXPECT_EQ(posted.size(), 5u) << "nothing sent without a token";
}

// Text that is not UTF-8 costs only its bad bytes, which become U+FFFD: in a name the service passes on,
// and in a name the game posts from a damaged profile, which must not stop the post.
TEST_F(HttpLeaderboardTest, TextThatIsNotUtf8CostsOnlyItsBadBytes) {
  // An ordinary literal instead of a raw one, because \xEB must become a single byte. Alone before
  // the closing quote it is an unfinished UTF-8 sequence.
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
  // By default nlohmann's dump() throws on text that is not UTF-8, so a name passed to it
  // unrepaired would end in an exception instead of a post.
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
  EXPECT_TRUE(HttpLeaderboard::ParseBoard(full, 100, 0, page, error)) << error;
  EXPECT_EQ(page.top.size(), 100u);

  // 512,000 bytes of padding in otherwise valid JSON with an empty list: the error has to speak of
  // the length, which shows that the size was what refused it.
  const std::string padded = R"({"top": [], "pad": ")" + std::string(500 * 1024, 'x') + "\"}";
  EXPECT_FALSE(HttpLeaderboard::ParseBoard(padded, 100, 0, page, error));
  EXPECT_NE(error.find("longer"), std::string::npos) << error;
  // The 100 rows are those of the successful parse above.
  EXPECT_EQ(page.top.size(), 100u) << "the page is left as it was";
}

TEST(HttpLeaderboard, SpeaksHttpsAndHttpOnlyToThisComputerUnlessAskedFor) {
  // `fromSettings` is the answer expected when the flag passed to AcceptsAddress is false,
  // `explicitly` when it is true.
  struct Case {
    const char* url;
    bool fromSettings;
    bool explicitly;
  };
  // Plain http passes without the flag only if the host itself is this computer. A host that
  // merely begins with a loopback name or address is another host, and so is one where that name
  // stands before an "@", since that part is user information. Another scheme, a missing host or a
  // missing scheme is refused with either flag.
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
