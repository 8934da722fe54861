// Wide-string copies, comparisons and joins.
#include "base/wstr.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Runs the wide-string helpers on literals wrapped as pointer-and-length views and compares the
// results as std::wstring. The views borrow static literals, so what gets freed here is just the
// strings that Dup and Join made with a null first argument.
WStr W(const wchar_t* s) { return WStr{(wchar_t*)s, (int)wcslen(s)}; }
// A null pointer gets a marker text, so that a failure tells it apart from an empty string.
std::wstring Text(WStr w) { return w.s ? std::wstring(w.s, (size_t)w.len) : L"<null>"; }

TEST(WStrTest, ExactComparisons) {
  EXPECT_TRUE(wstr::Eq(W(L"abc"), W(L"abc")));
  EXPECT_FALSE(wstr::Eq(W(L"abc"), W(L"abd")));
  EXPECT_FALSE(wstr::Eq(W(L"abc"), W(L"ab")));
  EXPECT_TRUE(wstr::EqN(W(L"abcX"), W(L"abcY"), 3));
  EXPECT_FALSE(wstr::EqN(W(L"ab"), W(L"abc"), 3));  // both need n characters
  EXPECT_TRUE(wstr::StartsWith(W(L"abcdef"), W(L"abc")));
  EXPECT_FALSE(wstr::StartsWith(W(L"ab"), W(L"abc")));
}

TEST(WStrTest, CaseInsensitiveComparisonsUseTheCaseTable) {
  const struct {
    const wchar_t *a, *b;
    int n;  // -1: EqI
    bool eq;
  } cases[] = {
      {L"\u00C4\u00D6\u00DC", L"\u00E4\u00F6\u00FC", -1, true},  // umlauts
      {L"\u0416\u0401", L"\u0436\u0451", -1, true},              // Cyrillic both blocks
      {L"abc", L"ABCD", -1, false},
      {L"abcX", L"ABCy", 3, true},
      {L"ab", L"AB", 5, true},  // both end within n
      {L"ab", L"ABC", 5, false},
      {L"\u0130", L"i", -1, true},  // capital I with dot lowers to i
  };
  for (auto& c : cases) {
    bool eq = c.n < 0 ? wstr::EqI(c.a, c.b) : wstr::EqNI(c.a, c.b, c.n);
    EXPECT_EQ(eq, c.eq) << (int)c.a[0];
  }
  EXPECT_FALSE(wstr::EqI(nullptr, L"a"));
  EXPECT_FALSE(wstr::EqNI(L"a", nullptr, 1));
}

TEST(WStrTest, CopiesAndJoins) {
  WStr heap = wstr::Dup(nullptr, W(L"h\u00E9"));
  EXPECT_EQ(Text(heap), L"h\u00E9");
  // The terminator sits one past len, so the copy also works as a C string.
  EXPECT_EQ(heap.s[heap.len], 0);
  wstr::FreePtr(&heap);
  EXPECT_EQ(heap.s, nullptr);
  EXPECT_EQ(heap.len, 0);

  // The null string in the middle adds nothing and does not end the join.
  WStr joined = wstr::Join(nullptr, W(L"a"), WStr{}, W(L"c"));
  EXPECT_EQ(Text(joined), L"ac");
  wstr::Free(joined);
  EXPECT_EQ(Text(str::JoinTemp(W(L"x"), W(L""), W(L"yz"))), L"xyz");

  EXPECT_EQ(Text(str::DupTemp(W(L"temp"))), L"temp");
  // A negative length gives a null result, as a null source does.
  EXPECT_EQ(str::DupTemp(WStr{(wchar_t*)L"x", -1}).s, nullptr);
  EXPECT_EQ(str::DupTemp(WStr{}).s, nullptr);
  EXPECT_EQ(CWStrTemp(W(L"c")).s[1], 0);
}

TEST(WStrTest, CastViewsBytesAsWideCharacters) {
  alignas(4) wchar_t chars[2] = {L'a', L'b'};
  // Nine bytes hold two whole 4-byte characters (9 / 4 = 2) and the odd byte is dropped. The view
  // keeps the source pointer, so chars must outlive it.
  WStr w = str::CastStrToWStr(base::Str((const char*)chars, 9));
  EXPECT_EQ(w.len, 2);
  EXPECT_EQ((void*)w.s, (void*)chars);
  EXPECT_EQ(str::CastStrToWStr(base::Str()).s, nullptr);
}

}  // namespace
