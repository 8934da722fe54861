// The paged string vector: page sizing (own page for a large string, then 256, 1024, 4096),
// null versus empty entries, case-insensitive search, and copying into one page.
#include "base/paged_str_vec.h"
#include "test_str.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Fills vectors through Append and then looks at the pages behind them, since the page sizes are
// part of what is checked. Counting the linked pages shows when an append had to open a new one,
// and At or the index operator shows that entries on earlier pages stay readable.
int PageCount(const StrVec& v) {
  int n = 0;
  for (StrVecPage* p = v.first; p; p = p->next) n++;
  return n;
}

TEST(StrVec, PageSizes) {
  StrVec v;
  std::string big(300, 'x');
  v.Append(base::Str(big.data(), 300));
  ASSERT_EQ(PageCount(v), 1);
  // Just large enough: header, one index entry, 300 bytes and a NUL, rounded up to 8.
  int need = int(sizeof(StrVecPage) + sizeof(StrVecPage::Entry) + 301);
  // Rounds up to a multiple of 8: a need of 341 would give 344.
  EXPECT_EQ(v.first->pageSize, (need + 7) / 8 * 8);
  // Only the rounding is left over, too little for another entry, so "short" must open a second
  // page.
  EXPECT_LT(v.first->BytesLeft(), 8);
  // The large string's own page does not advance the growth steps.
  EXPECT_EQ(v.nextPageSize, 256);
  v.Append("short");
  ASSERT_EQ(PageCount(v), 2);
  EXPECT_EQ(v.current->pageSize, 256);
  EXPECT_EQ(v.nextPageSize, 1024);
  while (PageCount(v) == 2) v.Append("another short string");
  EXPECT_EQ(v.current->pageSize, 1024);
  EXPECT_EQ(v.nextPageSize, 4096);
  for (int i = 0; i < v.size; i++) EXPECT_NE(v.At(i).s, nullptr);
  EXPECT_EQ(Std(v[1]), "short");
  EXPECT_EQ(Std(v[0]), big);
}

TEST(StrVec, NullEmptyAndOutOfRange) {
  StrVec v;
  v.Append(base::Str());
  v.Append(base::Str("", 0));
  EXPECT_EQ(v.size, 2);
  EXPECT_EQ(v.At(0).s, nullptr);
  // An empty string keeps a non-null pointer, which is all that separates it from a null entry.
  ASSERT_NE(v.At(1).s, nullptr);
  EXPECT_EQ(v.At(1).len, 0);
  EXPECT_EQ(v.At(2).s, nullptr);
  EXPECT_EQ(v.At(-1).s, nullptr);
  v.Reset();
  EXPECT_EQ(v.size, 0);
  EXPECT_EQ(v.nextPageSize, 256);
}

TEST(StrVec, FindIgnoringCase) {
  StrVec v;
  v.Append("alpha");
  v.Append("Beta");
  v.Append("gamma");
  EXPECT_EQ(v.FindI("BETA"), 1);
  // The second argument is the index where the search starts, so the match at 1 is passed over.
  EXPECT_EQ(v.FindI("beta", 2), -1);
  EXPECT_EQ(v.FindI("beta", -1), -1);
  EXPECT_EQ(v.FindI("bet"), -1);
}

TEST(StrVec, CopyHoldsEverythingInOnePage) {
  StrVec v;
  std::vector<std::string> want;
  for (int i = 0; i < 300; i++) {
    // Puts nulls at 7, 57 and so on up to 257, to show that copying keeps them null.
    if (i % 50 == 7) {
      v.Append(base::Str());
      want.push_back("<null>");
      continue;
    }
    std::string s = "item " + std::to_string(i);
    v.Append(base::Str(s.data(), (int)s.size()));
    want.push_back(s);
  }
  ASSERT_GT(PageCount(v), 2);
  StrVec copy(v);
  EXPECT_EQ(PageCount(copy), 1);
  ASSERT_EQ(copy.size, 300);
  for (int i = 0; i < 300; i++) EXPECT_EQ(Std(copy[i]), want[i]) << i;
  StrVec assigned;
  assigned.Append("old");
  // The old entry must be gone, not kept in front of the copied ones.
  assigned = copy;
  EXPECT_EQ(assigned.size, 300);
  EXPECT_EQ(Std(assigned[299]), "item 299");
}

}  // namespace
