#pragma once

#include <memory>
#include <string>

namespace plk::testing {

// A throwaway PostgreSQL cluster for the server's tests: initdb in a temporary folder, listening on
// loopback only, started on first use and removed when the tests end. Run as root (as CI does), it runs
// as an unprivileged user, since PostgreSQL refuses root.
class PostgresCluster {
 public:
  // The one cluster of this test run; nullptr with `why` when PostgreSQL is not installed or would not
  // start.
  static PostgresCluster* Shared(std::string& why);

  ~PostgresCluster();
  // A connection string to a schema of its own, empty, so tests do not see one another's rows.
  std::string FreshDatabase();
  // Stops the server (in-flight connections break) and starts it again on the same port.
  bool Stop();
  bool Start();

 private:
  PostgresCluster() = default;
  bool Init(std::string& why);
  bool Run(const std::string& command, std::string& output) const;

  std::string _bin;
  std::string _dir;
  std::string _user;
  int _port = 0;
  int _schemas = 0;
  bool _running = false;
};

}  // namespace plk::testing
