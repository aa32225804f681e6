#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "server/Store.h"

namespace plk::testing {

// A test run once on each back end ("sqlite", "postgres"), each time on an empty database. The
// PostgreSQL runs skip, saying why, where PostgreSQL is not installed.
class StoreFixture : public ::testing::TestWithParam<std::string> {
 protected:
  void SetUp() override;
  void TearDown() override;
  // Another store on the same database, as a second server would have.
  std::unique_ptr<board::Store> OpenAgain();
  bool IsPostgres() const { return GetParam() == "postgres"; }

  std::unique_ptr<board::Store> store;
  // The SQLite file or the PostgreSQL connection string.
  std::string location;

 private:
  std::string _dir;
};

// Both back ends, named in the test's name.
#define PLINKORA_ON_EVERY_STORE(Suite)                                             \
  INSTANTIATE_TEST_SUITE_P(Stores, Suite, ::testing::Values("sqlite", "postgres"), \
                           [](const auto& info) { return info.param; })

}  // namespace plk::testing
