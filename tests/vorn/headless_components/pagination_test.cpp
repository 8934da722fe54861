// Pagination: the slots shown for a range of pages, slot counts and capacities (a huge page count
// must cost no more than the capacity), and which neighbours a pager may request.

#include <gtest/gtest.h>

#include <string>

#include "vorn/headless_components/pagination.h"

namespace vorn {
namespace {

// "1 2 3 4-9 10": pages as numbers, an ellipsis as first-last.
std::string Shown(const PaginationState& s, int capacity = 32) {
  PaginationItem items[32];
  int n = PaginationItems(s, items, capacity);
  std::string out;
  for (int i = 0; i < n; i++) {
    if (!out.empty()) out += " ";
    out += items[i].page ? std::to_string(items[i].page)
                         : std::to_string(items[i].first) + "-" + std::to_string(items[i].last);
  }
  return out;
}

TEST(Pagination, SlotsAroundTheCurrentPage) {
  struct Case {
    i64 page, count, visible;
    int capacity;
    const char* want;
  } cases[] = {
      {1, 10, 5, 32, "1 2 3 4-9 10"},
      {5, 10, 5, 32, "1 2-3 4 5 6 7-9 10"},
      {10, 10, 5, 32, "1 2-7 8 9 10"},
      {10, 20, 7, 32, "1 2-7 8 9 10 11 12 13-19 20"},
      {3, 4, 5, 32, "1 2 3 4"},      // all pages fit
      {1, 1, 5, 32, ""},             // one page shows nothing
      {2, 6, 3, 32, "1 2 3 4-5 6"},  // fewer than five slots count as five
      {1, 10, 5, 3, "1 2 3"},        // the capacity bounds the output
  };
  for (const Case& c : cases) {
    PaginationState s = PaginationStateNew(c.page, c.count);
    s.visible = c.visible;
    EXPECT_EQ(Shown(s, c.capacity), c.want) << c.page << " of " << c.count;
  }
}

TEST(Pagination, HugePageCountCostsOnlyTheCapacity) {
  PaginationState s = PaginationStateNew(i64(1) << 61, i64(1) << 62);
  s.visible = i64(1) << 40;  // a window far wider than any capacity
  PaginationItem items[4];
  EXPECT_EQ(PaginationItems(s, items, 4), 4);
  EXPECT_EQ(items[0].page, 1);
  EXPECT_EQ(PaginationItems(s, items, 0), 0);
  EXPECT_EQ(PaginationItems(s, nullptr, 4), 0);
}

TEST(Pagination, StateAndRequests) {
  EXPECT_EQ(PaginationStateNew(0, 5).page, 1);
  EXPECT_EQ(PaginationStateNew(9, 5).page, 5);
  EXPECT_EQ(PaginationStateNew(3, -2).page_count, 1);
  PaginationState s = PaginationStateNew(1, 3);
  EXPECT_EQ(PaginationPrevPage(s), 0);
  EXPECT_EQ(PaginationNextPage(s), 2);
  EXPECT_FALSE(PaginationCanRequest(s, 1));  // the current page
  EXPECT_FALSE(PaginationCanRequest(s, 0));
  EXPECT_FALSE(PaginationCanRequest(s, 4));
  EXPECT_TRUE(PaginationCanRequest(s, 3));
  s.page = 3;
  EXPECT_EQ(PaginationNextPage(s), 0);
  EXPECT_EQ(PaginationPrevPage(s), 2);
  s.disabled = true;
  EXPECT_EQ(PaginationPrevPage(s), 0);
  EXPECT_FALSE(PaginationCanRequest(s, 1));
}

}  // namespace
}  // namespace vorn
