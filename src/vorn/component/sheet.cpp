// The styled sheet over the headless one: the panel's place from the window's frame and safe
// insets and its logical edge (left and right swap under right to left), its slide, header, body,
// footer and backdrop. A size that is not finite, negative or larger than the window could give
// is brought into range, so a bad size never throws the panel off the window.

#include "vorn/component/sheet.h"

#include <algorithm>
#include <cmath>

#include "vorn/component/button.h"
#include "vorn/headless_components/layout_direction.h"
#include "vorn/headless_components/motion_appear.h"
#include "vorn/headless_components/sheet.h"
#include "vorn/runtime/window.h"
#include "vorn/theme/theme.h"
#include "vorn/theme/theme_state.h"

namespace vorn::component {

// The setters only record values; IntoEl reads them all at once, so their order matters only where
// one replaces another. IntoEl first reduces the window to the area inside its insets, then sizes
// and places the panel within that area, and finally shifts the whole host by the left and top
// insets. Panel and backdrop coordinates are therefore relative to the inset area and not to the
// window. IntoEl also hands the builder to BuilderDone, so a sheet gives one element and is not
// used again.
Sheet* Sheet::New(Ctx* ctx) {
  Sheet* s = BuilderNew<Sheet>(ctx);
  if (!s) return nullptr;
  s->arena = CtxArena(ctx);
  s->ctx = ctx;
  return s;
}

Sheet* Sheet::Title(base::Str text) {
  titleText = text;
  titleEl = nullptr;
  return this;
}
Sheet* Sheet::Title(El* el) {
  titleEl = el;
  titleText = base::Str{};
  return this;
}
Sheet* Sheet::Placement(SheetPlacement p) {
  placement = p;
  return this;
}
Sheet* Sheet::Size(f32 points) {
  size = points;
  return this;
}
Sheet* Sheet::Resizable(bool b) {
  resizable = b;
  return this;
}
Sheet* Sheet::Overlay(bool b) {
  overlay = b;
  return this;
}
Sheet* Sheet::OverlayClosable(bool b) {
  overlayClosable = b;
  return this;
}
Sheet* Sheet::Open(bool b) {
  open = b;
  return this;
}
Sheet* Sheet::Body(El* el) {
  body = el;
  return this;
}
Sheet* Sheet::Footer(El* el) {
  footer = el;
  return this;
}
Sheet* Sheet::Child(El* el) {
  // A null element, or a sheet without an arena, leaves the list unchanged.
  if (el && arena) children.Append(arena, el);
  return this;
}
Sheet* Sheet::Scroll(int id, f32 offset, Listener l) {
  scrollId = id;
  scrollOffset = offset;
  onScroll = l;
  return this;
}
Sheet* Sheet::OnClose(Listener l) {
  onClose = l;
  return this;
}
Sheet* Sheet::Refine(const Style& style, u32 mask) {
  // Refinements are merged, so a later call adds to the earlier ones.
  refine.Merge(style, mask);
  return this;
}

f32 SheetPanelExtent(f32 size, f32 available) {
  // The finite test also catches NaN, which would pass the comparison with 0. Infinity gives 0 and
  // not the full extent.
  if (!std::isfinite(size) || size < 0) return 0;
  // A size of 350 with 300 available gives 300; with -20 available the inner maximum makes it 0.
  return std::min(size, std::max(available, 0.0f));
}

namespace {

// The larger of the frame and safe inset on every side.
BorderInsets SheetInsets(const Window* window) {
  const BorderInsets frame = WindowContentInsets(window), safe = WindowSafeInsets(window);
  BorderInsets in;
  // The insets overlap and are not added: a frame of 8 and a safe inset of 20 give 20.
  in.left = std::max(frame.left, safe.left);
  in.right = std::max(frame.right, safe.right);
  in.top = std::max(frame.top, safe.top);
  in.bottom = std::max(frame.bottom, safe.bottom);
  return in;
}

El* SheetHeader(Sheet* s, const Theme& t, f32 rem) {
  const App* app = CtxApp(s->ctx);
  El* header = Div(s->arena)
                   ->Id(base::Str("sheet-header"))
                   ->FlexRowDir(app)
                   ->WFrac(1)
                   ->PadS(rem, app)
                   ->PadE(0.75f * rem, app)
                   ->PadY(0.5f * rem)
                   ->ItemsCenter()
                   ->JustifyBetween();
  // A title element wins over text. An empty text still adds its element, so JustifyBetween keeps
  // the close button at the far end.
  if (s->titleEl) header->Child(s->titleEl);
  else header->Child(TextEl(s->arena, s->titleText)->Font(16)->Weight(600)->Fg(t.foreground));
  if (Button* close = Button::New(s->ctx, base::Str("sheet-close"))) {
    // The button only calls the listener; open stays as it is, so the owner has to build the next
    // sheet closed.
    header->Child(close->Ghost()
                      ->WithSize(UiSize::Small())
                      ->Icon(IconClose)
                      ->AccessibilityLabel(base::Str("Close"))
                      ->OnClick(s->onClose)
                      ->IntoEl());
  }
  return header;
}

El* SheetBody(Sheet* s) {
  const App* app = CtxApp(s->ctx);
  El* column = Div(s->arena)->FlexCol()->WFrac(1)->SizeFull();
  if (s->body) column->Child(s->body);
  for (El* c : s->children) column->Child(c);
  // Start and end are left and right of the reading order; the refinement's own sides win.
  const bool refined = (s->refine.mask & StyleField::Pad) != 0;
  // The mask covers the padding as a whole, so a refinement that sets it replaces both sides of
  // 16, even with 0.
  const f32 left = refined ? s->refine.style.padL : 16, right = refined ? s->refine.style.padR : 16;
  // Basis 0, minimum height 0 and shrinking let the box become smaller than its content, so a long
  // body is clipped or scrolled and does not push the footer out.
  El* box = Div(s->arena)
                ->Id(base::Str("sheet-body"))
                ->WFrac(1)
                ->FlexCol()
                ->Grow(1)
                ->Shrink(1)
                ->Basis(0)
                ->MinH(0)
                ->PadS(left, app)
                ->PadE(right, app)
                ->ClipY()
                ->Child(column);
  if (s->scrollId != 0) box->ScrollY(s->scrollOffset)->ScrollId(s->scrollId)->OnScroll(s->onScroll);
  return box;
}

El* SheetFooter(Sheet* s, f32 rem) {
  // The footer does not shrink; in a low window the body gives up the height.
  return Div(s->arena)
      ->Id(base::Str("sheet-footer"))
      ->FlexRowDir(CtxApp(s->ctx))
      ->WFrac(1)
      ->Shrink(0)
      ->PadX(rem)
      ->PadY(0.75f * rem)
      ->ItemsCenter()
      ->JustifyBetween()
      ->Child(s->footer);
}

// The panel's box in the available area and its border on the inner edge, with the slide d
// (-100 hidden, 0 shown) away from its physical edge.
void SheetPlace(El* panel, SheetPlacement edge, f32 size, f32 aw, f32 ah, f32 top, f32 d, Rgba border) {
  switch (edge) {
    case SheetLeft:
      // The slide covers a fixed 100 points whatever the size, so a panel of 350 starts with 250
      // points already inside the area.
      panel->W(size)->H(std::max(ah - top, 0.0f))->Top(top)->Left(d)->BorderR(1, border);
      break;
    case SheetRight:
      // The slide is subtracted here so that a negative d moves the panel right: with an area of
      // 1000 and a size of 350, Left goes from 750 to 650.
      panel->W(size)->H(std::max(ah - top, 0.0f))->Top(top)->Left(aw - size - d)->BorderL(1, border);
      break;
    case SheetTop:
      panel->W(aw)->H(size)->Top(top + d)->Left(0)->BorderB(1, border);
      break;
    default:
      // An area 800 high and a size of 350 take Top from 550 to 450. The top offset is not used,
      // as the panel hangs from the lower edge.
      panel->W(aw)->H(size)->Top(ah - size - d)->Left(0)->BorderT(1, border);
      break;
  }
}

}  // namespace

El* Sheet::IntoEl(WinSize window) {
  // The arena is copied first because both exits still need it after BuilderDone.
  base::Arena* a = arena;
  if (!open) {
    BuilderDone(this);
    return Div(a);
  }
  const Theme& t = *ThemeNow(CtxApp(ctx));
  const f32 rem = UiRem(ctx);
  const BorderInsets in = SheetInsets(ctx->window);
  // Insets larger than the window give an area of 0 and not a negative one.
  const f32 aw = std::max(window.w - in.left - in.right, 0.0f), ah = std::max(window.h - in.top - in.bottom, 0.0f);
  const SheetPlacement edge = SheetPhysicalPlacement(placement, CtxApp(ctx));
  const bool across = edge == SheetLeft || edge == SheetRight;
  // The theme's top offset is left out for a bottom sheet, which may then use the full height. A
  // top sheet in an area of 600 with an offset of 40 can take 560.
  const f32 top = edge == SheetBottom ? 0 : t.sheet_top;
  const f32 extent = SheetPanelExtent(size, across ? aw : ah - top);
  const f32 shown = MotionAppear(ctx, MotionName(ctx, base::Str("sheet-slide")), kSheetSlideMs, nullptr);
  // The progress from 0 to 1 becomes a distance from -100 to 0; a quarter of the way gives -75.
  const f32 d = 100 * shown - 100;

  El* panel = Div(a)->Id(base::Str("sheet-content"))->Absolute()->FlexCol()->Bg(ThemeTokenByKey(t, "background"));
  // The refinement comes before the placement, so it can change the background, while the panel's
  // size, position and inner border are set after it.
  refine.ApplyTo(panel);
  SheetPlace(panel, edge, extent, aw, ah, top, d, t.border);
  panel->Child(SheetHeader(this, t, rem));
  if (body || children.count > 0) panel->Child(SheetBody(this));
  if (footer) panel->Child(SheetFooter(this, rem));

  vorn::Sheet* host = vorn::Sheet::New(ctx);
  El* el = nullptr;
  if (host) {
    if (overlay) {
      host->Overlay(Div(a)
                        ->Id(base::Str("sheet-backdrop"))
                        ->Absolute()
                        ->Top(0)
                        ->Left(0)
                        ->W(aw)
                        ->H(ah)
                        ->Bg(ThemeTokenByKey(t, "overlay")));
    }
    // Presses outside the panel are handled only with a backdrop, so OverlayClosable has no effect
    // once Overlay is off.
    el = host->OverlayInteractive(overlay)
             ->OverlayClosable(overlay && overlayClosable)
             ->Surface(panel)
             ->OnClose(onClose)
             ->IntoEl()
             ->Left(in.left)
             ->Top(in.top)
             ->W(aw)
             ->H(ah);
  }
  BuilderDone(this);
  return el ? el : Div(a);
}

}  // namespace vorn::component
