#pragma once
// The editor's own enumeration of the editing actions that the dispatcher executes on a
// focused state; 0 is None. The numbering is fixed: menus and key tables store these bytes.

#include "vorn/base/types.h"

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

}  // namespace vorn
