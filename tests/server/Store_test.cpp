/*
 * Checks the rules both stores must keep: one registration per id, best scores per period, limits
 * on posts, hiding and removal, and change lists for other servers. The StoreTest cases run once
 * per back end on the store that the fixture opens. A post is judged against the player's stored
 * row, and when it beats the best it raises the all-time and weekly rows. Times are passed in as
 * plain milliseconds, so no test waits for an interval to pass. The last test stops and restarts
 * PostgreSQL itself.
 */
#include "server/Store.h"

#include <gtest/gtest.h>

#include "server/PostgresStore.h"
#include "tests/server/support/PostgresCluster.h"
#include "tests/server/support/StoreFixture.h"

namespace plk::board {
namespace {

using testing::StoreFixture;

constexpr std::int64_t kWeek = 1'700'000'000;  // any week's start will do for the store
// At least 10 seconds between posts, a rise of at most 1000 a second, and a top score of 2^53 - 1,
// up to which a double holds every integer exactly.
const PostRules kRules{10'000, 1000, (std::int64_t{1} << 53) - 1};

// The store is given the token already hashed, so FindByToken has to be asked for hash-a to find
// player a.
Player NewPlayer(const std::string& id, std::int64_t createdMs = 1'000) {
  return {id, "hash-" + id, "name " + id, 3, createdMs, 0, 0, false, false, 0};
}

PostInput PostOf(const std::string& id, std::int64_t score, std::int64_t nowMs) {
  return {id, "followers", kWeek, score, "name " + id, 3, nowMs};
}

class StoreTest : public StoreFixture {};

TEST_P(StoreTest, RegistersOnceAndFindsByTokenAndId) {
  EXPECT_TRUE(store->Register(NewPlayer("a")));
  EXPECT_FALSE(store->Register(NewPlayer("a"))) << "an id is registered once";
  auto byToken = store->FindByToken("hash-a");
  ASSERT_TRUE(byToken);
  EXPECT_EQ(byToken->id, "a");
  EXPECT_EQ(byToken->name, "name a");
  EXPECT_EQ(byToken->avatar, 3);
  EXPECT_FALSE(store->FindByToken("hash-b"));
  EXPECT_FALSE(store->FindById("b"));
  EXPECT_EQ(store->FindById("a")->createdMs, 1'000);
}

TEST_P(StoreTest, KeepsTheBestOnEachPeriodAndWhenItWasReached) {
  ASSERT_TRUE(store->Register(NewPlayer("a")));
  PostOutcome first = store->Post(PostOf("a", 500, 20'000), kRules);
  ASSERT_EQ(first.verdict, Verdict::kAccepted);
  EXPECT_EQ(first.raised.size(), 2u) << "all-time and weekly";

  // Lower, then equal: the best and the moment it was reached stay.
  PostOutcome lower = store->Post(PostOf("a", 400, 40'000), kRules);
  ASSERT_EQ(lower.verdict, Verdict::kAccepted);
  EXPECT_TRUE(lower.raised.empty());
  // The last score follows the post down to 400 while the best stays at 500; the two are kept
  // apart.
  EXPECT_EQ(lower.player.lastScore, 400);
  PostOutcome equal = store->Post(PostOf("a", 500, 60'000), kRules);
  EXPECT_TRUE(equal.raised.empty());

  // One all-time row and one row of this week; asking for another week leaves only the all-time
  // one.
  std::vector<Score> scores = store->ScoresSince(0, kWeek);
  ASSERT_EQ(scores.size(), 2u);
  for (const Score& s : scores) {
    EXPECT_EQ(s.score, 500);
    EXPECT_EQ(s.reachedMs, 20'000);
  }
  // Another week's rows are not this week's.
  EXPECT_EQ(store->ScoresSince(0, kWeek + 604'800).size(), 1u);
}

TEST_P(StoreTest, JudgesEveryPostAgainstTheStoredRow) {
  ASSERT_TRUE(store->Register(NewPlayer("a")));
  // The first post brings what the channel already had, however much.
  ASSERT_EQ(store->Post(PostOf("a", 1'000'000, 2'000), kRules).verdict, Verdict::kAccepted);
  struct Case {
    const char* name;
    std::int64_t score;
    std::int64_t nowMs;
    Verdict want;
    std::int64_t retryAfterMs;
  };
  // The rows run in order and build on one another. 11999 - 2000 = 9999 ms leaves 1 ms to wait,
  // while 12000 is exactly the interval and passes. The refused 1'020'001 must not move the stored
  // post time, or 1'020'000 at the same moment would be too soon.
  const Case cases[] = {
      {"within ten seconds", 1'000'001, 11'999, Verdict::kTooSoon, 1},
      {"just after", 1'000'000, 12'000, Verdict::kAccepted, 0},
      // 20 s later, 1000 a second allow 20000 more.
      {"faster than the ceiling", 1'020'001, 32'000, Verdict::kTooFast, 0},
      {"at the ceiling", 1'020'000, 32'000, Verdict::kAccepted, 0},
      {"negative", -1, 60'000, Verdict::kOutOfRange, 0},
      {"past 2^53", std::int64_t{1} << 53, 60'000, Verdict::kOutOfRange, 0},
      {"falling is always allowed", 5, 60'000, Verdict::kAccepted, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PostOutcome out = store->Post(PostOf("a", c.score, c.nowMs), kRules);
    EXPECT_EQ(out.verdict, c.want);
    EXPECT_EQ(out.retryAfterMs, c.retryAfterMs);
  }
  EXPECT_EQ(store->Post(PostOf("nobody", 5, 90'000), kRules).verdict, Verdict::kUnknownPlayer);
  // Refused posts changed nothing: the best is the accepted one.
  for (const Score& s : store->ScoresSince(0, kWeek)) EXPECT_EQ(s.score, 1'020'000);
}

TEST_P(StoreTest, HidesAndRemovesAndKeepsARemovedIdTaken) {
  ASSERT_TRUE(store->Register(NewPlayer("a")));
  ASSERT_TRUE(store->Register(NewPlayer("b")));
  ASSERT_EQ(store->Post(PostOf("a", 10, 20'000), kRules).verdict, Verdict::kAccepted);
  ASSERT_EQ(store->Post(PostOf("b", 20, 20'000), kRules).verdict, Verdict::kAccepted);
  EXPECT_FALSE(store->SetHidden("nobody", true));
  EXPECT_FALSE(store->Remove("nobody"));

  // Hiding only sets a flag: the store goes on listing the player's scores, which is why both rows
  // read at the end are a's.
  EXPECT_TRUE(store->SetHidden("a", true));
  EXPECT_TRUE(store->FindById("a")->hidden);
  // Removal drops the scores and the token but keeps a row marked removed, so the id stays taken.
  EXPECT_TRUE(store->Remove("b"));
  EXPECT_FALSE(store->Remove("b")) << "once";
  EXPECT_FALSE(store->FindByToken("hash-b")) << "the token is gone";
  EXPECT_TRUE(store->FindById("b")->removed);
  EXPECT_FALSE(store->Register(NewPlayer("b"))) << "nobody takes over a removed id";
  EXPECT_EQ(store->Post(PostOf("b", 30, 90'000), kRules).verdict, Verdict::kUnknownPlayer);
  std::vector<Score> scores = store->ScoresSince(0, kWeek);
  ASSERT_EQ(scores.size(), 2u);
  for (const Score& s : scores) EXPECT_EQ(s.player, "a");
}

TEST_P(StoreTest, ListsChangesInOrderForOtherServers) {
  ASSERT_TRUE(store->Register(NewPlayer("a")));
  // Players and scores carry sequence numbers that can be compared, so one remembered number
  // serves both lists. Each list holds only what is strictly newer than the number given.
  std::int64_t registered = store->PlayersSince(0).back().seq;
  auto other = OpenAgain();
  ASSERT_EQ(other->Post(PostOf("a", 10, 20'000), kRules).verdict, Verdict::kAccepted);
  // The post gave the player's row a new number as well, so a server asking for changes sees the
  // new last score.
  std::vector<Player> changed = store->PlayersSince(registered);
  ASSERT_EQ(changed.size(), 1u);
  EXPECT_EQ(changed[0].lastScore, 10);
  EXPECT_GT(changed[0].seq, registered);
  std::vector<Score> scores = store->ScoresSince(registered, kWeek);
  ASSERT_EQ(scores.size(), 2u);
  EXPECT_TRUE(store->ScoresSince(scores.back().seq, kWeek).empty());
  // The other server's limits hold here too: the interval is the database's.
  EXPECT_EQ(store->Post(PostOf("a", 11, 21'000), kRules).verdict, Verdict::kTooSoon);
}

TEST_P(StoreTest, ReopenedFindsEveryAcknowledgedWrite) {
  ASSERT_TRUE(store->Register(NewPlayer("a")));
  ASSERT_EQ(store->Post(PostOf("a", 77, 20'000), kRules).verdict, Verdict::kAccepted);
  // The old store is closed first, so what is found afterwards comes from the database and not
  // from its memory.
  store.reset();
  store = OpenAgain();
  ASSERT_TRUE(store->FindById("a"));
  EXPECT_EQ(store->FindById("a")->lastScore, 77);
  EXPECT_EQ(store->ScoresSince(0, kWeek).size(), 2u);
}

TEST_P(StoreTest, NamesWithQuotesAndSqlReachTheDatabaseAsData) {
  Player p = NewPlayer("a");
  // Pasted into a statement, this name would end its literal and start another command. It must
  // come back unchanged, and the table must still list the player.
  p.name = "x'); DROP TABLE players; --";
  ASSERT_TRUE(store->Register(p));
  EXPECT_EQ(store->FindById("a")->name, p.name);
  EXPECT_EQ(store->PlayersSince(0).size(), 1u);
}

// Without this line the TEST_P cases above would have no parameters and would not run.
PLINKORA_ON_EVERY_STORE(StoreTest);

TEST(PostgresStoreTest, AnswersStoreErrorsWhileTheDatabaseIsDownAndRecoversWithoutReopening) {
  std::string why;
  testing::PostgresCluster* cluster = testing::PostgresCluster::Shared(why);
  if (!cluster) GTEST_SKIP() << "PostgreSQL tests skipped: " << why;
  std::string conninfo = cluster->FreshDatabase();
  // A pool of two connections; the three reads after the restart outnumber it.
  auto store = std::make_unique<PostgresStore>(conninfo, 2);
  ASSERT_TRUE(store->Register(NewPlayer("a")));
  // The cluster is shared by the whole test run, so it has to be up again before another test uses
  // it.
  ASSERT_TRUE(cluster->Stop());
  EXPECT_THROW(store->FindById("a"), StoreError);
  EXPECT_THROW(store->Post(PostOf("a", 1, 20'000), kRules), StoreError);
  ASSERT_TRUE(cluster->Start());
  // Each broken connection of the pool is mended on its next use.
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    ASSERT_TRUE(store->FindById("a"));
  }
  // The post that failed at 20'000 must have left nothing behind, or this one at the same moment
  // would be too soon.
  EXPECT_EQ(store->Post(PostOf("a", 1, 20'000), kRules).verdict, Verdict::kAccepted);
}

}  // namespace
}  // namespace plk::board
