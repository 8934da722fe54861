#pragma once
// The themed page navigator: previous and next buttons around numbered page buttons, with
// ellipsis buttons that open a menu of the pages they hide (or only the two arrows when compact).
// Which pages show is the kit's PaginationItems; every choice goes to one listener with the page
// as its argument. The control never changes the current page itself.
//
//   Pagination::New ── setters ── IntoEl ── prev ── PaginationItems ── page buttons
//                                                 ── ellipsis ── PopupMenu ── PaginationMenuState
//                                                 ── DropdownMenu ── next

#include "vorn/base/str.h"
#include "vorn/base/types.h"
#include "vorn/component/builder.h"
#include "vorn/elements/element.h"
#include "vorn/runtime/app.h"

namespace vorn {
struct ClickEvent;
}

namespace vorn::component {

// The widest window of neighbours a row shows: visible + 2 slots stay at most 101 buttons, so a
// script asking for a trillion visible pages gets a row, not a trillion buttons.
inline constexpr i64 kPaginationVisibleMax = 99;

// Window-keyed state behind one ellipsis menu, refreshed on every build.
struct PaginationMenuState {
  i64 first = 1;      // the first page the menu lists
  Listener onChange;  // the pagination's listener

  // The menu-level listener: the chosen row's page (first + row) to onChange.
  static void OnItem(PaginationMenuState* s, Ctx* ctx, const ClickEvent* click, i64 row);
};

// The pages [*from, *to] a hidden run [first, last] would list around `current`: all of them when
// last - first is at most 100, else the 101 pages at the end nearer the current page.
void PaginationEllipsisMenuPages(i64 first, i64 last, i64 current, i64* from, i64* to);

struct Pagination {
  base::Arena* arena = nullptr;
  Ctx* ctx = nullptr;
  base::Str id{};  // unset: "pagination"
  i64 current = 1;
  i64 total = 1;
  i64 visible = 5;
  bool compact = false;
  bool disabled = false;
  UiSize size;
  Listener onChange;

  // Stores current and total as given; IntoEl clamps them.
  static Pagination* New(Ctx* ctx, i64 current, i64 total);
  Pagination* Id(base::Str s);
  Pagination* CurrentPage(i64 page);  // below 2 gives 1
  Pagination* TotalPages(i64 pages);  // below 2 gives 1; lowers a larger current page
  Pagination* VisiblePages(i64 n);
  Pagination* Compact(bool b);
  Pagination* Disabled(bool b);
  Pagination* WithSize(UiSize s);
  Pagination* OnChange(Listener l);
  // Builds the row; a heap builder (no frame arena) is released.
  El* IntoEl();

 private:
  El* Build();
};

}  // namespace vorn::component
