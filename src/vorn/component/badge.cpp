// Badges and breadcrumbs in the active theme. A badge lays its children out and pins its mark
// (count, dot or icon) absolutely to the trailing corner; a count over the maximum shows the
// maximum and a plus sign. A breadcrumb is a row of items with chevrons between them; an item
// is a link only when it is enabled and has a click listener.

#include "vorn/component/badge.h"

#include <cstdio>
#include <cstring>

#include "vorn/base/arena.h"
#include "vorn/elements/element.h"
#include "vorn/elements/ids.h"
#include "vorn/runtime/accessibility.h"
#include "vorn/runtime/hit_records.h"
#include "vorn/runtime/layout_direction.h"
#include "vorn/theme/theme_state.h"

namespace vorn::component {

namespace {

// The lists of children and items need storage even without a frame arena, when the builders
// themselves are on the heap.
base::Arena* BadgeListArena(base::Arena* a) { return a ? a : base::GetTempArena(); }

f32 BadgeRem(const Ctx* ctx) { return ctx && ctx->window ? UiRem(ctx) : 16; }

bool BadgeRtl(const Ctx* ctx) { return LayoutDirectionGlobal(ctx ? ctx->app : nullptr) == LayoutRtl; }

}  // namespace

// --- Badge ---

Badge* Badge::New(Ctx* ctx) {
  Badge* b = BuilderNew<Badge>(ctx);
  if (!b) return nullptr;
  b->arena = ctx ? ctx->arena : nullptr;
  b->ctx = ctx;
  return b;
}

// Sets the number but not the mode: after Dot or Icon the count stays hidden.
Badge* Badge::Count(u64 n) {
  count = n;
  return this;
}

// The largest count shown as a plain number; a count equal to it gets no plus sign.
Badge* Badge::Max(u64 n) {
  max = n;
  return this;
}

Badge* Badge::Dot() {
  mode = BadgeDot;
  return this;
}

Badge* Badge::Icon(IconName name) {
  icon = name, mode = BadgeIcon;
  return this;
}

// The flag tells a chosen colour, even an all-zero one, from no choice, which gets the theme's
// red.
Badge* Badge::Color(Rgba c) {
  colour = c, colourSet = true;
  return this;
}

Badge* Badge::WithSize(UiSize s) {
  size = s;
  return this;
}

Badge* Badge::Child(El* el) {
  if (el) children.Append(BadgeListArena(arena), el);
  return this;
}

El* Badge::IntoEl() {
  const Theme& theme = *ThemeNow(ctx ? ctx->app : nullptr);
  base::Arena* a = arena;
  El* root = Div(a);
  for (int i = 0; i < children.Size(); i++) root->Child(children[i]);
  // A count of zero gives the children without a mark. A dot or an icon does not depend on the
  // count and is still drawn.
  if (mode == BadgeCount && count == 0) {
    BuilderDone(this);
    return root;
  }
  bool rtl = BadgeRtl(ctx);
  El* mark = Div(a)->Absolute()->Flex()->ItemsCenter()->JustifyCenter();
  mark->Bg(BackgroundSolidOf(colourSet ? colour : theme.base_red))->Fg(Rgba{255, 255, 255, 255});
  // The trailing edge is the right one, or the left one in a right-to-left layout. A negative
  // offset pushes the mark out past that edge.
  auto trailing = [&](f32 at) {
    if (rtl) mark->Left(at);
    else mark->Right(at);
  };
  if (mode == BadgeIcon) {
    // The mark is 10 points for xsmall and small, 24 for large and 16 otherwise; its glyph takes
    // 60 % of that, so 9.6 at medium.
    f32 q = size.kind == 1 || size.kind == 2 ? 10 : size.kind == 4 ? 24 : 16;
    mark->Bottom(0)->W(q)->H(q)->Radius(theme.radius_full)->Border(1, theme.background);
    trailing(0);
    if (El* glyph = IconEl(a, icon, 0.6f * q)) mark->Child(glyph->Fg(Rgba{255, 255, 255, 255}));
  } else if (mode == BadgeDot) {
    mark->Top(0)->W(6)->H(6)->Radius(3);
    trailing(0);
  } else {
    // A u64 has at most 20 digits, so with the plus sign and the terminator 22 bytes are enough,
    // and c is the full text length. A count of 100 with a maximum of 99 gives "99+" and c = 3.
    char text[32];
    int c = count <= max ? std::snprintf(text, sizeof text, "%llu", static_cast<unsigned long long>(count))
                         : std::snprintf(text, sizeof text, "%llu+", static_cast<unsigned long long>(max));
    // f is how far the mark moves outwards per character, t its top offset. At medium "5" gives an
    // offset of -3 and "99+" one of -9, so a longer count sits further out.
    f32 f = 3, t = -3;
    if (size.kind == 1 || size.kind == 2) f = 4, t = -4;
    else if (size.kind == 4) f = 1, t = 2;
    f32 rem = BadgeRem(ctx);
    mark->Top(t)->Pad(0.125f * rem)->MinW(0.875f * rem)->Radius(7);
    trailing(-(f * f32(c)));
    base::Str shown = base::Str(text, c);
    // The digits are in a buffer on the stack, which ends with this call, so the element's text is
    // copied to the arena with its terminator. Without an arena the mark stays blank.
    if (a) {
      if (auto* copy = static_cast<char*>(base::Alloc(a, c + 1))) {
        std::memcpy(copy, text, size_t(c) + 1);
        shown.s = copy;
      }
    } else {
      shown = base::Str();
    }
    mark->Child(TextEl(a, shown)->Font(160 / rem)->LineHeight(1.0f));
  }
  root->Child(mark);
  BuilderDone(this);
  return root;
}

// --- Breadcrumb ---

BreadcrumbItem* BreadcrumbItem::New(Ctx* ctx, base::Str label) {
  BreadcrumbItem* item = BuilderNew<BreadcrumbItem>(ctx);
  if (!item) return nullptr;
  item->arena = ctx ? ctx->arena : nullptr;
  item->ctx = ctx;
  item->label = label;
  return item;
}

BreadcrumbItem* BreadcrumbItem::Disabled(bool on) {
  disabled = on;
  return this;
}

BreadcrumbItem* BreadcrumbItem::OnClick(Listener l) {
  onClick = l;
  return this;
}

El* BreadcrumbItem::IntoEl() {
  const Theme& theme = *ThemeNow(ctx ? ctx->app : nullptr);
  base::Arena* a = arena;
  // Decides the role, the cursor, the path id and the listener together, so an item is never
  // announced as a link without being clickable. Disabled wins over a listener.
  bool clickable = !disabled && !onClick.Empty();
  El* el = Div(a)->Role(clickable ? RoleLink : RoleListItem)->AriaLabel(label)->AriaDisabled(disabled);
  // An item built outside a breadcrumb keeps last at false and is muted, as is a disabled last
  // item.
  Rgba colour = last && !disabled ? theme.foreground : theme.muted_foreground;
  el->Child(TextEl(a, label)->Font(14)->Fg(colour));
  if (clickable) {
    // The position in the trail serves as the id, which keeps the links of one breadcrumb apart.
    base::Str id = ElementIdInteger(a, u64(index));
    // On the focus path too: Tab reaches a link, and Enter or Space on it is its click.
    el->Cursor(CursorPointingHand)->PathId(id)->OnClick(onClick);
  }
  BuilderDone(this);
  return el;
}

Breadcrumb* Breadcrumb::New(Ctx* ctx) {
  Breadcrumb* b = BuilderNew<Breadcrumb>(ctx);
  if (!b) return nullptr;
  b->arena = ctx ? ctx->arena : nullptr;
  b->ctx = ctx;
  return b;
}

Breadcrumb* Breadcrumb::Child(BreadcrumbItem* item) {
  // Ignoring null also covers the label overload, whose item is null when its allocation fails.
  if (item) items.Append(BadgeListArena(arena), item);
  return this;
}

Breadcrumb* Breadcrumb::Child(base::Str label) { return Child(BreadcrumbItem::New(ctx, label)); }

El* Breadcrumb::IntoEl() {
  const Theme& theme = *ThemeNow(ctx ? ctx->app : nullptr);
  base::Arena* a = arena;
  bool rtl = BadgeRtl(ctx);
  f32 rem = BadgeRem(ctx);
  El* row = Div(a)->ItemsCenter()->Gap(0.375f * rem);
  // The reversed row puts item 0 at the right, so the loop can add the items in reading order for
  // both directions; the chevrons are flipped to match.
  if (rtl) row->FlexRowReverse();
  else row->FlexRow();
  int n = items.Size();
  for (int i = 0; i < n; i++) {
    // The chevron goes before an item rather than after it, so the trail neither starts nor ends
    // with one.
    if (i > 0) {
      if (El* chevron = IconEl(a, rtl ? IconChevronLeft : IconChevronRight, 0.875f * rem))
        row->Child(chevron->Fg(theme.muted_foreground));
    }
    BreadcrumbItem* item = items[i];
    // Both must be set before IntoEl, which reads them for the id and the colour and frees an item
    // that is on the heap.
    item->index = i;
    item->last = i + 1 == n;
    row->Child(item->IntoEl());
  }
  BuilderDone(this);
  return row;
}

}  // namespace vorn::component
