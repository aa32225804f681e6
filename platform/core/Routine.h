#pragma once

#include <atomic>
#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <utility>

namespace plk {

// A routine is a C++20 coroutine that the scene resumes at fixed points of the frame. Inside one,
// `co_await WaitForSeconds{3}`, `co_await NextFrame{}`, `co_await EndOfFrame{}` or
// `co_await WaitUntil{[&] { return ready; }}` suspend it; it starts at once when handed to the scene
// and runs to its first wait in that call. An exception that leaves its body ends it there: the scene
// logs it and goes on with the frame.
class Routine {
 public:
  struct Wait {
    enum class Kind { None, Seconds, NextFrame, EndOfFrame, Until };
    Kind kind = Kind::None;
    double seconds = 0;  // asked for by WaitForSeconds
    double until = 0;    // game time at which it resumes; set by the scene
    std::function<bool()> condition;
    std::int64_t frame = 0;  // frame in which the wait began; set by the scene
  };

  struct promise_type {
    promise_type() { ++live; }
    ~promise_type() { --live; }
    promise_type(const promise_type&) = delete;
    promise_type& operator=(const promise_type&) = delete;
    // Routine frames alive in the process, started or not (for leak checks).
    static inline std::atomic<int> live{0};
    Wait wait;
    // What ended the routine early, kept for the scene to report.
    std::exception_ptr error;
    Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() noexcept { error = std::current_exception(); }
  };
  using Handle = std::coroutine_handle<promise_type>;

  Routine() = default;
  explicit Routine(Handle h) : _handle(h) {}
  Routine(Routine&& other) noexcept : _handle(std::exchange(other._handle, {})) {}
  Routine& operator=(Routine&& other) noexcept {
    if (this != &other) {
      Reset();
      _handle = std::exchange(other._handle, {});
    }
    return *this;
  }
  ~Routine() { Reset(); }

  Handle Release() { return std::exchange(_handle, {}); }
  static int LiveCount() { return promise_type::live; }

 private:
  void Reset() {
    if (_handle) _handle.destroy();
    _handle = {};
  }
  Handle _handle;
};

namespace detail {
template <typename Self>
struct SuspendWith {
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const { static_cast<const Self*>(this)->Fill(h.promise().wait); }
  void await_resume() const noexcept {}
};
}  // namespace detail

struct WaitForSeconds : detail::SuspendWith<WaitForSeconds> {
  explicit WaitForSeconds(double s) : seconds(s) {}
  double seconds;
  void Fill(Routine::Wait& w) const { w = {Routine::Wait::Kind::Seconds, seconds, 0, {}, 0}; }
};

struct NextFrame : detail::SuspendWith<NextFrame> {
  void Fill(Routine::Wait& w) const { w = {Routine::Wait::Kind::NextFrame, 0, 0, {}, 0}; }
};

struct EndOfFrame : detail::SuspendWith<EndOfFrame> {
  void Fill(Routine::Wait& w) const { w = {Routine::Wait::Kind::EndOfFrame, 0, 0, {}, 0}; }
};

struct WaitUntil : detail::SuspendWith<WaitUntil> {
  explicit WaitUntil(std::function<bool()> c) : condition(std::move(c)) {}
  std::function<bool()> condition;
  void Fill(Routine::Wait& w) const { w = {Routine::Wait::Kind::Until, 0, 0, condition, 0}; }
};

}  // namespace plk
