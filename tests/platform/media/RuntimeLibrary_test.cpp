/*
 * Binds functions from a shared library loaded at run time and checks that a failed bind clears
 * the pointer and leaves one lasting reason in Failure.
 */
#include "platform/media/RuntimeLibrary.h"

#include <gtest/gtest.h>

namespace plk {
namespace {

// Gives the pointers a non-null start, so a Bind that left them alone would be noticed.
double Placeholder(double) {
  return 2;
}

TEST(RuntimeLibrary, BindsWhatItHasAndSaysWhyWhenItCannot) {
  using Cos = double(double);
  {
    RuntimeLibrary maths("libm.so.6");
    Cos* cosine = nullptr;
    maths.Bind(cosine, "cos");
    ASSERT_NE(cosine, nullptr);
    EXPECT_DOUBLE_EQ(cosine(0), 1);
    EXPECT_EQ(maths.Failure(), "");
    // A function it lacks makes the whole library unusable, and says so once.
    Cos* missing = &Placeholder;
    maths.Bind(missing, "no_such_function");
    EXPECT_EQ(missing, nullptr);
    maths.Bind(cosine, "cos");
    EXPECT_EQ(maths.Failure(), "libm.so.6 lacks a function the game needs");
  }
  {
    RuntimeLibrary absent("libplinkora-absent.so.0");
    Cos* cosine = &Placeholder;
    absent.Bind(cosine, "cos");
    EXPECT_EQ(cosine, nullptr);
    // rfind from position 0 tests for a prefix; the loader's own text may follow.
    EXPECT_EQ(absent.Failure().rfind("cannot load libplinkora-absent.so.0 (", 0), 0u) << absent.Failure();
  }
}

}  // namespace
}  // namespace plk
