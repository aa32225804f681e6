/*
 * Opens a shared library and looks up functions in it, keeping the first failure as text, so a
 * caller can bind several functions and check once afterwards.
 */
#include "platform/media/RuntimeLibrary.h"

#include <dlfcn.h>

namespace plk {

RuntimeLibrary::RuntimeLibrary(const char* soname) : _soname(soname) {
  _handle = dlopen(soname, RTLD_LAZY | RTLD_LOCAL);
  if (_handle) return;
  const char* why = dlerror();
  _failure = "cannot load " + _soname + " (" + (why ? why : "unknown error") + ")";
}

void* RuntimeLibrary::Symbol(const char* name) {
  if (!_handle) return nullptr;
  void* symbol = dlsym(_handle, name);
  if (!symbol && _failure.empty()) _failure = _soname + " lacks a function the game needs";
  return symbol;
}

}  // namespace plk
