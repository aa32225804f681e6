#pragma once

#include <exception>
#include <string>
#include <string_view>
#include <vector>

namespace plk {

// The engine's log: plain, warning and error lines, kept for tests and tools and optionally echoed.
class Log {
 public:
  enum class Level { Info, Warning, Error };
  struct Line {
    Level level;
    std::string text;
  };

  void Info(std::string_view text) { Write(Level::Info, text); }
  void Warning(std::string_view text) { Write(Level::Warning, text); }
  void Error(std::string_view text) { Write(Level::Error, text); }
  void Write(Level level, std::string_view text);

  const std::vector<Line>& Lines() const { return _lines; }
  bool Contains(std::string_view text) const;
  int Count(std::string_view text) const;
  void Clear() { _lines.clear(); }
  // Echo lines of `from` and above to stderr as they are written (the executable turns this on, tests
  // leave it off); every line is kept either way.
  void SetEcho(bool echo, Level from = Level::Info) {
    _echo = echo;
    _echoFrom = from;
  }

  static const char* LevelName(Level level);

 private:
  std::vector<Line> _lines;
  bool _echo = false;
  Level _echoFrom = Level::Info;
};

// What an exception that ended a piece of work said, for its log line.
std::string ExceptionText(const std::exception_ptr& error);

}  // namespace plk
