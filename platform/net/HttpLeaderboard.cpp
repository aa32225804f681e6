#include "platform/net/HttpLeaderboard.h"

#include <functional>
#include <limits>
#include <nlohmann/json.hpp>

#include "platform/base/Utf8.h"
#include "platform/core/WebClient.h"

namespace plk {

namespace {

using json = nlohmann::json;

constexpr std::size_t kMostNameBytes = 256;
// A page of kMostRows rows of the longest names and identities, every byte escaped, with room to
// spare: a longer reply is not a page, and is refused before it is parsed (the parse takes many times
// the text's size).
constexpr std::size_t kLongestReply = GameServices::kMostRows * 4096;

std::string Encoded(std::string_view text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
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
  while (at <= host.size()) {
    std::size_t end = host.find('.', at);
    if (end == std::string::npos) end = host.size();
    std::string part = host.substr(at, end - at);
    if (part.empty() || part.size() > 3 || part.find_first_not_of("0123456789") != std::string::npos ||
        std::stoi(part) > 255)
      return false;
    if (parts == 0 && part != "127") return false;
    ++parts;
    at = end + 1;
  }
  return parts == 4;
}

bool IsWhole(const json& j, const char* key) {
  return j.contains(key) && j[key].is_number_integer();
}

// A web call whose reply is read into a result once, on the main thread, when first asked for.
class WebGameCall : public GameServicesCall {
 public:
  using Reader = std::function<void(const WebResult&, GameServicesResult&)>;
  WebGameCall(std::unique_ptr<WebCall> call, Reader read) : _call(std::move(call)), _read(std::move(read)) {}
  bool Done() const override { return _call->Done(); }
  void Wait() const override { _call->Wait(); }
  const GameServicesResult& Result() const override {
    if (_read) {
      const WebResult& reply = _call->Result();
      if (reply.isNetworkError || reply.isHttpError)
        _result = {false, reply.error, {}};
      else
        _read(reply, _result);
      _read = nullptr;
    }
    return _result;
  }

 private:
  std::unique_ptr<WebCall> _call;
  mutable Reader _read;
  mutable GameServicesResult _result;
};

}  // namespace

HttpLeaderboard::HttpLeaderboard(WebClient& web, std::string baseUrl) : _web(web), _base(std::move(baseUrl)) {
  while (!_base.empty() && _base.back() == '/') _base.pop_back();
}

bool HttpLeaderboard::AcceptsAddress(const std::string& url, bool explicitlyGiven, std::string& error) {
  if (url.starts_with("https://") && url.size() > 8) return true;
  if (url.starts_with("http://") && url.size() > 7) {
    std::string rest = url.substr(7);
    std::string host = rest.substr(0, rest.find_first_of("/?#"));
    if (auto at = host.rfind('@'); at != std::string::npos) host = host.substr(at + 1);
    if (host.starts_with("[")) {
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

std::string HttpLeaderboard::TopAddress(const std::string& board, int count) const {
  return _base + "/top?board=" + Encoded(board) + "&player=" + Encoded(_player.id) +
         "&count=" + std::to_string(count);
}

bool HttpLeaderboard::ParseTop(const std::string& text, int count, LeaderboardPage& page,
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
  if (!doc.contains("top") || !doc["top"].is_array()) {
    error = "the leaderboard's reply has no \"top\" list";
    return false;
  }
  if (static_cast<int>(doc["top"].size()) > count) {
    error = "the leaderboard's reply has more rows than were asked for";
    return false;
  }
  LeaderboardPage read;
  for (const json& row : doc["top"]) {
    if (!row.is_object() || !IsWhole(row, "rank") || !IsWhole(row, "score") || !IsWhole(row, "avatar") ||
        !row.contains("name") || !row["name"].is_string() || !row.contains("player") ||
        !row["player"].is_string()) {
      error = "a row of the leaderboard's reply is not {rank, player, name, avatar, score}";
      return false;
    }
    LeaderboardRow r;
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
    r.avatar = static_cast<int>(std::clamp<std::int64_t>(row["avatar"].get<std::int64_t>(), 0, 1 << 16));
    r.score = row["score"].get<std::int64_t>();
    read.top.push_back(std::move(r));
  }
  if (doc.contains("player")) {
    const json& own = doc["player"];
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

std::unique_ptr<GameServicesCall> HttpLeaderboard::SignIn(const LocalPlayer& player) {
  _player = {Utf8Repaired(player.id), Utf8Repaired(player.name), player.avatar};
  *_signedIn = false;
  return std::make_unique<WebGameCall>(
      _web.Get(TopAddress("", 1)),
      [signedIn = _signedIn](const WebResult& reply, GameServicesResult& result) {
        LeaderboardPage page;
        result.ok = ParseTop(reply.text, 1, page, result.error);
        *signedIn = result.ok;
      });
}

std::unique_ptr<GameServicesCall> HttpLeaderboard::ReportScore(const std::string& board,
                                                               const LocalPlayer& player,
                                                               std::int64_t score) {
  // JSON holds only UTF-8: a name from a damaged profile must not stop the post (dump would throw).
  _player.name = Utf8Repaired(player.name);
  _player.avatar = player.avatar;
  json body{{"board", Utf8Repaired(board)},
            {"player", _player.id},
            {"name", _player.name},
            {"avatar", player.avatar},
            {"score", score}};
  return std::make_unique<WebGameCall>(_web.Post(_base + "/scores", body.dump(), "application/json"),
                                       [](const WebResult& reply, GameServicesResult& result) {
                                         json doc = json::parse(reply.text, nullptr, false);
                                         result.ok = !doc.is_discarded() && doc.is_object() &&
                                                     doc.contains("ok") && doc["ok"].is_boolean() &&
                                                     doc["ok"].get<bool>();
                                         if (!result.ok)
                                           result.error = "the leaderboard did not confirm the score";
                                       });
}

std::unique_ptr<GameServicesCall> HttpLeaderboard::LoadTop(const std::string& board, int count) {
  count = std::clamp(count, 0, kMostRows);
  return std::make_unique<WebGameCall>(_web.Get(TopAddress(board, count)),
                                       [count](const WebResult& reply, GameServicesResult& result) {
                                         result.ok = ParseTop(reply.text, count, result.page, result.error);
                                       });
}

}  // namespace plk
