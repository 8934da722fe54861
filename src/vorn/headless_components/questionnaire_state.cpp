// The questionnaire state's creation (schema check, copies into its own arena, the runtime record
// and focus handles of every item), its destruction, and every read-only query. Ids are compared
// byte for byte. The effective answer of an item counts only enabled selected choices and, while
// its free-text field is enabled, a non-empty free text; hidden items answer nothing.

#include "vorn/headless_components/questionnaire_state.h"

#include <cstdlib>
#include <cstring>

#include "vorn/base/hash.h"
#include "vorn/runtime/focus.h"
#include "vorn/text/input_state.h"

namespace vorn {

namespace {

constexpr u64 kArenaReserve = 64ull << 20;  // address space only; committed as the copies grow
constexpr u64 kArenaCommitStep = 64ull << 10;
constexpr const char kLetterShortcuts[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
constexpr const char kNumberShortcuts[] = "123456789";

// A null pointer becomes an empty string whatever length is stored beside it.
base::Str HeapView(const char* s, int len) { return base::Str(s, s ? len : 0); }

u8* ArenaBytes(base::Arena* arena, int n) { return n > 0 ? static_cast<u8*>(arena->Push(u64(n), 8, true)) : nullptr; }

// Points every string of the copy into the arena; its choice vector is already its own.
void CopyStringsInto(base::Arena* arena, QuestionnaireItemDefinition* d) {
  // The strings of a plain copy still point at the caller's memory; after this the definition no
  // longer depends on it.
  d->id = base::StrDup(arena, d->id);
  d->title = base::StrDup(arena, d->title);
  d->description = base::StrDup(arena, d->description);
  d->input.label = base::StrDup(arena, d->input.label);
  for (QuestionnaireChoiceDefinition& c : d->choices) {
    c.id = base::StrDup(arena, c.id);
    c.label = base::StrDup(arena, c.label);
    c.description = base::StrDup(arena, c.description);
  }
}

void FreeError(QuestionnaireValidationError* e) {
  base::StrFree(e->message);
  e->message = base::Str();
}

}  // namespace

// --- Schema ---

namespace {

// The first choice whose id an earlier choice of the item already has, or -1. The ids seen so far
// sit in an open-addressed table, so an item of tens of thousands of choices is checked in one
// pass instead of comparing every pair; the choice found is the same as the pairwise walk's.
int FirstRepeatedChoice(const base::Vec<QuestionnaireChoiceDefinition>& choices) {
  // Expects nothing of the order of the choices and returns the later one of the first repeated
  // pair, so the ids a, b, a give index 2.
  int n = choices.len;
  if (n < 2) return -1;
  // The size is a power of two at least twice n, so the mask below can replace a modulo and at
  // least half the slots stay empty. For 3 choices the size goes from 4 to 8.
  u32 size = 4;
  while (size < u32(n) * 2) size <<= 1;
  base::Vec<int> table;
  if (!table.Resize(int(size))) {
    for (int c = 1; c < n; c++) {  // no memory for the table: the plain walk
      for (int d = 0; d < c; d++)
        if (QuestionnaireIdsEqual(choices[d].id, choices[c].id)) return c;
    }
    return -1;
  }
  // Slots hold choice indices, and 0 is a valid one, so -1 marks an empty slot.
  for (u32 i = 0; i < size; i++) table[int(i)] = -1;
  for (int c = 0; c < n; c++) {
    base::Str id = choices[c].id;
    u32 slot = u32(base::Fnv1a64(base::kFnv64Offset, id.s, size_t(id.len > 0 ? id.len : 0))) & (size - 1);
    // Probing goes slot by slot and wraps at the end of the table. It ends because the table is
    // never full. Ids are compared in full, since different ids can share a slot.
    for (; table[int(slot)] >= 0; slot = (slot + 1) & (size - 1)) {
      if (QuestionnaireIdsEqual(choices[table[int(slot)]].id, id)) return c;
    }
    table[int(slot)] = c;
  }
  return -1;
}

}  // namespace

QuestionnaireSchemaError QuestionnaireState::ValidateSchema(const QuestionnaireItemDefinition* items, int count) {
  using K = QuestionnaireSchemaErrorKind;
  // A null array or a count of zero passes as an empty questionnaire.
  for (int i = 0; items && i < count; i++) {
    const QuestionnaireItemDefinition& item = items[i];
    // Items are compared pair by pair with the earlier ones, so the later item of a repeated pair
    // is the one reported.
    for (int j = 0; j < i; j++) {
      if (QuestionnaireIdsEqual(items[j].id, item.id)) return QuestionnaireSchemaError{K::DuplicateItem, item.id, {}};
    }
    int repeated = FirstRepeatedChoice(item.choices);
    if (repeated >= 0) return QuestionnaireSchemaError{K::DuplicateChoice, item.id, item.choices[repeated].id};
    int defaults = 0;
    // Disabled choices count here too: two defaults in a single-choice item are an error even if
    // one of them is disabled and would not be selected at creation.
    for (const QuestionnaireChoiceDefinition& c : item.choices) defaults += c.default_selected ? 1 : 0;
    if (!item.multiple && defaults > 1) return QuestionnaireSchemaError{K::MultipleDefaults, item.id, {}};
  }
  return QuestionnaireSchemaError{};
}

// --- Creation and destruction ---

namespace {

// Fills the record of item k from the state's own copy of its definition, so that copy must be
// complete and the record constructed before the call.
void SetUpRuntime(QuestionnaireState* s, App* app, int k) {
  const QuestionnaireItemDefinition& d = s->items[k];
  QuestionnaireItemRuntime& r = s->runtime[k];
  int n = d.choices.len;
  r.disabled = d.disabled;
  r.choice_disabled = ArenaBytes(s->arena, n);
  r.selected = ArenaBytes(s->arena, n);
  r.initial_selected = ArenaBytes(s->arena, n);
  r.choice_focus = n > 0 ? static_cast<FocusHandle*>(s->arena->Push(u64(n) * sizeof(FocusHandle), 8, true)) : nullptr;
  r.input_disabled = !d.has_input;
  for (int c = 0; c < n; c++) {
    r.choice_disabled[c] = d.choices[c].disabled;
    // A disabled default starts out unselected, so enabling that choice later does not bring the
    // default back.
    r.selected[c] = d.choices[c].default_selected && !d.choices[c].disabled;
    r.choice_focus[c] = FocusHandleNew(app);
  }
  InputState* input = d.has_input ? d.input.Field() : nullptr;
  if (input) {
    // A field that already has a focus id keeps it; otherwise it gets a new one, so input_focus is
    // not left at the 0 that stands for no field.
    if (input->focusId == 0) input->focusId = FocusHandleNew(app);
    r.input_focus = input->focusId;
  }
  r.item_focus = FocusHandleNew(app);
  if (d.has_input) {
    r.input_disabled = d.input.disabled;
    if (input) {
      // The field is disabled along with a hidden item, while input_disabled follows the field's
      // definition alone and so does not depend on the item's visibility.
      input->disabled = d.input.disabled || d.disabled;
      base::Str text = InputValue(input);
      // The field's text is kept as it is, even when blank or disabled; the answer below takes it
      // only when it is neither.
      base::StrKeep(&r.initial_input_text, &r.initial_input_text_len, text);
      if (!QuestionnaireTextIsBlank(text) && !d.input.disabled) {
        base::StrKeep(&r.freeform, &r.freeform_len, text);
        // A single-choice item holds one answer, so text already in the field replaces its default
        // choice.
        if (!d.multiple) std::memset(r.selected, 0, size_t(n));
      }
      // This replaces the field's listener. The item index travels as the argument, which tells
      // OnInputChange the item whose field changed.
      input->onEvent = ListenWithArg(Entity<QuestionnaireState>{s->self}, &QuestionnaireState::OnInputChange, u64(k));
    }
  }
  // The initial values are saved last, after field text may have cleared the default selection, so
  // they describe the state as it really starts.
  if (n > 0) std::memcpy(r.initial_selected, r.selected, size_t(n));
  base::StrKeep(&r.initial_freeform, &r.initial_freeform_len, HeapView(r.freeform, r.freeform_len));
}

}  // namespace

QuestionnaireSchemaError QuestionnaireStateNew(App* app, const QuestionnaireItemDefinition* items, int count,
                                               Entity<QuestionnaireState>* out) {
  // The handle is cleared before anything can fail. A missing application or a failed allocation
  // also returns None, so only a valid handle proves that a state was created.
  if (out) *out = Entity<QuestionnaireState>{};
  if (!app) return QuestionnaireSchemaError{};
  QuestionnaireSchemaError error = QuestionnaireState::ValidateSchema(items, count);
  if (error.kind != QuestionnaireSchemaErrorKind::None) return error;
  auto* s = new (std::nothrow) QuestionnaireState();
  if (!s) return error;
  s->self = EntityNewRaw(app, s, nullptr, &EntityDropT<QuestionnaireState>);
  if (!s->self.Valid()) {
    // No entity owns the state yet, so it is deleted directly. Once the entity exists, dropping it
    // is the way to free the state.
    delete s;
    return error;
  }
  base::ArenaParams params;
  params.reserveSize = kArenaReserve;
  params.commitStep = kArenaCommitStep;
  s->arena = base::ArenaAlloc(params);
  int n = items && count > 0 ? count : 0;
  s->items = n > 0 ? new (std::nothrow) QuestionnaireItemDefinition[n] : nullptr;
  s->runtime =
      n > 0 && s->arena
          ? static_cast<QuestionnaireItemRuntime*>(s->arena->Push(u64(n) * sizeof(QuestionnaireItemRuntime), 8, true))
          : nullptr;
  if (n > 0 && (!s->items || !s->runtime)) {
    EntityDrop(app, s->self);  // out of memory: nothing half made is left behind
    return error;
  }
  // Set only after both arrays exist, so a state dropped earlier has a count of 0 and its
  // destructor touches no records.
  s->item_count = n;
  for (int k = 0; k < n; k++) {
    // The record needs constructing because some of its defaults are not zero, such as
    // input_disabled, which starts true.
    new (&s->runtime[k]) QuestionnaireItemRuntime();
    // The assignment copies the definition with its own choice vector; the strings are then moved
    // into the arena, and the runtime setup reads the finished copy.
    s->items[k] = items[k];
    CopyStringsInto(s->arena, &s->items[k]);
    SetUpRuntime(s, app, k);
  }
  // Searching forward from -1 begins at index 0. If every item is hidden, current stays -1 and
  // start_item stays empty.
  s->current = s->NextVisible(-1, 1);
  if (s->current >= 0) s->start_item = s->items[s->current].id;
  s->focus_handle = FocusHandleNew(app);
  if (out) *out = Entity<QuestionnaireState>{s->self};
  return error;
}

QuestionnaireState::~QuestionnaireState() {
  // The records themselves lie in the arena, so their heap strings must be freed before the arena
  // is deleted. A state whose creation stopped early has a null runtime or a count of 0 and skips
  // the loop.
  for (int k = 0; runtime && k < item_count; k++) {
    QuestionnaireItemRuntime& r = runtime[k];
    std::free(r.freeform);
    std::free(r.initial_freeform);
    std::free(r.initial_input_text);
    FreeError(&r.validation_error);
    FreeError(&r.external_error);
  }
  delete[] items;
  if (arena) base::ArenaDelete(arena);
}

QuestionnaireState* QuestionnaireStateOf(App* app, Entity<QuestionnaireState> e) { return EntityGet(app, e); }

QuestionnaireSchemaError QuestionnaireState::WithCurrentItem(base::Str item) {
  int k = FindItem(item);
  if (k < 0) return QuestionnaireSchemaError{QuestionnaireSchemaErrorKind::UnknownItem, item, {}};
  // A hidden item returns no error and changes nothing. A visible one also becomes the start item,
  // and unlike SetCurrentItem this moves no focus and notifies nobody.
  if (Visible(k)) {
    current = k;
    start_item = items[k].id;
  }
  return QuestionnaireSchemaError{};
}

QuestionnaireState* QuestionnaireState::WithShortcuts(QuestionnaireShortcutMode mode) {
  shortcut_mode = mode;
  shortcuts_enabled = true;
  return this;
}

// --- Internals ---

int QuestionnaireState::FindItem(base::Str item) const {
  for (int k = 0; k < item_count; k++) {
    if (QuestionnaireIdsEqual(items[k].id, item)) return k;
  }
  return -1;
}

int QuestionnaireState::FindChoice(int k, base::Str choice) const {
  // Accepting -1 lets callers pass the result of FindItem straight in and test only the choice
  // index.
  if (k < 0 || k >= item_count) return -1;
  const base::Vec<QuestionnaireChoiceDefinition>& choices = items[k].choices;
  for (int c = 0; c < choices.len; c++) {
    if (QuestionnaireIdsEqual(choices[c].id, choice)) return c;
  }
  return -1;
}

bool QuestionnaireState::ChoiceCounts(int k, int c) const {
  return runtime[k].selected[c] && !runtime[k].choice_disabled[c];
}

QuestionnaireAnswerStatus QuestionnaireState::StatusOf(int k) const {
  const QuestionnaireItemRuntime& r = runtime[k];
  // Skipped is tested before hidden, so an item skipped and then hidden still reports Skipped.
  if (r.skipped) return QuestionnaireAnswerStatus::Skipped;
  if (r.disabled) return QuestionnaireAnswerStatus::Unanswered;
  if (!r.input_disabled && r.freeform_len > 0) return QuestionnaireAnswerStatus::Answered;
  for (int c = 0; c < items[k].choices.len; c++) {
    if (ChoiceCounts(k, c)) return QuestionnaireAnswerStatus::Answered;
  }
  return QuestionnaireAnswerStatus::Unanswered;
}

QuestionnaireAnswer QuestionnaireState::EffectiveAnswer(int k, base::Arena* into) const {
  QuestionnaireAnswer a;
  if (!Visible(k)) return a;
  const QuestionnaireItemRuntime& r = runtime[k];
  int n = 0;
  // The first pass counts and the second fills, so the array is allocated at its exact size. Both
  // use ChoiceCounts and therefore agree.
  for (int c = 0; c < items[k].choices.len; c++) n += ChoiceCounts(k, c) ? 1 : 0;
  if (n > 0) {
    a.choices = static_cast<base::Str*>(base::Alloc(into, int(sizeof(base::Str)) * n));
    for (int c = 0; a.choices && c < items[k].choices.len; c++) {
      // The ids still point into the state's arena, while the free text below is copied into the
      // given one, because the stored text can be replaced by a later change.
      if (ChoiceCounts(k, c)) a.choices[a.choice_count++] = items[k].choices[c].id;
    }
  }
  if (!r.input_disabled && r.freeform_len > 0) a.freeform = base::StrDup(into, HeapView(r.freeform, r.freeform_len));
  return a;
}

AnswerSnapshot QuestionnaireState::Snapshot(int k) const {
  return AnswerSnapshot{EffectiveAnswer(k, base::GetTempArena()), StatusOf(k)};
}

bool QuestionnaireState::ChangedSince(int k, const AnswerSnapshot& snapshot) const {
  // The status is compared as well as the answer, because skipping an unanswered item leaves the
  // answer empty both times and only the status differs.
  return StatusOf(k) != snapshot.status || EffectiveAnswer(k, base::GetTempArena()) != snapshot.answer;
}

bool QuestionnaireState::InvalidFlag(int k) const {
  const QuestionnaireItemRuntime& r = runtime[k];
  // A skipped or hidden item is not shown as invalid, even while it still holds an error.
  if (r.skipped || r.disabled) return false;
  if (r.has_external_error) return true;
  return r.validated && r.invalid;
}

int QuestionnaireState::EnabledChoiceIndex(int k, int c) const {
  if (runtime[k].choice_disabled[c]) return -1;
  int index = 0;
  // Counts the enabled choices before c: if choice 1 of three is disabled, choice 2 has index 1.
  // Shortcuts and positions therefore have no gaps.
  for (int i = 0; i < c; i++) index += runtime[k].choice_disabled[i] ? 0 : 1;
  return index;
}

int QuestionnaireState::NextVisible(int from, int direction) const {
  // The direction is 1 or -1, and from itself is not tested. It may be -1, which makes a forward
  // search cover every item.
  for (int k = from + direction; k >= 0 && k < item_count; k += direction) {
    if (Visible(k)) return k;
  }
  return -1;
}

// --- Queries ---

base::Str QuestionnaireState::CurrentItem() const { return current >= 0 ? items[current].id : base::Str(); }

int QuestionnaireState::CurrentIx() const {
  // A current item that has been hidden has no position, just like no current item at all.
  if (!Visible(current)) return -1;
  int ix = 0;
  for (int k = 0; k < current; k++) ix += Visible(k) ? 1 : 0;
  return ix;
}

int QuestionnaireState::Total() const {
  int n = 0;
  for (int k = 0; k < item_count; k++) n += Visible(k) ? 1 : 0;
  return n;
}

// Adding 1 turns the -1 of CurrentIx into position 0. On the second of three visible items the low
// half is 2 and the high half is 3.
u64 QuestionnaireState::Progress() const { return u64(u32(CurrentIx() + 1)) | u64(u32(Total())) << 32; }

const QuestionnaireItemDefinition* QuestionnaireState::ItemDefinition(base::Str item) const {
  int k = FindItem(item);
  return k >= 0 ? &items[k] : nullptr;
}

const QuestionnaireChoiceDefinition* QuestionnaireState::ChoiceDefinition(base::Str item, base::Str choice) const {
  int k = FindItem(item);
  int c = FindChoice(k, choice);
  return c >= 0 ? &items[k].choices[c] : nullptr;
}

bool QuestionnaireState::ItemState(base::Str item, QuestionnaireItemState* out) const {
  int k = FindItem(item);
  if (k < 0) return false;
  // The out pointer may be null for a caller that only asks whether the item exists.
  if (out) {
    *out = QuestionnaireItemState{items[k].id,         StatusOf(k),    items[k].required, items[k].multiple,
                                  runtime[k].disabled, InvalidFlag(k), items[k].has_input};
  }
  return true;
}

namespace {

// The shortcut of the enabled choice at that index, or empty.
base::Str ShortcutAt(QuestionnaireShortcutMode mode, int enabled_index) {
  // A disabled choice has index -1 and so gets no shortcut; neither does a choice past the 26
  // letters or the 9 digits.
  if (enabled_index < 0) return base::Str();
  if (mode == QuestionnaireShortcutMode::Letters)
    return enabled_index < 26 ? base::Str(kLetterShortcuts + enabled_index, 1) : base::Str();
  return enabled_index < 9 ? base::Str(kNumberShortcuts + enabled_index, 1) : base::Str();
}

char LowerAscii(char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; }

}  // namespace

base::Str QuestionnaireState::ShortcutForChoice(base::Str item, base::Str choice) const {
  int k = FindItem(item);
  int c = FindChoice(k, choice);
  // With shortcuts off or the item hidden, the result is empty, the same as for an unknown choice.
  if (!shortcuts_enabled || c < 0 || !Visible(k)) return base::Str();
  return ShortcutAt(shortcut_mode, EnabledChoiceIndex(k, c));
}

bool QuestionnaireState::ChoiceState(base::Str item, base::Str choice, QuestionnaireChoiceState* out) const {
  int k = FindItem(item);
  int c = FindChoice(k, choice);
  if (c < 0) return false;
  if (out) {
    // Selected is the raw flag, so a disabled choice can show as selected although it does not
    // count in the answer. Hiding the item makes each of its choices report as disabled.
    const QuestionnaireItemRuntime& r = runtime[k];
    *out = QuestionnaireChoiceState{items[k].choices[c].id, r.selected[c] != 0, r.disabled || r.choice_disabled[c],
                                    InvalidFlag(k), ShortcutForChoice(item, choice)};
  }
  return true;
}

bool QuestionnaireState::ChoicePosition(base::Str item, base::Str choice, int* position, int* count) const {
  int k = FindItem(item);
  int c = FindChoice(k, choice);
  // Only enabled choices of a visible item have a position; on false the outputs are left
  // untouched.
  if (c < 0 || !Visible(k) || runtime[k].choice_disabled[c]) return false;
  int enabled = 0;
  for (int i = 0; i < items[k].choices.len; i++) enabled += runtime[k].choice_disabled[i] ? 0 : 1;
  // Positions start at 1 and skip disabled choices: with the second of four disabled, the third
  // reports position 2 of 3.
  if (position) *position = EnabledChoiceIndex(k, c) + 1;
  if (count) *count = enabled;
  return true;
}

u64 QuestionnaireState::NavigationState() const {
  if (!Visible(current)) return 0;
  // Both numbers count visible items only. With a single visible item p and n are 1, which sets
  // the last flag and neither the previous nor the next one.
  int p = CurrentIx() + 1, n = Total();
  QuestionnaireAnswerStatus status = StatusOf(current);
  u64 flags = 0;
  if (p > 1) flags |= QuestionnaireHasPrevious;
  if (p < n) flags |= QuestionnaireHasNext;
  if (!items[current].required) flags |= QuestionnaireCanSkip;
  if (p == n) flags |= QuestionnaireIsLast;
  // A skipped item counts as ready to go on. No validator runs here, so GoNext can still refuse
  // the move.
  if (status != QuestionnaireAnswerStatus::Unanswered) flags |= QuestionnaireCanGoNext;
  return flags;
}

bool QuestionnaireState::Answer(base::Str item, base::Arena* into, QuestionnaireAnswer* out) const {
  int k = FindItem(item);
  if (k < 0) return false;
  // A hidden item is found and gives true with an empty answer.
  if (out) *out = EffectiveAnswer(k, into);
  return true;
}

QuestionnaireAnswers QuestionnaireState::Answers(base::Arena* into) const {
  QuestionnaireAnswers all;
  int n = Total();
  if (n == 0) return all;
  all.entries = static_cast<QuestionnaireAnswerEntry*>(base::Alloc(into, int(sizeof(QuestionnaireAnswerEntry)) * n));
  for (int k = 0; all.entries && k < item_count; k++) {
    // Visible items without an answer get an entry too, with an empty answer; hidden ones are left
    // out.
    if (Visible(k)) all.entries[all.count++] = QuestionnaireAnswerEntry{items[k].id, EffectiveAnswer(k, into)};
  }
  return all;
}

const QuestionnaireValidationError* QuestionnaireState::Error(base::Str item) const {
  int k = FindItem(item);
  // The order of the tests matches InvalidFlag, so an error is returned exactly when the item is
  // flagged invalid. The pointer refers to the live record, whose content changes with the next
  // validation.
  if (k < 0 || runtime[k].skipped || runtime[k].disabled) return nullptr;
  if (runtime[k].has_external_error) return &runtime[k].external_error;
  if (runtime[k].validated && runtime[k].invalid) return &runtime[k].validation_error;
  return nullptr;
}

InputState* QuestionnaireState::InputStateOf(base::Str item) const {
  int k = FindItem(item);
  return k >= 0 && items[k].has_input ? items[k].input.Field() : nullptr;
}

const FocusHandle* QuestionnaireState::ItemFocusHandle(base::Str item) const {
  int k = FindItem(item);
  // The pointer leads into the state's arena and is good only as long as the state lives.
  return k >= 0 ? &runtime[k].item_focus : nullptr;
}

const FocusHandle* QuestionnaireState::ChoiceFocusHandle(base::Str item, base::Str choice) const {
  int k = FindItem(item);
  int c = FindChoice(k, choice);
  return c >= 0 ? &runtime[k].choice_focus[c] : nullptr;
}

bool QuestionnaireState::IsCurrentInputFocused(const Window* window) const {
  if (current < 0 || !window) return false;
  int id = runtime[current].input_focus;
  // An item without a field has id 0, which must not match a window where nothing is focused.
  return id != 0 && window->focusedId == id;
}

bool QuestionnaireState::CurrentInputHasText() const {
  // Reads the field itself instead of the stored free text, since a skip clears the stored text
  // but leaves the field's.
  InputState* input = current >= 0 && items[current].has_input ? items[current].input.Field() : nullptr;
  return input && !QuestionnaireTextIsBlank(InputValue(input));
}

base::Str QuestionnaireState::FocusedCurrentChoice(const Window* window) const {
  // A focused id of 0 means no focus and is ruled out before the handles are compared.
  if (current < 0 || !window || window->focusedId == 0) return base::Str();
  for (int c = 0; c < items[current].choices.len; c++) {
    if (runtime[current].choice_focus[c] == window->focusedId) return items[current].choices[c].id;
  }
  return base::Str();
}

bool QuestionnaireState::ShortcutMode(QuestionnaireShortcutMode* out) const {
  // With shortcuts off the output keeps its old value, so the result must be checked first.
  if (shortcuts_enabled && out) *out = shortcut_mode;
  return shortcuts_enabled;
}

base::Str QuestionnaireState::ChoiceForShortcut(base::Str item, base::Str key_name) const {
  int k = FindItem(item);
  // A shortcut is one character, so longer key names cannot match.
  if (!shortcuts_enabled || !Visible(k) || key_name.len != 1) return base::Str();
  int enabled = 0;
  for (int c = 0; c < items[k].choices.len; c++) {
    if (runtime[k].choice_disabled[c]) continue;
    // The counter moves only on enabled choices, giving the same index as EnabledChoiceIndex. In
    // Numbers mode with the second of three choices disabled, the key 2 picks the third.
    base::Str shortcut = ShortcutAt(shortcut_mode, enabled++);
    // Once one index is past the end of the shortcuts, all later ones are too.
    if (shortcut.len == 0) break;
    // Both sides are lowered, so a letter matches in either case; digits pass through unchanged.
    if (LowerAscii(shortcut.s[0]) == LowerAscii(key_name.s[0])) return items[k].choices[c].id;
  }
  return base::Str();
}

// --- Notifying and emitting ---

EntityId QuestionnaireState::NotifyTarget(const Ctx* ctx) const { return self.Valid() ? self : ctx->self; }

void QuestionnaireState::NotifyChange(Ctx* ctx) const {
  if (ctx && ctx->app) NotifyEntity(ctx->app, NotifyTarget(ctx), ctx->window);
}

void QuestionnaireState::Emit(Ctx* ctx, const QuestionnaireEvent& event) const {
  // Events have no such fallback: a state without a valid entity emits nothing.
  if (ctx && ctx->app && self.Valid()) EntityEmit(ctx->app, ctx->window, self, event);
}

}  // namespace vorn
