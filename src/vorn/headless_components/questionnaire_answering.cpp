// Answering a questionnaire: picking and toggling choices, answers and free text set from outside,
// following the free-text fields, enabling and disabling items and choices, external errors,
// reset, and the auto-confirm that moves a single-choice question on shortly after a pick.
//
// The auto-confirm reaches the state only through a listener on the state's entity (id and
// generation), never through a pointer: a questionnaire dropped before its timer or posted call
// runs is never touched. Its argument also carries the state's `generation` at scheduling, so any
// change in between (another pick, an edit, a move, a reset, a submit) voids it.

#include <cstdlib>
#include <cstring>

#include "vorn/headless_components/questionnaire_state.h"
#include "vorn/runtime/reduce_motion.h"
#include "vorn/text/input_state.h"

namespace vorn {

namespace {

constexpr int kConfirmDelayMs = 150;  // long enough to see the pick land before the next question

using K = QuestionnaireSchemaErrorKind;

QuestionnaireSchemaError Fail(K kind, base::Str item, base::Str choice = base::Str()) {
  return QuestionnaireSchemaError{kind, item, choice};
}

// Frees the old message before storing the new one, so the record owns a heap copy and the
// caller's bytes may go away after the call. An empty message only releases the old one and leaves
// the null string, which is how callers clear an error.
void StoreMessage(QuestionnaireValidationError* e, QuestionnaireValidationErrorKind kind, base::Str message) {
  base::StrFree(e->message);
  e->kind = kind;
  e->message = message.len > 0 ? base::StrDup(message) : base::Str();
}

}  // namespace

// --- Change bookkeeping ---

void QuestionnaireState::CancelConfirm(Ctx* ctx) {
  // Safe to call with nothing pending: the flag and timer id are simply cleared again, and the
  // generation still moves on.
  confirm_pending = false;
  // This alone voids a confirm already on its way. A posted call has no timer id to cancel, and
  // without a window the timer can't be cancelled either, but both carry the older generation and
  // OnPendingConfirm drops them.
  generation++;
  if (confirm_timer != 0 && ctx && ctx->window) WindowCancelTimer(ctx->window, confirm_timer);
  confirm_timer = 0;
}

// The common tail of every answer edit, called after the flags or text have been written. Pass
// emit as false for changes made by the program, which then redraw through NotifyChange without an
// AnswerChanged event.
void QuestionnaireState::AnswerDidChange(int k, bool emit, Ctx* ctx) {
  CancelConfirm(ctx);
  QuestionnaireItemRuntime& r = runtime[k];
  // An item that has already been validated is checked again at once, so its error follows the
  // edit. One not yet validated only loses its stored error, so nobody sees a complaint before
  // trying to move on.
  if (r.validated) {
    ValidateItem(k);
  } else {
    StoreMessage(&r.validation_error, QuestionnaireValidationErrorKind::Required, base::Str());
    r.invalid = false;
  }
  completed = false;
  if (emit) {
    QuestionnaireEvent e;
    e.kind = QuestionnaireEventKind::AnswerChanged;
    e.item_id = items[k].id;
    // Computed after the edit and the validation, so listeners receive the new answer and status.
    // The answer lives in the temp arena, so a listener that keeps it must copy it.
    e.answer = EffectiveAnswer(k, base::GetTempArena());
    e.status = StatusOf(k);
    Emit(ctx, e);
  }
  NotifyChange(ctx);
}

// Only stores the text: no validation, event or cancelled confirm. Callers follow it with
// AnswerDidChange, or do that work themselves as Reset does.
void QuestionnaireState::SetFreeform(int k, base::Str text) {
  QuestionnaireItemRuntime& r = runtime[k];
  base::StrKeep(&r.freeform, &r.freeform_len, text);
}

// --- Choices ---

QuestionnaireSchemaError QuestionnaireState::ActivateChoice(base::Str item, base::Str choice, Ctx* ctx) {
  int k = FindItem(item);
  if (k < 0) return Fail(K::UnknownItem, item);
  int c = FindChoice(k, choice);
  if (c < 0) return Fail(K::UnknownChoice, item, choice);
  QuestionnaireItemRuntime& r = runtime[k];
  // A disabled item or choice is not an error: the call changes nothing and returns None, unlike
  // an unknown id.
  if (r.disabled || r.choice_disabled[c]) return QuestionnaireSchemaError{};
  // The edits below write the runtime in place, so the earlier answer has to be captured first for
  // ChangedSince to compare against.
  AnswerSnapshot before = Snapshot(k);
  if (items[k].multiple) {
    r.selected[c] = !r.selected[c];
  } else {
    // A single-choice pick replaces rather than toggles. With choices A and B and A selected,
    // picking B leaves only B, while picking A again leaves A selected and counts as no change.
    std::memset(r.selected, 0, size_t(items[k].choices.len));
    r.selected[c] = 1;
    SetFreeform(k, base::Str());  // the field keeps its own text
  }
  r.skipped = false;
  if (ChangedSince(k, before)) AnswerDidChange(k, true, ctx);
  return QuestionnaireSchemaError{};
}

QuestionnaireSchemaError QuestionnaireState::Choose(base::Str item, base::Str choice, Ctx* ctx) {
  int k = FindItem(item);
  if (k < 0) return Fail(K::UnknownItem, item);
  int c = FindChoice(k, choice);
  if (c < 0) return Fail(K::UnknownChoice, item, choice);
  if (runtime[k].disabled || runtime[k].choice_disabled[c]) return QuestionnaireSchemaError{};
  // Taken before the pick so that the comparison below can tell a new answer from a repeated one.
  QuestionnaireAnswer before = EffectiveAnswer(k, base::GetTempArena());
  ActivateChoice(item, choice, ctx);
  MoveFocusTo(runtime[k].choice_focus[c], ctx);
  // Only a pick in the current single-choice item moves the questionnaire on. Multiple-choice
  // items wait for an explicit confirm, since more choices may follow.
  if (!items[k].multiple && k == current) {
    if (EffectiveAnswer(k, base::GetTempArena()) != before) {
      ScheduleConfirm(k, ctx);
    } else {
      ConfirmCurrent(ctx);  // the selected choice picked again: no reason to wait
    }
  }
  return QuestionnaireSchemaError{};
}

bool QuestionnaireState::ActivateShortcut(base::Str key_name, Ctx* ctx) {
  // With no current item there is nothing for a key to pick, and the index must not reach items.
  if (current < 0) return false;
  base::Str choice = ChoiceForShortcut(items[current].id, key_name);
  if (choice.len == 0) return false;
  return Choose(items[current].id, choice, ctx).kind == K::None;
}

// --- The auto-confirm ---

void QuestionnaireState::ScheduleConfirm(int k, Ctx* ctx) {
  // Must come before the argument is built: it raises the generation, and the new confirm has to
  // carry the raised value to be accepted.
  CancelConfirm(ctx);
  // Without a window or a valid entity no later call could reach this state, so the confirm
  // happens right away.
  if (!ctx || !ctx->window || !self.Valid()) {
    ConfirmCurrent(ctx);
    return;
  }
  confirm_pending = true;
  // Item index in the low 32 bits, generation in the high 32. Item 2 at generation 7 gives
  // 0x0000000700000002, which OnPendingConfirm splits back into 2 and 7.
  u64 arg = u64(u32(k)) | u64(u32(generation)) << 32;
  Listener l = ListenWithArg(Entity<QuestionnaireState>{self}, &QuestionnaireState::OnPendingConfirm, arg);
  // With reduced motion there is no pick animation to wait for, so the call is posted without the
  // delay. No timer id is stored then, and only the generation can void it.
  if (MotionReduced(ctx->app)) {
    WindowPost(ctx->window, l, nullptr);
  } else {
    confirm_timer = WindowArmTimer(ctx->window, kConfirmDelayMs, l, false);
  }
}

void QuestionnaireState::OnPendingConfirm(QuestionnaireState* s, Ctx* ctx, const void*, u64 arg) {
  // The generation must match exactly: a confirm scheduled at 7 is ignored once any edit has moved
  // the state to 8.
  if (!s->confirm_pending || int(u32(arg >> 32)) != s->generation) return;
  // Cleared before confirming, since this timer has already fired and must not be cancelled later
  // by its id.
  s->confirm_pending = false;
  s->confirm_timer = 0;
  int k = int(u32(arg));
  // The item must still be the current one and visible, as ConfirmCurrent acts on whatever is
  // current.
  if (k == s->current && s->Visible(k)) s->ConfirmCurrent(ctx);
}

// --- Free text ---

void QuestionnaireState::SyncInputAnswer(int k, bool emit, Ctx* ctx) {
  QuestionnaireItemRuntime& r = runtime[k];
  InputState* input = items[k].has_input ? items[k].input.Field() : nullptr;
  // A disabled item or field, or one whose resolver finds nothing, keeps its last stored answer
  // instead of being read as empty.
  if (r.disabled || r.input_disabled || !input) return;
  AnswerSnapshot before = Snapshot(k);
  base::Str text = InputValue(input);
  if (!QuestionnaireTextIsBlank(text)) {
    // In a single-choice item typed text and a choice exclude each other, so typing drops the
    // pick. Blank text takes the other branch and leaves the selected choices alone.
    if (!items[k].multiple) std::memset(r.selected, 0, size_t(items[k].choices.len));
    SetFreeform(k, text);
    r.skipped = false;
  } else {
    SetFreeform(k, base::Str());
  }
  if (ChangedSince(k, before)) AnswerDidChange(k, emit, ctx);
}

void QuestionnaireState::OnInputChange(QuestionnaireState* s, Ctx* ctx, const InputEvent* event, u64 item_index) {
  // The index arrives as a raw 64-bit argument, so it is checked against the item count before
  // being narrowed to int.
  if (!event || event->kind != InputEventChange || item_index >= u64(s->item_count)) return;
  s->SyncInputAnswer(int(item_index), true, ctx);
}

QuestionnaireSchemaError QuestionnaireState::SetInputValue(base::Str item, base::Str text, Ctx* ctx) {
  int k = FindItem(item);
  if (k < 0) return Fail(K::UnknownItem, item);
  InputState* input = items[k].has_input ? items[k].input.Field() : nullptr;
  if (!input) return Fail(K::AnswerMismatch, item);
  // The field is written first because SyncInputAnswer reads the text back from it. On a disabled
  // item the field still gets the text, but the stored answer stays as it was.
  InputSetValue(input, text);
  SyncInputAnswer(k, false, ctx);
  return QuestionnaireSchemaError{};
}

// --- Answers set from outside ---

QuestionnaireSchemaError QuestionnaireState::SetAnswer(base::Str item, const QuestionnaireAnswer& answer, Ctx* ctx) {
  int k = FindItem(item);
  if (k < 0) return Fail(K::UnknownItem, item);
  const QuestionnaireItemDefinition& d = items[k];
  bool has_text = !QuestionnaireTextIsBlank(answer.freeform);
  InputState* input = d.has_input ? d.input.Field() : nullptr;
  // Checks the definition, not the live field, so text is accepted for an item whose field has
  // been released. In a single-choice item one choice plus text adds up to 2 and is refused, as
  // are two ids even when they are equal.
  if ((!d.multiple && answer.choice_count + (has_text ? 1 : 0) > 1) || (has_text && !d.has_input))
    return Fail(K::AnswerMismatch, item);
  // Every id is checked before anything is written, so a refused answer leaves the old one whole.
  for (int i = 0; i < answer.choice_count; i++) {
    int c = FindChoice(k, answer.choices[i]);
    if (c < 0) return Fail(K::UnknownChoice, item, answer.choices[i]);
    if (runtime[k].choice_disabled[c]) return Fail(K::AnswerMismatch, item);
  }
  AnswerSnapshot before = Snapshot(k);
  QuestionnaireItemRuntime& r = runtime[k];
  // Goes over the item's choices rather than the given ids, so unlisted choices are cleared and
  // repeated ids do no harm.
  for (int c = 0; c < d.choices.len; c++) r.selected[c] = answer.HasChoice(d.choices[c].id) ? 1 : 0;
  SetFreeform(k, has_text ? answer.freeform : base::Str());
  r.skipped = false;
  if (has_text && input) InputSetValue(input, answer.freeform);
  if (ChangedSince(k, before)) AnswerDidChange(k, false, ctx);
  return QuestionnaireSchemaError{};
}

// --- Enabling and disabling ---

QuestionnaireSchemaError QuestionnaireState::SetItemDisabled(base::Str item, bool disabled, Ctx* ctx) {
  int k = FindItem(item);
  if (k < 0) return Fail(K::UnknownItem, item);
  QuestionnaireItemRuntime& r = runtime[k];
  if (r.disabled == disabled) return QuestionnaireSchemaError{};
  r.disabled = disabled;
  CancelConfirm(ctx);
  if (InputState* input = items[k].has_input ? items[k].input.Field() : nullptr)
    input->disabled = disabled || r.input_disabled;
  completed = false;
  if (disabled && k == current) {
    // Looks forward first, then back. Disabling the last of three items while it is current goes
    // to the second, and when nothing visible is left current becomes -1.
    int next = NextVisible(k, 1);
    current = next >= 0 ? next : NextVisible(k, -1);
    if (current >= 0) MoveFocusTo(runtime[current].item_focus, ctx);
  } else if (!disabled && current < 0) {
    current = k;
    MoveFocusTo(r.item_focus, ctx);
  }
  NotifyChange(ctx);
  return QuestionnaireSchemaError{};
}

QuestionnaireSchemaError QuestionnaireState::SetChoiceDisabled(base::Str item, base::Str choice, bool disabled,
                                                               Ctx* ctx) {
  int k = FindItem(item);
  if (k < 0) return Fail(K::UnknownItem, item);
  int c = FindChoice(k, choice);
  if (c < 0) return Fail(K::UnknownChoice, item, choice);
  if ((runtime[k].choice_disabled[c] != 0) == disabled) return QuestionnaireSchemaError{};
  runtime[k].choice_disabled[c] = disabled ? 1 : 0;  // a selected choice keeps its flag
  // Runs even when the choice wasn't selected, because the item's validity may depend on which
  // choices remain available.
  AnswerDidChange(k, false, ctx);
  return QuestionnaireSchemaError{};
}

// --- External errors ---

QuestionnaireSchemaError QuestionnaireState::SetExternalError(base::Str item, base::Str message, Ctx* ctx) {
  int k = FindItem(item);
  if (k < 0) return Fail(K::UnknownItem, item);
  StoreMessage(&runtime[k].external_error, QuestionnaireValidationErrorKind::Custom, message);
  // Kept apart from the message, so an empty message still counts as an error.
  runtime[k].has_external_error = true;
  completed = false;
  NotifyChange(ctx);
  return QuestionnaireSchemaError{};
}

QuestionnaireSchemaError QuestionnaireState::ClearExternalError(base::Str item, Ctx* ctx) {
  int k = FindItem(item);
  if (k < 0) return Fail(K::UnknownItem, item);
  StoreMessage(&runtime[k].external_error, QuestionnaireValidationErrorKind::Custom, base::Str());
  runtime[k].has_external_error = false;
  NotifyChange(ctx);
  return QuestionnaireSchemaError{};
}

// --- Reset ---

void QuestionnaireState::Reset(Ctx* ctx) {
  for (int k = 0; k < item_count; k++) {
    QuestionnaireItemRuntime& r = runtime[k];
    if (items[k].choices.len > 0) std::memcpy(r.selected, r.initial_selected, size_t(items[k].choices.len));
    // A null initial text is paired with length 0, whatever length is stored beside it.
    SetFreeform(k, base::Str(r.initial_freeform, r.initial_freeform ? r.initial_freeform_len : 0));
    r.skipped = false;
    r.validated = false;
    r.invalid = false;
    StoreMessage(&r.validation_error, QuestionnaireValidationErrorKind::Required, base::Str());
    if (InputState* input = items[k].has_input ? items[k].input.Field() : nullptr) {
      // The field is restored from its own saved text, kept separately from the initial answer
      // because the two can differ, as when a choice was picked over typed text.
      InputSetValue(input, base::Str(r.initial_input_text, r.initial_input_text ? r.initial_input_text_len : 0));
    }
  }
  completed = false;
  CancelConfirm(ctx);
  int k = FindItem(start_item);
  // Returns to the start item, or to the first visible one when that is hidden: searching forward
  // from -1 begins at index 0. An unknown start item gives -1.
  current = k >= 0 ? (Visible(k) ? k : NextVisible(-1, 1)) : -1;
  if (current >= 0) MoveFocusTo(runtime[current].item_focus, ctx);
  NotifyChange(ctx);
}

}  // namespace vorn
