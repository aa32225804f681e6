/*
 * Tests the UTF-8 helpers that measure, shorten and validate text. Length and prefix count code
 * points, not bytes, and shortening must leave whole characters behind. The validity table pairs
 * the outermost accepted sequences with ones just past them.
 */
#include "platform/Utf8.h"

#include <gtest/gtest.h>

#include <string>

namespace plk {
namespace {

TEST(Utf8, LengthCountsCharacters) {
  struct Case {
    std::string_view text;
    std::size_t length;
  };
  // The last row is "e" followed by a combining accent: it shows as one letter but counts as 2.
  // The emoji takes four bytes and counts as 1.
  for (const Case& c : {Case{"", 0}, Case{"abc", 3}, Case{"żółć", 4}, Case{"日本", 2}, Case{"a🎉b", 3},
                        Case{"e\xCC\x81", 2}}) {
    SCOPED_TRACE(std::string(c.text));
    EXPECT_EQ(Utf8Length(c.text), c.length);
  }
}

TEST(Utf8, PrefixNeverCutsACharacter) {
  struct Case {
    std::string_view text;
    std::size_t count;
    std::string_view prefix;
  };
  // A count of 2 keeps the first four bytes here, as each letter takes two. A count past the end
  // gives the whole text.
  for (const Case& c : {Case{"żółć", 2, "żó"}, Case{"żółć", 0, ""}, Case{"żółć", 4, "żółć"},
                        Case{"żółć", 10, "żółć"}, Case{"a🎉b", 2, "a🎉"}, Case{"", 3, ""}}) {
    SCOPED_TRACE(std::string(c.text) + " " + std::to_string(c.count));
    EXPECT_EQ(Utf8Prefix(c.text, c.count), c.prefix);
  }
}

TEST(Utf8, PopBackRemovesOneWholeCharacter) {
  struct Case {
    std::string text;
    std::string after;
  };
  // Popping from an empty string leaves it empty.
  for (const Case& c : {Case{"żółć", "żół"}, Case{"a🎉", "a"}, Case{"ab", "a"}, Case{"ż", ""}, Case{"", ""}}) {
    SCOPED_TRACE(c.text);
    std::string text = c.text;
    Utf8PopBack(text);
    EXPECT_EQ(text, c.after);
    EXPECT_TRUE(Utf8Valid(text));
  }
}

TEST(Utf8, ValidAcceptsWellFormedTextOnly) {
  struct Case {
    const char* name;
    std::string_view bytes;
    bool valid;
  };
  // The accepted limits are U+10FFFF, U+D7FF and U+E000. The three overlong rows all spell "/"
  // (0x2F) in more bytes than it needs, so they are refused although their bit patterns decode.
  const Case cases[] = {
      {"empty", "", true},
      {"ASCII", "hello", true},
      {"two-byte", "żółć", true},
      {"three-byte", "日本", true},
      {"four-byte", "🎉", true},
      {"highest code point", "\xF4\x8F\xBF\xBF", true},
      {"last before surrogates", "\xED\x9F\xBF", true},
      {"first after surrogates", "\xEE\x80\x80", true},
      {"stray continuation", "a\x80", false},
      {"truncated two-byte", "\xC5", false},
      {"truncated four-byte", "\xF0\x9F\x8E", false},
      {"lead without continuation", "\xC5z", false},
      {"overlong two-byte", "\xC0\xAF", false},
      {"overlong three-byte", "\xE0\x80\xAF", false},
      {"overlong four-byte", "\xF0\x80\x80\xAF", false},
      {"surrogate", "\xED\xA0\x80", false},
      {"above the last code point", "\xF4\x90\x80\x80", false},
      {"invalid lead", "\xF5\x80\x80\x80", false},
      {"0xFF", "\xFF", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Utf8Valid(c.bytes), c.valid);
  }
}

}  // namespace
}  // namespace plk
