// The pager's arithmetic. Slots: page 1, then either pages 2 ... from the start or an ellipsis
// and a window of g pages on each side of the current one (g = (slots - 3) / 2, leaving room for
// the two ends and the current page), then an ellipsis and the last page. The output is bounded
// by the caller's capacity, never by the page count, so a pager of 2^62 pages costs as little as
// one of ten; no sum goes past the page count, so the largest i64 page is a page like any other.

#include "vorn/headless_components/pagination.h"

#include "vorn/runtime/accessibility.h"

namespace vorn {

namespace {

constexpr i64 kMinimumSlots = 5;  // the two ends, the current page and one neighbour each side

struct ItemWriter {
  PaginationItem* out;
  int capacity;
  int n = 0;
  bool Room() const { return n < capacity; }
  void Page(i64 p) {
    if (Room()) out[n++] = PaginationItem{p, 0, 0};
  }
  void Ellipsis(i64 first, i64 last) {
    if (Room()) out[n++] = PaginationItem{0, first, last};
  }
};

}  // namespace

PaginationState PaginationStateNew(i64 page, i64 pageCount) {
  PaginationState s;
  s.page_count = pageCount < 1 ? 1 : pageCount;
  s.page = page < 1 ? 1 : (page > s.page_count ? s.page_count : page);
  return s;
}

i64 PaginationPrevPage(const PaginationState& s) { return s.disabled || s.page <= 1 ? 0 : s.page - 1; }

i64 PaginationNextPage(const PaginationState& s) { return s.disabled || s.page >= s.page_count ? 0 : s.page + 1; }

bool PaginationCanRequest(const PaginationState& s, i64 page) {
  return !s.disabled && page > 0 && page != s.page && page <= s.page_count;
}

int PaginationItems(const PaginationState& s, PaginationItem* out, int capacity) {
  if (!out || capacity <= 0) return 0;
  i64 n = s.page_count, p = s.page;
  i64 c = s.visible > kMinimumSlots ? s.visible : kMinimumSlots;
  ItemWriter w{out, capacity};
  if (n < 2) return 0;
  if (c >= n) {
    for (i64 page = 1; page <= n && w.Room(); page++) w.Page(page);
    return w.n;
  }
  i64 g = (c - 3) / 2;
  w.Page(1);
  i64 start = 2, end = g + 2;
  if (p > g + 1) {
    start = p > n - g - 1 ? n - g - 1 : p - g;
    if (capacity >= 2 && start >= 3) w.Ellipsis(2, start - 1);
    if (p < n - g) end = p + g;  // p + g stays below n, so it cannot overflow
  }
  if (p >= n - g) end = n - 1;
  for (i64 page = start; page <= end && w.Room(); page++) w.Page(page);
  if (end < n - 1) w.Ellipsis(end + 1, n - 1);
  w.Page(n);
  return w.n;
}

El* Pagination::New(Ctx* ctx, base::Str id) {
  El* el = Div(ctx ? ctx->arena : nullptr);
  if (!el) return nullptr;
  if (id.len > 0) el->Id(id);
  return el->Role(RoleNavigation)->AriaLabel(base::Str("Pagination"));
}

}  // namespace vorn
