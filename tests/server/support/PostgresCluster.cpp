/*
 * Runs a private PostgreSQL server through its command-line tools. Shared makes the one instance
 * and Init prepares it: find the programs, make a folder, pick an account, run initdb, choose a
 * port, start. Commands go through Run, which needs the account settled first, and FreshDatabase
 * hands out a connection string to a new schema. Port and folder stay the same across Stop and
 * Start, so strings already handed out keep working.
 */
#include "tests/server/support/PostgresCluster.h"

#include <arpa/inet.h>
#include <glob.h>
#include <netinet/in.h>
#include <pwd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <vector>

namespace plk::testing {

namespace {

// A loopback port nothing listens on now.
int FreePort() {
  int fd = socket(AF_INET, SOCK_STREAM, 0);
  // The port stays 0, which asks the system to choose one; getsockname then reads the choice. The
  // socket is closed before returning because it would hold the port that the server needs. If
  // binding fails, the result is 0.
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t size = sizeof address;
  int port = 0;
  if (bind(fd, reinterpret_cast<sockaddr*>(&address), size) == 0 &&
      getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size) == 0)
    port = ntohs(address.sin_port);
  close(fd);
  return port;
}

// Makes one shell word of a text. A single quote closes the quoting, adds an escaped quote and
// opens it again, so it's becomes 'it'\''s'.
std::string Quoted(const std::string& text) {
  std::string out = "'";
  for (char c : text) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

}  // namespace

PostgresCluster* PostgresCluster::Shared(std::string& why) {
  static std::string failure;
  // Set up once, at the first call. A failure is remembered too, so later tests skip with the same
  // reason without another attempt. Being static, the cluster is destroyed when the program ends.
  static std::unique_ptr<PostgresCluster> cluster = [] {
    std::unique_ptr<PostgresCluster> c(new PostgresCluster);
    if (!c->Init(failure)) c.reset();
    return c;
  }();
  why = failure;
  return cluster.get();
}

// Takes a command whose words are already quoted. True only when it exits with 0; its error output
// is merged into output for use in messages.
bool PostgresCluster::Run(const std::string& command, std::string& output) const {
  std::string line = _user.empty() ? command : "runuser -u " + _user + " -- " + command;
  FILE* pipe = popen((line + " 2>&1").c_str(), "r");
  if (!pipe) return false;
  char buffer[512];
  output.clear();
  while (std::size_t n = fread(buffer, 1, sizeof buffer, pipe)) output.append(buffer, n);
  return pclose(pipe) == 0;
}

bool PostgresCluster::Init(std::string& why) {
  // Debian keeps the server's programs by major version; the newest wins.
  glob_t found{};
  if (const char* bin = std::getenv("PLINKORA_PG_BIN")) {
    _bin = bin;
  } else if (glob("/usr/lib/postgresql/*/bin/initdb", 0, nullptr, &found) == 0 && found.gl_pathc > 0) {
    std::vector<std::string> paths(found.gl_pathv, found.gl_pathv + found.gl_pathc);
    // Compared as numbers, since as text 9 sorts after 16. The fixed prefix is 20 characters long,
    // and atoi stops at the first character that is not a digit.
    std::sort(paths.begin(), paths.end(), [](const std::string& a, const std::string& b) {
      return std::atoi(a.c_str() + 20) < std::atoi(b.c_str() + 20);
    });
    _bin = std::filesystem::path(paths.back()).parent_path();
  }
  globfree(&found);
  if (_bin.empty() || access((_bin + "/initdb").c_str(), X_OK) != 0) {
    why = "PostgreSQL is not installed (no /usr/lib/postgresql/*/bin/initdb; set PLINKORA_PG_BIN)";
    return false;
  }
  char pattern[] = "/tmp/plinkora-pg-XXXXXX";
  if (!mkdtemp(pattern)) {
    why = "cannot make a temporary folder";
    return false;
  }
  _dir = pattern;
  if (geteuid() == 0) {
    for (const char* user : {"postgres", "nobody"}) {
      if (passwd* pw = getpwnam(user)) {
        _user = user;
        // initdb runs as this user and has to write into the folder that root has just made.
        if (chown(_dir.c_str(), pw->pw_uid, pw->pw_gid) != 0) {
          why = "cannot give the temporary folder to " + _user;
          return false;
        }
        break;
      }
    }
    if (_user.empty()) {
      why = "running as root and there is no postgres or nobody user to run PostgreSQL as";
      return false;
    }
  }
  std::string output;
  if (!Run(Quoted(_bin + "/initdb") + " -D " + Quoted(_dir + "/data") +
               " -A trust -U plinkora -E UTF8 --no-sync --no-instructions",
           output)) {
    why = "initdb failed: " + output;
    return false;
  }
  _port = FreePort();
  if (!Start()) {
    why = "the PostgreSQL server did not start: " + output;
    return false;
  }
  return true;
}

bool PostgresCluster::Start() {
  std::string output;
  // No durability wanted of a test's database: fsync off makes each commit cheap.
  std::string options = "-k " + _dir + " -p " + std::to_string(_port) +
                        " -c listen_addresses=127.0.0.1 -c fsync=off -c synchronous_commit=off";
  // With -l the server writes to a log file; if it kept Run's pipe open instead, the read loop
  // would not end while the server lives. -w waits, for up to 30 seconds, until the server is
  // ready.
  _running = Run(Quoted(_bin + "/pg_ctl") + " -D " + Quoted(_dir + "/data") + " -l " + Quoted(_dir + "/log") +
                     " -o " + Quoted(options) + " -w -t 30 start",
                 output);
  return _running;
}

bool PostgresCluster::Stop() {
  std::string output;
  // Fast mode breaks open connections instead of waiting for clients, such as a store's pool, to
  // leave.
  bool ok = Run(Quoted(_bin + "/pg_ctl") + " -D " + Quoted(_dir + "/data") + " -m fast -w stop", output);
  _running = !ok;
  return ok;
}

PostgresCluster::~PostgresCluster() {
  // The server must be gone before its folder is. Immediate mode skips the orderly shutdown, as
  // the data is thrown away.
  if (_running) {
    std::string output;
    Run(Quoted(_bin + "/pg_ctl") + " -D " + Quoted(_dir + "/data") + " -m immediate -w stop", output);
  }
  std::error_code ignored;
  if (!_dir.empty()) std::filesystem::remove_all(_dir, ignored);
}

std::string PostgresCluster::FreshDatabase() {
  // Schemas t1, t2 and so on share one database; search_path makes table names without a schema
  // land in the new one.
  std::string schema = "t" + std::to_string(++_schemas);
  std::string base = "host=127.0.0.1 port=" + std::to_string(_port) + " user=plinkora dbname=postgres";
  std::string output;
  Run(Quoted(_bin + "/psql") + " " + Quoted(base) + " -q -c " + Quoted("CREATE SCHEMA " + schema), output);
  return base + " options='-csearch_path=" + schema + "'";
}

}  // namespace plk::testing
