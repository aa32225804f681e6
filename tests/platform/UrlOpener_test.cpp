/*
 * Runs a table of addresses through a UrlRecorder and checks both what Open answers and that the
 * accepted ones are recorded in order.
 */
#include "platform/UrlOpener.h"

#include <gtest/gtest.h>

#include "platform/UrlRecorder.h"

namespace plk {
namespace {

TEST(UrlOpener, OnlyWebAddressesAreHandedOn) {
  struct Case {
    const char* url;
    bool opens;
  };
  // The scheme must be in lower case, and a space or line break refuses an otherwise good address.
  const Case cases[] = {
      {"https://example.org/clip", true}, {"http://example.org/a?b=c", true},
      {"file:///etc/passwd", false},      {"javascript:alert(1)", false},
      {"https://example.org/a b", false}, {"https://example.org/\n--help", false},
      {"HTTPS://example.org/", false},    {"", false},
  };
  UrlRecorder urls;
  std::vector<std::string> expected;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.url);
    EXPECT_EQ(urls.Open(c.url), c.opens);
    if (c.opens) expected.push_back(c.url);
  }
  EXPECT_EQ(urls.opened, expected);
  EXPECT_EQ(urls.LastOpened(), expected.back());
}

}  // namespace
}  // namespace plk
