// The program as an operator runs it: over HTTP, killed without warning, and its admin command.
#include <gtest/gtest.h>
#include <httplib.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <thread>

// POSIX leaves it to the program to declare this. It is handed to posix_spawn so that the server
// gets the environment of the test.
extern char** environ;

namespace plk::board {
namespace {

using json = nlohmann::json;

// A loopback port nothing listens on now.
int FreePort() {
  int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t size = sizeof address;
  int port = 0;
  // The port in `address` is still 0, which makes bind choose a free one; getsockname then tells
  // which. If either call fails, the result is 0.
  if (bind(fd, reinterpret_cast<sockaddr*>(&address), size) == 0 &&
      getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size) == 0)
    port = ntohs(address.sin_port);
  // Released before returning, so that the server can bind the port itself.
  close(fd);
  return port;
}

// A client that gives up in seconds rather than minutes.
httplib::Client Client(int port) {
  httplib::Client client("127.0.0.1", port);
  client.set_connection_timeout(5, 0);
  client.set_read_timeout(10, 0);
  return client;
}

// Each test has its own directory and port, and at most one server at a time, held in `pid`.
// Killing and starting again within a test keeps both, so the new server finds the old database.
class LeaderboardProgramTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp writes the chosen name over the X's, so this must be a writable array and not a
    // pointer to a literal.
    char pattern[] = "/tmp/plinkora-program-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir = pattern;
    port = FreePort();
  }
  void TearDown() override {
    // The server goes first, as its database lies in the directory removed next. This also runs
    // after a failed assertion, so no server outlives its test.
    Kill(SIGKILL);
    std::error_code ignored;
    std::filesystem::remove_all(dir, ignored);
  }
  // Runs the program with `args` and waits for an exit status.
  static int Run(std::vector<std::string> args, std::string* out = nullptr) {
    // The line goes through a shell, and the quotes keep an argument with spaces in one piece. An
    // argument must not contain a single quote itself.
    std::string line = PLINKORA_LEADERBOARD_BINARY;
    for (const std::string& a : args) line += " '" + a + "'";
    // popen reads standard output only, so error messages are joined to it for the tests to
    // search.
    FILE* pipe = popen((line + " 2>&1").c_str(), "r");
    std::string text;
    char buffer[512];
    while (std::size_t n = fread(buffer, 1, sizeof buffer, pipe)) text.append(buffer, n);
    if (out) *out = text;
    // pclose waits for the program and returns a wait status, from which the exit code has to be
    // extracted.
    return WEXITSTATUS(pclose(pipe));
  }
  void StartServer(std::vector<std::string> extra = {}) {
    std::vector<std::string> args{PLINKORA_LEADERBOARD_BINARY,
                                  "--listen",
                                  "127.0.0.1:" + std::to_string(port),
                                  "--database",
                                  dir + "/board.sqlite",
                                  "--read-rate",
                                  "0"};
    args.insert(args.end(), extra.begin(), extra.end());
    // These pointers lead into the strings of `args`, so `args` must not change between here and
    // the spawn. The null pointer marks the end of the list.
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    ASSERT_EQ(posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ), 0);
    httplib::Client client = Client(port);
    // The spawn returns before the server listens, so it is asked until it answers: up to 200
    // tries with 25 ms between them, about 5 s when connections are refused at once.
    for (int i = 0; i < 200; ++i) {
      if (auto r = client.Get("/v2"); r && r->status == 200) return;
      std::this_thread::sleep_for(std::chrono::milliseconds(25));
    }
    FAIL() << "the server did not answer";
  }
  void Kill(int signal) {
    // kill() with -1 would signal every process it may reach, and with 0 the whole process group,
    // so neither must get past here.
    if (pid <= 0) return;
    kill(pid, signal);
    int status = 0;
    // Waits until the process is really gone, which frees the port and the database file for a
    // restart. Resetting `pid` afterwards makes a second Kill, such as the one in TearDown, do
    // nothing.
    waitpid(pid, &status, 0);
    pid = -1;
  }
  // The result is empty when no reply came at all, so callers check it before they read the
  // status.
  httplib::Result Post(const std::string& path, const std::string& body, const std::string& token = "") {
    httplib::Client client = Client(port);
    httplib::Headers headers;
    if (!token.empty()) headers.emplace("Authorization", "Bearer " + token);
    return client.Post(path.c_str(), headers, body, "application/json");
  }
  std::string Join(const std::string& id) {
    auto r = Post("/v2/players", json{{"player", id}, {"name", id}}.dump());
    EXPECT_TRUE(r && r->status == 201);
    return r ? json::parse(r->body).value("token", "") : "";
  }

  std::string dir;
  int port = 0;
  // -1 while no server is running.
  pid_t pid = -1;
};

TEST_F(LeaderboardProgramTest, ServesTheProtocolOverHttp) {
  StartServer();
  std::string ala = Join("ala");
  auto posted = Post("/v2/scores", R"({"board": "followers", "score": 42})", ala);
  ASSERT_TRUE(posted);
  EXPECT_EQ(posted->status, 200);
  EXPECT_EQ(json::parse(posted->body)["alltime"]["rank"], 1);
  auto again = Post("/v2/scores", R"({"board": "followers", "score": 43})", ala);
  ASSERT_TRUE(again);
  EXPECT_EQ(again->status, 429);
  // Slightly less than 10 s is left by now, and the header must not round that down to 9.
  EXPECT_EQ(again->get_header_value("Retry-After"), "10");
  // A body over 4 KiB is refused unread, whatever it holds.
  auto large = Post("/v2/scores", std::string(5000, ' '), ala);
  ASSERT_TRUE(large);
  // BoardService itself answers a body this long with 400, so 413 shows that it was turned away
  // before reaching the service.
  EXPECT_EQ(large->status, 413);
  httplib::Client client = Client(port);
  auto old = client.Get("/top?board=followers&player=x&count=10");
  ASSERT_TRUE(old);
  EXPECT_EQ(old->status, 410);
  auto board = client.Get("/v2/boards/followers?top=5&player=ala&around=1");
  ASSERT_TRUE(board);
  ASSERT_EQ(board->status, 200);
  // Still 42, since the post of 43 was throttled.
  EXPECT_EQ(json::parse(board->body)["top"][0]["score"], 42);
}

TEST_F(LeaderboardProgramTest, EveryAcknowledgedScoreSurvivesAKill) {
  StartServer({"--post-interval", "0"});
  std::vector<std::string> tokens;
  for (int i = 0; i < 20; ++i) tokens.push_back(Join("p" + std::to_string(i)));
  for (int i = 0; i < 20; ++i) {
    auto r = Post("/v2/scores", json{{"board", "followers"}, {"score", 100 + i}}.dump(), tokens[i]);
    ASSERT_TRUE(r && r->status == 200);
  }
  // SIGKILL cannot be caught, so the server has no chance to save anything on its way out. A score
  // that was answered with 200 must already be in the database.
  Kill(SIGKILL);
  StartServer();
  httplib::Client client = Client(port);
  auto board = client.Get("/v2/boards/followers?top=100");
  ASSERT_TRUE(board && board->status == 200);
  json top = json::parse(board->body)["top"];
  ASSERT_EQ(top.size(), 20u);
  // The scores posted were 100 to 119 and the best comes first: row 0 has 119 and row 19 has 100.
  for (int i = 0; i < 20; ++i) EXPECT_EQ(top[i]["score"], 119 - i);
}

TEST_F(LeaderboardProgramTest, TheAdminCommandListsHidesAndRemovesPlayers) {
  StartServer();
  std::string ala = Join("ala");
  Join("ola");
  ASSERT_EQ(Post("/v2/scores", R"({"board": "followers", "score": 5})", ala)->status, 200);
  std::string database = dir + "/board.sqlite";
  std::string out;
  // While the server runs on the same file.
  ASSERT_EQ(Run({"admin", "--database", database, "list"}, &out), 0) << out;
  EXPECT_NE(out.find("ala\tala\t0\t5\tshown"), std::string::npos) << out;
  EXPECT_NE(out.find("ola\tola\t0\t0\tshown"), std::string::npos) << out;
  ASSERT_EQ(Run({"admin", "--database", database, "hide", "ala"}, &out), 0) << out;
  // The exit code tells the failures apart: 1 for a player who does not exist, 2 for a command
  // that does not exist.
  EXPECT_EQ(Run({"admin", "--database", database, "remove", "nobody"}, &out), 1);
  EXPECT_NE(out.find("no such player: nobody"), std::string::npos);
  EXPECT_EQ(Run({"admin", "--database", database, "drop", "ala"}, &out), 2);
  std::this_thread::sleep_for(std::chrono::milliseconds(1100));  // the server's next sync
  httplib::Client client = Client(port);
  auto board = client.Get("/v2/boards/followers?top=10");
  ASSERT_TRUE(board);
  // ala is hidden and ola never posted, so no row is left.
  EXPECT_TRUE(json::parse(board->body)["top"].empty()) << board->body;
  ASSERT_EQ(Run({"admin", "--database", database, "remove", "ola"}, &out), 0) << out;
  ASSERT_EQ(Run({"admin", "--database", database, "list"}, &out), 0);
  EXPECT_NE(out.find("ala\tala\t0\t5\thidden"), std::string::npos) << out;
  // A removed player keeps a row with the id, but the name is emptied; the hidden ala above keeps
  // both name and score.
  EXPECT_NE(out.find("ola\t\t0\t0\tremoved"), std::string::npos) << out;
}

// Run returns only when the program ends, so each command line here must make it exit rather than
// start serving. A bad option value gives 2, a database that cannot be opened 1, and the help text
// 0.
TEST_F(LeaderboardProgramTest, SaysWhatIsWrongWithItsCommandLine) {
  std::string out;
  EXPECT_EQ(Run({"--listen", "nowhere"}, &out), 2);
  EXPECT_NE(out.find("bad value for --listen: nowhere"), std::string::npos) << out;
  EXPECT_EQ(Run({"--database", "/nonexistent/dir/board.sqlite"}, &out), 1);
  EXPECT_NE(out.find("cannot open /nonexistent/dir/board.sqlite"), std::string::npos) << out;
  EXPECT_EQ(Run({"--help"}, &out), 0);
  EXPECT_NE(out.find("--postgres CONNINFO"), std::string::npos);
}

}  // namespace
}  // namespace plk::board
