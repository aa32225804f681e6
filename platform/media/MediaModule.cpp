#include "platform/media/MediaModule.h"

#include <dlfcn.h>
#include <unistd.h>

#include <filesystem>
#include <system_error>

#include "platform/base/PreloadThread.h"

namespace plk::media {

namespace fs = std::filesystem;

namespace {

// Set by the build: the module's folder relative to the installed executable (from GNUInstallDirs).
#ifdef PLINKORA_INSTALLED_MODULE_DIR
constexpr const char* kInstalledDir = PLINKORA_INSTALLED_MODULE_DIR;
#else
constexpr const char* kInstalledDir = nullptr;
#endif

struct Loaded {
  std::once_flag once;
  const Module* module = nullptr;
  std::string error;
};

Loaded& Cached() {
  static Loaded loaded;
  return loaded;
}

// What a test put in place of the module.
struct Override {
  std::mutex mutex;
  bool active = false;
  const Module* module = nullptr;
  std::string error;
};

Override& Overridden() {
  static Override o;
  return o;
}

fs::path ExecutableDir() {
  std::error_code ec;
  fs::path self = fs::read_symlink("/proc/self/exe", ec);
  return ec ? fs::path() : self.parent_path();
}

}  // namespace

std::vector<std::string> Candidates() {
  std::vector<std::string> candidates;
  const fs::path dir = ExecutableDir();
  if (dir.empty()) return candidates;
  if (kInstalledDir) candidates.push_back((dir / kInstalledDir / kFileName).lexically_normal().string());
  // The build tree keeps the module beside the programs.
  candidates.push_back((dir / kFileName).lexically_normal().string());
  return candidates;
}

const Module* LoadFrom(const std::string& path, std::string& error) {
  // Bound lazily, as the libraries linked to the executable are: resolving every symbol of FFmpeg's
  // libraries up front costs a quarter of the load.
  void* library = dlopen(path.c_str(), RTLD_LAZY | RTLD_LOCAL);
  if (!library) {
    const char* why = dlerror();
    error = "cannot load " + path + " (" + (why ? why : "unknown error") + ")";
    return nullptr;
  }
  using Entry = const Module* (*)(int, std::size_t);
  auto entry = reinterpret_cast<Entry>(dlsym(library, kEntryPoint));
  const Module* module = entry ? entry(kInterfaceVersion, kLayout) : nullptr;
  if (!module) {
    error = entry ? path + " is from another version of the game" : path + " is not the game's video module";
    dlclose(library);
    return nullptr;
  }
  // Kept loaded: its threads and the state it hands out live as long as the process.
  return module;
}

const Module* Load(std::string& error) {
  {
    Override& o = Overridden();
    std::lock_guard lock(o.mutex);
    if (o.active) {
      if (!o.module) error = o.error;
      return o.module;
    }
  }
  Loaded& loaded = Cached();
  std::call_once(loaded.once, [&loaded] {
    std::string tried;
    for (const std::string& path : Candidates()) {
      std::error_code ec;
      if (!fs::exists(path, ec)) {
        tried += (tried.empty() ? "" : ", ") + path;
        continue;
      }
      loaded.module = LoadFrom(path, loaded.error);
      return;
    }
    loaded.error =
        "the video module is not installed (looked for " + (tried.empty() ? kFileName : tried) + ")";
  });
  if (!loaded.module) error = loaded.error;
  return loaded.module;
}

void Preload() {
  // Made first, so they are destroyed after the thread is joined.
  Cached();
  Overridden();
  static PreloadThread preloader;
  preloader.StartOnce([] {
    std::string ignored;  // whoever needs the module reports why it is missing
    Load(ignored);
  });
}

ScopedModule::ScopedModule(const Module* module, std::string error) {
  Override& o = Overridden();
  std::lock_guard lock(o.mutex);
  o.active = true;
  o.module = module;
  o.error = std::move(error);
}

ScopedModule::~ScopedModule() {
  Override& o = Overridden();
  std::lock_guard lock(o.mutex);
  o.active = false;
  o.module = nullptr;
  o.error.clear();
}

}  // namespace plk::media
