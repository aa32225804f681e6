#pragma once

#include <string>
#include <vector>

#include "server/BoardService.h"
#include "server/HttpServer.h"

namespace plk::board {

// What the command line of plinkora-leaderboard asks for: serve (the default), or an admin action on
// the database.
struct ServerCommand {
  enum class Kind { kServe, kAdmin, kHelp, kVersion };
  Kind kind = Kind::kServe;
  // The SQLite file, unless a PostgreSQL connection string is given.
  std::string database;
  std::string postgres;
  int databaseConnections = 8;
  HttpServer::Options http;
  BoardService::Options service;
  // admin: list, hide, unhide or remove (the last three with a player id).
  std::string action;
  std::string player;
};

// False with the reason when the arguments (after the program's name) are not a command.
bool ParseServerCommand(const std::vector<std::string>& args, ServerCommand& out, std::string& error);
// The --help text, also the manual page's.
std::string ServerUsage();

}  // namespace plk::board
