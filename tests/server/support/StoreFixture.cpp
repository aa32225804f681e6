/*
 * Gives each test a store on an empty database of the back end its parameter names, and clears up
 * afterwards. SetUp settles location before it calls OpenAgain, which opens whatever location
 * names; tests call it again for a second store on the same data.
 */
#include "tests/server/support/StoreFixture.h"

#include <stdlib.h>

#include <filesystem>

#include "server/PostgresStore.h"
#include "server/SqliteStore.h"
#include "tests/server/support/PostgresCluster.h"

namespace plk::testing {

void StoreFixture::SetUp() {
  if (IsPostgres()) {
    std::string why;
    PostgresCluster* cluster = PostgresCluster::Shared(why);
    // Skipping returns from here with store still null; TearDown runs all the same and copes with
    // that.
    if (!cluster) GTEST_SKIP() << "PostgreSQL tests skipped: " << why;
    location = cluster->FreshDatabase();
  } else {
    char pattern[] = "/tmp/plinkora-board-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    _dir = pattern;
    location = _dir + "/board.sqlite";
  }
  store = OpenAgain();
}

void StoreFixture::TearDown() {
  // The store is closed before the folder with its file is deleted.
  store.reset();
  std::error_code ignored;
  if (!_dir.empty()) std::filesystem::remove_all(_dir, ignored);
}

std::unique_ptr<board::Store> StoreFixture::OpenAgain() {
  if (IsPostgres()) return std::make_unique<board::PostgresStore>(location, 2);
  return std::make_unique<board::SqliteStore>(location);
}

}  // namespace plk::testing
