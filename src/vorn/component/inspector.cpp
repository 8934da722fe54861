// The element inspector's panel. It reads the window's inspector record every frame; the picked
// element's values were copied there when it was picked, so the description survives the frames
// that come after it. Numbers are shown as integers, their texts copied into the frame arena.

#include "vorn/component/inspector.h"

#include <cstdio>

#include "vorn/component/button.h"
#include "vorn/component/description_list.h"
#include "vorn/component/div_inspector.h"
#include "vorn/elements/element.h"
#include "vorn/runtime/window.h"
#include "vorn/theme/theme.h"
#include "vorn/theme/theme_state.h"

namespace vorn::component {

namespace {

constexpr f32 kInText = 14;
constexpr f32 kInTitleBarH = 34;
constexpr f32 kInLabelW = 110;

const char* InKindName(u8 kind) {
  switch (kind) {
    case ElText:
      return "Text";
    case ElChart:
      return "Chart";
    case ElProgress:
      return "Progress";
    case ElIcon:
      return "Icon";
    default:
      return "Div";  // images too: the panel knows the four drawn kinds by name
  }
}

base::Str InCopy(base::Arena* a, const char* text) { return base::StrDup(a, base::Str(text)); }

base::Str InInt(base::Arena* a, int v) {
  char s[32];
  std::snprintf(s, sizeof s, "%d", v);
  return InCopy(a, s);
}

El* InText(base::Arena* a, base::Str text, Rgba color) { return TextEl(a, text)->Font(kInText)->Fg(color); }

El* InTitleBar(Ctx* ctx, const Theme& t, const InspectorState& in, f32 base) {
  base::Arena* a = ctx->arena;
  Listener pick = ListenerOf(ctx->self, reinterpret_cast<ListenerFn>(&InspectorPickClick));
  Listener close = ListenerOf(ctx->self, reinterpret_cast<ListenerFn>(&InspectorCloseClick));
  El* inspect =
      Button::New(ctx, base::Str("inspect"))->Icon(IconSearch)->Ghost()->Selected(in.picking)->OnClick(pick)->IntoEl();
  El* left = Div(a)
                 ->FlexRow()
                 ->GapX(0.5f * base)
                 ->ItemsCenter()
                 ->Child(inspect)
                 ->Child(InText(a, base::Str("Inspector"), t.foreground));
  El* right = Button::New(ctx, base::Str("inspector-close"))->Icon(IconX)->Ghost()->OnClick(close)->IntoEl();
  return Div(a)
      ->FlexRow()
      ->W(kSizeFull)
      ->H(kInTitleBarH)
      ->PadX(0.5f * base)
      ->GapX(0.5f * base)
      ->ItemsCenter()
      ->JustifyBetween()
      ->Bg(BackgroundSolidOf(t.title_bar_background))
      ->BorderB(1, t.title_bar_border)
      ->Child(left)
      ->Child(right);
}

El* InDescription(Ctx* ctx, const InspectorState& in) {
  base::Arena* a = ctx->arena;
  const InspectorPicked& p = in.picked;
  const Bounds& b = in.selectedBounds;
  DescriptionList* list =
      DescriptionList::New(ctx)->Columns(1)->LabelWidth(kInLabelW)->Bordered(false)->WithSize(UiSize::Medium());
  char s[64];
  if (p.id.len > 0) list->Item(base::Str("id"), base::StrDup(a, p.id), 1);
  if (p.clickId != 0) list->Item(base::Str("click id"), InInt(a, p.clickId), 1);
  std::snprintf(s, sizeof s, "%d, %d", int(b.x), int(b.y));
  list->Item(base::Str("origin"), InCopy(a, s), 1);
  std::snprintf(s, sizeof s, "%d \xc3\x97 %d", int(b.w), int(b.h));
  list->Item(base::Str("size"), InCopy(a, s), 1);
  list->Item(base::Str("depth"), InInt(a, p.depth), 1);
  list->Item(base::Str("direction"), base::Str(p.row ? "row" : "column"), 1);
  struct Number {
    const char* label;
    f32 value;
  };
  const Number numbers[] = {
      {"padding", p.padding}, {"gap", p.gap}, {"radius", p.radius}, {"border", p.border}, {"font size", p.fontSize}};
  for (const Number& n : numbers) {
    if (n.value > 0) list->Item(base::Str(n.label), InInt(a, int(n.value)), 1);
  }
  if (p.hasBg) {
    std::snprintf(s, sizeof s, "#%02x%02x%02x", p.bg.r, p.bg.g, p.bg.b);
    list->Item(base::Str("background"), InCopy(a, s), 1);
  }
  if (p.text.len > 0) list->Item(base::Str("text"), base::StrDup(a, p.text), 1);
  return list->IntoEl();
}

El* InEditor(Ctx* ctx, const Theme& t, const InspectorState& in) {
  base::Arena* a = ctx->arena;
  if (in.picked.clickId == 0) {
    return Div(a)->W(kSizeFull)->Child(
        InText(a, base::Str("This element has no id, so its style cannot be edited."), t.muted_foreground)->Wrap());
  }
  Entity<DivInspector> e = KeyedEntity<DivInspector>(ctx, kDivInspectorKey);
  if (!e.id.Valid()) return nullptr;
  Ctx bound{ctx->app, ctx->window, ctx->arena, e.id, ctx->scope};
  return DivInspector::Render(&in.picked, &bound);
}

El* InBody(Ctx* ctx, const Theme& t, const InspectorState& in, f32 base) {
  base::Arena* a = ctx->arena;
  // A zero minimum height lets the body shrink to the panel, so that a long JSON text scrolls
  // inside the editor instead of pushing the panel past the window.
  El* body =
      Div(a)->FlexCol()->W(kSizeFull)->Flex1()->MinH(0)->Pad(0.75f * base)->GapX(0.75f * base)->GapY(0.75f * base);
  if (!in.selected) return body->Child(InText(a, base::Str("Pick an element to inspect it."), t.muted_foreground));
  body->Child(InText(a, base::Str(InKindName(in.picked.kind)), t.foreground));
  body->Child(InDescription(ctx, in));
  if (El* editor = InEditor(ctx, t, in)) body->Child(editor);
  return body;
}

El* InPanel(Ctx* ctx, f32 width) {
  if (!ctx || !ctx->window || !ctx->window->inspector.open) return nullptr;
  const InspectorState& in = ctx->window->inspector;
  const Theme& t = *ThemeNow(CtxApp(ctx));
  f32 base = WindowRemSize(ctx->window);
  return Div(ctx->arena)
      ->FlexCol()
      ->W(width)
      ->H(kSizeFull)
      ->Bg(BackgroundSolidOf(t.background))
      ->BorderL(1, t.border)
      ->Child(InTitleBar(ctx, t, in, base))
      ->Child(InBody(ctx, t, in, base));
}

}  // namespace

Inspector* Inspector::New(Ctx* ctx) {
  base::Arena* arena = ctx ? ctx->arena : nullptr;
  Inspector* i = BuilderNew<Inspector>(ctx);
  if (!i) return nullptr;
  i->arena = arena;
  i->ctx = ctx;
  return i;
}

Inspector* Inspector::W(f32 w) {
  width = w;
  return this;
}

El* Inspector::IntoEl() {
  El* panel = InPanel(ctx, width);
  BuilderDone(this);
  return panel;
}

void InspectorPickClick(void*, Ctx* ctx, const ClickEvent*) {
  if (!ctx || !ctx->window) return;
  WindowInspectorPick(ctx->window, !ctx->window->inspector.picking);
}

void InspectorCloseClick(void*, Ctx* ctx, const ClickEvent*) {
  if (!ctx || !ctx->window) return;
  WindowToggleInspector(ctx->window);
}

}  // namespace vorn::component
