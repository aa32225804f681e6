#pragma once

#include <string>

namespace plk {

// A shared library opened when first needed instead of linked (it and what it brings would load at every
// start), and the functions taken from it. It stays open until the process ends.
class RuntimeLibrary {
 public:
  // `soname` is the library's file name as the loader finds it, e.g. "libcurl.so.4".
  explicit RuntimeLibrary(const char* soname);

  // Sets `function` to the library's function `name`, or to nullptr; a missing one is the failure.
  template <typename Function>
  void Bind(Function*& function, const char* name) {
    function = reinterpret_cast<Function*>(Symbol(name));
  }

  // Why the library cannot be used: it did not load, or lacked a function asked for. Empty when it can.
  const std::string& Failure() const { return _failure; }

 private:
  void* Symbol(const char* name);

  std::string _soname;
  void* _handle = nullptr;
  std::string _failure;
};

}  // namespace plk
