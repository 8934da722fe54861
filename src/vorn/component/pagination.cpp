// The themed pager. Out-of-range pages are clamped when the control is built, never stored; the
// number of visible pages is bounded (kPaginationVisibleMax) and the hidden runs of a menu are
// worked out without overflow, so a script's extreme values give a usable row.

#include "vorn/component/pagination.h"

#include "vorn/base/fmt.h"
#include "vorn/component/button.h"
#include "vorn/component/dropdown_menu.h"
#include "vorn/component/popup_menu.h"
#include "vorn/component/translations.h"
#include "vorn/elements/ids.h"
#include "vorn/headless_components/dock_area.h"
#include "vorn/headless_components/layout_direction.h"
#include "vorn/headless_components/pagination.h"
#include "vorn/headless_components/popup_menu.h"
#include "vorn/runtime/window.h"

namespace vorn::component {

namespace {

// A menu lists this many pages of a longer hidden run.
constexpr i64 kMenuPages = 100;
constexpr f32 kMenuMinW = 55, kMenuMaxH = 240;
// Slots for items: visible + 2, or 7 below 6 visible (PaginationItems counts fewer than 5 as 5).
constexpr i64 kSmallSlots = 7;

struct Built {
  Pagination* p;
  i64 current, total;
  bool rtl, live;  // live: enabled with a listener
};

Button* ArrowButton(const Built& b, const char* id, bool enabled) {
  Button* btn = Button::New(b.p->ctx, base::Str(id));
  if (!btn) return nullptr;
  btn->Ghost()->Compact()->WithSize(b.p->size)->Disabled(!enabled);
  return btn;
}

// Steps 4 to 6: previous and next, their chevrons swapped under right-to-left layout so that
// previous still points backwards.
El* PrevButton(const Built& b) {
  bool enabled = b.current >= 2 && !b.p->disabled;
  Button* btn = ArrowButton(b, "prev", enabled);
  if (!btn) return nullptr;
  IconName icon = b.rtl ? IconChevronRight : IconChevronLeft;
  btn->Icon(icon);
  if (!b.p->compact) btn->Label(Tr("Pagination.previous"));
  if (enabled && !b.p->onChange.Empty()) btn->OnClick(ListenerWithArgUnlessBound(b.p->onChange, b.current - 1));
  return btn->IntoEl();
}

El* NextButton(const Built& b) {
  bool enabled = b.current < b.total && !b.p->disabled;
  Button* btn = ArrowButton(b, "next", enabled);
  if (!btn) return nullptr;
  IconName icon = b.rtl ? IconChevronLeft : IconChevronRight;
  if (b.p->compact) {
    btn->Icon(icon);
  } else {
    btn->Label(Tr("Pagination.next"))->IconRight(icon);
  }
  if (enabled && !b.p->onChange.Empty()) btn->OnClick(ListenerWithArgUnlessBound(b.p->onChange, b.current + 1));
  return btn->IntoEl();
}

El* PageButton(const Built& b, i64 page) {
  Pagination* p = b.p;
  Button* btn = Button::New(p->ctx, ElementIdInteger(p->arena, u64(page)));
  if (!btn) return nullptr;
  btn->Label(base::StrDup(p->arena, base::fmt("%lld", (long long)page)))->Compact()->WithSize(p->size);
  btn->Disabled(p->disabled);
  if (page == b.current) {
    btn->Outline();
  } else {
    btn->Ghost();
    if (b.live && page >= 1 && page <= b.total) btn->OnClick(ListenerWithArgUnlessBound(p->onChange, page));
  }
  return btn->IntoEl();
}

// Steps 10 to 12: the menu of a hidden run and its trigger.
El* EllipsisMenu(const Built& b, base::Str id, El* trigger, const PaginationItem& item) {
  Pagination* p = b.p;
  i64 from = item.first, to = item.last;
  if (to >= from && to - from + 1 > kMenuPages) {
    if (b.current < item.first) {
      to = from + (kMenuPages - 1);
    } else {
      from = to - (kMenuPages - 1);
    }
  }
  PopupMenu* menu = PopupMenu::New(p->ctx, id);
  if (!menu) return trigger;
  menu->MinW(kMenuMinW)->MaxH(kMenuMaxH)->Scrollable(true);
  for (i64 page = from; page <= to; page++) {
    menu->MenuWithCheck(base::StrDup(p->arena, base::fmt("%lld", (long long)page)), page == b.current);
    if (page == to) break;  // to may be the largest page there is
  }
  Entity<PaginationMenuState> kept = ElementStateEntity<PaginationMenuState>(p->ctx, id, base::Str("pagination-menu"));
  if (PaginationMenuState* s = EntityGet(CtxApp(p->ctx), kept)) {
    s->first = from;
    s->onChange = p->onChange;
    if (PopupMenuState* ms = PopupMenuOf(CtxApp(p->ctx), menu->state.id)) {
      // Unbound: the menu passes the chosen row index.
      Listener onItem = ListenerOf(kept.id, reinterpret_cast<ListenerFn>(&PaginationMenuState::OnItem));
      onItem.fn |= kListenerPassArg;
      ms->onSelect = onItem;
    }
  }
  DropdownMenu* dd = DropdownMenu::New(p->ctx, id);
  El* el = dd ? dd->Trigger(trigger)->Menu(menu)->IntoEl() : nullptr;
  return el ? el : trigger;
}

El* EllipsisButton(const Built& b, int position, const PaginationItem& item) {
  Pagination* p = b.p;
  base::Str id = base::StrDup(p->arena, base::fmt("ellipsis-%d", position));
  Button* btn = Button::New(p->ctx, id);
  if (!btn) return nullptr;
  El* el = btn->Ghost()->Compact()->WithSize(p->size)->Disabled(p->disabled)->Icon(IconEllipsis)->IntoEl();
  if (!el || !b.live) return el;
  return EllipsisMenu(b, id, el, item);
}

// Step 8: the pages PaginationItems picks, with an ellipsis for each hidden run.
void AddPages(const Built& b, El* root) {
  Pagination* p = b.p;
  i64 visible = p->visible < kPaginationVisibleMax ? p->visible : kPaginationVisibleMax;
  i64 slots = visible < 6 ? kSmallSlots : visible + 2;
  int n = int(b.total < slots ? b.total : slots);
  PaginationItem items[kPaginationVisibleMax + 2];
  PaginationState state{b.current, b.total, visible, p->disabled};
  int got = PaginationItems(state, items, n);
  for (int i = 0; i < got; i++) {
    El* el = items[i].page > 0 ? PageButton(b, items[i].page) : EllipsisButton(b, i, items[i]);
    if (el) root->Child(el);
  }
}

}  // namespace

void PaginationMenuState::OnItem(PaginationMenuState* s, Ctx* ctx, const ClickEvent* click, i64 row) {
  if (!s || !ctx || s->onChange.Empty() || row < 0) return;
  i64 page = s->first > INT64_MAX - row ? INT64_MAX : s->first + row;
  ListenerCall(ctx->app, ctx->window, ListenerWithArgUnlessBound(s->onChange, page), click);
}

void PaginationEllipsisMenuPages(i64 first, i64 last, i64 current, i64* from, i64* to) {
  i64 a = first, b = last;
  // A difference too large for i64 is a run wider than 100 pages too.
  i64 span = 0;
  bool wide = last > first && (__builtin_sub_overflow(last, first, &span) || span > 100);
  if (wide) {
    if (current >= first) {
      a = last - 100;
    } else {
      b = first + 100;
    }
  }
  if (from) *from = a;
  if (to) *to = b;
}

Pagination* Pagination::New(Ctx* ctx, i64 current, i64 total) {
  Pagination* p = BuilderNew<Pagination>(ctx);
  if (!p) return nullptr;
  p->arena = CtxArena(ctx);
  p->ctx = ctx;
  p->current = current;
  p->total = total;
  return p;
}

Pagination* Pagination::Id(base::Str s) {
  id = s;
  return this;
}
Pagination* Pagination::CurrentPage(i64 page) {
  current = page < 2 ? 1 : page;
  return this;
}
Pagination* Pagination::TotalPages(i64 pages) {
  total = pages < 2 ? 1 : pages;
  if (current > total) current = total;
  return this;
}
Pagination* Pagination::VisiblePages(i64 n) {
  visible = n;
  return this;
}
Pagination* Pagination::Compact(bool b) {
  compact = b;
  return this;
}
Pagination* Pagination::Disabled(bool b) {
  disabled = b;
  return this;
}
Pagination* Pagination::WithSize(UiSize s) {
  size = s;
  return this;
}
Pagination* Pagination::OnChange(Listener l) {
  onChange = l;
  return this;
}

El* Pagination::IntoEl() {
  El* root = Build();
  BuilderDone(this);
  return root;
}

El* Pagination::Build() {
  base::Str name = id.len > 0 ? id : base::Str("pagination");
  IdScope scope(ctx, name);
  Built b{this, 1, total < 1 ? 1 : total, LayoutIsRtl(CtxApp(ctx)), !disabled && !onChange.Empty()};
  b.current = current < 1 ? 1 : current > b.total ? b.total : current;
  El* root = vorn::Pagination::New(ctx, name);
  if (!root) return nullptr;
  f32 rem = UiRem(ctx);
  if (b.rtl) {
    root->FlexRowReverse();
  } else {
    root->FlexRow();
  }
  root->Pad(0.5f * rem)->Gap(0.25f * rem)->ItemsCenter();
  if (El* prev = PrevButton(b)) root->Child(prev);
  if (!compact) AddPages(b, root);
  if (El* next = NextButton(b)) root->Child(next);
  return root;
}

}  // namespace vorn::component
