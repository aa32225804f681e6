#include "app/ContentLocation.h"

#include <SDL.h>

#include <filesystem>
#include <system_error>

namespace plk {

namespace fs = std::filesystem;

namespace {
// Set by the build: the data folder relative to the installed executable (from GNUInstallDirs).
constexpr const char* kInstalledContent = PLINKORA_INSTALLED_CONTENT;
constexpr const char* kBesideExecutable = "data";

// A development build knows its build and source trees, and uses the source only from the former, so
// the same binary, once installed or moved, never reaches back into the checkout.
#ifdef PLINKORA_SOURCE_CONTENT_DIR
bool RunsFromBuildTree(const std::string& executableDir) {
  std::error_code ec;
  return !executableDir.empty() && fs::equivalent(executableDir, PLINKORA_BUILD_DIR, ec);
}
#endif

std::string Normal(const fs::path& path) {
  return path.lexically_normal().string();
}
}  // namespace

ContentLocation ContentLocation::OfThisExecutable() {
  ContentLocation location;
  if (char* base = SDL_GetBasePath()) {
    location.executableDir = base;
    SDL_free(base);
  }
#ifdef PLINKORA_SOURCE_CONTENT_DIR
  if (RunsFromBuildTree(location.executableDir)) location.sourceContentDir = PLINKORA_SOURCE_CONTENT_DIR;
#endif
  return location;
}

std::vector<std::string> ContentLocation::Candidates() const {
  std::vector<std::string> candidates;
  if (!executableDir.empty()) {
    fs::path base(executableDir);
    candidates.push_back(Normal(base / kInstalledContent));
    candidates.push_back(Normal(base / kBesideExecutable));
  }
  if (!sourceContentDir.empty()) candidates.push_back(Normal(sourceContentDir));
  return candidates;
}

std::string ContentLocation::Find(const std::string& given, std::string& error) const {
  if (!given.empty()) return given;
  auto candidates = Candidates();
  std::string tried;
  for (const std::string& dir : candidates) {
    std::error_code ec;
    if (fs::is_directory(dir, ec)) return dir;
    tried += (tried.empty() ? "" : ", ") + dir;
  }
  if (candidates.empty())
    error = "cannot find the game's content: the executable's folder is unknown; give --content-dir";
  else
    error = "cannot find the game's content folder; looked in " + tried + " (or give --content-dir)";
  return "";
}

}  // namespace plk
