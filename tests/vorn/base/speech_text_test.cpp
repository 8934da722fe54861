// Dictation text rules as tables: phrase separators per locale, phrase restarts and spacing,
// and the notification interface that this platform leaves empty.
#include "vorn/base/speech_text.h"

#include <gtest/gtest.h>

#include <string>

namespace speech_text_test {

TEST(SpeechPhraseSeparator, UnspacedLanguagesJoinWithoutSpace) {
  // The language is what stands before the first hyphen, in either case, and it must match whole:
  // "jap-X" is not "ja". An underscore does not end it, so "zh_CN" gets a space, as do an empty
  // locale and one with nothing before its hyphen.
  struct {
    const char* locale;
    const char* sep;
  } cases[] = {{"ja-JP", ""}, {"ZH", ""},    {"zh-Hant-TW", ""}, {"yue", ""},    {"th-TH", ""},
               {"lo", ""},    {"km-KH", ""}, {"my-MM", ""},      {"en-US", " "}, {"zh_CN", " "},
               {"de", " "},   {"", " "},     {"-ja", " "},       {"jap-X", " "}, {"j", " "}};
  for (auto& c : cases) {
    base::Str s = vorn::SpeechPhraseSeparator(base::Str(c.locale));
    EXPECT_EQ(std::string(s.s, s.len), c.sep) << c.locale;
  }
}

TEST(SpeechStartsOver, LessThanHalfInCommon) {
  // The shared beginning is measured against the previous phrase alone, in code points rather than
  // bytes. An empty previous phrase never starts over, since there is nothing to fall short of.
  struct {
    const char* previous;
    const char* next;
    bool startsOver;
  } cases[] = {
      {"hello world", "hello there", false},  // 6 of 11
      {"hello", "goodbye", true},
      {"hello", "hello world", false},
      {"abcd", "ab", false},  // 2 of 4: exactly half is not less
      {"abcde", "ab", true},  // 2 of 5
      {"", "anything", false},
      {"abc", "", true},
      {"\xe6\x97\xa5\xe6\x9c\xac\xe8\xaa\x9e", "\xe6\x97\xa5\xe6\x9c\xac", false},  // 2 of 3 code points
      {"\xe6\x97\xa5\xe6\x9c\xac\xe8\xaa\x9e", "\xe6\x97\xa5x", true},              // 1 of 3
      {"\xff\xfe\xfd", "\xff\xfe", false},                                          // invalid bytes count one each
  };
  for (auto& c : cases) {
    EXPECT_EQ(vorn::SpeechStartsOver(base::Str(c.previous), base::Str(c.next)), c.startsOver)
        << c.previous << " / " << c.next;
  }
}

// The order of the pair matters: closing punctuation suppresses the space when it comes next, yet
// an opening parenthesis gets one. White space or a character of an unspaced script on either side
// also suppresses it. U+200B does not count as white space, and U+FFEF and U+FFF0 show where the
// full-width range ends.
TEST(SpeechNeedsSpace, BetweenWordsOnly) {
  struct {
    uint32 last, next;
    bool space;
  } cases[] = {
      {'o', 'w', true},     {'o', ',', false},       {'o', '.', false},    {'o', '!', false},    {'o', '?', false},
      {'o', ':', false},    {'o', ';', false},       {'o', ')', false},    {'o', '(', true},     {' ', 'w', false},
      {'o', ' ', false},    {'\t', 'a', false},      {'a', 0x00A0, false}, {0x3000, 'a', false}, {0x2009, 'a', false},
      {0x200B, 'a', true},  {0x65E5, 0x672C, false},  // two kanji
      {'a', 0x3042, false}, {0x30FF, 'a', false},    {0x3400, 'a', false}, {'a', 0xF900, false}, {0xFF01, 'a', false},
      {0xFFEF, 'a', false}, {0xFFF0, 'a', true},     {0xAC00, 'a', true},  // hangul is spaced
  };
  for (auto& c : cases) EXPECT_EQ(vorn::SpeechNeedsSpace(c.last, c.next), c.space) << c.last << " " << c.next;
}

}  // namespace speech_text_test
