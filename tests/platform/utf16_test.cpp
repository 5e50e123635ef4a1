// UTF-8 and UTF-16 conversions for Windows paths and the command line.
#include "platform/utf16.hpp"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace velto {
namespace {

struct RoundTrip {
  std::string_view utf8;
  std::u16string_view utf16;
};

TEST(Utf16, ConvertsBothWays) {
  const RoundTrip cases[] = {
      {"", u""},
      {"plain.vlq", u"plain.vlq"},
      {"\x7F", u"\x7F"},
      {"\xC2\x80", u"\u0080"},
      {"caf\xC3\xA9 \xDF\xBF", u"caf\u00E9 \u07FF"},
      {"\xE0\xA0\x80 \xE2\x82\xAC \xEF\xBF\xBF", u"\u0800 \u20AC \uFFFF"},
      {"\xF0\x9F\x98\x80", u"\U0001F600"},
      {"\xF4\x8F\xBF\xBF", u"\U0010FFFF"},
      // Unpaired surrogates, which Windows file names may hold, keep their
      // own three-byte form so that the path still names the same file.
      {"\xED\xA0\x80", u"\xD800"},
      {"a\xED\xBF\xBF" "b", u"a\xDFFF" "b"},
      {"\xED\xAF\xBF" "x", u"\xDBFF" "x"},
      {"\xED\xB0\x80\xED\xA0\x80", u"\xDC00\xD800"},
  };
  for (const RoundTrip& c : cases) {
    SCOPED_TRACE(std::string(c.utf8));
    EXPECT_EQ(utf8ToUtf16(c.utf8), c.utf16);
    EXPECT_EQ(utf16ToUtf8(c.utf16), c.utf8);
  }
}

TEST(Utf16, ReplacesEachByteOfAMalformedSequence) {
  struct Case {
    std::string_view utf8;
    std::u16string_view want;
  };
  const Case cases[] = {
      {"\x80", u"\uFFFD"},
      {"a\xBF" "b", u"a\uFFFD" "b"},
      {"\xC0\xAF", u"\uFFFD\uFFFD"},                    // overlong '/'
      {"\xC1\xBF", u"\uFFFD\uFFFD"},                    // overlong U+007F
      {"\xE0\x9F\xBF", u"\uFFFD\uFFFD\uFFFD"},          // overlong U+07FF
      {"\xF0\x8F\xBF\xBF", u"\uFFFD\uFFFD\uFFFD\uFFFD"},  // overlong U+FFFF
      {"\xF4\x90\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD"},  // above U+10FFFF
      {"\xF5\x80", u"\uFFFD\uFFFD"},
      {"\xFF", u"\uFFFD"},
      {"\xE2\x82", u"\uFFFD\uFFFD"},                    // cut short at the end
      {"\xE2\x82x", u"\uFFFD\uFFFDx"},                  // cut short by ASCII
      {"\xC3\xC3\xA9", u"\uFFFD\u00E9"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(std::string(c.utf8)));
    EXPECT_EQ(utf8ToUtf16(c.utf8), c.want);
  }
}

}  // namespace
}  // namespace velto
