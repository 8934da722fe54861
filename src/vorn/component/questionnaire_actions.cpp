// The questionnaire's error line and its navigation: the row and the Previous, Skip, Next and
// Submit buttons. Each button reads the current question's navigation flags when it builds and
// calls the matching state operation when clicked; the state notifies, so the next frame shows
// the buttons of the question it moved to. Previous stays at the start of the row; the first of
// the other buttons shown takes an automatic left margin, gathering them at the end.

#include "vorn/base/fmt.h"
#include "vorn/component/button.h"
#include "vorn/component/questionnaire.h"
#include "vorn/component/translations.h"
#include "vorn/elements/element.h"
#include "vorn/runtime/accessibility.h"
#include "vorn/theme/base_theme.h"

namespace vorn::component {

using questionnaire::FinishPart;

// --- Error line ---

base::Str QuestionnaireErrorText(const QuestionnaireValidationError& error) {
  switch (error.kind) {
    case QuestionnaireValidationErrorKind::Required:
      return Tr("Questionnaire.error.required");
    case QuestionnaireValidationErrorKind::Optional:
      return Tr("Questionnaire.error.optional");
    case QuestionnaireValidationErrorKind::Custom:
      return error.message;
  }
  return base::Str();
}

QuestionnaireError* QuestionnaireError::New(Ctx* ctx, Entity<QuestionnaireState> state, base::Str item_id) {
  return QuestionnairePartNew<QuestionnaireError>(ctx, state, item_id);
}

El* QuestionnaireError::IntoEl() {
  App* app = CtxApp(ctx);
  const QuestionnaireState* s = EntityGet(app, state);
  // Error gives nothing for a skipped or hidden item; the item state says whether it shows.
  const QuestionnaireValidationError* error = s ? s->Error(item_id) : nullptr;
  QuestionnaireItemState item;
  El* el = nullptr;
  if (error && s->ItemState(item_id, &item) && item.invalid) el = Div(arena);
  if (el) {
    const base_theme::Theme& theme = questionnaire::PartTheme(app);
    el->Id(questionnaire::ElementId(ctx, state, base::fmt("error-%s", item_id)))->Role(RoleAlert);
    el->MarginT(theme.spacing.sm)->Fg(theme.colors.destructive);
    questionnaire::SecondaryTextStyle(el, ctx, QuestionnaireResolveSize(app, *this));
    // The message may be freed by the state before the frame ends: the element keeps a copy.
    base::Str text = base::StrDup(arena, QuestionnaireErrorText(*error));
    FinishPart(*this, el, text.len > 0 ? TextEl(arena, text) : nullptr);
  }
  BuilderDone(this);
  return el;
}

// --- Actions row ---

namespace {

// Whether the current question's navigation flags show the button of the action.
bool ActionShown(u64 flags, u64 action) {
  switch (action) {
    case questionnaire::ActionPrevious:
      return (flags & QuestionnaireHasPrevious) != 0;
    case questionnaire::ActionSkip:
      return (flags & QuestionnaireCanSkip) != 0;
    case questionnaire::ActionNext:
      return (flags & QuestionnaireHasNext) != 0;
    case questionnaire::ActionSubmit:
      return (flags & QuestionnaireIsLast) != 0;
  }
  return false;
}

// Skip shows only on an optional question and then always leads the end group; on a required
// question Next or Submit (never both) is the first button after Previous.
bool TakesEndMargin(u64 flags, u64 action) {
  if (action == questionnaire::ActionSkip) return true;
  if (action == questionnaire::ActionNext || action == questionnaire::ActionSubmit)
    return (flags & QuestionnaireCanSkip) == 0;
  return false;
}

}  // namespace

El* ActionPart(QuestionnairePart& part, u64 action, const char* name, const char* key, bool outline, bool primary) {
  App* app = CtxApp(part.ctx);
  const QuestionnaireState* s = EntityGet(app, part.state);
  const u64 flags = s ? s->NavigationState() : 0;
  if (!s || !ActionShown(flags, action)) return nullptr;
  Button* button = Button::New(part.ctx, questionnaire::ElementId(part.ctx, part.state, base::Str(name)));
  if (!button) return nullptr;
  button->WithSize(QuestionnaireResolveSize(app, part));
  button->OnClick(ListenWithArg(part.state, &questionnaire::ActionClick, action));
  if (outline) button->Outline();
  if (primary) button->Primary();
  if (part.children.Size() == 0) button->Label(Tr(key));
  for (El* c : part.children) button->Child(c);
  El* el = button->IntoEl();
  if (!el) return nullptr;
  if (TakesEndMargin(flags, action)) el->MlAuto();
  part.refine.ApplyTo(el);
  if (part.refine_hook) part.refine_hook(el, part.refine_hook_data);
  return el;
}

namespace questionnaire {

void ActionClick(QuestionnaireState* state, Ctx* ctx, const ClickEvent*, u64 action) {
  if (!state) return;
  switch (action) {
    case ActionPrevious:
      state->GoPrevious(ctx);
      break;
    case ActionSkip:
      state->SkipCurrent(ctx);
      break;
    case ActionNext:
      state->GoNext(ctx);
      break;
    case ActionSubmit:
      state->Submit(ctx);
      break;
    default:
      break;
  }
}

}  // namespace questionnaire

QuestionnaireActions* QuestionnaireActions::New(Ctx* ctx, Entity<QuestionnaireState> state) {
  return QuestionnairePartNew<QuestionnaireActions>(ctx, state);
}

El* QuestionnaireActions::IntoEl() {
  El* el = Div(arena);
  if (el) {
    App* app = CtxApp(ctx);
    const questionnaire::QuestionnaireMetrics m = questionnaire::Metrics(QuestionnaireResolveSize(app, *this), app);
    el->Id(questionnaire::ElementId(ctx, state, base::Str("actions")))->MinW(0);
    el->FlexRow()->ItemsCenter()->JustifyStart()->Gap(m[questionnaire::ChoicesGap])->W(kSizeFull);
    FinishPart(*this, el);
  }
  BuilderDone(this);
  return el;
}

// --- Buttons ---

QuestionnairePrevious* QuestionnairePrevious::New(Ctx* ctx, Entity<QuestionnaireState> state) {
  return QuestionnairePartNew<QuestionnairePrevious>(ctx, state);
}
El* QuestionnairePrevious::IntoEl() {
  El* el = ActionPart(*this, questionnaire::ActionPrevious, "Previous", "Questionnaire.previous", true, false);
  BuilderDone(this);
  return el;
}

QuestionnaireSkip* QuestionnaireSkip::New(Ctx* ctx, Entity<QuestionnaireState> state) {
  return QuestionnairePartNew<QuestionnaireSkip>(ctx, state);
}
El* QuestionnaireSkip::IntoEl() {
  El* el = ActionPart(*this, questionnaire::ActionSkip, "Skip", "Questionnaire.skip", true, false);
  BuilderDone(this);
  return el;
}

QuestionnaireNext* QuestionnaireNext::New(Ctx* ctx, Entity<QuestionnaireState> state) {
  return QuestionnairePartNew<QuestionnaireNext>(ctx, state);
}
El* QuestionnaireNext::IntoEl() {
  El* el = ActionPart(*this, questionnaire::ActionNext, "Next", "Questionnaire.next", false, true);
  BuilderDone(this);
  return el;
}

QuestionnaireSubmit* QuestionnaireSubmit::New(Ctx* ctx, Entity<QuestionnaireState> state) {
  return QuestionnairePartNew<QuestionnaireSubmit>(ctx, state);
}
El* QuestionnaireSubmit::IntoEl() {
  El* el = ActionPart(*this, questionnaire::ActionSubmit, "Submit", "Questionnaire.submit", false, true);
  BuilderDone(this);
  return el;
}

}  // namespace vorn::component
