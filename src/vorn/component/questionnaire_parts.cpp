// The questionnaire's small parts: the progress line, a question's title and description, its
// frame, its list of choices, a choice's extra description and the free-text field. The frame,
// the list and the field exist only for the state's current question, so a caller that builds
// every question's parts each frame shows exactly one question, and the one it left vanishes by
// itself on the next frame. Texts shown from the state are copied into the frame arena first.

#include "vorn/base/fmt.h"
#include "vorn/component/input.h"
#include "vorn/component/questionnaire.h"
#include "vorn/component/translations.h"
#include "vorn/elements/element.h"
#include "vorn/runtime/accessibility.h"
#include "vorn/theme/base_theme.h"

namespace vorn::component {

namespace {

using questionnaire::FinishPart;
using questionnaire::PartTheme;

// The part's id from a pattern over the item id ("item-%s" and the like).
base::Str ItemPartId(const QuestionnairePart& part, const char* pattern) {
  return questionnaire::ElementId(part.ctx, part.state, base::fmt(pattern, part.item_id));
}

// A text element over a frame-arena copy of the text; null for an empty text.
El* OwnText(base::Arena* arena, base::Str text) {
  if (text.len <= 0) return nullptr;
  return TextEl(arena, base::StrDup(arena, text));
}

// The state and the index of the part's item when that item is the current, visible question.
const QuestionnaireState* CurrentItemOf(const QuestionnairePart& part, int* item) {
  const QuestionnaireState* s = EntityGet(CtxApp(part.ctx), part.state);
  if (!s) return nullptr;
  int k = s->FindItem(part.item_id);
  if (k < 0 || k != s->current || !s->Visible(k)) return nullptr;
  *item = k;
  return s;
}

// The title or description of a question; shared by both parts.
El* ItemTextPart(const QuestionnairePart& part, bool title) {
  App* app = CtxApp(part.ctx);
  const QuestionnaireState* s = EntityGet(app, part.state);
  const QuestionnaireItemDefinition* def = s ? s->ItemDefinition(part.item_id) : nullptr;
  if (!def) return nullptr;
  base::Str text = title ? def->title : def->description;
  if (part.children.Size() == 0 && text.len <= 0) return nullptr;
  const UiSize size = QuestionnaireResolveSize(app, part);
  const base_theme::Theme& theme = PartTheme(app);
  El* el = Div(part.arena);
  if (!el) return nullptr;
  el->W(kSizeFull)->Fg(title ? theme.colors.foreground : theme.colors.muted_foreground);
  if (title) {
    questionnaire::TitleTextStyle(el, part.ctx, size);
    if (def->description.len <= 0) el->MarginB(questionnaire::Metrics(size, app)[questionnaire::ItemGap]);
  } else {
    questionnaire::DescriptionTextStyle(el, part.ctx, size);
  }
  FinishPart(part, el, OwnText(part.arena, text));
  return el;
}

}  // namespace

// --- Progress ---

QuestionnaireProgress* QuestionnaireProgress::New(Ctx* ctx, Entity<QuestionnaireState> state) {
  return QuestionnairePartNew<QuestionnaireProgress>(ctx, state, base::Str());
}

El* QuestionnaireProgress::IntoEl() {
  App* app = CtxApp(ctx);
  const QuestionnaireState* s = EntityGet(app, state);
  El* el = s ? Div(arena) : nullptr;
  if (el) {
    const u64 progress = s->Progress();
    const int current = int(u32(progress)), total = int(u32(progress >> 32));
    const TrArg args[2] = {{"current", base::fmt("%d", current)}, {"total", base::fmt("%d", total)}};
    base::Str text = base::StrDup(arena, TrFmtTemp("Questionnaire.progress", args, 2));
    el->Id(questionnaire::ElementId(ctx, state, base::Str("progress")))->Role(RoleProgressIndicator);
    el->AriaLabel(text)->AriaNumericValue(f32(current))->AriaMinNumericValue(0)->AriaMaxNumericValue(f32(total));
    el->Fg(PartTheme(app).colors.muted_foreground);
    questionnaire::ProgressTextStyle(el, ctx, QuestionnaireResolveSize(app, *this));
    FinishPart(*this, el, text.len > 0 ? TextEl(arena, text) : nullptr);
  }
  BuilderDone(this);
  return el;
}

// --- Title and description ---

QuestionnaireTitle* QuestionnaireTitle::New(Ctx* ctx, Entity<QuestionnaireState> state, base::Str item_id) {
  return QuestionnairePartNew<QuestionnaireTitle>(ctx, state, item_id);
}

El* QuestionnaireTitle::IntoEl() {
  El* el = ItemTextPart(*this, true);
  BuilderDone(this);
  return el;
}

QuestionnaireDescription* QuestionnaireDescription::New(Ctx* ctx, Entity<QuestionnaireState> state, base::Str item_id) {
  return QuestionnairePartNew<QuestionnaireDescription>(ctx, state, item_id);
}

El* QuestionnaireDescription::IntoEl() {
  El* el = ItemTextPart(*this, false);
  BuilderDone(this);
  return el;
}

// --- The question's frame and its choices ---

QuestionnaireItem* QuestionnaireItem::New(Ctx* ctx, Entity<QuestionnaireState> state, base::Str item_id) {
  return QuestionnairePartNew<QuestionnaireItem>(ctx, state, item_id);
}

El* QuestionnaireItem::IntoEl() {
  int k = -1;
  const QuestionnaireState* s = CurrentItemOf(*this, &k);
  El* el = s ? Div(arena) : nullptr;
  if (el) {
    const QuestionnaireItemDefinition& def = s->items[k];
    const questionnaire::QuestionnaireMetrics m =
        questionnaire::Metrics(QuestionnaireResolveSize(CtxApp(ctx), *this), CtxApp(ctx));
    el->Id(ItemPartId(*this, "item-%s"))->Role(RoleGroup)->AriaLabel(def.title);
    if (def.description.len > 0) el->AriaDescription(def.description);
    el->FlexCol()->Gap(m[questionnaire::ItemGap])->W(kSizeFull);
    // The state moves focus here (to show an invalid question); Tab passes it by.
    el->FocusId(s->runtime[k].item_focus)->TabIndex(-1)->TabStop(false);
    FinishPart(*this, el);
  }
  BuilderDone(this);
  return el;
}

QuestionnaireChoices* QuestionnaireChoices::New(Ctx* ctx, Entity<QuestionnaireState> state, base::Str item_id) {
  return QuestionnairePartNew<QuestionnaireChoices>(ctx, state, item_id);
}

El* QuestionnaireChoices::IntoEl() {
  int k = -1;
  const QuestionnaireState* s = CurrentItemOf(*this, &k);
  El* el = s ? Div(arena) : nullptr;
  if (el) {
    const questionnaire::QuestionnaireMetrics m =
        questionnaire::Metrics(QuestionnaireResolveSize(CtxApp(ctx), *this), CtxApp(ctx));
    el->Id(ItemPartId(*this, "choices-%s"));
    if (s->items[k].multiple) el->Role(RoleGroup);
    else el->Role(RoleRadioGroup)->AriaOrientation(2);  // vertical
    el->FlexCol()->Gap(m[questionnaire::ChoicesGap])->W(kSizeFull);
    FinishPart(*this, el);
  }
  BuilderDone(this);
  return el;
}

QuestionnaireChoiceDescription* QuestionnaireChoiceDescription::New(Ctx* ctx) {
  return QuestionnairePartNew<QuestionnaireChoiceDescription>(ctx, Entity<QuestionnaireState>{kNoEntity}, base::Str());
}

El* QuestionnaireChoiceDescription::IntoEl() {
  El* el = Div(arena);
  if (el) {
    // No state, so no published size: its own size or medium.
    el->Fg(PartTheme(CtxApp(ctx)).colors.muted_foreground);
    questionnaire::SecondaryTextStyle(el, ctx, size_set ? size : UiSize::Medium());
    FinishPart(*this, el);
  }
  BuilderDone(this);
  return el;
}

// --- The free-text field ---

QuestionnaireInput* QuestionnaireInput::New(Ctx* ctx, Entity<QuestionnaireState> state, base::Str item_id) {
  return QuestionnairePartNew<QuestionnaireInput>(ctx, state, item_id);
}

El* QuestionnaireInput::IntoEl() {
  App* app = CtxApp(ctx);
  const QuestionnaireState* s = EntityGet(app, state);
  const int k = s ? s->FindItem(item_id) : -1;
  El* el = nullptr;
  InputState* field = k >= 0 && s->items[k].has_input ? s->items[k].input.Field() : nullptr;
  if (field && k == s->current) {
    const QuestionnaireItemDefinition& def = s->items[k];
    const QuestionnaireItemRuntime& r = s->runtime[k];
    const UiSize resolved = QuestionnaireResolveSize(app, *this);
    const questionnaire::QuestionnaireMetrics m = questionnaire::Metrics(resolved, app);
    Input* input = Input::New(ctx, ItemPartId(*this, "input-%s"), field);
    if (input) {
      input->AriaLabel(def.input.label)->Disabled(r.disabled || r.input_disabled)->WithSize(resolved);
      el = input->IntoEl();
    }
    if (el) {
      el->PadL(m[questionnaire::ChoicePadX])->Radius(m[questionnaire::ChoiceRadius]);
      if (s->InvalidFlag(k)) el->Border(1, PartTheme(app).colors.destructive);
      // The field holds its own content: children are not added.
      refine.ApplyTo(el);
      if (refine_hook) refine_hook(el, refine_hook_data);
    }
  }
  BuilderDone(this);
  return el;
}

}  // namespace vorn::component
