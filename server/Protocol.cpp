/*
 * Turns request text into checked values, and makes tokens, their hashes and week starts. The body
 * parsers first pass through Object, then check a field's JSON type before reading it. They and
 * ParseBoardQuery fill a local result and move it to the caller's object after the last check, so
 * a refusal leaves that object untouched and puts a sentence in error. NewToken and HashToken
 * throw when the system cannot deliver, and never return a partial value.
 */
#include "server/Protocol.h"

#include <openssl/evp.h>
#include <sys/random.h>

#include <array>
#include <charconv>
#include <nlohmann/json.hpp>
#include <stdexcept>

#include "platform/base/Utf8.h"

namespace plk::board {

namespace {

using json = nlohmann::json;

constexpr std::int64_t kWeek = 7 * 86400;
// 1970-01-05, the first Monday of Unix time.
constexpr std::int64_t kFirstMonday = 4 * 86400;

std::string Hex(const unsigned char* bytes, std::size_t n) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string out;
  for (std::size_t i = 0; i < n; ++i) {
    out += kDigits[bytes[i] >> 4];
    out += kDigits[bytes[i] & 0xF];
  }
  return out;
}

// The body as a JSON object; the duplicate-free parse of nlohmann keeps the last of a repeated key.
bool Object(std::string_view body, json& doc, std::string& error) {
  if (body.size() > kMostBody) {
    error = "the body is longer than 4096 bytes";
    return false;
  }
  // With exceptions turned off, malformed text comes back as a discarded value instead of a throw.
  doc = json::parse(body, nullptr, false);
  if (doc.is_discarded() || !doc.is_object()) {
    error = "the body is not a JSON object";
    return false;
  }
  return true;
}

// The key must be present: reading a missing key of a const json object is undefined, so the
// callers test contains first. The same holds for Avatar.
bool Name(const json& doc, std::size_t nameLimit, std::string& out, std::string& error) {
  const json& name = doc["name"];
  if (!name.is_string()) {
    error = "\"name\" is not a string";
    return false;
  }
  out = Utf8Displayable(name.get<std::string>(), nameLimit);
  return true;
}

bool Avatar(const json& doc, int& out, std::string& error) {
  const json& avatar = doc["avatar"];
  // An unsigned value above the signed range turns negative in the conversion and is refused too:
  // 18446744073709551615 becomes -1.
  if (!avatar.is_number_integer() || avatar.get<std::int64_t>() < 0 ||
      avatar.get<std::int64_t>() > kMostAvatar) {
    error = "\"avatar\" is not a whole number from 0 to 65536";
    return false;
  }
  out = avatar.get<int>();
  return true;
}

bool Count(const std::multimap<std::string, std::string>& params, const char* key, int most, int& out,
           std::string& error) {
  auto it = params.find(key);
  if (it == params.end()) return true;
  const std::string& text = it->second;
  int value = 0;
  auto [end, code] = std::from_chars(text.data(), text.data() + text.size(), value);
  // A missing parameter has kept its default above, but an empty one is an error. from_chars stops
  // at the first character that does not fit, so the test of end is what refuses "10x"; a number
  // too large for int comes back as an error code.
  if (code != std::errc() || end != text.data() + text.size() || value < 0 || value > most) {
    error = std::string("\"") + key + "\" is not a whole number from 0 to " + std::to_string(most);
    return false;
  }
  out = value;
  return true;
}

}  // namespace

bool ValidPlayerId(std::string_view id) {
  if (id.empty() || id.size() > 64) return false;
  for (char c : id) {
    bool ok =
        (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
    if (!ok) return false;
  }
  return true;
}

bool ParseRegister(std::string_view body, std::size_t nameLimit, RegisterBody& out, std::string& error) {
  json doc;
  if (!Object(body, doc, error)) return false;
  // The order matters: contains guards the lookup, which would otherwise insert a null, and
  // is_string guards get, which throws on another type.
  if (!doc.contains("player") || !doc["player"].is_string() ||
      !ValidPlayerId(doc["player"].get<std::string>())) {
    error = "\"player\" is not an id of 1 to 64 letters, digits, _ or -";
    return false;
  }
  RegisterBody read;
  read.player = doc["player"].get<std::string>();
  if (doc.contains("name") && !Name(doc, nameLimit, read.name, error)) return false;
  if (doc.contains("avatar") && !Avatar(doc, read.avatar, error)) return false;
  out = std::move(read);
  return true;
}

bool ParseScore(std::string_view body, std::size_t nameLimit, ScoreBody& out, std::string& error) {
  json doc;
  if (!Object(body, doc, error)) return false;
  if (!doc.contains("board") || !doc["board"].is_string()) {
    error = "\"board\" is not a string";
    return false;
  }
  // An integer beyond 64 bits parses as a float, one beyond the signed range as unsigned: neither is a
  // score.
  if (!doc.contains("score") || !doc["score"].is_number_integer() ||
      (doc["score"].is_number_unsigned() && doc["score"].get<std::uint64_t>() > INT64_MAX)) {
    error = "\"score\" is not a whole number";
    return false;
  }
  ScoreBody read;
  read.board = doc["board"].get<std::string>();
  read.score = doc["score"].get<std::int64_t>();
  if (doc.contains("name")) {
    std::string name;
    if (!Name(doc, nameLimit, name, error)) return false;
    read.name = std::move(name);
  }
  if (doc.contains("avatar")) {
    int avatar = 0;
    if (!Avatar(doc, avatar, error)) return false;
    read.avatar = avatar;
  }
  out = std::move(read);
  return true;
}

bool ParseBoardQuery(const std::multimap<std::string, std::string>& params, BoardQuery& out,
                     std::string& error) {
  BoardQuery read;
  if (auto it = params.find("period"); it != params.end()) {
    if (it->second != "alltime" && it->second != "weekly") {
      error = "\"period\" is neither alltime nor weekly";
      return false;
    }
    read.weekly = it->second == "weekly";
  }
  if (!Count(params, "top", kMostTop, read.top, error) ||
      !Count(params, "around", kMostAround, read.around, error))
    return false;
  if (auto it = params.find("player"); it != params.end()) {
    if (!ValidPlayerId(it->second)) {
      error = "\"player\" is not an id of 1 to 64 letters, digits, _ or -";
      return false;
    }
    read.player = it->second;
  }
  out = std::move(read);
  return true;
}

std::optional<std::string> BearerToken(std::string_view header) {
  constexpr std::string_view kScheme = "Bearer ";
  // A header with nothing after the scheme is refused by the length test. The scheme is compared
  // exactly, so "bearer " does not pass.
  if (header.size() <= kScheme.size() || header.substr(0, kScheme.size()) != kScheme) return std::nullopt;
  std::string_view token = header.substr(kScheme.size());
  if (token.size() > 256) return std::nullopt;
  // Leaves '!' to '~'. Bytes above ASCII fail whether char is signed (they are negative) or
  // unsigned (they exceed '~').
  for (char c : token)
    if (c <= ' ' || c > '~') return std::nullopt;
  return std::string(token);
}

std::string NewToken() {
  std::array<unsigned char, 32> bytes;
  std::size_t got = 0;
  // getrandom may deliver fewer bytes than asked, so the loop fills the rest. The 32 bytes become
  // 64 hex digits.
  while (got < bytes.size()) {
    ssize_t n = getrandom(bytes.data() + got, bytes.size() - got, 0);
    if (n < 0) throw std::runtime_error("the kernel gave no random bytes for a token");
    got += static_cast<std::size_t>(n);
  }
  return Hex(bytes.data(), bytes.size());
}

// There is no salt: the same token must give the same 64 digits each time, because players are
// looked up by an exact match on the hash.
std::string HashToken(std::string_view token) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int size = 0;
  if (EVP_Digest(token.data(), token.size(), digest, &size, EVP_sha256(), nullptr) != 1)
    throw std::runtime_error("SHA-256 failed");
  return Hex(digest, size);
}

std::int64_t WeekStart(std::int64_t nowMs, std::int64_t offsetSeconds) {
  std::int64_t origin = kFirstMonday + offsetSeconds;
  std::int64_t since = nowMs / 1000 - origin;
  // Rounds down also before the origin, where plain division would round towards zero and give a
  // start in the future. With no offset and nowMs 0, since is -345600, weeks is -1 and the result
  // is -259200, the Monday before 1970-01-05. The result is in seconds, though nowMs is in
  // milliseconds.
  std::int64_t weeks = since >= 0 ? since / kWeek : -((-since + kWeek - 1) / kWeek);
  return origin + weeks * kWeek;
}

bool ParseWeekStart(std::string_view text, std::int64_t& offsetSeconds) {
  static constexpr std::string_view kDays[] = {"mon", "tue", "wed", "thu", "fri", "sat", "sun"};
  // The fixed length and separators make the positions read below valid. "tue 18:30" gives 86400 +
  // 64800 + 1800 = 153000 seconds; day names are lower case only.
  if (text.size() != 9 || text[3] != ' ' || text[6] != ':') return false;
  int day = -1;
  for (int i = 0; i < 7; ++i)
    if (text.substr(0, 3) == kDays[i]) day = i;
  // Both characters must be used up, so "1:" or "7 " fails, and a negative such as "-5" fails the
  // range test.
  auto two = [&](std::size_t at, int most, int& out) {
    auto [end, code] = std::from_chars(text.data() + at, text.data() + at + 2, out);
    return code == std::errc() && end == text.data() + at + 2 && out >= 0 && out <= most;
  };
  int hour = 0, minute = 0;
  if (day < 0 || !two(4, 23, hour) || !two(7, 59, minute)) return false;
  offsetSeconds = day * 86400 + hour * 3600 + minute * 60;
  return true;
}

}  // namespace plk::board
