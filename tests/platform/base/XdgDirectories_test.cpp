/*
 * Checks which data, config and cache directories are chosen for given values of HOME and the XDG
 * variables. Each case builds an Environment, asks for the three directories while it lives, and
 * lets its destructor restore the variables. They belong to the whole process, so without the
 * restoring one case would leak into later tests.
 */
#include <gtest/gtest.h>
#include <stdlib.h>

#include <optional>
#include <string>

#include "platform/base/FileSystem.h"

namespace plk {
namespace {

// Sets HOME and the XDG variables for one case (nullptr: unset) and puts back what was there.
class Environment {
 public:
  Environment(const char* home, const char* data, const char* config, const char* cache) {
    Set("HOME", home);
    Set("XDG_DATA_HOME", data);
    Set("XDG_CONFIG_HOME", config);
    Set("XDG_CACHE_HOME", cache);
  }
  ~Environment() {
    for (const auto& [name, value] : _saved)
      if (value)
        ::setenv(name.c_str(), value->c_str(), 1);
      else
        ::unsetenv(name.c_str());
  }

 private:
  void Set(const char* name, const char* value) {
    const char* old = ::getenv(name);
    // The old value is copied before the variable changes, since setting it may invalidate the
    // pointer from getenv. An empty optional keeps "was unset" apart from "was empty".
    _saved.push_back({name, old ? std::optional<std::string>(old) : std::nullopt});
    if (value)
      ::setenv(name, value, 1);
    else
      ::unsetenv(name);
  }
  std::vector<std::pair<std::string, std::optional<std::string>>> _saved;
};

TEST(XdgDirectories, FollowTheBaseDirectoryRules) {
  struct Case {
    const char* name;
    const char* home;
    const char* xdg;  // the same value for the data, config and cache variables
    const char* data;
    const char* config;
    const char* cache;
  };
  // An XDG value counts only if it is absolute; otherwise the path goes under an absolute home.
  // With neither, data and config come out empty, while the cache still gets a place under /tmp.
  const Case cases[] = {
      {"absolute values win", "/home/ala", "/x", "/x/plinkora", "/x/plinkora", "/x/plinkora"},
      {"unset: under the home", "/home/ala", nullptr, "/home/ala/.local/share/plinkora",
       "/home/ala/.config/plinkora", "/home/ala/.cache/plinkora"},
      {"empty: under the home", "/home/ala", "", "/home/ala/.local/share/plinkora",
       "/home/ala/.config/plinkora", "/home/ala/.cache/plinkora"},
      {"relative values are ignored", "/home/ala", "rel/dir", "/home/ala/.local/share/plinkora",
       "/home/ala/.config/plinkora", "/home/ala/.cache/plinkora"},
      {"no home, no variables: nothing", nullptr, nullptr, "", "", "/tmp/plinkora"},
      {"a relative home counts as none", "home/ala", "rel", "", "", "/tmp/plinkora"},
      {"no home but absolute variables", nullptr, "/x", "/x/plinkora", "/x/plinkora", "/x/plinkora"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The object has to live until the end of the loop body, past the three calls. TMPDIR is
    // cleared as well, because the expected /tmp paths assume that it is unset.
    Environment env(c.home, c.xdg, c.xdg, c.xdg);
    ::unsetenv("TMPDIR");
    EXPECT_EQ(files::DefaultDataDirectory("plinkora"), c.data);
    EXPECT_EQ(files::DefaultConfigDirectory("plinkora"), c.config);
    EXPECT_EQ(files::DefaultCacheDirectory("plinkora"), c.cache);
  }
}

}  // namespace
}  // namespace plk
