#include "server/Store.h"

namespace plk::board {

Verdict Judge(const Player& player, const PostInput& in, const PostRules& rules, std::int64_t& retryAfterMs) {
  retryAfterMs = 0;
  if (player.removed) return Verdict::kUnknownPlayer;
  if (in.score < 0 || in.score > rules.mostScore) return Verdict::kOutOfRange;
  if (player.lastPostMs > 0 && in.nowMs - player.lastPostMs < rules.postIntervalMs) {
    retryAfterMs = rules.postIntervalMs - (in.nowMs - player.lastPostMs);
    return Verdict::kTooSoon;
  }
  // The first post brings what the channel earned before it joined; after that, growth is bounded by
  // the time since the last post.
  if (player.lastPostMs > 0 && in.score > player.lastScore) {
    double seconds = static_cast<double>(in.nowMs - player.lastPostMs) / 1000.0;
    if (static_cast<double>(in.score - player.lastScore) > rules.growthPerSecond * seconds)
      return Verdict::kTooFast;
  }
  return Verdict::kAccepted;
}

}  // namespace plk::board
