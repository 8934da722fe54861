#pragma once
// The editing actions of a text field: their ids (FNV-1a of "input::Name", one accessor each in
// vorn::input), the editor's own enumeration that the dispatcher executes on a focused state (0
// is None; the numbering is fixed: menus and key tables store these bytes), and the default key
// bindings of the "Input" key context that map chords to them.

#include "vorn/base/str.h"
#include "vorn/base/types.h"
#include "vorn/runtime/keymap.h"

namespace vorn {

enum class InputAction : u8 {
  None = 0,
  MoveLeft = 1,
  MoveRight = 2,
  MoveUp = 3,
  MoveDown = 4,
  MoveHome = 5,
  MoveEnd = 6,
  MoveToStart = 7,
  MoveToEnd = 8,
  MoveToPreviousWord = 9,
  MoveToNextWord = 10,
  MovePageUp = 11,
  MovePageDown = 12,
  SelectLeft = 13,
  SelectRight = 14,
  SelectUp = 15,
  SelectDown = 16,
  SelectAll = 17,
  SelectToStart = 18,
  SelectToEnd = 19,
  SelectToStartOfLine = 20,
  SelectToEndOfLine = 21,
  SelectToPreviousWordStart = 22,
  SelectToNextWordEnd = 23,
  AddCursorAbove = 24,
  AddCursorBelow = 25,
  Backspace = 26,
  Delete = 27,
  DeleteToBeginningOfLine = 28,
  DeleteToEndOfLine = 29,
  DeleteToPreviousWordStart = 30,
  DeleteToNextWordEnd = 31,
  Enter = 32,
  Escape = 33,
  IndentInline = 34,
  OutdentInline = 35,
  Indent = 36,
  Outdent = 37,
  Copy = 38,
  Cut = 39,
  Paste = 40,
  Undo = 41,
  Redo = 42,
  Search = 43,
  Replace = 44,
  ToggleCodeActions = 45,
  ShowCompletions = 46,
  ActivateToken = 47,
};

// The id of each editing action; ReplaceNext and ReplaceAll have no InputAction member (the
// search panel handles them itself).
namespace input {
u32 ActivateToken();
u32 AddCursorAbove();
u32 AddCursorBelow();
u32 Backspace();
u32 Copy();
u32 Cut();
u32 Delete();
u32 DeleteToBeginningOfLine();
u32 DeleteToEndOfLine();
u32 DeleteToNextWordEnd();
u32 DeleteToPreviousWordStart();
u32 Escape();
u32 Indent();
u32 IndentInline();
u32 MoveDown();
u32 MoveEnd();
u32 MoveHome();
u32 MoveLeft();
u32 MovePageDown();
u32 MovePageUp();
u32 MoveRight();
u32 MoveToEnd();
u32 MoveToNextWord();
u32 MoveToPreviousWord();
u32 MoveToStart();
u32 MoveUp();
u32 Outdent();
u32 OutdentInline();
u32 Paste();
u32 Redo();
u32 Replace();
u32 ReplaceAll();
u32 ReplaceNext();
u32 Search();
u32 SelectAll();
u32 SelectDown();
u32 SelectLeft();
u32 SelectRight();
u32 SelectToEnd();
u32 SelectToEndOfLine();
u32 SelectToNextWordEnd();
u32 SelectToPreviousWordStart();
u32 SelectToStart();
u32 SelectToStartOfLine();
u32 SelectUp();
u32 Undo();
u32 Enter();
u32 ToggleCodeActions();
u32 ShowCompletions();
}  // namespace input

// "Input": the key context of every text field ("Input mode=editor" for a code editor matches it).
base::Str InputContext();
// Binds the common table and then this platform's table, once per keymap generation.
void InputInitKeys();
// The macOS table, with the given context predicate.
void InputBindPlatformKeys(const char* context);
// The table of the other platforms after the extra bindings (when given); Linux binds this one.
void InputBindKeysNonMac(const char* context, const KeyBinding* extra, int extraCount);
// The other platforms' table with four extra Shift+Alt bindings first.
void InputBindKeysOther(const char* context);
// The member of an action id; None for 0 and every id that is not a dispatchable input action.
InputAction InputActionOf(u32 action, i64 arg = 0);
// The action a key chord resolves to in the "Input" context alone (bindings made first).
InputAction InputActionForKey(const void* state, int key, bool shift, bool ctrl, bool alt, bool cmd);

}  // namespace vorn
