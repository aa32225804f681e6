/*
 * Sends the same three messages through a log with echo off, from warnings up and from information
 * up, and compares what reaches stderr with what the log stores.
 */
#include "platform/base/Log.h"

#include <gtest/gtest.h>

namespace plk {
namespace {

TEST(Log, EchoesFromItsLevelAndKeepsEveryLine) {
  struct Case {
    const char* name;
    bool echo;
    Log::Level from;
    const char* console;
  };
  const Case cases[] = {
      {"quiet", false, Log::Level::Info, ""},
      {"warnings and errors", true, Log::Level::Warning, "warning: w\nerror: e\n"},
      {"verbose", true, Log::Level::Info, "Save\nwarning: w\nerror: e\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Log log;
    log.SetEcho(c.echo, c.from);
    ::testing::internal::CaptureStderr();
    log.Info("Save");
    log.Warning("w");
    log.Error("e");
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), c.console);
    // The echo settings filter stderr alone, so all three lines are stored in each case.
    EXPECT_EQ(log.Lines().size(), 3u);
  }
}

}  // namespace
}  // namespace plk
