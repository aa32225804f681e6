// plinkora-leaderboard: the shared leaderboard's server, and its admin command.
#include <signal.h>

#include <chrono>
#include <iostream>
#include <memory>
#include <thread>

#include "server/Admin.h"
#include "server/BoardService.h"
#include "server/HttpServer.h"
#include "server/PostgresStore.h"
#include "server/ServerCommandLine.h"
#include "server/SqliteStore.h"

using namespace plk::board;

namespace {

// Wall-clock time, because it is compared with times the database keeps across restarts.
std::int64_t NowMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::system_clock::now().time_since_epoch())
      .count();
}

void Log(const std::string& line) {
  std::cerr << "plinkora-leaderboard: " << line << std::endl;
}

}  // namespace

int main(int argc, char** argv) {
  ServerCommand command;
  std::string error;
  if (!ParseServerCommand(std::vector<std::string>(argv + 1, argv + argc), command, error)) {
    std::cerr << "plinkora-leaderboard: " << error << '\n';
    // Exit status 2 means a bad command line; failures of the database or the listening address
    // give 1.
    return 2;
  }
  if (command.kind == ServerCommand::Kind::kHelp) {
    std::cout << ServerUsage();
    return 0;
  }
  if (command.kind == ServerCommand::Kind::kVersion) {
    std::cout << "plinkora-leaderboard " << PLINKORA_VERSION << '\n';
    return 0;
  }
  // SIGTERM and SIGINT are taken by a thread of their own, which stops the server cleanly.
  sigset_t stopping;
  sigemptyset(&stopping);
  sigaddset(&stopping, SIGTERM);
  sigaddset(&stopping, SIGINT);
  // Has to come before any thread starts, since threads inherit the mask. A thread with these
  // signals unblocked could take one by its default action and end the process before the server
  // stops, and sigwait needs them blocked.
  pthread_sigmask(SIG_BLOCK, &stopping, nullptr);
  // Writing to a connection the client has closed then returns an error instead of killing the
  // process.
  signal(SIGPIPE, SIG_IGN);

  std::unique_ptr<Store> store;
  try {
    if (command.postgres.empty())
      store = std::make_unique<SqliteStore>(command.database);
    else
      store = std::make_unique<PostgresStore>(command.postgres, command.databaseConnections);
  } catch (const StoreError& e) {
    Log(e.what());
    return 1;
  }
  // Admin works straight on the store and returns before the service is built or a port is bound.
  if (command.kind == ServerCommand::Kind::kAdmin) {
    try {
      return RunAdmin(*store, command, std::cout, std::cerr);
    } catch (const StoreError& e) {
      Log(e.what());
      return 1;
    }
  }

  BoardService service(*store, command.service, Log);
  try {
    // Loading comes before Bind, so a database that cannot be read ends the program before it
    // takes the port.
    service.Load(NowMs());
  } catch (const StoreError& e) {
    Log(e.what());
    return 1;
  }
  HttpServer server(service, command.http);
  if (!server.Bind(error)) {
    Log(error);
    return 1;
  }
  Log("serving protocol 2 on " + command.http.host + ":" + std::to_string(server.Port()) + " from " +
      (command.postgres.empty() ? command.database : "PostgreSQL"));
  // The thread uses `stopping` and `server` by reference, so it must be joined before main
  // returns.
  std::thread stopper([&] {
    int signal = 0;
    sigwait(&stopping, &signal);
    server.Stop();
  });
  server.Run();
  // A stop that did not come from a signal (none can today) would leave the stopper waiting.
  pthread_kill(stopper.native_handle(), SIGTERM);
  stopper.join();
  Log("stopped");
  return 0;
}
