// Moving through a questionnaire: the current item and its moves (next, previous, skip, confirm),
// validation of one item and of all of them for a submit, and the focus moves among the answers of
// the current item that the arrow keys drive. Moves that change the current item cancel a
// scheduled auto-confirm first, so a pick made on one item never confirms another.

#include <cstring>

#include "vorn/headless_components/questionnaire_state.h"
#include "vorn/runtime/focus.h"
#include "vorn/text/input_state.h"

namespace vorn {

namespace {

using K = QuestionnaireSchemaErrorKind;

}  // namespace

// --- Focus ---

void QuestionnaireState::MoveFocusTo(FocusHandle handle, Ctx* ctx) const {
  // Without a window or with a zero handle nothing happens, so the moves that call this still
  // change the current item when there is no window.
  if (handle == 0 || !ctx || !ctx->window) return;
  Window* w = ctx->window;
  // A focused input is blurred before the window's focus id moves away from it; one that already
  // owns the handle keeps its focus.
  if (w->focusedInput && w->focusedInput->focused && w->focusedInput->focusId != handle)
    InputBlur(w->focusedInput, ctx->app, w);
  WindowSetFocusId(w, handle);
}

bool QuestionnaireState::FocusChoice(base::Str item, base::Str choice, Ctx* ctx) {
  int k = FindItem(item);
  int c = FindChoice(k, choice);
  // One test covers an unknown item as well as an unknown choice, because FindChoice answers -1
  // for an item index of -1.
  if (c < 0) return false;
  MoveFocusTo(runtime[k].choice_focus[c], ctx);
  return true;
}

bool QuestionnaireState::FocusInput(base::Str item, Ctx* ctx) {
  int k = FindItem(item);
  InputState* input = k >= 0 && items[k].has_input ? items[k].input.Field() : nullptr;
  if (!input) return false;
  // The result tells that the item has a field, not that focus moved: without a window it is still
  // true.
  if (ctx && ctx->window) InputFocus(input, ctx->app, ctx->window);
  return true;
}

// Picks the place where the answer can be corrected, in this order: the enabled field if free text
// is stored, the first selected enabled choice, the first enabled choice, the empty enabled field,
// and last the item itself. The index must be valid; FocusInvalidItem checks it for outside
// callers.
bool QuestionnaireState::FocusInvalidItemAt(int k, Ctx* ctx) {
  const QuestionnaireItemRuntime& r = runtime[k];
  InputState* input = items[k].has_input ? items[k].input.Field() : nullptr;
  bool field = input && !r.input_disabled;
  if (field && r.freeform_len > 0) {
    if (ctx && ctx->window) InputFocus(input, ctx->app, ctx->window);
    return true;
  }
  int first_enabled = -1;
  for (int c = 0; c < items[k].choices.len; c++) {
    if (r.choice_disabled[c]) continue;
    if (first_enabled < 0) first_enabled = c;
    if (r.selected[c]) {
      MoveFocusTo(r.choice_focus[c], ctx);
      return true;
    }
  }
  if (first_enabled >= 0) {
    MoveFocusTo(r.choice_focus[first_enabled], ctx);
  } else if (field) {
    if (ctx && ctx->window) InputFocus(input, ctx->app, ctx->window);
  } else {
    MoveFocusTo(r.item_focus, ctx);
  }
  return true;
}

bool QuestionnaireState::FocusInvalidItem(base::Str item, Ctx* ctx) {
  int k = FindItem(item);
  return k >= 0 && FocusInvalidItemAt(k, ctx);
}

// --- Moving among the answers of the current item ---

bool QuestionnaireState::FocusAdjacentAnswer(int direction, Ctx* ctx) {
  // The direction is 1 or -1. False means that no move was made here, so the caller can still
  // handle the key in another way.
  if (current < 0) return false;
  Window* w = ctx ? ctx->window : nullptr;
  if (IsCurrentInputFocused(w) && CurrentInputHasText()) return false;  // the arrows stay with the text
  const int k = current;
  const QuestionnaireItemRuntime& r = runtime[k];
  InputState* input = items[k].has_input ? items[k].input.Field() : nullptr;
  // The stops: the enabled choices in order, then the free-text field (-1) when it is enabled.
  base::Vec<int> stops;
  for (int c = 0; c < items[k].choices.len; c++) {
    if (!r.choice_disabled[c]) stops.Append(c);
  }
  if (input && !r.input_disabled) stops.Append(-1);
  int n = stops.len;
  if (n == 0) return false;
  int focused_id = w ? w->focusedId : 0;
  // The zero test matters because input_focus is 0 for an item without a field, which would
  // otherwise match a window where nothing is focused.
  auto has_focus = [&](int stop) {
    return focused_id != 0 && (stop < 0 ? r.input_focus == focused_id : r.choice_focus[stop] == focused_id);
  };
  auto holds_answer = [&](int stop) { return stop < 0 ? r.freeform_len > 0 : ChoiceCounts(k, stop) != 0; };
  // The field is only ever focused, whatever select says; a choice is activated first when select
  // is set and then takes the focus.
  auto go = [&](int stop, bool select) {
    if (stop < 0) {
      FocusInput(items[k].id, ctx);
      return;
    }
    if (select) ActivateChoice(items[k].id, items[k].choices[stop].id, ctx);
    MoveFocusTo(r.choice_focus[stop], ctx);
  };
  for (int i = 0; i < n; i++) {
    if (!has_focus(stops[i])) continue;
    int from = stops[i];
    // Adding n keeps the index from going negative, so the stops wrap: with 3 stops, going back
    // from index 0 gives (0 - 1 + 3) % 3 = 2.
    int to = stops[(i + direction + n) % n];
    // With multiple answers the arrows only move the focus. In a single-choice item, arriving on a
    // choice from the field also selects it.
    if (items[k].multiple) {
      go(to, false);
      return true;
    }
    if (from >= 0 && to >= 0) return false;  // choice to choice is the radio's move
    go(to, true);
    return true;
  }
  // From the item itself the first arrow lands on an answer already given and leaves it as it is.
  // The search runs in the direction of the move, so going back finds the last given answer first.
  if (focused_id != 0 && focused_id == r.item_focus) {
    for (int i = 0; i < n; i++) {
      int stop = stops[direction > 0 ? i : n - 1 - i];
      if (holds_answer(stop)) {
        go(stop, false);
        return true;
      }
    }
  }
  // No stop has focus and no given answer was found from the item: enter at the first stop going
  // forward or the last going back.
  go(stops[direction > 0 ? 0 : n - 1], !items[k].multiple);
  return true;
}

bool QuestionnaireState::FocusNextAnswer(Ctx* ctx) { return FocusAdjacentAnswer(1, ctx); }

bool QuestionnaireState::FocusPreviousAnswer(Ctx* ctx) { return FocusAdjacentAnswer(-1, ctx); }

bool QuestionnaireState::MoveCurrentRadio(int direction, Ctx* ctx) {
  // Only single-choice items move their selection together with the focus.
  if (current < 0 || items[current].multiple) return false;
  Window* w = ctx ? ctx->window : nullptr;
  if (IsCurrentInputFocused(w)) return false;
  const int k = current;
  const QuestionnaireItemRuntime& r = runtime[k];
  const int n = items[k].choices.len;
  // One pass over the enabled choices finds both ends and the possible starting points. Disabled
  // choices are passed over before any of the four is set, so a selected but disabled choice is
  // not a starting point.
  int first = -1, last = -1, focused = -1, selected = -1;
  for (int c = 0; c < n; c++) {
    if (r.choice_disabled[c]) continue;
    if (first < 0) first = c;
    last = c;
    if (w && w->focusedId != 0 && r.choice_focus[c] == w->focusedId) focused = c;
    if (selected < 0 && r.selected[c]) selected = c;
  }
  if (first < 0) return false;
  // The focused choice wins over the selected one, so the move starts where the user is. With
  // neither, the target stays the first or last enabled choice.
  int reference = focused >= 0 ? focused : selected;
  int target = direction > 0 ? first : last;
  if (reference >= 0) {
    for (int step = 1; step <= n; step++) {
      // The second modulo corrects the negative remainder of C++: with n = 4, reference 0 and
      // direction -1, -1 % 4 is -1, then (-1 + 4) % 4 = 3. Step n comes back to the reference, so
      // a lone enabled choice is its own target.
      int c = ((reference + direction * step) % n + n) % n;
      if (!r.choice_disabled[c]) {
        target = c;
        break;
      }
    }
  }
  ActivateChoice(items[k].id, items[k].choices[target].id, ctx);
  MoveFocusTo(r.choice_focus[target], ctx);
  return true;
}

// --- The current item ---

QuestionnaireSchemaError QuestionnaireState::SetCurrentItem(base::Str item, Ctx* ctx) {
  int k = FindItem(item);
  if (k < 0) return QuestionnaireSchemaError{K::UnknownItem, item, {}};
  // A hidden item is a known id, so it gives no error, but the current item stays as it was.
  if (!Visible(k)) return QuestionnaireSchemaError{};
  CancelConfirm(ctx);
  // Unlike ChangeCurrent, this emits no CurrentChanged event, and it focuses and notifies even
  // when the item is already current.
  current = k;
  MoveFocusTo(runtime[k].item_focus, ctx);
  NotifyChange(ctx);
  return QuestionnaireSchemaError{};
}

bool QuestionnaireState::FocusCurrentItem(Ctx* ctx) {
  if (current < 0) return false;
  MoveFocusTo(runtime[current].item_focus, ctx);
  return true;
}

void QuestionnaireState::ChangeCurrent(int k, Ctx* ctx) {
  // Staying on the same item emits nothing and leaves the focus alone, which is why Submit sets
  // the focus and notifies by itself after calling this.
  if (k == current) return;
  CancelConfirm(ctx);
  int from = current;
  // The new item is set before the event goes out, so a listener that queries the state sees the
  // item it moved to. An index of -1 leaves no current item and an empty to_item.
  current = k;
  if (k >= 0) MoveFocusTo(runtime[k].item_focus, ctx);
  QuestionnaireEvent e;
  e.kind = QuestionnaireEventKind::CurrentChanged;
  e.from_item = from >= 0 ? items[from].id : base::Str();
  e.to_item = k >= 0 ? items[k].id : base::Str();
  Emit(ctx, e);
  NotifyChange(ctx);
}

bool QuestionnaireState::GoNext(Ctx* ctx) {
  // The scheduled confirm is dropped even if the move then fails.
  CancelConfirm(ctx);
  if (current < 0) return false;
  if (!ValidateItem(current)) {
    FocusInvalidItemAt(current, ctx);
    NotifyChange(ctx);
    return false;
  }
  int next = NextVisible(current, 1);
  if (next < 0) return false;  // the last item submits only through Submit or a confirm
  ChangeCurrent(next, ctx);
  return true;
}

bool QuestionnaireState::GoPrevious(Ctx* ctx) {
  CancelConfirm(ctx);
  // Going back does not validate, so an unanswered or invalid item can be left this way.
  if (!Visible(current)) return false;
  int previous = NextVisible(current, -1);
  if (previous < 0) return false;
  ChangeCurrent(previous, ctx);
  return true;
}

bool QuestionnaireState::SkipCurrent(Ctx* ctx) {
  if (current < 0 || items[current].required) return false;
  const int k = current;
  QuestionnaireItemRuntime& r = runtime[k];
  // The flag array is null for an item without choices, hence the length test.
  if (items[k].choices.len > 0) std::memset(r.selected, 0, size_t(items[k].choices.len));
  SetFreeform(k, base::Str());  // the field keeps its own text
  r.skipped = true;
  completed = false;
  QuestionnaireEvent e;
  e.kind = QuestionnaireEventKind::AnswerChanged;
  e.item_id = items[k].id;
  // Taken after the clearing above, so the event carries an empty answer.
  e.answer = EffectiveAnswer(k, base::GetTempArena());
  e.status = QuestionnaireAnswerStatus::Skipped;
  Emit(ctx, e);
  // ValidateItem passes a skipped item, so GoNext is not held up here, while Submit still checks
  // all the other visible items.
  return NextVisible(k, 1) < 0 ? Submit(ctx) : GoNext(ctx);
}

bool QuestionnaireState::ConfirmCurrent(Ctx* ctx) {
  if (!Visible(current)) return false;
  return NextVisible(current, 1) < 0 ? Submit(ctx) : GoNext(ctx);
}

// --- Validation and submission ---

bool QuestionnaireState::ValidateItem(int k) {
  QuestionnaireItemRuntime& r = runtime[k];
  // Hidden and skipped items pass without touching the result held from an earlier validation.
  if (r.disabled || r.skipped) return true;
  r.validated = true;
  base::Arena* temp = base::GetTempArena();
  QuestionnaireAnswer answer = EffectiveAnswer(k, temp);
  QuestionnaireValidationError result{QuestionnaireValidationErrorKind::Required, base::Str()};
  bool valid = true;
  // An empty answer fails even for an item that is not required: such an item must be skipped
  // explicitly. Only the error kind differs.
  if (answer.choice_count == 0 && answer.freeform.len == 0) {
    valid = false;
    result.kind =
        items[k].required ? QuestionnaireValidationErrorKind::Required : QuestionnaireValidationErrorKind::Optional;
  } else if (items[k].validator) {
    // The validator runs only on a non-empty answer and also gets the answers of all visible
    // items, so it can compare one item with another.
    QuestionnaireValidationContext context{items[k].id, answer, Answers(temp)};
    base::Str message;
    if (!items[k].validator(&context, &message)) {
      valid = false;
      result.kind = QuestionnaireValidationErrorKind::Custom;
      result.message = message;
    }
  }
  // The old message is a heap copy owned by this record and is freed before it is replaced; the
  // new one is copied so that it outlives the validator's own storage.
  base::StrFree(r.validation_error.message);
  r.validation_error.kind = result.kind;
  r.validation_error.message = result.message.len > 0 ? base::StrDup(result.message) : base::Str();
  r.invalid = !valid;
  // An external error fails the item whatever its own result is, yet invalid records only that
  // result, so it still holds once the external error is cleared.
  return r.has_external_error ? false : valid;
}

bool QuestionnaireState::Submit(Ctx* ctx) {
  CancelConfirm(ctx);
  int first_invalid = -1;
  for (int k = 0; k < item_count; k++) {
    // ValidateItem stands before the first_invalid test so that it runs for every visible item:
    // all of them get their error, not just the first.
    if (Visible(k) && !ValidateItem(k) && first_invalid < 0) first_invalid = k;
  }
  if (first_invalid >= 0) {
    // ChangeCurrent focuses the item as a whole; the next call then moves the focus to the answer
    // to correct.
    ChangeCurrent(first_invalid, ctx);
    FocusInvalidItemAt(first_invalid, ctx);
    NotifyChange(ctx);
    return false;
  }
  base::Arena* temp = base::GetTempArena();
  QuestionnaireSubmission submission;
  int n = Total();
  submission.entries =
      n > 0 ? static_cast<QuestionnaireSubmissionEntry*>(temp->Alloc(int(sizeof(QuestionnaireSubmissionEntry)) * n))
            : nullptr;
  // This loop uses the same visibility test as Total, so the entries written cannot exceed the n
  // allocated.
  for (int k = 0; submission.entries && k < item_count; k++) {
    if (Visible(k))
      submission.entries[submission.count++] =
          QuestionnaireSubmissionEntry{items[k].id, StatusOf(k), EffectiveAnswer(k, temp)};
  }
  QuestionnaireEvent e;
  e.submission = submission;
  // Completed goes out once until something clears the flag, as a skip does, and Submitted on
  // every success. Two submits in a row give Completed, Submitted, Submitted.
  if (!completed) {
    completed = true;
    e.kind = QuestionnaireEventKind::Completed;
    Emit(ctx, e);
  }
  e.kind = QuestionnaireEventKind::Submitted;
  Emit(ctx, e);
  NotifyChange(ctx);
  return true;
}

}  // namespace vorn
