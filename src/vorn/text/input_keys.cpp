// The editing actions' ids and the default key bindings of the "Input" key context. An id is the
// FNV-1a hash of "input::Name" made at compile time; the bindings are registered once per keymap
// generation (a keymap reset binds them again). Linux binds the common table and then the plain
// table of the platforms other than macOS, where "secondary" is Ctrl.

#include "vorn/base/hash.h"
#include "vorn/base/platform.h"
#include "vorn/elements/actions.h"
#include "vorn/text/input_action.h"

namespace vorn {

namespace {

constexpr u32 ActionHash(const char* name) {
  u32 h = base::kFnv32Offset;
  for (const char* p = name; *p; p++) h = (h ^ u8(*p)) * base::kFnv32Prime;
  return h < 2 ? 1 : h;
}

}  // namespace

// Each accessor's one-time static records that the action was declared, among the kit's actions;
// the id is a constant.
#define VORN_INPUT_ACTION(Name)                                  \
  u32 input::Name() {                                            \
    static constexpr u32 kId = ActionHash("input::" #Name);      \
    static const bool declared = (RememberKitAction(kId), true); \
    (void)declared;                                              \
    return kId;                                                  \
  }
VORN_INPUT_ACTION(ActivateToken)
VORN_INPUT_ACTION(AddCursorAbove)
VORN_INPUT_ACTION(AddCursorBelow)
VORN_INPUT_ACTION(Backspace)
VORN_INPUT_ACTION(Copy)
VORN_INPUT_ACTION(Cut)
VORN_INPUT_ACTION(Delete)
VORN_INPUT_ACTION(DeleteToBeginningOfLine)
VORN_INPUT_ACTION(DeleteToEndOfLine)
VORN_INPUT_ACTION(DeleteToNextWordEnd)
VORN_INPUT_ACTION(DeleteToPreviousWordStart)
VORN_INPUT_ACTION(Escape)
VORN_INPUT_ACTION(Indent)
VORN_INPUT_ACTION(IndentInline)
VORN_INPUT_ACTION(MoveDown)
VORN_INPUT_ACTION(MoveEnd)
VORN_INPUT_ACTION(MoveHome)
VORN_INPUT_ACTION(MoveLeft)
VORN_INPUT_ACTION(MovePageDown)
VORN_INPUT_ACTION(MovePageUp)
VORN_INPUT_ACTION(MoveRight)
VORN_INPUT_ACTION(MoveToEnd)
VORN_INPUT_ACTION(MoveToNextWord)
VORN_INPUT_ACTION(MoveToPreviousWord)
VORN_INPUT_ACTION(MoveToStart)
VORN_INPUT_ACTION(MoveUp)
VORN_INPUT_ACTION(Outdent)
VORN_INPUT_ACTION(OutdentInline)
VORN_INPUT_ACTION(Paste)
VORN_INPUT_ACTION(Redo)
VORN_INPUT_ACTION(Replace)
VORN_INPUT_ACTION(ReplaceAll)
VORN_INPUT_ACTION(ReplaceNext)
VORN_INPUT_ACTION(Search)
VORN_INPUT_ACTION(SelectAll)
VORN_INPUT_ACTION(SelectDown)
VORN_INPUT_ACTION(SelectLeft)
VORN_INPUT_ACTION(SelectRight)
VORN_INPUT_ACTION(SelectToEnd)
VORN_INPUT_ACTION(SelectToEndOfLine)
VORN_INPUT_ACTION(SelectToNextWordEnd)
VORN_INPUT_ACTION(SelectToPreviousWordStart)
VORN_INPUT_ACTION(SelectToStart)
VORN_INPUT_ACTION(SelectToStartOfLine)
VORN_INPUT_ACTION(SelectUp)
VORN_INPUT_ACTION(Undo)
VORN_INPUT_ACTION(Enter)
VORN_INPUT_ACTION(ToggleCodeActions)
VORN_INPUT_ACTION(ShowCompletions)
#undef VORN_INPUT_ACTION

namespace {

constexpr const char* kInput = "Input";

struct ActionRow {
  u32 (*id)();
  InputAction member;
};

// The 47 dispatchable actions, in the enumeration's order.
const ActionRow kActions[] = {
    {input::MoveLeft, InputAction::MoveLeft},
    {input::MoveRight, InputAction::MoveRight},
    {input::MoveUp, InputAction::MoveUp},
    {input::MoveDown, InputAction::MoveDown},
    {input::MoveHome, InputAction::MoveHome},
    {input::MoveEnd, InputAction::MoveEnd},
    {input::MoveToStart, InputAction::MoveToStart},
    {input::MoveToEnd, InputAction::MoveToEnd},
    {input::MoveToPreviousWord, InputAction::MoveToPreviousWord},
    {input::MoveToNextWord, InputAction::MoveToNextWord},
    {input::MovePageUp, InputAction::MovePageUp},
    {input::MovePageDown, InputAction::MovePageDown},
    {input::SelectLeft, InputAction::SelectLeft},
    {input::SelectRight, InputAction::SelectRight},
    {input::SelectUp, InputAction::SelectUp},
    {input::SelectDown, InputAction::SelectDown},
    {input::SelectAll, InputAction::SelectAll},
    {input::SelectToStart, InputAction::SelectToStart},
    {input::SelectToEnd, InputAction::SelectToEnd},
    {input::SelectToStartOfLine, InputAction::SelectToStartOfLine},
    {input::SelectToEndOfLine, InputAction::SelectToEndOfLine},
    {input::SelectToPreviousWordStart, InputAction::SelectToPreviousWordStart},
    {input::SelectToNextWordEnd, InputAction::SelectToNextWordEnd},
    {input::AddCursorAbove, InputAction::AddCursorAbove},
    {input::AddCursorBelow, InputAction::AddCursorBelow},
    {input::Backspace, InputAction::Backspace},
    {input::Delete, InputAction::Delete},
    {input::DeleteToBeginningOfLine, InputAction::DeleteToBeginningOfLine},
    {input::DeleteToEndOfLine, InputAction::DeleteToEndOfLine},
    {input::DeleteToPreviousWordStart, InputAction::DeleteToPreviousWordStart},
    {input::DeleteToNextWordEnd, InputAction::DeleteToNextWordEnd},
    {input::Enter, InputAction::Enter},
    {input::Escape, InputAction::Escape},
    {input::IndentInline, InputAction::IndentInline},
    {input::OutdentInline, InputAction::OutdentInline},
    {input::Indent, InputAction::Indent},
    {input::Outdent, InputAction::Outdent},
    {input::Copy, InputAction::Copy},
    {input::Cut, InputAction::Cut},
    {input::Paste, InputAction::Paste},
    {input::Undo, InputAction::Undo},
    {input::Redo, InputAction::Redo},
    {input::Search, InputAction::Search},
    {input::Replace, InputAction::Replace},
    {input::ToggleCodeActions, InputAction::ToggleCodeActions},
    {input::ShowCompletions, InputAction::ShowCompletions},
    {input::ActivateToken, InputAction::ActivateToken},
};

struct KeyRow {
  const char* chords;
  u32 (*id)();
  i64 arg;
};

void BindRows(const KeyRow* rows, int count, const char* context) {
  KeyBinding b[40];
  int n = 0;
  for (int i = 0; i < count && n < 40; i++) b[n++] = KeyBinding{rows[i].chords, rows[i].id(), context, rows[i].arg};
  KeymapBind(b, n);
}

// Shift-enter carries 2 (the shift flag) and secondary-enter 1 (the secondary flag) to Enter.
const KeyRow kCommon[] = {
    {"backspace", input::Backspace, 0},
    {"shift-backspace", input::Backspace, 0},
    {"delete", input::Delete, 0},
    {"shift-delete", input::Delete, 0},
    {"enter", input::Enter, 0},
    {"shift-enter", input::Enter, 2},
    {"secondary-enter", input::Enter, 1},
    {"escape", input::Escape, 0},
    {"up", input::MoveUp, 0},
    {"down", input::MoveDown, 0},
    {"left", input::MoveLeft, 0},
    {"right", input::MoveRight, 0},
    {"pageup", input::MovePageUp, 0},
    {"pagedown", input::MovePageDown, 0},
    {"tab", input::IndentInline, 0},
    {"shift-tab", input::OutdentInline, 0},
    {"shift-left", input::SelectLeft, 0},
    {"shift-right", input::SelectRight, 0},
    {"shift-up", input::SelectUp, 0},
    {"shift-down", input::SelectDown, 0},
    {"home", input::MoveHome, 0},
    {"end", input::MoveEnd, 0},
    {"shift-home", input::SelectToStartOfLine, 0},
    {"shift-end", input::SelectToEndOfLine, 0},
};

const KeyRow kMac[] = {
    {"ctrl-backspace", input::Backspace, 0},
    {"cmd-backspace", input::DeleteToBeginningOfLine, 0},
    {"cmd-delete", input::DeleteToEndOfLine, 0},
    {"alt-backspace", input::DeleteToPreviousWordStart, 0},
    {"alt-delete", input::DeleteToNextWordEnd, 0},
    {"cmd-]", input::Indent, 0},
    {"cmd-[", input::Outdent, 0},
    {"cmd-alt-up", input::AddCursorAbove, 0},
    {"cmd-alt-down", input::AddCursorBelow, 0},
    {"ctrl-shift-a", input::SelectToStartOfLine, 0},
    {"ctrl-shift-e", input::SelectToEndOfLine, 0},
    {"shift-cmd-left", input::SelectToStartOfLine, 0},
    {"shift-cmd-right", input::SelectToEndOfLine, 0},
    {"alt-shift-left", input::SelectToPreviousWordStart, 0},
    {"alt-shift-right", input::SelectToNextWordEnd, 0},
    {"cmd-a", input::SelectAll, 0},
    {"cmd-c", input::Copy, 0},
    {"cmd-x", input::Cut, 0},
    {"cmd-v", input::Paste, 0},
    {"ctrl-a", input::MoveHome, 0},
    {"cmd-left", input::MoveHome, 0},
    {"ctrl-e", input::MoveEnd, 0},
    {"cmd-right", input::MoveEnd, 0},
    {"cmd-z", input::Undo, 0},
    {"cmd-shift-z", input::Redo, 0},
    {"cmd-up", input::MoveToStart, 0},
    {"cmd-down", input::MoveToEnd, 0},
    {"alt-left", input::MoveToPreviousWord, 0},
    {"alt-right", input::MoveToNextWord, 0},
    {"cmd-shift-up", input::SelectToStart, 0},
    {"cmd-shift-down", input::SelectToEnd, 0},
    {"cmd-.", input::ToggleCodeActions, 0},
    {"cmd-f", input::Search, 0},
    {"cmd-shift-f", input::Replace, 0},
};

const KeyRow kNonMac[] = {
    {"ctrl-backspace", input::DeleteToPreviousWordStart, 0},
    {"ctrl-delete", input::DeleteToNextWordEnd, 0},
    {"ctrl-]", input::Indent, 0},
    {"ctrl-[", input::Outdent, 0},
    {"ctrl-shift-left", input::SelectToPreviousWordStart, 0},
    {"ctrl-shift-right", input::SelectToNextWordEnd, 0},
    {"ctrl-a", input::SelectAll, 0},
    {"ctrl-c", input::Copy, 0},
    {"ctrl-x", input::Cut, 0},
    {"ctrl-v", input::Paste, 0},
    {"ctrl-left", input::MoveToPreviousWord, 0},
    {"ctrl-right", input::MoveToNextWord, 0},
    {"ctrl-z", input::Undo, 0},
    {"ctrl-y", input::Redo, 0},
    {"ctrl-.", input::ToggleCodeActions, 0},
    {"ctrl-f", input::Search, 0},
    {"ctrl-h", input::Replace, 0},
    {"ctrl-home", input::MoveToStart, 0},
    {"ctrl-end", input::MoveToEnd, 0},
    {"ctrl-shift-home", input::SelectToStart, 0},
    {"ctrl-shift-end", input::SelectToEnd, 0},
    {"ctrl-shift-z", input::Redo, 0},
};

const KeyRow kOtherExtra[] = {
    {"shift-alt-left", input::SelectLeft, 0},
    {"shift-alt-right", input::SelectRight, 0},
    {"shift-alt-up", input::AddCursorAbove, 0},
    {"shift-alt-down", input::AddCursorBelow, 0},
};

template <typename T, int N>
constexpr int Count(const T (&)[N]) {
  return N;
}

}  // namespace

base::Str InputContext() { return base::Str(kInput); }

void InputInitKeys() {
  static bool bound = false;
  static u32 boundAt = 0;
  if (bound && boundAt == KeymapGeneration()) return;
  // Every dispatchable id is made here, bound or not, so that the kit knows all of them as its
  // actions before any script names one.
  for (const ActionRow& r : kActions) (void)r.id();
  BindRows(kCommon, Count(kCommon), kInput);
  if (base::PlatSecondaryIsCommand()) InputBindPlatformKeys(kInput);
  else InputBindKeysNonMac(kInput, nullptr, 0);
  bound = true;
  boundAt = KeymapGeneration();
}

void InputBindPlatformKeys(const char* context) { BindRows(kMac, Count(kMac), context); }

void InputBindKeysNonMac(const char* context, const KeyBinding* extra, int extraCount) {
  if (extra && extraCount > 0) KeymapBind(extra, extraCount);
  BindRows(kNonMac, Count(kNonMac), context);
}

void InputBindKeysOther(const char* context) {
  KeyBinding extra[Count(kOtherExtra)];
  for (int i = 0; i < Count(kOtherExtra); i++) {
    extra[i] = KeyBinding{kOtherExtra[i].chords, kOtherExtra[i].id(), context, 0};
  }
  InputBindKeysNonMac(context, extra, Count(kOtherExtra));
}

InputAction InputActionOf(u32 action, i64) {
  if (action == 0) return InputAction::None;
  for (const ActionRow& r : kActions) {
    if (r.id() == action) return r.member;
  }
  return InputAction::None;
}

InputAction InputActionForKey(const void*, int key, bool shift, bool ctrl, bool alt, bool cmd) {
  InputInitKeys();
  KeyChord chord{key, shift, ctrl, alt, cmd};
  u32 context = KeyContextOf(InputContext());
  KeyMatchList m = KeymapMatchAll(chord, &context, 1);
  return m.count > 0 ? InputActionOf(m.actions[0]) : InputAction::None;
}

}  // namespace vorn
