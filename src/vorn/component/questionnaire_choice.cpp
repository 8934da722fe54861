// One answer of the current question as a full-width row: an indicator (a circle for a
// single-choice question, a square for a multiple-choice one), the label column and the keycap
// of the answer's shortcut. Selection, focus, shortcuts and the click come from the headless
// questionnaire's choice control, which makes the row element; this file only lays it out and
// colours it from the choice's state.

#include <algorithm>

#include "vorn/base/fmt.h"
#include "vorn/component/icon.h"
#include "vorn/component/keystroke.h"
#include "vorn/component/questionnaire.h"
#include "vorn/elements/color.h"
#include "vorn/elements/element.h"
#include "vorn/headless_components/questionnaire_controls.h"
#include "vorn/theme/base_theme.h"
#include "vorn/theme/theme_state.h"

namespace vorn::component {

namespace {

using questionnaire::QuestionnaireMetrics;

// What one build of a choice reads, gathered once.
struct ChoiceBuild {
  Ctx* ctx = nullptr;
  base::Arena* arena = nullptr;
  const base_theme::Theme* theme = nullptr;
  // The base theme supplies the tokens; this second theme supplies only the input background and
  // the dark mode flag.
  const Theme* component_theme = nullptr;
  QuestionnaireMetrics m;
  UiSize size;
  // ChoiceState fills this copy first. Custom renderers get a pointer to it, and it lives on
  // BuildChoice's stack, so a renderer must not keep that pointer.
  QuestionnaireChoiceState choice;
  // LabelColumn dereferences this, so BuildChoice sets it only after ChoiceState has accepted the
  // same two ids.
  const QuestionnaireChoiceDefinition* definition = nullptr;
  bool multiple = false;
};

// The label's typography: the token one step below the title's (xs to lg), or the explicit size.
const TextStyleToken& LabelToken(const TypographyTokens& t, u8 kind) {
  // Kinds 1 to 4 select columns 0 to 3, so kind 4 gives lg. Kind 0 would fall back to md like an
  // unknown kind, so callers handle the explicit size before they come here.
  const TextStyleToken* columns[4] = {&t.xs, &t.sm, &t.md, &t.lg};
  return *columns[kind >= 1 && kind <= 4 ? kind - 1 : 2];
}

// Height in points of the label's first line, which SideColumn centres against. An explicit size
// of 16 gives 24.
f32 LabelLineHeight(const ChoiceBuild& b) {
  if (b.size.kind == 0) return 1.5f * b.size.value;
  return LabelToken(b.theme->typography, b.size.kind).line_height;
}

// --- Indicator ---

El* DefaultIndicator(const QuestionnaireChoice& part, const ChoiceBuild& b) {
  const ColorTokens& c = b.theme->colors;
  const RadiusTokens& r = b.theme->radius;
  const bool on = b.choice.selected;
  const f32 side = b.m[questionnaire::IndicatorSize];
  El* box = Div(b.arena);
  if (!box) return nullptr;
  box->FlexRow()->ItemsCenter()->JustifyCenter()->Shrink0()->W(side)->H(side);
  // The border is one point wide in both states, so selecting an answer changes colours but not
  // the layout.
  box->Border(1, on ? c.primary : c.input)->Bg(BackgroundSolidOf(on ? c.primary : b.component_theme->input_background));
  box->Radius(b.multiple ? r.sm : r.full);
  // Applied before the selected check, so the caller's style reaches both the empty and the filled
  // box.
  part.indicator_style.ApplyTo(box);
  if (!on) return box;
  if (b.multiple) {
    if (Icon* check = Icon::New(b.ctx, IconCheck)) {
      // If the mark cannot be made, the box is still returned, filled with the primary colour but
      // without a mark.
      if (El* mark = check->Size(b.m[questionnaire::CheckSize])->Color(c.primary_foreground)->IntoEl())
        box->Child(mark);
    }
  } else if (El* dot = Div(b.arena)) {
    const f32 d = b.m[questionnaire::DotSize];
    box->Child(dot->W(d)->H(d)->Shrink0()->Radius(r.full)->Bg(BackgroundSolidOf(c.primary_foreground)));
  }
  return box;
}

// A column that does not shrink and centres its content on the label's first line.
El* SideColumn(const ChoiceBuild& b, El* content, f32 content_size) {
  El* column = Div(b.arena);
  if (!column) return nullptr;
  // The row aligns its columns to the top, so this margin does the centring. With an explicit size
  // of 16 the line is 24 high: the 16-point indicator gets 4 and the 20-point keycap gets 2.
  // Content taller than the line gets 0 instead of a negative margin. content_size is the metric,
  // not a measured height, so a custom renderer's element is placed as if it had that size.
  column->FlexCol()->Shrink0()->MarginT(std::max((LabelLineHeight(b) - content_size) / 2, 0.0f));
  if (content) column->Child(content);
  return column;
}

// --- Label column ---

El* LabelColumn(const QuestionnaireChoice& part, const ChoiceBuild& b) {
  El* column = Div(b.arena);
  if (!column) return nullptr;
  column->Flex1()->FlexCol()->Gap(b.m[questionnaire::ChoiceTextGap]);
  part.content_style.ApplyTo(column);
  // The caller's children replace both the label and the description, not just the label.
  if (part.children.Size() == 0) {
    if (El* label = TextEl(b.arena, b.definition->label)) {
      label->Fg(b.theme->colors.foreground);
      if (b.size.kind == 0) label->Font(questionnaire::StoredFont(b.ctx, b.size.value));
      else {
        const TextStyleToken& token = LabelToken(b.theme->typography, b.size.kind);
        label->Font(questionnaire::StoredFont(b.ctx, token.size));
        // LineHeight takes a ratio, so the token's points are divided by its font size; the check
        // avoids dividing by zero.
        if (token.size > 0) label->LineHeight(token.line_height / token.size);
      }
      column->Child(label);
    }
    if (b.definition->description.len > 0) {
      if (El* text = TextEl(b.arena, b.definition->description)) {
        text->Fg(b.theme->colors.muted_foreground);
        questionnaire::SecondaryTextStyle(text, b.ctx, b.size);
        column->Child(text);
      }
    }
  }
  for (El* c : part.children) column->Child(c);
  return column;
}

// --- Keycap ---

El* DefaultKeycap(const QuestionnaireChoice& part, const ChoiceBuild& b) {
  // A null keycap still gets its column from SideColumn, just an empty one.
  if (b.choice.shortcut.len <= 0) return nullptr;
  // Bindings name letter keys in lower case; the display form capitalises them again.
  char key = b.choice.shortcut.s[0];
  // Only the first byte is used and only ASCII capitals change: 'B' becomes 'b', while a digit
  // stays as it is.
  if (key >= 'A' && key <= 'Z') key = char(key - 'A' + 'a');
  Keystroke stroke;
  // The key text points at the local variable above, so the stroke must be formatted before this
  // function returns.
  stroke.key = base::Str(&key, 1);
  base::Str shown = KbdFormatStr(b.ctx, stroke);
  El* cap = Div(b.arena);
  if (!cap) return nullptr;
  const f32 side = b.m[questionnaire::KeycapSize];
  cap->FlexRow()->ItemsCenter()->JustifyCenter()->W(side)->H(side)->Pad(0);
  cap->Bg(BackgroundSolidOf(b.theme->colors.background))->Border(1, b.theme->colors.input);
  cap->Fg(b.theme->colors.muted_foreground)->Mono()->Weight(500);
  cap->Font(questionnaire::StoredFont(b.ctx, b.m[questionnaire::KeycapFont]))->Radius(b.m[questionnaire::KeycapRadius]);
  part.shortcut_style.ApplyTo(cap);
  if (El* text = TextEl(b.arena, shown)) cap->Child(text->LineHeight(1));
  return cap;
}

// --- Row ---

void StyleRow(El* row, const ChoiceBuild& b, bool focused) {
  const ColorTokens& c = b.theme->colors;
  const bool dark = b.component_theme->mode == ThemeModeDark;
  // In dark mode an unselected row has a faint tint of the input colour; otherwise it is
  // see-through.
  const Rgba resting = dark ? RgbaOpacity(c.input, 0.2f) : RgbaTransparent();
  Rgba border = c.input;
  // The error colour is tested first, so a choice that is both invalid and selected keeps the
  // destructive border.
  if (b.choice.invalid) border = c.destructive;
  else if (b.choice.selected) border = RgbaOpacity(c.primary, 0.4f);
  row->FlexRow()
      ->ItemsStart()
      ->Gap(b.m[questionnaire::ChoiceGap])
      ->W(kSizeFull)
      ->MinH(b.m[questionnaire::ChoiceMinHeight]);
  row->PadX(b.m[questionnaire::ChoicePadX])->PadY(b.m[questionnaire::ChoicePadY]);
  row->Radius(b.m[questionnaire::ChoiceRadius])->Border(1, border);
  row->Bg(BackgroundSolidOf(b.choice.selected ? c.muted : resting));
  if (!b.choice.disabled) row->HoverBg(BackgroundSolidOf(RgbaOpacity(c.muted, 0.5f)));
  if (focused) row->FocusRing(true);
  if (b.choice.disabled) row->Opacity(0.5f);
}

bool ChoiceFocused(const QuestionnaireState* s, const QuestionnaireChoice& part, const Window* w) {
  const FocusHandle* handle = s->ChoiceFocusHandle(part.item_id, part.choice_id);
  // A zero handle never counts as focused, even when the window's focusedId is zero too.
  return handle && *handle != 0 && w && w->focusedId == *handle;
}

}  // namespace

QuestionnaireChoice* QuestionnaireChoice::New(Ctx* ctx, Entity<QuestionnaireState> state, base::Str item_id,
                                              base::Str choice_id) {
  QuestionnaireChoice* p = QuestionnairePartNew<QuestionnaireChoice>(ctx, state, item_id);
  if (p) p->choice_id = choice_id;
  return p;
}

// DefaultIndicator is what applies this style, so it has no effect once a renderer replaces the
// indicator. ShortcutStyle and the keycap work the same way.
QuestionnaireChoice* QuestionnaireChoice::IndicatorStyle(const Style& style, u32 mask) {
  indicator_style.Merge(style, mask);
  return this;
}
// Applied to the label column itself, so it also holds when children replace the default text.
QuestionnaireChoice* QuestionnaireChoice::ContentStyle(const Style& style, u32 mask) {
  content_style.Merge(style, mask);
  return this;
}
QuestionnaireChoice* QuestionnaireChoice::ShortcutStyle(const Style& style, u32 mask) {
  shortcut_style.Merge(style, mask);
  return this;
}
// Passing null brings the default indicator back.
QuestionnaireChoice* QuestionnaireChoice::RenderIndicator(QuestionnaireChoiceRenderer fn) {
  indicator_renderer = fn;
  return this;
}
QuestionnaireChoice* QuestionnaireChoice::RenderShortcut(QuestionnaireChoiceRenderer fn) {
  shortcut_renderer = fn;
  return this;
}

namespace {

El* BuildChoice(QuestionnaireChoice& part) {
  App* app = CtxApp(part.ctx);
  const QuestionnaireState* s = EntityGet(app, part.state);
  ChoiceBuild b;
  if (!s || !s->ChoiceState(part.item_id, part.choice_id, &b.choice)) return nullptr;
  const int k = s->FindItem(part.item_id);
  // Choices of any question but the current one build nothing, so a caller may build them all each
  // frame.
  if (k != s->current) return nullptr;
  b.ctx = part.ctx;
  b.arena = part.arena;
  b.theme = &questionnaire::PartTheme(app);
  b.component_theme = ThemeNow(app);
  b.size = QuestionnaireResolveSize(app, part);
  b.m = questionnaire::Metrics(b.size, app);
  b.definition = s->ChoiceDefinition(part.item_id, part.choice_id);
  b.multiple = s->items[k].multiple;
  const bool focused = ChoiceFocused(s, part, part.ctx ? part.ctx->window : nullptr);

  El* indicator = part.indicator_renderer ? part.indicator_renderer(part.ctx, &b.choice) : DefaultIndicator(part, b);
  El* indicator_column = SideColumn(b, indicator, b.m[questionnaire::IndicatorSize]);
  El* label_column = LabelColumn(part, b);
  El* keycap = part.shortcut_renderer ? part.shortcut_renderer(part.ctx, &b.choice) : DefaultKeycap(part, b);
  El* keycap_column = SideColumn(b, keycap, b.m[questionnaire::KeycapSize]);

  // The item id is part of the name, so equal choice ids in two questions stay distinct:
  // "questionnaire-7-choice-q1-a" and "questionnaire-7-choice-q2-a".
  base::Str id =
      questionnaire::ElementId(part.ctx, part.state, base::fmt("choice-%s-%s", part.item_id, part.choice_id));
  QuestionnaireChoiceControl control;
  if (!QuestionnaireChoiceControl::New(part.ctx, part.state, part.item_id, part.choice_id, id, &control) || !control.el)
    return nullptr;
  El* row = control.el;
  StyleRow(row, b, focused);
  // The refinement follows StyleRow so that the caller's values win, and the hook follows the
  // refinement. The hook sees the row before its three columns are added. FinishPart is not used
  // here because it would add the part's children to the row, and they already sit in the label
  // column.
  part.refine.ApplyTo(row);
  if (part.refine_hook) part.refine_hook(row, part.refine_hook_data);
  for (El* column : {indicator_column, label_column, keycap_column}) {
    if (column) row->Child(column);
  }
  return row;
}

}  // namespace

El* QuestionnaireChoice::IntoEl() {
  // BuildChoice has several early returns; keeping it separate lets BuilderDone run once on every
  // path, after the last read of the builder.
  El* el = BuildChoice(*this);
  BuilderDone(this);
  return el;
}

}  // namespace vorn::component
