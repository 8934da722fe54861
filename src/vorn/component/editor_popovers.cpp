// The diagnostic and hover popovers of the code editor and the per-input view state they share
// with the caret menus. The view state remembers the range last shown with its scroll offset, so a
// popover that stays on one range keeps its scroll and a new range starts at the top. Links in
// the markdown open only for web targets; images are never loaded.

#include "vorn/component/editor_popovers.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "vorn/base/arena.h"
#include "vorn/base/fmt.h"
#include "vorn/component/popover.h"
#include "vorn/elements/element.h"
#include "vorn/headless_components/positioner.h"
#include "vorn/headless_components/scrollbar.h"
#include "vorn/rich_text/text_view_style.h"
#include "vorn/runtime/window.h"
#include "vorn/text_view/text_view.h"
#include "vorn/text_view/text_view_inline.h"
#include "vorn/theme/theme_state.h"

namespace vorn::component {

namespace {

// Without a window the popover is laid out for a 512 x 320 viewport.
constexpr f32 kNoWindowW = 512, kNoWindowH = 320;

Rgba Hex(u32 rgb, u8 alpha = 0xFF) { return Rgba{u8(rgb >> 16), u8(rgb >> 8), u8(rgb), alpha}; }

ImageSource NoImage(void*, base::Str) { return ImageSource{}; }

bool WebLinkOnly(void*, TextViewLink* link, App*) { return link && EditorPopoverLinkAllowed(link->target); }

bool SameRange(Selection a, Selection b) { return a.start == b.start && a.end == b.end; }

void NotifyOwner(Ctx* ctx) {
  if (ctx) Notify(ctx);
}

f32 RemOf(Ctx* ctx) { return UiRem(ctx); }

// The markdown of the popover, with the documentation panel's colours except its text colour:
// the text takes the surface's (the severity colour of a diagnostic, the theme's foreground of a
// hover), so that it reads on the dark theme's fill and a warning's text is yellow.
El* MarkdownText(Ctx* ctx, base::Str text, f32 fontSize, f32 gap) {
  TextViewStyle style = TextViewStyle::Default();
  style.foreground = kInheritFg;
  style.muted_foreground = Hex(0x737373);
  style.link = Hex(0x161616);
  style.selection = Hex(0x55A0FC, 0x4C);
  style.code_background = Hex(0xF5F5F5);
  style.border = Hex(0xE4E4E4);
  TextView* view = TextView::New(ctx, text);
  if (!view) return nullptr;
  view->Font(fontSize)->ParagraphGap(gap)->Selectable(true)->Style(style);
  view->ImageSource(&NoImage, nullptr)->Link(&WebLinkOnly, nullptr);
  return view->IntoEl();
}

}  // namespace

El* EditorMarkdownText(Ctx* ctx, base::Str text, f32 fontSize, f32 blockGap) {
  return ctx ? MarkdownText(ctx, text, fontSize, blockGap) : nullptr;
}

// --- View state ---

EntityId InputMenuView(Ctx* ctx, InputState* input, const char* name) {
  if (!ctx || !ctx->window || !ctx->app) return kNoEntity;
  base::Str key = base::fmt("%s-%p", name ? name : "", static_cast<void*>(input));
  Entity<InputMenuViewState> e =
      ElementStateEntity<InputMenuViewState>(ctx, key, base::Str("vorn::component::InputMenuViewState"));
  if (InputMenuViewState* s = EntityGet(ctx->app, e)) s->input = input;
  return e.id;
}

void InputMenuViewState::PopoverScroll(InputMenuViewState* s, Ctx* ctx, const ScrollEvent* e) {
  if (!s || !e) return;
  s->scrollOffset = e->offsetY;
  NotifyOwner(ctx);
}

void InputMenuViewState::PopoverWheel(InputMenuViewState* s, Ctx* ctx, const ScrollWheelEvent* e) {
  if (!s || !e) return;
  const_cast<ScrollWheelEvent*>(e)->propagate = 0;
  f32 most = 0;
  if (const El* area = s->scrollElement) most = std::max(area->contentH - area->bounds.h, 0.0f);
  // The kit's wheel delta is positive towards the start of the content.
  f32 dy = std::isfinite(e->dy) ? e->dy : 0;
  s->scrollOffset = std::clamp(s->scrollOffset - dy, 0.0f, most);
  NotifyOwner(ctx);
}

void InputMenuViewState::PopoverOutside(InputMenuViewState* s, Ctx* ctx, const MouseDownEvent*) {
  if (!s || !s->input) return;
  InputState* in = s->input;
  in->hoverPopover = vorn::HoverPopover{};
  in->hoverAnchor = Bounds{};
  in->hoverDismissed = true;
  in->diagnosticPopover = -1;
  NotifyOwner(ctx);
}

// --- Shared rules ---

Rgba DiagnosticSeverityColor(const Theme& t, u8 severity) {
  switch (severity) {
    case 1:
      return t.base_red;
    case 2:
      return t.base_yellow;
    case 0:
      return t.base_cyan;
    default:
      return t.base_blue;
  }
}

Rgba DiagnosticFill(Rgba background, Rgba color) {
  auto mix = [](u8 b, u8 c) { return u8(std::lround(0.8 * b + 0.2 * c)); };
  return Rgba{mix(background.r, color.r), mix(background.g, color.g), mix(background.b, color.b),
              mix(background.a, color.a)};
}

bool EditorPopoverLinkAllowed(base::Str target) {
  auto starts = [&](const char* prefix) {
    int n = int(std::strlen(prefix));
    return target.s && target.len >= n && std::memcmp(target.s, prefix, size_t(n)) == 0;
  };
  return starts("https://") || starts("http://");
}

// --- Placement ---

El* PlaceEditorPopover(Ctx* ctx, InputState* input, El* surface, const char* name, Selection range, base::Str text,
                       f32 x, f32 y) {
  Entity<InputMenuViewState> view{InputMenuView(ctx, input, name)};
  InputMenuViewState* s = ctx && input && surface ? EntityGet(ctx->app, view) : nullptr;
  if (!s) return nullptr;
  // Step 1: a new range starts at the top.
  if (!SameRange(s->range, range)) {
    s->range = range;
    s->scrollOffset = 0;
  }
  // Step 2.
  Bounds anchor = input->hoverAnchor;
  if (!(anchor.w > 0 && anchor.h > 0)) anchor = Bounds{x, y, 1, 1};
  // Step 3.
  f32 r = RemOf(ctx);
  WindowSizeInfo size = ctx->window ? WindowSize(ctx->window) : WindowSizeInfo{kNoWindowW, kNoWindowH, 0, 0};
  f32 m = r / 2;
  f32 below = std::max(size.height - (anchor.y + anchor.h) - m, 0.0f);
  f32 above = std::max(anchor.y - m, 0.0f);
  f32 maxW = std::min(std::max(size.width - 2 * m, 0.0f), 32 * r);
  f32 maxH = std::min(std::max(above, below), 20 * r);
  // Steps 4 to 6.
  El* body = Div(ctx->arena)->Id(base::Str("hover-popover-body"))->FlexCol()->W(kSizeFull)->Pad(r / 2);
  if (El* t = MarkdownText(ctx, text, 14, r / 2)) body->Child(t);
  El* area = Div(ctx->arena)->FlexCol()->W(kSizeFull)->MaxH(maxH)->Child(body);
  area = Scrollbar::Apply(ctx, area, base::Str(name), s->scrollOffset, 0,
                          Listen(view, &InputMenuViewState::PopoverScroll), ScrollbarAxisVertical);
  s->scrollElement = area;
  // Step 7.
  surface->Id(base::Str("hover-popover-content"))->W(maxW)->MaxH(maxH)->Child(area);
  if (ctx->app) {
    if (const Theme* t = ThemeNow(ctx->app)) surface->FontFamily(t->font_family);
  }
  surface->BoundsOut(&input->hoverPopoverBounds);
  surface->OnScrollWheel(Listen(view, &InputMenuViewState::PopoverWheel));
  surface->OnMouseDownOut(Listen(view, &InputMenuViewState::PopoverOutside));
  // Step 8.
  Positioner* p = Positioner::Side(ctx, anchor);
  if (!p) return nullptr;
  if (!p->placement_set) p->Placement(PlacementTop);
  p->Align(AlignStart)->Margin(m)->Occlude()->Child(surface);
  return p->IntoEl();
}

// --- Builders ---

DiagnosticPopover* DiagnosticPopover::New(Ctx* ctx, InputState* input, int index) {
  DiagnosticPopover* b = BuilderNew<DiagnosticPopover>(ctx);
  if (!b) return nullptr;
  b->arena = CtxArena(ctx);
  b->ctx = ctx;
  b->input = input;
  b->index = index;
  return b;
}

El* DiagnosticPopover::IntoEl() {
  El* out = nullptr;
  if (input && ctx && ctx->app && index >= 0 && index < input->diagnosticCount) {
    const Diagnostic& d = input->diagnostics[index];
    const Theme& t = *ThemeNow(ctx->app);
    Rgba color = DiagnosticSeverityColor(t, d.severity);
    El* surface = Div(ctx->arena)->FlexCol()->Radius(t.radius)->Border(1, color)->Fg(color);
    surface->Bg(BackgroundSolidOf(DiagnosticFill(t.background, color)));
    out = PlaceEditorPopover(ctx, input, surface, "diagnostic-popover", Selection{d.start, d.end}, d.message,
                             input->diagnosticHoverPoint.x, input->diagnosticHoverPoint.y);
  }
  BuilderDone(this);
  return out;
}

HoverPopover* HoverPopover::New(Ctx* ctx, InputState* input, Selection range, base::Str text) {
  HoverPopover* b = BuilderNew<HoverPopover>(ctx);
  if (!b) return nullptr;
  b->arena = CtxArena(ctx);
  b->ctx = ctx;
  b->input = input;
  b->range = range;
  b->text = text;
  return b;
}

El* HoverPopover::IntoEl() {
  El* out = nullptr;
  if (input && ctx && ctx->app && text.s && text.len > 0) {
    const Theme& t = *ThemeNow(ctx->app);
    El* surface = PopoverSurface(ctx, Div(ctx->arena)->FlexCol())->Fg(t.foreground);
    out =
        PlaceEditorPopover(ctx, input, surface, "hover-popover", range, text, input->hoverPoint.x, input->hoverPoint.y);
  }
  BuilderDone(this);
  return out;
}

}  // namespace vorn::component
