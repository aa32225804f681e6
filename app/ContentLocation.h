#pragma once

#include <string>
#include <vector>

namespace plk {

// Where the game's content folder (data/, with assets/ beside it) lives: installed under
// ../share/plinkora next to the executable, or beside the executable itself, or — for a development
// build run from its build tree — in the source checkout.
class ContentLocation {
 public:
  // The folder of the executable (with or without a trailing slash); empty when it is unknown.
  std::string executableDir;
  // The checkout's content folder, set only when a development build runs from its build tree.
  std::string sourceContentDir;

  // The running executable's location, as SDL reports it.
  static ContentLocation OfThisExecutable();

  // The folders tried, in order.
  std::vector<std::string> Candidates() const;
  // The content folder to load: `given` (from --content-dir) when not empty, else the first candidate
  // that exists; empty with one message naming every place it looked.
  std::string Find(const std::string& given, std::string& error) const;
};

}  // namespace plk
