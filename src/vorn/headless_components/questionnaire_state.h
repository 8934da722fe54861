#pragma once
// The questionnaire state: a state-only entity holding its own copies of the item definitions,
// the live answer of every item (selected choices, free text, skipped, validation and external
// errors), the current item, the focus handles of every item, choice and free-text field, and the
// shortcut setting. Queries read it; the operations that answer, move, validate and submit change
// it, notify its entity and emit QuestionnaireEvent from it. Main thread only.
//
//   QuestionnaireStateNew ── ValidateSchema ── copies into the state's arena ── runtime records
//   Choose ── ActivateChoice ── AnswerDidChange ── ScheduleConfirm ── (timer or post) OnPendingConfirm
//   GoNext / SkipCurrent / ConfirmCurrent / Submit ── ValidateItem ── ChangeCurrent ── events
//
// Visible items are the items whose runtime `disabled` flag is clear; positions, counts,
// navigation and submission count visible items only. A choice counts in an answer only while it
// is selected and enabled; a disabled choice keeps its selected flag.

#include "vorn/base/arena.h"
#include "vorn/base/str.h"
#include "vorn/base/types.h"
#include "vorn/headless_components/questionnaire.h"
#include "vorn/runtime/app.h"
#include "vorn/runtime/key_records.h"
#include "vorn/runtime/window.h"

namespace vorn {

enum class QuestionnaireShortcutMode : u8 { Letters = 0, Numbers = 1 };

struct InputEvent;

// The live state of one item. Its byte and handle arrays live in the state's arena; the strings
// (free texts and error messages) are heap copies that the state frees.
struct QuestionnaireItemRuntime {
  bool disabled = false;          // hidden
  u8* choice_disabled = nullptr;  // one flag per choice
  bool input_disabled = true;     // no free-text field, or its definition is disabled
  u8* selected = nullptr;         // one flag per choice
  char* freeform = nullptr;       // NUL-terminated heap copy, null when empty
  int freeform_len = 0;
  u8* initial_selected = nullptr;    // the selection at creation
  char* initial_freeform = nullptr;  // the free text at creation
  int initial_freeform_len = 0;
  char* initial_input_text = nullptr;  // the field's text at creation
  int initial_input_text_len = 0;
  bool skipped = false;
  bool validated = false;                         // a validation result is held
  QuestionnaireValidationError validation_error;  // its message is a heap copy
  bool invalid = false;                           // the held result is a failure
  QuestionnaireValidationError external_error;    // Custom, heap message
  bool has_external_error = false;
  FocusHandle item_focus = 0;
  FocusHandle* choice_focus = nullptr;  // one per choice
  int input_focus = 0;                  // the field's focus id, 0 without a field
};

struct QuestionnaireItemState {
  base::Str id;
  QuestionnaireAnswerStatus status = QuestionnaireAnswerStatus::Unanswered;
  bool required = false, multiple = false, disabled = false, invalid = false, has_input = false;
};

struct QuestionnaireChoiceState {
  base::Str id;
  bool selected = false, disabled = false, invalid = false;
  base::Str shortcut;  // one character or empty
};

// The navigation flags packed one byte each from the lowest byte.
enum QuestionnaireNavigationFlag : u64 {
  QuestionnaireHasPrevious = 1ull << 0,
  QuestionnaireHasNext = 1ull << 8,
  QuestionnaireCanSkip = 1ull << 16,
  QuestionnaireIsLast = 1ull << 24,
  QuestionnaireCanGoNext = 1ull << 32,
};

enum class QuestionnaireEventKind : u8 { CurrentChanged = 0, AnswerChanged = 1, Completed = 2, Submitted = 3 };

// Emitted from the state's own entity. Its answers and submissions live in the temp arena.
struct QuestionnaireEvent {
  QuestionnaireEventKind kind = QuestionnaireEventKind::CurrentChanged;
  base::Str from_item, to_item;  // CurrentChanged
  base::Str item_id;             // AnswerChanged
  QuestionnaireAnswer answer;
  QuestionnaireAnswerStatus status = QuestionnaireAnswerStatus::Unanswered;
  QuestionnaireSubmission submission;  // Completed and Submitted
};

// An item's effective answer (in the temp arena) and its status.
struct AnswerSnapshot {
  QuestionnaireAnswer answer;
  QuestionnaireAnswerStatus status = QuestionnaireAnswerStatus::Unanswered;
};

struct QuestionnaireState {
  base::Arena* arena = nullptr;                  // copied strings and per-item arrays
  QuestionnaireItemDefinition* items = nullptr;  // heap array of the state's own copies
  QuestionnaireItemRuntime* runtime = nullptr;   // in the arena, parallel to items
  int item_count = 0;
  int current = -1;
  base::Str start_item;  // where the questionnaire starts and returns to on reset
  QuestionnaireShortcutMode shortcut_mode = QuestionnaireShortcutMode::Letters;
  bool shortcuts_enabled = false;
  bool completed = false;        // a submit succeeded and nothing changed since
  bool confirm_pending = false;  // an auto-confirm is scheduled
  int generation = 0;            // voids a scheduled auto-confirm when it moves
  int confirm_timer = 0;
  FocusHandle focus_handle = 0;
  EntityId self;

  QuestionnaireState() = default;
  QuestionnaireState(const QuestionnaireState&) = delete;
  QuestionnaireState& operator=(const QuestionnaireState&) = delete;
  ~QuestionnaireState();

  // The first error of the items in order: a repeated item id, a repeated choice id within an
  // item, more than one default choice in a single-choice item; None when all pass.
  static QuestionnaireSchemaError ValidateSchema(const QuestionnaireItemDefinition* items, int count);

  // --- Set-up ---
  QuestionnaireSchemaError WithCurrentItem(base::Str item);
  QuestionnaireState* WithShortcuts(QuestionnaireShortcutMode mode);

  // --- Queries ---
  base::Str CurrentItem() const;
  int CurrentIx() const;
  int Total() const;
  u64 Progress() const;  // low half: 1-based position (0 for none); high half: visible items
  const QuestionnaireItemDefinition* ItemDefinition(base::Str item) const;
  const QuestionnaireChoiceDefinition* ChoiceDefinition(base::Str item, base::Str choice) const;
  bool ItemState(base::Str item, QuestionnaireItemState* out) const;
  bool ChoiceState(base::Str item, base::Str choice, QuestionnaireChoiceState* out) const;
  base::Str ShortcutForChoice(base::Str item, base::Str choice) const;
  bool ChoicePosition(base::Str item, base::Str choice, int* position, int* count) const;
  u64 NavigationState() const;
  bool Answer(base::Str item, base::Arena* arena, QuestionnaireAnswer* out) const;
  QuestionnaireAnswers Answers(base::Arena* arena) const;
  const QuestionnaireValidationError* Error(base::Str item) const;
  InputState* InputStateOf(base::Str item) const;
  const FocusHandle* ItemFocusHandle(base::Str item) const;
  const FocusHandle* ChoiceFocusHandle(base::Str item, base::Str choice) const;
  bool IsCurrentInputFocused(const Window* window) const;
  bool CurrentInputHasText() const;
  base::Str FocusedCurrentChoice(const Window* window) const;
  bool ShortcutMode(QuestionnaireShortcutMode* out) const;
  base::Str ChoiceForShortcut(base::Str item, base::Str key_name) const;

  // --- Answering ---
  QuestionnaireSchemaError Choose(base::Str item, base::Str choice, Ctx* ctx);
  QuestionnaireSchemaError ActivateChoice(base::Str item, base::Str choice, Ctx* ctx);
  bool ActivateShortcut(base::Str key_name, Ctx* ctx);
  QuestionnaireSchemaError SetAnswer(base::Str item, const QuestionnaireAnswer& answer, Ctx* ctx);
  QuestionnaireSchemaError SetInputValue(base::Str item, base::Str text, Ctx* ctx);
  static void OnInputChange(QuestionnaireState* s, Ctx* ctx, const InputEvent* event, u64 item_index);
  QuestionnaireSchemaError SetItemDisabled(base::Str item, bool disabled, Ctx* ctx);
  QuestionnaireSchemaError SetChoiceDisabled(base::Str item, base::Str choice, bool disabled, Ctx* ctx);
  QuestionnaireSchemaError SetExternalError(base::Str item, base::Str message, Ctx* ctx);
  QuestionnaireSchemaError ClearExternalError(base::Str item, Ctx* ctx);
  void Reset(Ctx* ctx);

  // --- Navigation ---
  QuestionnaireSchemaError SetCurrentItem(base::Str item, Ctx* ctx);
  bool FocusCurrentItem(Ctx* ctx);
  bool GoNext(Ctx* ctx);
  bool GoPrevious(Ctx* ctx);
  bool SkipCurrent(Ctx* ctx);
  bool ConfirmCurrent(Ctx* ctx);
  bool Submit(Ctx* ctx);
  // The auto-confirm's listener: the item index in the low half of its argument, the generation
  // it was scheduled at in the high half.
  static void OnPendingConfirm(QuestionnaireState* s, Ctx* ctx, const void* event, u64 arg);

  // --- Focus ---
  bool FocusChoice(base::Str item, base::Str choice, Ctx* ctx);
  bool FocusInput(base::Str item, Ctx* ctx);
  bool FocusInvalidItem(base::Str item, Ctx* ctx);
  bool FocusNextAnswer(Ctx* ctx);
  bool FocusPreviousAnswer(Ctx* ctx);
  bool MoveCurrentRadio(int direction, Ctx* ctx);

  // --- Internals shared by the operation files ---
  int FindItem(base::Str item) const;
  int FindChoice(int item_index, base::Str choice) const;
  bool Visible(int item_index) const {
    return item_index >= 0 && item_index < item_count && !runtime[item_index].disabled;
  }
  bool ChoiceCounts(int item_index, int choice_index) const;
  QuestionnaireAnswerStatus StatusOf(int item_index) const;
  QuestionnaireAnswer EffectiveAnswer(int item_index, base::Arena* arena) const;
  AnswerSnapshot Snapshot(int item_index) const;
  bool ChangedSince(int item_index, const AnswerSnapshot& snapshot) const;
  bool InvalidFlag(int item_index) const;
  int EnabledChoiceIndex(int item_index, int choice_index) const;  // -1 for a disabled choice
  int NextVisible(int from, int direction) const;                  // -1 when none
  EntityId NotifyTarget(const Ctx* ctx) const;
  void NotifyChange(Ctx* ctx) const;
  void Emit(Ctx* ctx, const QuestionnaireEvent& event) const;
  void CancelConfirm(Ctx* ctx);
  void ScheduleConfirm(int item_index, Ctx* ctx);
  void AnswerDidChange(int item_index, bool emit, Ctx* ctx);
  void SyncInputAnswer(int item_index, bool emit, Ctx* ctx);
  void SetFreeform(int item_index, base::Str text);
  bool ValidateItem(int item_index);
  void ChangeCurrent(int item_index, Ctx* ctx);
  void MoveFocusTo(FocusHandle handle, Ctx* ctx) const;
  bool FocusAdjacentAnswer(int direction, Ctx* ctx);
  bool FocusInvalidItemAt(int item_index, Ctx* ctx);
};

// Creates the questionnaire entity from the definitions (copied; the caller keeps its own). The
// handle is set invalid first; a schema error creates nothing and is returned. Without an
// application nothing is created and None is returned.
QuestionnaireSchemaError QuestionnaireStateNew(App* app, const QuestionnaireItemDefinition* items, int count,
                                               Entity<QuestionnaireState>* out);

// The state of a live questionnaire entity, null when it is dead.
QuestionnaireState* QuestionnaireStateOf(App* app, Entity<QuestionnaireState> e);

}  // namespace vorn
