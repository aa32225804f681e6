/*
 * Runs tables of byte strings through the UTF-8 helpers that count, cut, pop, validate and filter
 * text for display. The unit throughout is the code point, neither the byte nor the visible glyph.
 * What popping and filtering return goes back through the validator, so a result that looks right
 * but holds a split character fails.
 */
#include "platform/base/Utf8.h"

#include <gtest/gtest.h>

#include <string>

namespace plk {
namespace {

TEST(Utf8, LengthCountsCharacters) {
  struct Case {
    std::string_view text;
    std::size_t length;
  };
  // The last case is an e and a two-byte combining accent: one glyph on screen, yet 2 characters.
  // The four-byte emoji counts once, so its case gives 3.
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
  // Two characters of the first text take four bytes, so a cut by bytes would fail. A count past
  // the end returns the whole text.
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
  for (const Case& c : {Case{"żółć", "żół"}, Case{"a🎉", "a"}, Case{"ab", "a"}, Case{"ż", ""}, Case{"", ""}}) {
    SCOPED_TRACE(c.text);
    std::string text = c.text;
    // Popping edits in place, hence the copy of the case's text. An empty string must stay empty.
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
  // Several cases sit right at a limit: F4 8F BF BF is U+10FFFF and F4 90 80 80 is one past it,
  // while ED 9F BF is U+D7FF and ED A0 80 is U+D800, the first surrogate. The overlong cases spell
  // the slash, 0x2F, in two, three and four bytes.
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

// What a label may show of someone else's text: every control and direction-changing character goes,
// the rest stays, and the cut counts only what shows.
TEST(Utf8, DisplayableKeepsOnlyWhatShowsOnOneLine) {
  struct Case {
    const char* name;
    std::string_view text;
    std::size_t most;
    std::string_view shown;
  };
  // A byte that starts no valid sequence becomes one U+FFFD, and the space after it survives. Of
  // an escape sequence only the escape character goes, so "[2J" remains as text. The NUL case
  // passes its length, as a view made from the bare literal would end at the NUL.
  const Case cases[] = {
      {"plain", "Zoë żółć 🎉", 20, "Zoë żółć 🎉"},
      {"not UTF-8", "Al\xE1 \xFF", 20, "Al\uFFFD \uFFFD"},
      {"NUL", std::string_view("a\0b", 3), 20, "ab"},
      {"newline, tab, carriage return, escape, delete", "a\nb\tc\rd\x1B[2Je\x7F", 20, "abcd[2Je"},
      {"C1 controls (NEL, CSI)", "a\u0085b\u009Bc", 20, "abc"},
      {"right-to-left override", "\u202Egnp.exe", 20, "gnp.exe"},
      {"embeddings, overrides and their end", "\u202Aa\u202Bb\u202Cc\u202Dd", 20, "abcd"},
      {"isolates", "\u2066a\u2067b\u2068c\u2069", 20, "abc"},
      {"direction marks", "\u200Ea\u200Fb\u061Cc", 20, "abc"},
      {"line and paragraph separators", "a\u2028b\u2029c", 20, "abc"},
      {"zero-width no-break space and annotations", "\uFEFFa\uFFF9b\uFFFBc", 20, "abc"},
      {"joiners of an emoji stay", "👩\u200D💻", 20, "👩\u200D💻"},
      {"cut to the limit", "abcdefghijklmnopqrstuvwxyz", 20, "abcdefghijklmnopqrst"},
      {"cut counts characters", "żółćżółćżółćżółćżółćżółć", 20, "żółćżółćżółćżółćżółć"},
      {"hidden characters do not count", "\u202E\u202E\u202Eabcdefghijklmnopqrstuv", 20,
       "abcdefghijklmnopqrst"},
      {"nothing that shows", "\n\u202E\t", 20, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Filtering comes before counting: three overrides followed by 22 letters still give 20
    // letters, not 17.
    std::string shown = Utf8Displayable(c.text, c.most);
    EXPECT_EQ(shown, c.shown);
    EXPECT_TRUE(Utf8Valid(shown));
  }
}

}  // namespace
}  // namespace plk
