#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/Utf8.h"
#include "server/Protocol.h"
#include "server/ServerCommandLine.h"

// The leaderboard server's parsers on any bytes: the first byte picks one, the rest is its input. What
// they accept must hold up: names clean and short, ids valid, counts in range.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  using namespace plk::board;
  std::string_view input(reinterpret_cast<const char*>(data) + 1, size - 1);
  std::string error;
  switch (data[0] % 5) {
    case 0: {
      RegisterBody body;
      if (ParseRegister(input, 20, body, error) &&
          (!ValidPlayerId(body.player) || body.name != plk::Utf8Displayable(body.name, 20) ||
           body.avatar < 0))
        __builtin_trap();
      break;
    }
    case 1: {
      ScoreBody body;
      if (ParseScore(input, 20, body, error) && body.name &&
          *body.name != plk::Utf8Displayable(*body.name, 20))
        __builtin_trap();
      break;
    }
    case 2: {
      // key=value pairs, one a line, as the HTTP layer hands over a query.
      std::multimap<std::string, std::string> params;
      std::size_t at = 0;
      while (at < input.size()) {
        std::size_t end = input.find('\n', at);
        if (end == std::string_view::npos) end = input.size();
        std::string_view line = input.substr(at, end - at);
        std::size_t eq = line.find('=');
        params.emplace(std::string(line.substr(0, eq)),
                       eq == std::string_view::npos ? "" : std::string(line.substr(eq + 1)));
        at = end + 1;
      }
      BoardQuery query;
      if (ParseBoardQuery(params, query, error) &&
          (query.top < 0 || query.top > kMostTop || query.around < 0 || query.around > kMostAround ||
           (!query.player.empty() && !ValidPlayerId(query.player))))
        __builtin_trap();
      break;
    }
    case 3: {
      auto token = BearerToken(input);
      std::int64_t offset = 0;
      if (ParseWeekStart(input, offset) && (offset < 0 || offset >= 7 * 86400)) __builtin_trap();
      if (token && token->empty()) __builtin_trap();
      break;
    }
    case 4: {
      // The command line, the admin's included: arguments split at NUL bytes.
      std::vector<std::string> args;
      std::size_t at = 0;
      while (at <= input.size()) {
        std::size_t end = input.find('\0', at);
        if (end == std::string_view::npos) end = input.size();
        args.emplace_back(input.substr(at, end - at));
        at = end + 1;
      }
      ServerCommand command;
      if (ParseServerCommand(args, command, error) && command.kind == ServerCommand::Kind::kAdmin &&
          command.action != "list" && !ValidPlayerId(command.player))
        __builtin_trap();
      break;
    }
  }
  return 0;
}
