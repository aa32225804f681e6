/*
 * Speaks a JSON leaderboard protocol over a WebClient: signing in, posting a score and loading a
 * page each return a call to poll or wait on. The first request goes out at once, but replies are
 * read by steps inside ChainCall, which run only when the caller asks for Done, Wait or Result.
 * The board and its steps share one State, so a new token or the signed-in flag appears there only
 * once the caller has driven that call far enough. Replies are checked for their shape before
 * values are taken from them, and quietUntil holds back new calls after a 429.
 */
#include "platform/net/HttpLeaderboard.h"

#include <cstdio>
#include <functional>
#include <limits>
#include <nlohmann/json.hpp>
#include <random>

#include "platform/base/FileSystem.h"
#include "platform/base/Utf8.h"
#include "platform/core/WebClient.h"

namespace plk {

namespace {

using json = nlohmann::json;

// Counted in bytes of UTF-8, not characters, and used for player ids as well as names. ReadRows
// refuses the whole list when one is longer.
constexpr std::size_t kMostNameBytes = 256;
// A page of kMostRows rows of the longest names and identities, every byte escaped, with room to
// spare: a longer reply is not a page, and is refused before it is parsed (the parse takes many times
// the text's size).
constexpr std::size_t kLongestReply = (GameServices::kMostRows + 2 * HttpLeaderboard::kAround + 1) * 4096;

// Percent-encodes a board name or id so that a slash, "?" or "&" in it cannot change the address
// around it. It works byte by byte, so a letter outside ASCII becomes several escapes: "a b/é" in
// UTF-8 gives "a%20b%2F%C3%A9".
std::string Encoded(std::string_view text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  // Unsigned matters: where char is signed, a byte from 0x80 up would be negative and c >> 4 would
  // index before the digits.
  for (unsigned char c : text) {
    bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
                 c == '.' || c == '_' || c == '~';
    if (plain) {
      out += static_cast<char>(c);
    } else {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 0xF];
    }
  }
  return out;
}

// 127.a.b.c with every part a number up to 255.
bool IsLoopbackV4(const std::string& host) {
  int parts = 0;
  std::size_t at = 0;
  // The comparison includes the end of the string, so an empty host or one ending in a dot yields
  // an empty last part and is refused.
  while (at <= host.size()) {
    std::size_t end = host.find('.', at);
    if (end == std::string::npos) end = host.size();
    std::string part = host.substr(at, end - at);
    // The length and digit tests come before stoi, which therefore sees one to three digits and
    // cannot throw.
    if (part.empty() || part.size() > 3 || part.find_first_not_of("0123456789") != std::string::npos ||
        std::stoi(part) > 255)
      return false;
    if (parts == 0 && part != "127") return false;
    ++parts;
    at = end + 1;
  }
  // Short forms such as 127.1 have fewer than four parts and are refused.
  return parts == 4;
}

// True only for a number written as an integer: 3 passes, 3.0 and "3" do not. The key is looked up
// first because operator[] on a const object requires it to exist.
bool IsWhole(const json& j, const char* key) {
  return j.contains(key) && j[key].is_number_integer();
}

using State = HttpLeaderboard::State;

// A call of one or more web requests, each read by a step that either completes the result or names the
// next request. The steps run on the thread that asks, once each.
class ChainCall : public GameServicesCall {
 public:
  struct Next;
  using Step = std::function<Next(const WebResult&, GameServicesResult&)>;
  // What a step hands back. An empty call ends the chain; otherwise the step given here reads that
  // call's reply.
  struct Next {
    std::unique_ptr<WebCall> call;
    Step step;
  };

  ChainCall(std::unique_ptr<WebCall> call, Step step) : _call(std::move(call)), _step(std::move(step)) {}
  // A call that is complete from the start, for outcomes known without sending anything: there is
  // no request, so Advance has nothing to do.
  explicit ChainCall(GameServicesResult done) : _result(std::move(done)) {}
  bool Done() const override {
    Advance(false);
    return !_call;
  }
  void Wait() const override { Advance(true); }
  const GameServicesResult& Result() const override {
    Advance(true);
    return _result;
  }

 private:
  // Moves the chain on as far as it can. With wait it blocks until the last request is read;
  // without it, it returns at the first unfinished one. A sign-in with a forgotten token can pass
  // through a session request, a registration and, after a 409, a second registration, all within
  // one ChainCall.
  void Advance(bool wait) const {
    while (_call) {
      if (wait)
        _call->Wait();
      else if (!_call->Done())
        return;
      // The next request and step are held in a local until the step has returned, because the
      // running step and the reply it reads live in the members replaced below.
      Next next = _step(_call->Result(), _result);
      _call = std::move(next.call);
      _step = std::move(next.step);
    }
  }
  // Mutable because the const queries of the interface are what drive the chain.
  mutable std::unique_ptr<WebCall> _call;
  mutable Step _step;
  mutable GameServicesResult _result;
};

// Records the outcome and returns an empty Next, which stops the chain. A successful result may
// still carry an error text, as when a new token could not be written to its file.
ChainCall::Next Finish(GameServicesResult& result, bool ok, std::string error = "") {
  result.ok = ok;
  result.error = std::move(error);
  return {};
}

std::string Authorization(const State& state) {
  return "Authorization: Bearer " + state.token;
}

// The saved tokens: {"<service address>": {"player": "<id>", "token": "<secret>"}}. A file that cannot be
// read as that is treated as holding none (and is replaced by the next registration).
json ReadTokens(const std::string& path) {
  if (path.empty()) return json::object();
  std::string text, error;
  if (files::ReadExisting(path, text, error, 64 * 1024) != files::ReadStatus::Ok) return json::object();
  // With exceptions switched off, broken text gives a discarded value, which is not an object and
  // so counts as no tokens.
  json doc = json::parse(text, nullptr, false);
  return doc.is_object() ? doc : json::object();
}

// A fresh identity for a channel that must start anew.
std::string NewIdentity() {
  std::random_device device;
  // Two zero-padded groups of eight hex digits and the terminator fill the 17 bytes exactly.
  char text[17];
  std::snprintf(text, sizeof text, "%08x%08x", device(), device());
  return text;
}

// A reply's own error text, when it has one, else the status.
std::string Why(const WebResult& reply) {
  // A body that is not JSON, such as an HTML error page, falls through to the plain status. A 409
  // with {"error": "taken"} reads "the leaderboard said 409: taken".
  json doc = json::parse(reply.text, nullptr, false);
  if (doc.is_object() && doc.contains("error") && doc["error"].is_string())
    return "the leaderboard said " + std::to_string(reply.responseCode) + ": " +
           Utf8Displayable(doc["error"].get<std::string>(), 200);
  return reply.error.empty() ? "HTTP status " + std::to_string(reply.responseCode) : reply.error;
}

// After a 429, nothing goes out until its Retry-After (10 s when it names none) has passed.
void Quieten(State& state, const WebResult& reply) {
  long seconds = reply.retryAfterSeconds > 0 ? reply.retryAfterSeconds : 10;
  // The steady clock keeps the pause at its length when the system time is changed.
  state.quietUntil = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
}

// True while the pause lasts, with the refusal written into result; the callers then return that
// result without sending a request.
bool Quiet(const State& state, GameServicesResult& result) {
  auto now = std::chrono::steady_clock::now();
  if (now >= state.quietUntil) return false;
  // The cast cuts off fractions, so one is added: 9.4 s left is reported as 10, and the last part
  // of a second as 1 instead of 0.
  auto left = std::chrono::duration_cast<std::chrono::seconds>(state.quietUntil - now).count() + 1;
  result = {false, "the leaderboard asked to wait " + std::to_string(left) + " s more", {}};
  return true;
}

// Posts a new player and pairs the request with the step that reads its reply. A 409 is answered
// with a fresh random id and retry off, so a second 409 ends as a failure. The shared state
// changes only after a 201 whose body has passed the checks.
ChainCall::Next Register(std::shared_ptr<State> state, std::string id, bool retry) {
  json body{{"player", id}, {"name", state->player.name}, {"avatar", state->player.avatar}};
  auto call = state->web.Post(state->base + "/v2/players", body.dump(), "application/json");
  // The step owns a share of the State, so it may run after the HttpLeaderboard is gone. The
  // WebClient inside is only a reference and must outlive the chain.
  return {std::move(call), [state, id, retry](const WebResult& reply, GameServicesResult& result) {
            if (reply.responseCode == 409 && retry) return Register(state, NewIdentity(), false);
            if (reply.isNetworkError || reply.responseCode != 201) return Finish(result, false, Why(reply));
            json doc = json::parse(reply.text, nullptr, false);
            // The reply must name the id that was sent. The token later becomes part of a header
            // line, so an empty or overlong one, or one with blanks or line breaks, is refused
            // here.
            if (!doc.is_object() || !doc.contains("token") || !doc["token"].is_string() ||
                !doc.contains("player") || doc["player"] != id || doc["token"].get<std::string>().empty() ||
                doc["token"].get<std::string>().size() > 256 ||
                doc["token"].get<std::string>().find_first_of(" \r\n\t") != std::string::npos)
              return Finish(result, false, "the leaderboard's registration reply is not {player, token}");
            state->player.id = id;
            state->token = doc["token"].get<std::string>();
            state->signedIn = true;
            if (!state->tokenFile.empty()) {
              // The file is read again and only this address's entry replaced, so tokens for other
              // services stay in it.
              json tokens = ReadTokens(state->tokenFile);
              tokens[state->base] = {{"player", id}, {"token", state->token}};
              std::string error;
              // Signed in all the same: the token serves this run, and a later one starts anew.
              if (!files::WriteAtomic(state->tokenFile, tokens.dump(2) + "\n", error, 0600))
                return Finish(result, true, "the leaderboard token could not be kept: " + error);
            }
            return Finish(result, true);
          }};
}

}  // namespace

// Trailing slashes are cut so that appending "/v2/..." gives a single slash, and so that the same
// service written with or without one finds the same entry in the token file.
HttpLeaderboard::HttpLeaderboard(WebClient& web, std::string baseUrl, std::string tokenFile)
    : _state(
          std::make_shared<State>(State{web, std::move(baseUrl), std::move(tokenFile), {}, "", false, {}})) {
  while (!_state->base.empty() && _state->base.back() == '/') _state->base.pop_back();
}

bool HttpLeaderboard::AcceptsAddress(const std::string& url, bool explicitlyGiven, std::string& error) {
  if (url.starts_with("https://") && url.size() > 8) return true;
  if (url.starts_with("http://") && url.size() > 7) {
    std::string rest = url.substr(7);
    std::string host = rest.substr(0, rest.find_first_of("/?#"));
    // What stands before the last "@" is user information, not the host, so "localhost@other" is
    // judged as "other".
    if (auto at = host.rfind('@'); at != std::string::npos) host = host.substr(at + 1);
    if (host.starts_with("[")) {
      // An IPv6 host has colons of its own, so it is cut after its bracket: "[::1]:80" gives
      // "[::1]". Without a closing bracket, npos + 1 wraps to 0 and the host becomes empty, which
      // is not loopback.
      host = host.substr(0, host.find(']') + 1);
    } else if (auto colon = host.find(':'); colon != std::string::npos) {
      host = host.substr(0, colon);
    }
    bool loopback = host == "localhost" || host == "[::1]" || IsLoopbackV4(host);
    if (loopback || explicitlyGiven) return true;
    error = "the leaderboard address must be https:// (http:// only for this computer): " + url;
    return false;
  }
  error = "the leaderboard address must be an http:// or https:// address: " + url;
  return false;
}

namespace {

// One list of rows: at most `most`, each {rank, player, name, avatar, score}.
bool ReadRows(const json& list, std::size_t most, std::vector<LeaderboardRow>& out, std::string& error) {
  if (!list.is_array()) {
    error = "the leaderboard's reply has no list of rows";
    return false;
  }
  if (list.size() > most) {
    error = "the leaderboard's reply has more rows than were asked for";
    return false;
  }
  for (const json& row : list) {
    if (!row.is_object() || !IsWhole(row, "rank") || !IsWhole(row, "score") || !IsWhole(row, "avatar") ||
        !row.contains("name") || !row["name"].is_string() || !row.contains("player") ||
        !row["player"].is_string()) {
      error = "a row of the leaderboard's reply is not {rank, player, name, avatar, score}";
      return false;
    }
    LeaderboardRow r;
    // The rank is compared as a 64-bit number before it is narrowed, so a huge one cannot wrap
    // into a plausible int. Anything out of range becomes 0, which the check below refuses.
    r.rank = row["rank"].get<std::int64_t>() > 0 &&
                     row["rank"].get<std::int64_t>() < std::numeric_limits<int>::max()
                 ? row["rank"].get<int>()
                 : 0;
    r.player = row["player"].get<std::string>();
    r.name = row["name"].get<std::string>();
    if (r.rank == 0 || r.name.size() > kMostNameBytes || r.player.size() > kMostNameBytes) {
      error = "a row of the leaderboard's reply has a rank, player or name out of range";
      return false;
    }
    // An odd avatar does not cost the page: it is clamped, so -1 becomes 0 and 70000 becomes
    // 65536.
    r.avatar = static_cast<int>(std::clamp<std::int64_t>(row["avatar"].get<std::int64_t>(), 0, 1 << 16));
    r.score = row["score"].get<std::int64_t>();
    out.push_back(std::move(r));
  }
  return true;
}

}  // namespace

bool HttpLeaderboard::ParseBoard(const std::string& text, int count, int around, LeaderboardPage& page,
                                 std::string& error) {
  if (text.size() > kLongestReply) {
    error = "the leaderboard's reply is longer than a page can be";
    return false;
  }
  // A name the service passes on as it was typed costs only its bad bytes, which show as U+FFFD.
  json doc = json::parse(Utf8Valid(text) ? text : Utf8Repaired(text), nullptr, false);
  if (doc.is_discarded() || !doc.is_object()) {
    error = "the leaderboard's reply is not a JSON object";
    return false;
  }
  if (!doc.contains("top")) {
    error = "the leaderboard's reply has no \"top\" list";
    return false;
  }
  // Filled aside and moved to the caller only at the end. ReadRows may have added some rows before
  // it meets a bad one, and this keeps them out of page.
  LeaderboardPage read;
  // The max keeps a negative count from turning into a huge unsigned limit.
  if (!ReadRows(doc["top"], static_cast<std::size_t>(std::max(0, count)), read.top, error)) return false;
  // Unlike "top", the "around" and "player" parts may be missing; their fields then keep their
  // defaults. With around at 2, up to five rows are allowed.
  if (doc.contains("around") &&
      !ReadRows(doc["around"], static_cast<std::size_t>(2 * std::max(0, around) + 1), read.around, error))
    return false;
  if (doc.contains("player")) {
    const json& own = doc["player"];
    // Here rank 0 is accepted, while a listed row needs at least 1.
    if (!own.is_object() || !IsWhole(own, "rank") || !IsWhole(own, "score") ||
        own["rank"].get<std::int64_t>() < 0 ||
        own["rank"].get<std::int64_t>() >= std::numeric_limits<int>::max()) {
      error = "the player's place in the leaderboard's reply is not {rank, score}";
      return false;
    }
    read.playerRank = own["rank"].get<int>();
    read.playerScore = own["score"].get<std::int64_t>();
  }
  page = std::move(read);
  return true;
}

// Clears the previous sign-in before anything else, so even a refusal during a pause leaves the
// player signed out. Without a usable saved token it registers under the given id; with one it
// asks the service whether the token still holds.
std::unique_ptr<GameServicesCall> HttpLeaderboard::SignIn(const LocalPlayer& player) {
  std::shared_ptr<State> state = _state;
  state->player = {Utf8Repaired(player.id), Utf8Repaired(player.name), player.avatar};
  state->signedIn = false;
  state->token.clear();
  GameServicesResult quiet;
  if (Quiet(*state, quiet)) return std::make_unique<ChainCall>(quiet);
  // value needs an object, which ReadTokens guarantees. An address without an entry yields an
  // empty object, fails the checks below and leads to registration.
  const json saved = ReadTokens(state->tokenFile).value(state->base, json::object());
  if (!saved.is_object() || !saved.contains("token") || !saved["token"].is_string() ||
      !saved.contains("player") || !saved["player"].is_string()) {
    ChainCall::Next first = Register(state, state->player.id, true);
    return std::make_unique<ChainCall>(std::move(first.call), std::move(first.step));
  }
  // Set before the request because Authorization reads it from the state.
  state->token = saved["token"].get<std::string>();
  std::string id = saved["player"].get<std::string>();
  auto call = state->web.Get(state->base + "/v2/session", {Authorization(*state)});
  return std::make_unique<ChainCall>(
      std::move(call), [state, id](const WebResult& reply, GameServicesResult& result) -> ChainCall::Next {
        if (reply.responseCode == 401) {
          // The service has forgotten this token (its board was reset, or the player was removed): a new
          // identity, never the old one's id.
          state->token.clear();
          return Register(state, NewIdentity(), true);
        }
        if (reply.responseCode == 429) Quieten(*state, reply);
        json doc = json::parse(reply.text, nullptr, false);
        if (reply.isNetworkError || reply.isHttpError) return Finish(result, false, Why(reply));
        if (!doc.is_object() || !doc.contains("player") || doc["player"] != id)
          return Finish(result, false, "the leaderboard's sign-in reply is not {player}");
        // The saved identity replaces the id SignIn was given, so LoadTop asks about the player
        // the service knows.
        state->player.id = id;
        state->signedIn = true;
        return Finish(result, true);
      });
}

std::unique_ptr<GameServicesCall> HttpLeaderboard::ReportScore(const std::string& board,
                                                               const LocalPlayer& player,
                                                               std::int64_t score) {
  std::shared_ptr<State> state = _state;
  // The token is tested, not signedIn, so a score can go out while a saved token is still being
  // checked.
  if (state->token.empty())
    return std::make_unique<ChainCall>(GameServicesResult{false, "not signed in to the leaderboard", {}});
  GameServicesResult quiet;
  if (Quiet(*state, quiet)) return std::make_unique<ChainCall>(quiet);
  // JSON holds only UTF-8: a name from a damaged profile must not stop the post (dump would throw).
  state->player.name = Utf8Repaired(player.name);
  state->player.avatar = player.avatar;
  // The name and avatar travel with every score, so a change since signing in reaches the service.
  // The player's id is left out, as the token in the header stands for it.
  json body{{"board", Utf8Repaired(board)},
            {"score", score},
            {"name", state->player.name},
            {"avatar", player.avatar}};
  auto call =
      state->web.Post(state->base + "/v2/scores", body.dump(), "application/json", {Authorization(*state)});
  return std::make_unique<ChainCall>(
      std::move(call), [state](const WebResult& reply, GameServicesResult& result) {
        if (reply.responseCode == 429) Quieten(*state, reply);
        // Dropping the token makes later reports fail without a request until the next sign-in.
        // The token file is left alone; that sign-in shows the saved token again and registers
        // anew if it meets another 401.
        if (reply.responseCode == 401) {
          state->signedIn = false;
          state->token.clear();
        }
        if (reply.isNetworkError || reply.isHttpError) return Finish(result, false, Why(reply));
        json doc = json::parse(reply.text, nullptr, false);
        // Only a boolean true confirms the score; a missing flag or the string "true" does not.
        // The type is tested first because get<bool> throws on anything else.
        bool ok = !doc.is_discarded() && doc.is_object() && doc.contains("ok") && doc["ok"].is_boolean() &&
                  doc["ok"].get<bool>();
        return Finish(result, ok, ok ? "" : "the leaderboard did not confirm the score");
      });
}

// Needs no token, so a page can be loaded without signing in. The player is added to the query
// only when an id is known.
std::unique_ptr<GameServicesCall> HttpLeaderboard::LoadTop(const std::string& board, int count) {
  std::shared_ptr<State> state = _state;
  // Clamped before use so that the number in the query and the limit ParseBoard enforces on the
  // reply are the same; a count of -5 asks for and accepts 0 rows.
  count = std::clamp(count, 0, kMostRows);
  GameServicesResult quiet;
  if (Quiet(*state, quiet)) return std::make_unique<ChainCall>(quiet);
  std::string address = state->base + "/v2/boards/" + Encoded(board) + "?top=" + std::to_string(count) +
                        "&around=" + std::to_string(kAround);
  if (!state->player.id.empty()) address += "&player=" + Encoded(state->player.id);
  return std::make_unique<ChainCall>(
      state->web.Get(address), [state, count](const WebResult& reply, GameServicesResult& result) {
        if (reply.responseCode == 429) Quieten(*state, reply);
        if (reply.isNetworkError || reply.isHttpError) return Finish(result, false, Why(reply));
        // ParseBoard writes the reason for a failure straight into the result and leaves its page
        // as it was.
        result.ok = ParseBoard(reply.text, count, kAround, result.page, result.error);
        return ChainCall::Next{};
      });
}

}  // namespace plk
