// The editing actions' ids and the default key bindings of the "Input" context: the id of every
// action is the hash of its qualified name, only the 47 dispatchable ids map to members, the
// bindings are made once per keymap generation, and Linux binds the plain non-macOS table.

#include <gtest/gtest.h>

#include <string>

#include "vorn/elements/actions.h"
#include "vorn/runtime/keymap.h"
#include "vorn/text/input_action.h"

namespace vorn {
namespace {

// Each row ties three things together: the id function, the hash of the qualified name, and the
// member that the id dispatches to. ReplaceAll and ReplaceNext have valid ids yet expect None, so
// having an id does not make an action dispatchable.
TEST(InputKeys, ActionIdsAreTheHashesOfTheirQualifiedNames) {
  struct Case {
    u32 (*id)();
    const char* name;
    InputAction member;
  } cases[] = {
      {input::MoveLeft, "input::MoveLeft", InputAction::MoveLeft},
      {input::SelectAll, "input::SelectAll", InputAction::SelectAll},
      {input::Enter, "input::Enter", InputAction::Enter},
      {input::ActivateToken, "input::ActivateToken", InputAction::ActivateToken},
      {input::ShowCompletions, "input::ShowCompletions", InputAction::ShowCompletions},
      {input::DeleteToPreviousWordStart, "input::DeleteToPreviousWordStart", InputAction::DeleteToPreviousWordStart},
      {input::ReplaceAll, "input::ReplaceAll", InputAction::None},
      {input::ReplaceNext, "input::ReplaceNext", InputAction::None},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The hash is recomputed from the literal name, so renaming an action on one side only fails
    // here.
    EXPECT_EQ(c.id(), ActionOf(base::Str(c.name)));
    EXPECT_EQ(InputActionOf(c.id()), c.member);
  }
}

// The namespace prefix takes part in the hash: "ui::MoveLeft" ends like a real member and must
// still give None.
TEST(InputKeys, ForeignIdsAndZeroAreNone) {
  EXPECT_EQ(InputActionOf(0), InputAction::None);
  EXPECT_EQ(InputActionOf(ActionOf("ui::MoveLeft")), InputAction::None);
  EXPECT_EQ(InputActionOf(ActionOf("editor::Undo")), InputAction::None);
}

TEST(InputKeys, EveryMemberHasExactlyOneId) {
  // Slot 0 is for None and slots 1 to 47 are for the members, hence 48.
  int found[48] = {};
  // The order is part of the check: names[i] must be the member with value i + 1, so MoveLeft is 1
  // and ActivateToken is 47. A name put in the middle shifts every later one.
  const char* names[] = {"MoveLeft",
                         "MoveRight",
                         "MoveUp",
                         "MoveDown",
                         "MoveHome",
                         "MoveEnd",
                         "MoveToStart",
                         "MoveToEnd",
                         "MoveToPreviousWord",
                         "MoveToNextWord",
                         "MovePageUp",
                         "MovePageDown",
                         "SelectLeft",
                         "SelectRight",
                         "SelectUp",
                         "SelectDown",
                         "SelectAll",
                         "SelectToStart",
                         "SelectToEnd",
                         "SelectToStartOfLine",
                         "SelectToEndOfLine",
                         "SelectToPreviousWordStart",
                         "SelectToNextWordEnd",
                         "AddCursorAbove",
                         "AddCursorBelow",
                         "Backspace",
                         "Delete",
                         "DeleteToBeginningOfLine",
                         "DeleteToEndOfLine",
                         "DeleteToPreviousWordStart",
                         "DeleteToNextWordEnd",
                         "Enter",
                         "Escape",
                         "IndentInline",
                         "OutdentInline",
                         "Indent",
                         "Outdent",
                         "Copy",
                         "Cut",
                         "Paste",
                         "Undo",
                         "Redo",
                         "Search",
                         "Replace",
                         "ToggleCodeActions",
                         "ShowCompletions",
                         "ActivateToken"};
  for (int i = 0; i < 47; i++) {
    std::string q = std::string("input::") + names[i];
    InputAction a = InputActionOf(ActionOf(base::Str(q.c_str())));
    SCOPED_TRACE(q);
    // An id that maps to nothing gives 0, which fails here and is then counted in slot 0.
    EXPECT_EQ(int(a), i + 1) << "the enumeration follows the table's numbering";
    found[int(a)]++;
  }
  // Two names reaching the same member would show as one slot at 2 and another at 0.
  for (int v = 1; v <= 47; v++) EXPECT_EQ(found[v], 1) << v;
}

TEST(InputKeys, BindsOncePerKeymapGeneration) {
  // Clearing first starts a new generation, so bindings made earlier in the process cannot turn
  // the first InputInitKeys into a call that adds nothing.
  KeymapClear();
  int before = KeymapBindingCount();
  InputInitKeys();
  int once = KeymapBindingCount();
  InputInitKeys();
  EXPECT_EQ(KeymapBindingCount(), once);
  // A binding added to or removed from either table changes this sum of 46.
  EXPECT_EQ(once - before, 24 + 22) << "the common table and the non-macOS table";
  // The clear has to drop the bindings and also let InputInitKeys run again; if it only dropped
  // them, the last count would stay 0.
  KeymapClear();
  EXPECT_EQ(KeymapBindingCount(), 0);
  InputInitKeys();
  EXPECT_EQ(KeymapBindingCount(), once - before) << "a new generation binds again";
}

TEST(InputKeys, LinuxChordsResolveInTheInputContext) {
  // Letters are given by their uppercase ASCII codes, so kA is 65 for either case and shift is
  // passed separately.
  const int kBackspace = 8, kEnter = 13, kLeft = 37, kA = 65, kY = 89, kZ = 90, kHome = 36, kTab = 9;
  struct Case {
    int key;
    bool shift, ctrl, alt;
    InputAction want;
  } cases[] = {
      {kBackspace, false, true, false, InputAction::DeleteToPreviousWordStart},
      {kA, false, true, false, InputAction::SelectAll},
      {kEnter, true, false, false, InputAction::Enter},
      {kEnter, false, true, false, InputAction::Enter},
      {kLeft, false, false, false, InputAction::MoveLeft},
      {kLeft, true, true, false, InputAction::SelectToPreviousWordStart},
      {kZ, false, true, false, InputAction::Undo},
      {kZ, true, true, false, InputAction::Redo},
      {kY, false, true, false, InputAction::Redo},
      {kHome, false, true, false, InputAction::MoveToStart},
      {kTab, true, false, false, InputAction::OutdentInline},
      {kA, false, false, false, InputAction::None},
      {kLeft, false, false, true, InputAction::None},  // alt-left is macOS-only
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.key << " s" << c.shift << " c" << c.ctrl << " a" << c.alt);
    // Modifiers must match exactly: ctrl with Z is Undo, adding shift makes it Redo, and A without
    // ctrl resolves to None.
    EXPECT_EQ(InputActionForKey(nullptr, c.key, c.shift, c.ctrl, c.alt, false), c.want);
  }
}

// Resolves a written chord in a single context and returns the first match. No match and a match
// on a foreign id both come back as None.
InputAction MatchIn(const char* context, const char* chord) {
  KeyChord k;
  // This is EXPECT because gtest's ASSERT macros need a function returning void; a chord that
  // fails to parse is reported and the lookup still runs.
  EXPECT_TRUE(KeyChordParse(base::Str(chord), &k));
  u32 id = KeyContextOf(base::Str(context));
  KeyMatchList m = KeymapMatchAll(k, &id, 1);
  // Pending chord state lives in the keymap, so it is cleared to keep one lookup from affecting
  // the next.
  KeymapClearPending();
  return m.count > 0 ? InputActionOf(m.actions[0]) : InputAction::None;
}

// Context names of their own keep these tables apart from the "Input" bindings, which lets the
// macOS table be checked on Linux. The same ctrl-backspace gives Backspace in one table and
// DeleteToPreviousWordStart in the other.
TEST(InputKeys, TheOtherTablesBindWithTheGivenContext) {
  InputBindPlatformKeys("MacTable");
  EXPECT_EQ(MatchIn("MacTable", "ctrl-backspace"), InputAction::Backspace);
  EXPECT_EQ(MatchIn("MacTable", "ctrl-a"), InputAction::MoveHome);
  EXPECT_EQ(MatchIn("MacTable", "cmd-shift-z"), InputAction::Redo);
  InputBindKeysOther("OtherTable");
  EXPECT_EQ(MatchIn("OtherTable", "shift-alt-up"), InputAction::AddCursorAbove);
  EXPECT_EQ(MatchIn("OtherTable", "ctrl-backspace"), InputAction::DeleteToPreviousWordStart);
  // The chord is bound in OtherTable, so None here shows that a binding does not leak out of its
  // context.
  EXPECT_EQ(MatchIn("NoSuchTable", "shift-alt-up"), InputAction::None);
}

}  // namespace
}  // namespace vorn
