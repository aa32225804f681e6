#pragma once

#include <atomic>
#include <cstdint>
#include <type_traits>

namespace plk {

// How many writes to tracked values there have been, all types together. What a scene shows is written
// only on the thread that runs it, so a plain increment of an atomic, without a locked read-modify-write,
// counts every write that matters (the per-second views write one per video); writers on other threads
// may lose a count between them, never a value.
class TrackedWrites {
 public:
  static std::uint64_t Count() { return count.load(std::memory_order_relaxed); }
  static void Add() { count.store(count.load(std::memory_order_relaxed) + 1, std::memory_order_relaxed); }

 private:
  static inline std::atomic<std::uint64_t> count{0};
};

// A value whose every write is counted, so a sum over thousands of them (the salary over every panel's
// views) can be kept until one changes. Reads cost nothing extra; building one is not a write.
template <typename T>
class Tracked {
 public:
  Tracked() = default;
  Tracked(T value) : _value(value) {}  // NOLINT: stands for a plain T
  Tracked(const Tracked&) = default;
  Tracked& operator=(const Tracked& other) { return *this = other._value; }
  Tracked& operator=(T value) {
    _value = value;
    TrackedWrites::Add();
    return *this;
  }
  Tracked& operator+=(T delta) requires std::is_arithmetic_v<T> { return *this = _value + delta; }
  operator T() const { return _value; }  // NOLINT: reads as a plain T
  T operator->() const requires std::is_pointer_v<T> { return _value; }
  T Get() const { return _value; }

 private:
  T _value{};
};

}  // namespace plk
