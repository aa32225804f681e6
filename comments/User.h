#pragma once

#include <string>

namespace plk {

// One commenter of the pool: the picture (a sprite name) and the user name shown on a row.
struct User {
  std::string Avatar;
  std::string username;
};

}  // namespace plk
