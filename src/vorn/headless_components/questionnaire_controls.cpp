// The choice controls of a questionnaire and its key handler. The controls hold no state of their
// own: every frame they read the choice's state from the questionnaire, and their listeners reach
// it through its entity, so a control built for a questionnaire that is gone does nothing.

#include "vorn/headless_components/questionnaire_controls.h"

#include "vorn/base/platform.h"
#include "vorn/headless_components/base_widgets.h"
#include "vorn/headless_components/radio.h"
#include "vorn/runtime/accessibility.h"
#include "vorn/runtime/keymap.h"

namespace vorn {

namespace {

// The item and choice the argument names, or false when either does not exist.
bool ChoiceOfArg(const QuestionnaireState* s, u64 arg, int* item, int* choice) {
  u32 k = u32(arg >> 32), c = u32(arg);
  if (k >= u32(s->item_count) || c >= u32(s->items[k].choices.len)) return false;
  *item = int(k);
  *choice = int(c);
  return true;
}

bool HasModifier(const KeyEvent* e) { return e->shift || e->ctrl || e->alt || e->cmd || e->fn; }

// The confirming modifier alone: Ctrl here, where the window manager owns Super.
bool OnlyPlatformModifier(const KeyEvent* e) {
  bool platform = base::PlatSecondaryIsCommand() ? e->cmd : e->ctrl;
  bool other = e->shift || e->alt || e->fn || (base::PlatSecondaryIsCommand() ? e->ctrl : e->cmd);
  return platform && !other;
}

bool Named(base::Str name, const char* what) { return base::StrEq(name, what); }

}  // namespace

// --- Listeners ---

void ChoiceChange(QuestionnaireState* s, Ctx* ctx, const void*, u64 arg) {
  int k = 0, c = 0;
  if (ChoiceOfArg(s, arg, &k, &c)) s->Choose(s->items[k].id, s->items[k].choices[c].id, ctx);
}

void ChoiceConfirmKey(QuestionnaireState* s, Ctx* ctx, const KeyEvent* e, u64 arg) {
  if (!e || e->key != 13 || e->repeat || HasModifier(e) || !e->propagate) return;
  int k = 0, c = 0;
  if (!ChoiceOfArg(s, arg, &k, &c) || !s->runtime[k].selected[c]) return;
  if (s->ConfirmCurrent(ctx)) const_cast<KeyEvent*>(e)->propagate = false;
}

// --- Building a choice control ---

bool QuestionnaireChoiceControl::New(Ctx* ctx, Entity<QuestionnaireState> q, base::Str item, base::Str choice,
                                     base::Str element_id, QuestionnaireChoiceControl* out) {
  QuestionnaireState* s = ctx ? EntityGet(ctx->app, q) : nullptr;
  if (!s || s->item_count == 0) return false;
  int k = s->FindItem(item);
  int c = s->FindChoice(k, choice);
  if (c < 0 || s->items[k].choices.len == 0) return false;
  QuestionnaireChoiceState state;
  s->ChoiceState(item, choice, &state);
  int position = 0, count = 0;
  bool positioned = s->ChoicePosition(item, choice, &position, &count);
  const QuestionnaireChoiceDefinition& d = s->items[k].choices[c];
  FocusHandle handle = s->runtime[k].choice_focus[c];
  u64 arg = QuestionnaireChoiceArg(k, c);
  Listener change = ListenWithArg(q, &ChoiceChange, arg);
  bool radio = !s->items[k].multiple;
  El* el = nullptr;
  if (!radio) {
    el = Checkbox::New(ctx, element_id, state.selected ? CheckboxChecked : CheckboxUnchecked, state.disabled, change,
                       nullptr, nullptr, d.label, 0, true, handle, RoleCheckBox);
  } else {
    el = Radio::New(ctx, element_id, state.selected, state.disabled, Listener{}, nullptr, nullptr, 0, true, 0);
    if (el) {
      el->AriaLabel(d.label);
      // Set on a checked radio too: picking the selected choice again confirms the item.
      if (!state.disabled) el->FocusId(handle)->OnClick(change);
    }
  }
  if (!el) return false;
  if (positioned) el->AriaPositionInSet(position)->AriaSizeOfSet(count);
  if (d.description.len > 0) el->AriaDescription(d.description);
  el->CaptureKeyDown(ListenWithArg(q, &ChoiceConfirmKey, arg));
  if (out) *out = QuestionnaireChoiceControl{radio, el};
  return true;
}

// --- Keys ---

bool FocusedAnswerIsFilled(const QuestionnaireState* s, const Window* w) {
  if (!s || s->current < 0 || s->items[s->current].id.len == 0) return false;
  const int k = s->current;
  if (s->IsCurrentInputFocused(w)) return s->EffectiveAnswer(k, base::GetTempArena()).freeform.len > 0;
  if (!w || w->focusedId == 0) return false;
  for (int c = 0; c < s->items[k].choices.len; c++) {
    if (s->runtime[k].choice_focus[c] == w->focusedId) return s->runtime[k].selected[c] != 0;
  }
  return false;
}

namespace {

// The operation a key asks for; true when it succeeded.
bool RunQuestionnaireKey(QuestionnaireState* s, const KeyEvent* e, Ctx* ctx) {
  Window* w = ctx->window;
  base::Str name = KeyName(e->key);
  bool field_focus = false, field_text = false, radio_focus = false;
  if (s->current >= 0) {
    field_focus = s->IsCurrentInputFocused(w);
    field_text = field_focus && s->CurrentInputHasText();
    radio_focus = !s->items[s->current].multiple && s->FocusedCurrentChoice(w).len > 0;
  }
  if (Named(name, "enter") && OnlyPlatformModifier(e)) return s->ConfirmCurrent(ctx);
  if (HasModifier(e)) return false;
  if (field_focus) {
    if (Named(name, "enter")) return FocusedAnswerIsFilled(s, w) && s->ConfirmCurrent(ctx);
    if (field_text) return false;  // the arrows move the caret
    if (Named(name, "up")) return s->FocusPreviousAnswer(ctx);
    if (Named(name, "down")) return s->FocusNextAnswer(ctx);
    return false;
  }
  bool up = Named(name, "up"), down = Named(name, "down");
  if (up || down) {
    if (up ? s->FocusPreviousAnswer(ctx) : s->FocusNextAnswer(ctx)) return true;
    return radio_focus && s->MoveCurrentRadio(up ? -1 : 1, ctx);
  }
  bool left = Named(name, "left"), right = Named(name, "right");
  if ((left || right) && radio_focus) return s->MoveCurrentRadio(left ? -1 : 1, ctx);
  if (left) return s->GoPrevious(ctx);
  if (right) return (s->NavigationState() & QuestionnaireCanGoNext) != 0 && s->GoNext(ctx);
  if (Named(name, "enter")) return FocusedAnswerIsFilled(s, w) && s->ConfirmCurrent(ctx);
  return name.len > 0 && s->ActivateShortcut(name, ctx);
}

}  // namespace

void QuestionnaireHandleKeyDown(Entity<QuestionnaireState> q, KeyEvent* e, Ctx* ctx) {
  QuestionnaireState* s = ctx ? EntityGet(ctx->app, q) : nullptr;
  if (!s || !e || !e->propagate || e->key == 0) return;
  if (e->repeat || e->passThrough || e->composing) return;
  if (RunQuestionnaireKey(s, e, ctx)) e->propagate = false;
}

}  // namespace vorn
