/*
 * Carries out one admin command on the store: it prints the player table, or changes one player
 * and reports the result as an exit status.
 */
#include "server/Admin.h"

#include "server/ServerCommandLine.h"
#include "server/Store.h"

namespace plk::board {

int RunAdmin(Store& store, const ServerCommand& command, std::ostream& out, std::ostream& err) {
  if (command.action == "list") {
    out << "id\tname\tavatar\tlast score\tstate\n";
    for (const Player& p : store.PlayersSince(0)) {
      // Removal outranks hiding, so a player with both flags is listed as removed.
      const char* state = p.removed ? "removed" : p.hidden ? "hidden" : "shown";
      out << p.id << '\t' << p.name << '\t' << p.avatar << '\t' << p.lastScore << '\t' << state << '\n';
    }
    return 0;
  }
  // Any action but list, remove and hide ends as SetHidden with false.
  bool done = command.action == "remove" ? store.Remove(command.player)
                                         : store.SetHidden(command.player, command.action == "hide");
  if (!done) {
    err << "plinkora-leaderboard: no such player: " << command.player << '\n';
    return 1;
  }
  out << command.action << ' ' << command.player << ": done\n";
  return 0;
}

}  // namespace plk::board
