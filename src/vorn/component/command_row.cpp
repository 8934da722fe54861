// The command list's rows, built alike for display and for measuring: a group header, a
// separator, or a command with its icon, highlighted label and a key cap (which beats the check
// mark). Only an enabled command is ever drawn highlighted or takes the pointer. The layout hash
// of an item folds exactly the fields that can change the row's height; an item with its own
// renderer has none.

#include <cstring>

#include "vorn/base/fmt.h"
#include "vorn/base/hash.h"
#include "vorn/component/command.h"
#include "vorn/component/icon.h"
#include "vorn/component/kbd.h"
#include "vorn/component/label.h"
#include "vorn/elements/ids.h"
#include "vorn/runtime/accessibility.h"
#include "vorn/runtime/input_records.h"
#include "vorn/runtime/window.h"
#include "vorn/theme/theme_state.h"

namespace vorn::component {

namespace {

// Turns one display row of the state into elements. BuildCommandRow checks the row and match
// indexes and picks a builder by kind; for a command, CrItemRow resolves the item, sets up the
// frame, colours and listeners, and fills it from the item's own renderer or from
// CrStandardContent. Nothing is kept between calls, and sizes scale with the window's rem, or 16
// when there is none. The hash functions stand apart: they fold an item's fields, in a fixed
// order, into a running value.
f32 CrRowRem(Ctx* ctx) {
  f32 rem = ctx && ctx->window ? WindowRemSize(ctx->window) : 0;
  return rem > 0 ? rem : 16;
}

El* CrHeaderRow(Ctx* ctx, const Theme& t, base::Str heading, f32 rem) {
  base::Arena* a = CtxArena(ctx);
  El* box = Div(a);
  if (!box) return nullptr;
  // At a rem of 16 this is 8 on each side and 6 above and below.
  box->WFrac(1)->PadX(rem / 2)->PadY(rem * 0.375f);
  if (El* text = TextEl(a, heading)) box->Child(text->Font(12)->Weight(500)->Fg(t.muted_foreground));
  return box;
}

El* CrSeparatorRow(Ctx* ctx, const Theme& t) {
  base::Arena* a = CtxArena(ctx);
  El* box = Div(a);
  if (!box) return nullptr;
  // 4 above, a line of 1 and 4 below make 9, the value of kCommandSeparatorH. Change them
  // together, or the estimated height no longer fits the row.
  box->WFrac(1)->PadT(4)->PadB(4);
  if (El* line = Div(a)) box->Child(line->WFrac(1)->H(1)->Bg(BackgroundSolidOf(t.border)));
  return box;
}

// Step 4.2 and 4.3: the icon and label box, then the key cap or the check mark.
void CrStandardContent(Ctx* ctx, const CommandState* s, const CommandItem& item, bool lit, El* row, f32 rem) {
  const Theme& t = *ThemeNow(CtxApp(ctx));
  base::Arena* a = CtxArena(ctx);
  El* box = Div(a);
  if (!box) return;
  // With a basis and minimum width of 0 the box can shrink below its label's width, so a long
  // label does not push the key cap out of the row.
  box->Grow(1)->Shrink(1)->Basis(0)->FlexRowDir(CtxApp(ctx))->Gap(rem / 2)->MinW(0)->ItemsCenter();
  if (item.icon != IconNone) {
    if (Icon* icon = Icon::New(ctx, item.icon))
      box->Child(icon->Size(rem)->Color(lit ? t.accent_foreground : t.muted_foreground)->IntoEl());
  }
  if (item.label.len > 0) {
    base::Str q = s->HighlightedQuery();
    if (El* label = HighlightedLabel(ctx, item.label, q)) {
      // Disabled is tested before lit, so a disabled label stays muted in either case.
      Rgba fg = item.disabled ? t.muted_foreground : lit ? t.accent_foreground : t.foreground;
      box->Child(label->Font(14)->Fg(fg));
    }
  }
  row->Child(box);
  El* cap = nullptr;
  if (item.action) {
    Kbd* k = Kbd::ForAction(ctx, item.action, item.keyContext);
    cap = k ? k->IntoEl() : nullptr;
  }
  // The check mark is also the fallback for an item whose action yields no key cap.
  if (!cap && item.checkMark) {
    if (Icon* check = Icon::New(ctx, IconCheck))
      cap = check->Size(UiIconPx(ctx, UiSize::XSmall()))->Color(lit ? t.accent_foreground : t.foreground)->IntoEl();
  }
  if (!cap) return;
  if (El* spacer = Div(a)) row->Child(spacer->Grow(1));
  row->Child(cap);
}

El* CrItemRow(Ctx* ctx, CommandState* s, int row, const CommandMatch& m, Entity<CommandState> entity, f32 radius,
              bool interactive) {
  const CommandItem* item = CommandMatchItem(s, m);
  base::Arena* a = CtxArena(ctx);
  // A match that names no item gives an empty div, so the row still has an element.
  if (!item) return Div(a);
  const Theme& t = *ThemeNow(CtxApp(ctx));
  f32 rem = CrRowRem(ctx);
  // The selection counts matches, not display rows, so the row's match index is what gets
  // compared.
  int index = s->rows[row].match;
  bool lit = index == s->selected && !item->disabled;
  El* el = Div(a);
  if (!el) return nullptr;
  el->Role(RoleListBoxOption)->AriaSelected(lit)->AriaDisabled(item->disabled);
  if (item->label.len > 0) el->AriaLabel(item->label);
  el->WFrac(1)->FlexRowDir(CtxApp(ctx))->ItemsCenter()->Gap(rem / 2)->PadX(rem / 2)->PadY(rem * 0.375f);
  el->Radius(radius < 0 ? t.radius : radius);
  if (lit) el->Bg(BackgroundSolidOf(t.accent_background));
  if (item->render) {
    if (El* custom = item->render(ctx, item)) el->Child(custom);
  } else {
    CrStandardContent(ctx, s, *item, lit, el, rem);
  }
  // Rows built with interactive off, and disabled ones, get no id, hover colour or listeners.
  if (interactive && !item->disabled) {
    el->HoverBg(BackgroundSolidOf(t.accent_background));
    // The id text is copied into the arena so that it lasts as long as the element.
    el->PathId(base::StrDup(a, base::fmt("row-%d", row)));
    // The listeners carry the match index, while the id uses the row. With a group header at row
    // 0, the first command is "row-1" but passes match 0.
    el->OnClick(ListenWithArg(entity, &CommandState::OnRowClick, u64(i64(index))));
    el->OnHover(ListenWithArg(entity, &CommandState::OnRowHover, u64(i64(index))));
  }
  return el;
}

}  // namespace

// Continues from the value already in hash, so the order of the calls is part of the result.
void CommandHashBytes(u64* hash, const void* data, size_t n) { *hash = base::Fnv1a64(*hash, data, n); }

void CommandHashU32(u64* hash, u32 v) {
  // Written out byte by byte, so the result does not depend on the machine's byte order:
  // 0x01020304 is folded as 4, 3, 2, 1.
  u8 b[4] = {u8(v), u8(v >> 8), u8(v >> 16), u8(v >> 24)};
  CommandHashBytes(hash, b, 4);
}

// The length goes in first to keep neighbouring texts apart: "ab", "c" and "a", "bc" would
// otherwise fold the same bytes. A null text counts as empty and folds a length of 0.
void CommandHashText(u64* hash, base::Str text) {
  int n = text.s && text.len > 0 ? text.len : 0;
  CommandHashU32(hash, u32(n));
  if (n) CommandHashBytes(hash, text.s, size_t(n));
}

bool LayoutHashItem(u64* hash, const CommandItem& item) {
  if (!hash || item.render) return false;
  CommandHashText(hash, item.label);
  // The count is folded even when it is 0, which separates the keywords from the fields that
  // follow.
  int keywords = item.keywords && item.keywordCount > 0 ? item.keywordCount : 0;
  CommandHashU32(hash, u32(keywords));
  for (int i = 0; i < keywords; i++) CommandHashText(hash, item.keywords[i]);
  CommandHashU32(hash, u32(item.icon));
  CommandHashU32(hash, item.action);
  u64 arg = u64(item.actionArg);
  u8 b[8];
  for (int i = 0; i < 8; i++) b[i] = u8(arg >> (8 * i));
  CommandHashBytes(hash, b, 8);
  size_t ctxLen = item.keyContext ? std::strlen(item.keyContext) : 0;
  CommandHashU32(hash, u32(ctxLen));
  if (ctxLen) CommandHashBytes(hash, item.keyContext, ctxLen);
  // The check mark is bit 0 and disabled is bit 1, so an item with both folds 3.
  u8 flags = u8((item.checkMark ? 1 : 0) + 2 * (item.disabled ? 1 : 0));
  CommandHashBytes(hash, &flags, 1);
  return true;
}

El* BuildCommandRow(Ctx* ctx, CommandState* s, int row, Entity<CommandState> entity, f32 radius, bool interactive) {
  base::Arena* a = CtxArena(ctx);
  // A row index outside the current rows gives an empty div, as does a match index outside the
  // matches further down.
  if (!s || row < 0 || row >= s->rows.len) return Div(a);
  const CommandRow& r = s->rows[row];
  const Theme& t = *ThemeNow(CtxApp(ctx));
  if (r.kind == CommandRowHeader) return CrHeaderRow(ctx, t, r.heading, CrRowRem(ctx));
  if (r.kind == CommandRowSeparator) return CrSeparatorRow(ctx, t);
  if (r.match < 0 || r.match >= s->matches.len) return Div(a);
  return CrItemRow(ctx, s, row, s->matches[r.match], entity, radius, interactive);
}

}  // namespace vorn::component
