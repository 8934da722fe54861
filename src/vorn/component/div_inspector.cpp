// The inspector's JSON editor. Its heap texts are owned by the record and freed when replaced or
// dropped. Edits apply as the user types: every frame whose editor text differs from the text
// last applied runs it through the style reader over the element's base style.

#include "vorn/component/div_inspector.h"

#include <cstring>

#include "vorn/component/alert.h"
#include "vorn/component/button.h"
#include "vorn/component/style_json.h"
#include "vorn/component/text_area.h"
#include "vorn/elements/element.h"
#include "vorn/theme/theme.h"
#include "vorn/theme/theme_state.h"

namespace vorn::component {

namespace {

constexpr f32 kDiText = 14;

DivInspector* DiOf(Ctx* ctx) { return ctx ? EntityGet(ctx->app, Entity<DivInspector>{ctx->self}) : nullptr; }

bool DiSame(base::Str a, base::Str b) { return a.len == b.len && (a.len == 0 || memcmp(a.s, b.s, size_t(a.len)) == 0); }

// The editor, the applied text and the error start over from the base style.
void DiReload(DivInspector* d) {
  d->editor.mode = InputMultiLine;
  base::Str text = StyleToJson(nullptr, d->style);
  InputSetValue(&d->editor, text);
  DivInspectorSetText(&d->json, text);
  DivInspectorSetText(&d->error, base::Str{});
  base::StrFree(text);
}

void DiNotify(Ctx* ctx) {
  if (ctx) NotifyEntity(ctx->app, ctx->self, ctx->window);
}

}  // namespace

void DivInspectorSetText(base::Str* field, base::Str text) {
  if (!field) return;
  // Copied before the old text is freed: `text` may be a piece of it.
  base::Str copy = text.s && text.len > 0 ? base::StrDup(text) : base::Str{};
  base::StrFree(*field);
  *field = copy;
}

void DivInspector::UpdateInspectedElement(const InspectorPicked* pick, Ctx* ctx) {
  DivInspector* d = DiOf(ctx);
  if (!d || !pick || pick->clickId == d->element) return;
  d->element = pick->clickId;
  d->style = pick->style;
  DiReload(d);
}

bool DivInspector::EditJson(base::Str text, Ctx* ctx) {
  DivInspector* d = DiOf(ctx);
  if (!d) return false;
  DivInspectorSetText(&d->json, text);
  Style edited = d->style;
  u32 mask = 0;
  base::Str error{};
  base::Arena* scratch = ctx->arena ? nullptr : base::ArenaNew();
  bool ok = StyleFromJson(ctx->arena ? ctx->arena : scratch, text, &edited, &mask, &error);
  if (scratch) base::ArenaDelete(scratch);
  if (ok) {
    StyleOverrideSet(d->element, mask, edited);
    DivInspectorSetText(&d->error, base::Str{});
  } else {
    DivInspectorSetText(&d->error, error);
  }
  base::StrFree(error);
  DiNotify(ctx);
  return ok;
}

void DivInspector::Reset(Ctx* ctx) {
  DivInspector* d = DiOf(ctx);
  if (!d) return;
  StyleOverrideClear(d->element);
  DiReload(d);
  DiNotify(ctx);
}

void DivInspector::OnReset(DivInspector*, Ctx* ctx, const ClickEvent*) { Reset(ctx); }

void DivInspector::OnFocus(DivInspector* d, Ctx* ctx, const ClickEvent*) {
  if (!d) return;
  d->focusRequested = true;
  DiNotify(ctx);
}

El* DivInspector::Render(const InspectorPicked* pick, Ctx* ctx) {
  DivInspector* d = DiOf(ctx);
  if (!d || !pick) return nullptr;
  UpdateInspectedElement(pick, ctx);
  if (!DiSame(InputValue(&d->editor), d->json)) EditJson(InputValue(&d->editor), ctx);
  if (d->focusRequested && d->editor.focused && ctx->window) ctx->window->focusedInput = &d->editor;

  base::Arena* a = ctx->arena;
  const Theme& t = *ThemeNow(CtxApp(ctx));
  f32 base = ctx->window ? WindowRemSize(ctx->window) : 16;
  Entity<DivInspector> self{ctx->self};

  El* title = Div(a)->Flex1()->Child(TextEl(a, base::Str("JSON Styles"))->Font(kDiText)->Fg(t.foreground));
  El* reset = Button::New(ctx, base::Str("style-reset"))
                  ->Label(base::Str("Reset"))
                  ->WithSize(UiSize::Small())
                  ->OnClick(Listen(self, &DivInspector::OnReset))
                  ->IntoEl();
  El* header = Div(a)->FlexRow()->W(kSizeFull)->ItemsCenter()->GapX(0.5f * base)->Child(title)->Child(reset);

  El* area = Textarea::New(ctx, base::Str("style-json"), &d->editor)
                 ->H(kSizeFull)
                 ->OnFocus(Listen(self, &DivInspector::OnFocus))
                 ->IntoEl();
  // Zero minimum heights: the text area takes what is left of the panel and scrolls its text.
  El* editing = Div(a)->FlexCol()->W(kSizeFull)->Flex1()->MinH(0)->GapY(0.25f * base)->Child(area);
  if (d->error.len > 0) {
    base::Str message = base::StrDup(a, d->error);
    editing->Child(Alert::Error(ctx, base::Str("style-error"), message)->WithSize(UiSize::XSmall())->IntoEl());
  }
  return Div(a)->FlexCol()->W(kSizeFull)->Flex1()->MinH(0)->GapY(0.75f * base)->Child(header)->Child(editing);
}

}  // namespace vorn::component
