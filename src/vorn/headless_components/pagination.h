#pragma once
// Page arithmetic of a pager: the current page within 1 ... page count, which neighbours can be
// requested, and the slots to show (first and last page, a window around the current page,
// ellipses for the pages between).

#include "vorn/base/str.h"
#include "vorn/base/types.h"
#include "vorn/elements/element.h"

namespace vorn {

struct PaginationState {
  i64 page = 1;        // 1-based
  i64 page_count = 1;  // at least 1
  i64 visible = 5;     // slots to show; fewer than 5 count as 5
  bool disabled = false;
};

// One slot: a page, or (page 0) an ellipsis standing for first ... last.
struct PaginationItem {
  i64 page = 0;
  i64 first = 0, last = 0;
};

PaginationState PaginationStateNew(i64 page, i64 pageCount);
// 0 when there is none (disabled, or at the first or last page).
i64 PaginationPrevPage(const PaginationState& s);
i64 PaginationNextPage(const PaginationState& s);
bool PaginationCanRequest(const PaginationState& s, i64 page);
// Writes at most capacity slots and returns how many it wrote.
int PaginationItems(const PaginationState& s, PaginationItem* out, int capacity);

struct Pagination {
  // Role Navigation labelled "Pagination".
  static El* New(Ctx* ctx, base::Str id);
};

}  // namespace vorn
