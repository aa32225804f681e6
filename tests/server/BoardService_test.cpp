/*
 * Drives BoardService by handing it Request values in process, with no HTTP between. Time is
 * simulated: each request carries a clock value that moves only when a test adds to it, so
 * throttling, week changes and syncs happen at exact moments. The fixture's service answers from
 * boards it loaded out of a store, and the tests check both the replies and what the store holds.
 * Start() must follow any change to the options or the store, since it builds and loads a new
 * service. The last test brings its own PostgreSQL store, because it stops the database midway.
 */
#include "server/BoardService.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "server/PostgresStore.h"
#include "server/Protocol.h"
#include "tests/server/support/PostgresCluster.h"
#include "tests/server/support/StoreFixture.h"

namespace plk::board {
namespace {

using json = nlohmann::json;

// Monday 2027-01-04 00:00 UTC, plus a day: inside one week.
constexpr std::int64_t kTuesdayMs = 1'799'020'800'000 + 86'400'000;

class BoardServiceTest : public testing::StoreFixture {
 protected:
  // The base SetUp may skip the test, but a skip only leaves the function it stands in, so
  // IsSkipped() has to be asked here before the store is used. A read rate of 0 lets tests read
  // many times at a standing clock without meeting 429.
  void SetUp() override {
    StoreFixture::SetUp();
    if (IsSkipped()) return;
    options.readsPerSecond = 0;
    Start();
  }
  // Called again within a test, it acts as a server restart on the same store: the new service
  // knows only what Load(now) finds there. The log is not cleared, so it gathers the lines of
  // every service the test started.
  void Start() {
    service = std::make_unique<BoardService>(*store, options,
                                             [this](const std::string& line) { log += line + "\n"; });
    service->Load(now);
  }
  // Builds the request at the current `now`, so a test moves time by changing `now` before the
  // call. An empty token sends an empty authorization value rather than a bare "Bearer ".
  Reply Send(const std::string& method, const std::string& path, const std::string& body = "",
             const std::string& token = "", std::multimap<std::string, std::string> query = {},
             const std::string& address = "10.0.0.1") {
    Request r{method, path, std::move(query), body, token.empty() ? "" : "Bearer " + token, address, now};
    return service->Handle(r);
  }
  // Registers `id` and returns its token.
  std::string Join(const std::string& id, const std::string& name = "") {
    Reply r = Send("POST", "/v2/players",
                   json{{"player", id}, {"name", name.empty() ? id : name}, {"avatar", 2}}.dump());
    // A failed registration is recorded but does not stop the test; the reply then has no token
    // and the caller gets "", with which later requests are answered 401.
    EXPECT_EQ(r.status, 201) << r.body;
    return json::parse(r.body).value("token", "");
  }
  Reply PostScore(const std::string& token, std::int64_t score) {
    return Send("POST", "/v2/scores", json{{"board", "followers"}, {"score", score}}.dump(), token);
  }
  // Passing `on` asks another service at the same clock value, which is how two servers are
  // compared. A refused read fails the test here, so callers look only at the content.
  json Board(std::multimap<std::string, std::string> query, BoardService* on = nullptr) {
    Request r{"GET", "/v2/boards/followers", std::move(query), "", "", "10.0.0.1", now};
    Reply reply = (on ? on : service.get())->Handle(r);
    EXPECT_EQ(reply.status, 200) << reply.body;
    return json::parse(reply.body, nullptr, false);
  }
  // "id:score" for each row of a list.
  static std::vector<std::string> Rows(const json& list) {
    // The order of the list is kept, so comparing the result with a list of strings checks the
    // ranking as well as the scores.
    std::vector<std::string> out;
    for (const json& row : list)
      out.push_back(row["player"].get<std::string>() + ":" +
                    std::to_string(row["score"].get<std::int64_t>()));
    return out;
  }

  // Takes effect at the next Start().
  BoardService::Options options;
  std::unique_ptr<BoardService> service;
  // Milliseconds since the epoch, in UTC. Starting a day into the week leaves room to add seconds
  // and minutes without crossing into the next Monday.
  std::int64_t now = kTuesdayMs;
  std::string log;
};

using Strings = std::vector<std::string>;

TEST_P(BoardServiceTest, RegistersAndSignsInWithTheTokenOnly) {
  std::string token = Join("ala");
  EXPECT_EQ(token.size(), 64u);
  Reply session = Send("GET", "/v2/session", "", token);
  ASSERT_EQ(session.status, 200);
  EXPECT_EQ(json::parse(session.body)["player"], "ala");
  // As long as a real token but never issued, so it must fail by lookup and not by its length.
  EXPECT_EQ(Send("GET", "/v2/session", "", std::string(64, '0')).status, 401);
  EXPECT_EQ(Send("GET", "/v2/session").status, 401);
  // The same id cannot be registered again, so nobody gets a token for it.
  Reply again = Send("POST", "/v2/players", R"({"player": "ala"})");
  EXPECT_EQ(again.status, 409);
  EXPECT_EQ(again.body.find("token"), std::string::npos);
  // The database holds no token, only its hash.
  EXPECT_NE(store->FindById("ala")->tokenHash, token);
  // Signing in can therefore only work by hashing the presented token and comparing hashes.
  EXPECT_EQ(store->FindById("ala")->tokenHash, HashToken(token));
}

TEST_P(BoardServiceTest, RefusesHostileRequestsAndChangesNothing) {
  std::string token = Join("ala");
  // Takes the id that a case below tries to register again. This player never posts, so the board
  // at the end must still list ala alone.
  std::string other = Join("ola");
  ASSERT_EQ(PostScore(token, 100).status, 200);
  // Gets ala past the interval between posts; otherwise a case could be answered 429 before its
  // own fault is looked at.
  now += 60'000;
  // Pastes the value in as raw text, so a case can send numbers that a JSON library would not
  // write, such as one past 64 bits.
  auto score = [](const std::string& value) { return R"({"board": "followers", "score": )" + value + "}"; };
  struct Case {
    const char* name;
    std::string method;
    std::string path;
    std::string body;
    std::string token;
    std::multimap<std::string, std::string> query;
    int status;
  };
  // A malformed request gets 400, while a well-formed score outside the allowed range gets 422. So
  // 2^53 = 9007199254740992, which fits a signed 64-bit integer, is 422, but 2^64 - 1 does not fit
  // and is 400. The body past 4 KiB is valid JSON followed by spaces, so only its length can be
  // the reason for refusing it.
  const Case cases[] = {
      {"no token", "POST", "/v2/scores", score("500"), "", {}, 401},
      {"forged token", "POST", "/v2/scores", score("500"), std::string(64, 'a'), {}, 401},
      {"a token with a space", "POST", "/v2/scores", score("500"), "a b", {}, 401},
      {"score as text", "POST", "/v2/scores", score(R"("500")"), token, {}, 400},
      {"score with a fraction", "POST", "/v2/scores", score("500.5"), token, {}, 400},
      {"score as true", "POST", "/v2/scores", score("true"), token, {}, 400},
      {"score past 64 bits", "POST", "/v2/scores", score("99999999999999999999999"), token, {}, 400},
      {"score of 2^64 - 1", "POST", "/v2/scores", score("18446744073709551615"), token, {}, 400},
      {"score 1e300", "POST", "/v2/scores", score("1e300"), token, {}, 400},
      {"negative score", "POST", "/v2/scores", score("-5"), token, {}, 422},
      {"score of 2^53", "POST", "/v2/scores", score("9007199254740992"), token, {}, 422},
      {"no score", "POST", "/v2/scores", R"({"board": "followers"})", token, {}, 400},
      {"unknown board", "POST", "/v2/scores", R"({"board": "likes", "score": 500})", token, {}, 404},
      {"board as a number", "POST", "/v2/scores", R"({"board": 7, "score": 500})", token, {}, 400},
      {"name as a number",
       "POST",
       "/v2/scores",
       R"({"board": "followers", "score": 500, "name": 5})",
       token,
       {},
       400},
      {"avatar below 0",
       "POST",
       "/v2/scores",
       R"({"board": "followers", "score": 500, "avatar": -1})",
       token,
       {},
       400},
      {"not JSON", "POST", "/v2/scores", "{board", token, {}, 400},
      {"an array", "POST", "/v2/scores", "[500]", token, {}, 400},
      {"a body past 4 KiB", "POST", "/v2/scores", score("500") + std::string(4100, ' '), token, {}, 400},
      {"unknown board read", "GET", "/v2/boards/likes", "", "", {}, 404},
      {"negative top", "GET", "/v2/boards/followers", "", "", {{"top", "-1"}}, 400},
      {"top past 100", "GET", "/v2/boards/followers", "", "", {{"top", "101"}}, 400},
      {"top as words", "GET", "/v2/boards/followers", "", "", {{"top", "ten"}}, 400},
      {"negative around", "GET", "/v2/boards/followers", "", "", {{"around", "-3"}}, 400},
      {"unknown period", "GET", "/v2/boards/followers", "", "", {{"period", "monthly"}}, 400},
      {"a player id with a path", "GET", "/v2/boards/followers", "", "", {{"player", "../ala"}}, 400},
      {"register without an id", "POST", "/v2/players", R"({"name": "x"})", "", {}, 400},
      {"register an id with a space", "POST", "/v2/players", R"({"player": "a b"})", "", {}, 400},
      {"register an id of 65",
       "POST",
       "/v2/players",
       json{{"player", std::string(65, 'a')}}.dump(),
       "",
       {},
       400},
      {"register a taken id", "POST", "/v2/players", R"({"player": "ola"})", "", {}, 409},
      {"the old protocol's read", "GET", "/top", "", "", {{"board", "followers"}}, 410},
      {"the old protocol's post", "POST", "/scores", score("500"), "", {}, 410},
      {"a newer protocol", "GET", "/v3/boards/followers", "", "", {}, 404},
      {"a wrong method", "PUT", "/v2/scores", score("500"), token, {}, 405},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Reply r = Send(c.method, c.path, c.body, c.token, c.query);
    EXPECT_EQ(r.status, c.status) << r.body;
    json body = json::parse(r.body, nullptr, false);
    // Stops the test when the reply is no JSON object, since indexing such a value by key would
    // throw. A missing "error" key only yields null, which the next check reports.
    ASSERT_TRUE(body.is_object());
    EXPECT_TRUE(body["error"].is_string());
  }
  json board = Board({{"top", "10"}});
  EXPECT_EQ(Rows(board["top"]), Strings({"ala:100"})) << "nothing but the first post is on the board";
  // The store is checked too, because a refused score could be kept off the board and still be
  // saved.
  EXPECT_EQ(store->FindById("ala")->lastScore, 100);
  // The old client learns why, in words.
  EXPECT_NE(Send("GET", "/top").body.find("protocol 2"), std::string::npos);
}

TEST_P(BoardServiceTest, ARepeatedPostIsThrottledAndNeverMovesAPlayerAhead) {
  std::string ala = Join("ala"), ola = Join("ola");
  ASSERT_EQ(PostScore(ala, 100).status, 200);
  now += 1'000;
  ASSERT_EQ(PostScore(ola, 100).status, 200);
  // The same post again at once: throttled, with the time to wait (ala posted 3 s ago).
  now += 2'000;
  Reply replay = PostScore(ala, 100);
  EXPECT_EQ(replay.status, 429);
  // The interval is 10 s and ala posted 3 s ago, which leaves 7.
  EXPECT_EQ(replay.retryAfterSeconds, 7);
  // Later, the same score again: taken, but ala does not pass ola, who got there after her, nor does ola
  // replaying pass ala.
  now += 20'000;
  // ola goes first on purpose: if a replay counted as a new arrival, ola could now come out ahead
  // of ala.
  ASSERT_EQ(PostScore(ola, 100).status, 200);
  ASSERT_EQ(PostScore(ala, 100).status, 200);
  EXPECT_EQ(Rows(Board({})["top"]), Strings({"ala:100", "ola:100"}));
}

TEST_P(BoardServiceTest, RanksByScoreThenByWhoGotThereFirst) {
  // p0 .. p9 reach 10, 20, .. 100 one second apart; p10 then ties p4 (50) later.
  std::vector<std::string> tokens;
  for (int i = 0; i <= 10; ++i) tokens.push_back(Join("p" + std::to_string(i)));
  for (int i = 0; i < 10; ++i) {
    now += 1'000;
    // Score and time rise together, so p9 is the best and also the latest; an order by time alone
    // would come out reversed.
    ASSERT_EQ(PostScore(tokens[i], (i + 1) * 10).status, 200);
  }
  now += 1'000;
  ASSERT_EQ(PostScore(tokens[10], 50).status, 200);

  json top = Board({{"top", "3"}, {"player", "p10"}, {"around", "2"}});
  EXPECT_EQ(Rows(top["top"]), Strings({"p9:100", "p8:90", "p7:80"}));
  // Five players, p5 to p9, have more than 50 and p4 reached 50 earlier, so p10 is 5 + 1 + 1 =
  // 7th.
  EXPECT_EQ(top["player"]["rank"], 7) << "behind p4, who had 50 first";
  EXPECT_EQ(top["players"], 11);
  // `around` counts the rows on each side: two above p10, p10 itself and two below.
  EXPECT_EQ(Rows(top["around"]), Strings({"p5:60", "p4:50", "p10:50", "p3:40", "p2:30"}));
  EXPECT_EQ(top["around"][0]["rank"], 5);
  EXPECT_EQ(top["around"][0]["name"], "p5");
  EXPECT_EQ(top["around"][0]["avatar"], 2);

  // Near the ends the window is cut, not shifted.
  json first = Board({{"top", "0"}, {"player", "p9"}, {"around", "2"}});
  EXPECT_EQ(Rows(first["around"]), Strings({"p9:100", "p8:90", "p7:80"}));
  EXPECT_TRUE(first["top"].empty());
  json last = Board({{"player", "p0"}, {"around", "1"}});
  EXPECT_EQ(Rows(last["around"]), Strings({"p1:20", "p0:10"}));
  json stranger = Board({{"player", "nobody"}, {"around", "3"}});
  // A player who is not on the board is no error: the read still answers 200, with rank 0 and an
  // empty window.
  EXPECT_EQ(stranger["player"]["rank"], 0);
  EXPECT_TRUE(stranger["around"].empty());
}

TEST_P(BoardServiceTest, TheWeeklyBoardStartsEmptyEachMondayAndTheAllTimeBoardKeepsTheBest) {
  std::string ala = Join("ala"), ola = Join("ola");
  ASSERT_EQ(PostScore(ala, 500).status, 200);
  ASSERT_EQ(PostScore(ola, 100).status, 200);
  json weekly = Board({{"period", "weekly"}});
  EXPECT_EQ(Rows(weekly["top"]), Strings({"ala:500", "ola:100"}));
  // Given in seconds, while the clock here runs in milliseconds: 1799020800 plus 604800 is
  // 1799625600, the next Monday at 00:00.
  EXPECT_EQ(weekly["weekEnds"], 1'799'020'800 + 7 * 86'400);

  // Sunday 23:59:59, then Monday 00:00.
  now = 1'799'020'800'000 + 7 * 86'400'000 - 1'000;
  EXPECT_EQ(Rows(Board({{"period", "weekly"}})["top"]).size(), 2u);
  now += 1'000;
  // The read alone has to notice the new week; no post has come in since it began. Midnight itself
  // already belongs to the new week.
  EXPECT_TRUE(Board({{"period", "weekly"}})["top"].empty());
  ASSERT_EQ(PostScore(ola, 200).status, 200);
  EXPECT_EQ(Rows(Board({{"period", "weekly"}})["top"]), Strings({"ola:200"}));
  // ola's best rises from 100 to 200 here, while ala's 500 from the week before stays.
  EXPECT_EQ(Rows(Board({{"period", "alltime"}})["top"]), Strings({"ala:500", "ola:200"}));
  // A server started in the new week loads only the new week.
  Start();
  EXPECT_EQ(Rows(Board({{"period", "weekly"}})["top"]), Strings({"ola:200"}));
}

TEST_P(BoardServiceTest, ARestartedServerHasTheBoardsAsTheyWere) {
  std::string ala = Join("ala"), ola = Join("ola");
  ASSERT_EQ(PostScore(ala, 500).status, 200);
  ASSERT_EQ(PostScore(ola, 600).status, 200);
  // The service goes before the store, because it was built on the store object that the next line
  // replaces.
  service.reset();
  store = OpenAgain();
  Start();
  EXPECT_EQ(Rows(Board({})["top"]), Strings({"ola:600", "ala:500"}));
  EXPECT_EQ(Send("GET", "/v2/session", "", ala).status, 200);
}

TEST_P(BoardServiceTest, CleansNamesOfControlAndDirectionCharactersAndCutsThem) {
  struct Case {
    const char* name;
    std::string given;
    std::string shown;
  };
  // Unwanted characters are dropped, not replaced by a space, so "ala\nma" becomes "alama". The
  // cut counts characters and not bytes: the last name keeps 6+1+5+1+4+1+1+1 = 20 characters, the
  // final space among them, although its Polish letters take two bytes each.
  const Case cases[] = {
      {"a line break", "ala\nma kota", "alama kota"},
      {"a right-to-left override", "ala\u202Etxt.exe", "alatxt.exe"},
      {"an isolate", "\u2067ola\u2069", "ola"},
      {"past twenty characters", "zażółć gęślą jaźń i więcej", "zażółć gęślą jaźń i "},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case needs an id of its own, as an id can be registered only once.
    std::string id = "n" + std::to_string(n++);
    Join(id, c.given);
    EXPECT_EQ(store->FindById(id)->name, c.shown);
  }
  // A score can bring a new name, cleaned the same way.
  std::string token = Join("renamed");
  ASSERT_EQ(Send("POST", "/v2/scores",
                 json{{"board", "followers"}, {"score", 1}, {"name", "\x1b[31mred"}}.dump(), token)
                .status,
            200);
  // Only the escape byte is removed; the printable rest of the terminal sequence stays in the
  // name. The players above never posted, so this one is in row 0.
  EXPECT_EQ(Board({})["top"][0]["name"], "[31mred");
}

TEST_P(BoardServiceTest, ThrottlesReadsPerAddressAndLogsScoresThatGrowTooFast) {
  options.readsPerSecond = 1;
  options.readBurst = 3;
  Start();
  // The clock stands still, so these three reads use up the whole burst and the fourth is refused.
  // One second later, at one read per second, a single read is allowed again.
  for (int i = 0; i < 3; ++i) EXPECT_EQ(Send("GET", "/v2/boards/followers").status, 200);
  Reply fourth = Send("GET", "/v2/boards/followers");
  EXPECT_EQ(fourth.status, 429);
  EXPECT_EQ(fourth.retryAfterSeconds, 1);
  EXPECT_EQ(Send("GET", "/v2/boards/followers", "", "", {}, "10.0.0.2").status, 200) << "another address";
  now += 1'000;
  EXPECT_EQ(Send("GET", "/v2/boards/followers").status, 200);

  options.readsPerSecond = 0;
  Start();
  std::string ala = Join("ala");
  ASSERT_EQ(PostScore(ala, 1'000).status, 200);
  // As long as the interval between posts, so the next answer is 422 for a gain of 10001 in 10 s
  // and not 429 for posting too soon.
  now += 10'000;
  Reply fast = PostScore(ala, 1'000 + 10'001);
  EXPECT_EQ(fast.status, 422);
  EXPECT_NE(log.find("Refused a score of 11001 from ala"), std::string::npos) << log;
}

TEST_P(BoardServiceTest, HiddenAndRemovedPlayersLeaveTheBoards) {
  std::string ala = Join("ala"), ola = Join("ola");
  ASSERT_EQ(PostScore(ala, 500).status, 200);
  ASSERT_EQ(PostScore(ola, 100).status, 200);
  // Written straight to the store, past the service, which goes on showing its boards from memory
  // until it next syncs.
  ASSERT_TRUE(store->SetHidden("ala", true));
  now += 2'000;  // the next sync is due
  EXPECT_EQ(Rows(Board({})["top"]), Strings({"ola:100"}));
  EXPECT_EQ(Board({{"player", "ala"}})["player"]["rank"], 0);
  ASSERT_TRUE(store->SetHidden("ala", false));
  now += 2'000;
  // Hiding keeps the score, so ala returns with 500 and in first place.
  EXPECT_EQ(Rows(Board({})["top"]), Strings({"ala:500", "ola:100"}));
  ASSERT_TRUE(store->Remove("ala"));
  now += 2'000;
  EXPECT_EQ(Rows(Board({})["top"]), Strings({"ola:100"}));
  EXPECT_EQ(Send("GET", "/v2/session", "", ala).status, 401) << "a removed player's token is dead";
}

TEST_P(BoardServiceTest, TwoServersOnOneDatabaseSeeEachOther) {
  auto secondStore = OpenAgain();
  BoardService second(*secondStore, options, [](const std::string&) {});
  // Loaded before ala registers, so whatever this server knows of her it must have fetched from
  // the database later.
  second.Load(now);
  std::string ala = Join("ala");
  // Registered here, signed in there at once (the token is looked up when unknown).
  Request session{"GET", "/v2/session", {}, "", "Bearer " + ala, "10.0.0.1", now};
  EXPECT_EQ(second.Handle(session).status, 200);
  ASSERT_EQ(PostScore(ala, 300).status, 200);
  Request twice{"POST",          "/v2/scores", {},         R"({"board": "followers", "score": 301})",
                "Bearer " + ala, "10.0.0.1",   now + 1'000};
  EXPECT_EQ(second.Handle(twice).status, 429) << "the interval holds across servers";
  now += 2'000;
  // After its sync the second server shows 300; the refused 301 has left no trace.
  EXPECT_EQ(Rows(Board({}, &second)["top"]), Strings({"ala:300"}));
}

// The TEST_P cases above run only through an instantiation, which supplies the stores as their
// parameter.
PLINKORA_ON_EVERY_STORE(BoardServiceTest);

TEST(BoardServiceOnPostgresTest, AnswersPostsWith503WhileTheDatabaseIsDownAndRecovers) {
  std::string why;
  testing::PostgresCluster* cluster = testing::PostgresCluster::Shared(why);
  // Where no cluster can be had, the test is skipped with the reason rather than failed.
  if (!cluster) GTEST_SKIP() << "PostgreSQL tests skipped: " << why;
  PostgresStore store(cluster->FreshDatabase(), 2);
  BoardService::Options options;
  options.readsPerSecond = 0;
  BoardService service(store, options, [](const std::string&) {});
  std::int64_t now = kTuesdayMs;
  service.Load(now);
  Reply joined = service.Handle({"POST", "/v2/players", {}, R"({"player": "ala"})", "", "1.2.3.4", now});
  ASSERT_EQ(joined.status, 201);
  std::string auth = "Bearer " + json::parse(joined.body)["token"].get<std::string>();
  Request post{"POST", "/v2/scores", {}, R"({"board": "followers", "score": 5})", auth, "1.2.3.4", now};
  // From here to the restart there are only EXPECTs, so a failed check does not leave the shared
  // cluster stopped for other tests.
  ASSERT_TRUE(cluster->Stop());
  Reply down = service.Handle(post);
  EXPECT_EQ(down.status, 503);
  EXPECT_EQ(down.retryAfterSeconds, 1);
  Request read{"GET", "/v2/boards/followers", {}, "", "", "1.2.3.4", now};
  EXPECT_EQ(service.Handle(read).status, 200) << "the boards are read from memory";
  ASSERT_TRUE(cluster->Start());
  // The very same request, clock value included. It passes only if the attempt answered with 503
  // was not counted as a post; otherwise the interval would give 429.
  EXPECT_EQ(service.Handle(post).status, 200);
}

}  // namespace
}  // namespace plk::board
