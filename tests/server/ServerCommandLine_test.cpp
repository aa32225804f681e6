/*
 * Checks how an argument list becomes a ServerCommand: a full set of options, the defaults of an
 * empty list, an admin command, and then the refusals. ParseServerCommand fills the command and
 * returns true, or returns false with a reason in the error string, which the second test searches
 * for a fragment.
 */
#include "server/ServerCommandLine.h"

#include <gtest/gtest.h>

namespace plk::board {
namespace {

TEST(ServerCommandLineTest, ReadsTheServersOptions) {
  ServerCommand cmd;
  std::string error;
  ASSERT_TRUE(
      ParseServerCommand({"--listen", "0.0.0.0:9000", "--postgres", "dbname=x", "--threads", "16", "--board",
                          "a", "--board", "b", "--post-interval", "30", "--growth-per-second", "2.5",
                          "--week-start", "sun 12:00", "--read-rate", "0", "--trust-proxy"},
                         cmd, error))
      << error;
  EXPECT_EQ(cmd.kind, ServerCommand::Kind::kServe);
  EXPECT_EQ(cmd.http.host, "0.0.0.0");
  EXPECT_EQ(cmd.http.port, 9000);
  EXPECT_EQ(cmd.http.threads, 16);
  EXPECT_TRUE(cmd.http.trustProxy);
  EXPECT_EQ(cmd.postgres, "dbname=x");
  // Choosing PostgreSQL leaves the SQLite path empty, whereas an empty command line fills it with
  // a default.
  EXPECT_TRUE(cmd.database.empty());
  // Boards named on the command line replace the default followers board instead of joining it.
  EXPECT_EQ(cmd.service.boards, (std::vector<std::string>{"a", "b"}));
  // The interval is given in seconds and kept in milliseconds.
  EXPECT_EQ(cmd.service.rules.postIntervalMs, 30'000);
  EXPECT_EQ(cmd.service.rules.growthPerSecond, 2.5);
  // The offset counts from Monday 00:00, so Sunday noon is 518400 + 43200 = 561600 seconds.
  EXPECT_EQ(cmd.service.weekOffsetSeconds, 6 * 86400 + 12 * 3600);
  EXPECT_EQ(cmd.service.readsPerSecond, 0);

  ServerCommand plain;
  ASSERT_TRUE(ParseServerCommand({}, plain, error));
  EXPECT_EQ(plain.http.host, "127.0.0.1") << "this computer only, unless told";
  EXPECT_EQ(plain.http.port, 8080);
  EXPECT_EQ(plain.service.boards, (std::vector<std::string>{"followers"}));
  EXPECT_EQ(plain.service.rules.postIntervalMs, 10'000);
  EXPECT_TRUE(plain.database.ends_with("board.sqlite"));

  ServerCommand admin;
  // Options may stand between admin and its action.
  ASSERT_TRUE(ParseServerCommand({"admin", "--database", "b.sqlite", "hide", "abc"}, admin, error)) << error;
  EXPECT_EQ(admin.kind, ServerCommand::Kind::kAdmin);
  EXPECT_EQ(admin.action, "hide");
  EXPECT_EQ(admin.player, "abc");
  EXPECT_EQ(admin.database, "b.sqlite");
}

TEST(ServerCommandLineTest, RefusesBadArgumentsWithAReason) {
  struct Case {
    const char* name;
    std::vector<std::string> args;
    // A fragment of the message is enough, so the wording around it can change.
    const char* says;
  };
  // Port 70000 must be refused and not cut to 16 bits, which would give 4464. The row with a;b has
  // a valid action and fails on the id alone, whereas admin list fails for having a word too many.
  const Case cases[] = {
      {"unknown option", {"--fast"}, "unknown option --fast"},
      {"missing value", {"--listen"}, "needs a value"},
      {"port past 65535", {"--listen", "1.2.3.4:70000"}, "bad value for --listen"},
      {"no port", {"--listen", "1.2.3.4"}, "bad value for --listen"},
      {"threads 0", {"--threads", "0"}, "bad value for --threads"},
      {"negative interval", {"--post-interval", "-1"}, "bad value"},
      {"growth as words", {"--growth-per-second", "lots"}, "bad value"},
      {"bad week start", {"--week-start", "mon 25:00"}, "bad value"},
      {"both databases", {"--database", "a", "--postgres", "b"}, "not both"},
      {"admin without action", {"admin"}, "needs an action"},
      {"admin unknown action", {"admin", "drop"}, "admin actions"},
      {"admin hide without id", {"admin", "hide"}, "admin actions"},
      {"admin list with more", {"admin", "list", "x"}, "admin actions"},
      {"admin with a bad id", {"admin", "remove", "a;b"}, "not a player id"},
      {"a stray word", {"serve"}, "unknown argument"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ServerCommand cmd;
    std::string error;
    EXPECT_FALSE(ParseServerCommand(c.args, cmd, error));
    EXPECT_NE(error.find(c.says), std::string::npos) << error;
  }
}

}  // namespace
}  // namespace plk::board
