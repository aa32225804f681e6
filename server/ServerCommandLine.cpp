/*
 * Turns the arguments into a ServerCommand in one pass, then checks what only the whole line can
 * show. The loop fills a local command: serving options have their values range-checked, while in
 * admin mode plain words are gathered for later. After the loop come the choice of database, its
 * default and the shape of the admin action. The help text writes the defaults out by hand, so a
 * changed default has to be changed there too.
 */
#include "server/ServerCommandLine.h"

#include <algorithm>
#include <charconv>
#include <cstdlib>

#include "server/Protocol.h"

namespace plk::board {

namespace {

// Takes the text only when all of it is one number within the bounds, so "10s" and an empty string
// fail. The comparisons are negated because from_chars reads "nan" into a double, and NaN fails
// both of them. On failure `out` keeps its value.
template <typename T>
bool Number(const std::string& text, T least, T most, T& out) {
  T value{};
  auto [end, code] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (code != std::errc() || end != text.data() + text.size() || !(value >= least) || !(value <= most))
    return false;
  out = value;
  return true;
}

// "host:port", "[v6]:port" or ":port".
bool Listen(const std::string& text, HttpServer::Options& out) {
  // The last colon splits off the port, so the colons of an IPv6 address stay in the host:
  // "[::1]:8080" gives "[::1]", then "::1" without its brackets, and port 8080.
  std::size_t colon = text.rfind(':');
  if (colon == std::string::npos) return false;
  std::string host = text.substr(0, colon);
  if (host.starts_with("[") && host.ends_with("]")) host = host.substr(1, host.size() - 2);
  int port = 0;
  if (!Number(text.substr(colon + 1), 0, 65535, port)) return false;
  // An empty host, as in ":8080", listens on all IPv4 interfaces, unlike leaving --listen out,
  // which the help text gives as 127.0.0.1.
  out.host = host.empty() ? "0.0.0.0" : host;
  out.port = port;
  return true;
}

}  // namespace

std::string ServerUsage() {
  return R"(usage: plinkora-leaderboard [OPTION]...
       plinkora-leaderboard admin [--database FILE | --postgres CONNINFO] list|hide ID|unhide ID|remove ID

Serves the shared leaderboard of Plinkora over HTTP (protocol 2, JSON).

  --listen HOST:PORT     the address to serve on; default 127.0.0.1:8080 (put a TLS proxy in front for
                         anything but this computer)
  --database FILE        the SQLite database (created when missing); default board.sqlite in
                         $STATE_DIRECTORY, else in the current directory
  --postgres CONNINFO    keep the board in PostgreSQL instead ("host=... dbname=..." or postgresql://...),
                         which several servers can share
  --db-connections N     connections to PostgreSQL; default 8
  --threads N            threads answering requests; default 8
  --board NAME           a board to keep (repeatable); default followers
  --post-interval S      the shortest time between two scores of one player; default 10
  --growth-per-second N  the fastest a score may grow since the player's last post; default 1000
  --week-start "DAY HH:MM"  when the weekly boards start again (UTC); default "mon 00:00"
  --read-rate N          reads an address may make a second, 0 for no limit; default 20
  --read-burst N         reads an address may make at once; default 40
  --sync-interval MS     how often to pick up what other servers wrote; default 1000
  --trust-proxy          take the client's address from X-Forwarded-For (behind a proxy)
  --help                 show this text
  --version              show the version

admin actions (on the database, also while a server runs on it):
  list                   every player: id, name, avatar, best post, state
  hide ID / unhide ID    keep a player off the boards, or put them back
  remove ID              delete a player's scores and token; the id stays taken
)";
}

bool ParseServerCommand(const std::vector<std::string>& args, ServerCommand& out, std::string& error) {
  ServerCommand cmd;
  std::size_t i = 0;
  // "admin" counts only as the first word; anywhere else in a serve command it is an unknown
  // argument.
  if (!args.empty() && args[0] == "admin") {
    cmd.kind = ServerCommand::Kind::kAdmin;
    ++i;
  }
  bool boardsGiven = false;
  std::vector<std::string> rest;
  // Takes the next argument as the value, whatever it looks like, and moves `i` onto it so that
  // the loop's own step goes past it.
  auto value = [&](const std::string& name, std::string& into) {
    if (i + 1 >= args.size()) {
      error = name + " needs a value";
      return false;
    }
    into = args[++i];
    return true;
  };
  for (; i < args.size(); ++i) {
    const std::string& a = args[i];
    std::string v;
    if (a == "--help") {
      // Parsing goes on, so of --help and --version the later one wins.
      cmd.kind = ServerCommand::Kind::kHelp;
    } else if (a == "--version") {
      cmd.kind = ServerCommand::Kind::kVersion;
    } else if (a == "--database") {
      if (!value(a, cmd.database)) return false;
    } else if (a == "--postgres") {
      if (!value(a, cmd.postgres)) return false;
    } else if (a == "--trust-proxy") {
      cmd.http.trustProxy = true;
    } else if (a.starts_with("--") && cmd.kind != ServerCommand::Kind::kAdmin) {
      static const std::string_view kTaking[] = {"--listen",       "--db-connections", "--threads",
                                                 "--board",        "--post-interval",  "--growth-per-second",
                                                 "--week-start",   "--read-rate",      "--read-burst",
                                                 "--sync-interval"};
      // The name is checked before a value is taken, so a misspelt option at the end of the line
      // is reported as unknown, not as lacking a value. An option added to the chain below must be
      // in this list too.
      if (std::find(std::begin(kTaking), std::end(kTaking), a) == std::end(kTaking)) {
        error = "unknown option " + a + " (see --help)";
        return false;
      }
      if (!value(a, v)) return false;
      bool ok = true;
      if (a == "--listen") {
        ok = Listen(v, cmd.http);
      } else if (a == "--db-connections") {
        ok = Number(v, 1, 256, cmd.databaseConnections);
      } else if (a == "--threads") {
        ok = Number(v, 1, 1024, cmd.http.threads);
      } else if (a == "--board") {
        ok = !v.empty() && v.size() <= 64;
        // The first --board drops the default boards and later ones add to the list, so "--board a
        // --board b" keeps just a and b.
        if (!boardsGiven) cmd.service.boards.clear();
        boardsGiven = true;
        if (ok) cmd.service.boards.push_back(v);
      } else if (a == "--post-interval") {
        std::int64_t seconds = 0;
        ok = Number<std::int64_t>(v, 0, 86400, seconds);
        // The option is in seconds and the rule in milliseconds: 10 becomes 10000. The limit of
        // 86400 is one day.
        cmd.service.rules.postIntervalMs = seconds * 1000;
      } else if (a == "--growth-per-second") {
        ok = Number(v, 0.0, 1e15, cmd.service.rules.growthPerSecond);
      } else if (a == "--week-start") {
        ok = ParseWeekStart(v, cmd.service.weekOffsetSeconds);
      } else if (a == "--read-rate") {
        ok = Number(v, 0.0, 1e9, cmd.service.readsPerSecond);
      } else if (a == "--read-burst") {
        ok = Number(v, 1.0, 1e9, cmd.service.readBurst);
      } else if (a == "--sync-interval") {
        ok = Number<std::int64_t>(v, 0, 3'600'000, cmd.service.syncIntervalMs);
      }
      if (!ok) {
        error = "bad value for " + a + ": " + v;
        return false;
      }
    } else if (cmd.kind == ServerCommand::Kind::kAdmin && !a.starts_with("--")) {
      rest.push_back(a);
    } else {
      error = "unknown argument " + a + " (see --help)";
      return false;
    }
  }
  if (!cmd.database.empty() && !cmd.postgres.empty()) {
    error = "give --database or --postgres, not both";
    return false;
  }
  // Runs after the check for both, so the default file never clashes with --postgres. An unset and
  // an empty STATE_DIRECTORY both mean the current directory.
  if (cmd.database.empty() && cmd.postgres.empty()) {
    const char* state = std::getenv("STATE_DIRECTORY");
    cmd.database = state && *state ? std::string(state) + "/board.sqlite" : "board.sqlite";
  }
  if (cmd.kind == ServerCommand::Kind::kAdmin) {
    if (rest.empty()) {
      error = "admin needs an action: list, hide ID, unhide ID or remove ID";
      return false;
    }
    cmd.action = rest[0];
    bool needsId = cmd.action == "hide" || cmd.action == "unhide" || cmd.action == "remove";
    // "list" has to stand alone; the other three need exactly one id after them. So "list x",
    // "hide" and "hide a b" are all refused, as is an unknown action.
    if (cmd.action == "list" ? rest.size() != 1 : !needsId || rest.size() != 2) {
      error = "admin actions: list, hide ID, unhide ID, remove ID";
      return false;
    }
    if (needsId) {
      cmd.player = rest[1];
      if (!ValidPlayerId(cmd.player)) {
        error = "not a player id: " + cmd.player;
        return false;
      }
    }
  }
  // `out` is written only here, so a refused command line leaves the caller's command as it was.
  out = std::move(cmd);
  return true;
}

}  // namespace plk::board
