/*
 * Keeps log lines in memory for later lookup, echoes them to stderr when asked, and turns a caught
 * exception into text for such a line.
 */
#include "platform/base/Log.h"

#include <algorithm>
#include <cstdio>

namespace plk {

void Log::Write(Level level, std::string_view text) {
  // Bound the kept history so a long scripted run cannot grow without limit.
  constexpr std::size_t kMaxLines = 100000;
  // At 100000 lines the oldest 10000 go in one erase, so the costly shift comes once per 10000
  // writes, not on each.
  if (_lines.size() >= kMaxLines) _lines.erase(_lines.begin(), _lines.begin() + kMaxLines / 10);
  _lines.push_back({level, std::string(text)});
  if (_echo && level >= _echoFrom) {
    if (level == Level::Info)
      std::fprintf(stderr, "%.*s\n", static_cast<int>(text.size()), text.data());
    else
      std::fprintf(stderr, "%s: %.*s\n", LevelName(level), static_cast<int>(text.size()), text.data());
  }
}

bool Log::Contains(std::string_view text) const {
  return Count(text) > 0;
}

int Log::Count(std::string_view text) const {
  // Only a line equal to the whole text counts, not one that contains it.
  return static_cast<int>(
      std::count_if(_lines.begin(), _lines.end(), [&](const Line& l) { return l.text == text; }));
}

const char* Log::LevelName(Level level) {
  switch (level) {
    case Level::Info:
      return "info";
    case Level::Warning:
      return "warning";
    case Level::Error:
      return "error";
  }
  return "info";
}

std::string ExceptionText(const std::exception_ptr& error) {
  try {
    // Rethrowing is how the type behind the pointer is reached; `error` must not be null.
    std::rethrow_exception(error);
  } catch (const std::exception& e) {
    return e.what();
  } catch (...) {
    return "an exception that is not a std::exception";
  }
}

}  // namespace plk
