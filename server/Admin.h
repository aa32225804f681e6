#pragma once

#include <ostream>

namespace plk::board {

class Store;
struct ServerCommand;

// Runs an admin action on the store; the exit status (0 done, 1 no such player).
int RunAdmin(Store& store, const ServerCommand& command, std::ostream& out, std::ostream& err);

}  // namespace plk::board
