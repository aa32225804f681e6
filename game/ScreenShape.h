#pragma once

namespace plk {

struct Screen;

// Screens taller than twice their width (a ratio of exactly 2 is not) get the compact layout: smaller
// bars and the video panel's columns pulled inwards.
bool IsTall(const Screen& screen);

// One value of the layout for ordinary and for tall screens, as the screen's layout file gives both; the
// component that moves the element applies the one for the screen.
template <typename T>
struct Shaped {
  T normal{};
  T tall{};

  const T& On(const Screen& screen) const { return IsTall(screen) ? tall : normal; }
};

}  // namespace plk
