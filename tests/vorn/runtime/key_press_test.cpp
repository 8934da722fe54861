// The window's keyboard pipeline: capture before key-down, listeners before resolved actions,
// NoAction masking, the suppressed character after a handled key, chord sequences, Tab, and
// keyboard mode.

#include "vorn/runtime/key_press.h"
#include "key_fixture.h"

namespace vorn {
namespace {

// Sends keys and characters through the window's entry points and checks which stage took them. A
// press passes capture listeners, key-down listeners and bound actions in that order, and a true
// result means it was handled. The window remembers things between calls, such as an unfinished
// chord, a character to drop or an armed click, so the order of calls within a test matters. Down
// can set shift and ctrl; the other modifiers stay false.
class KeyPressTest : public KeyFixture {
 protected:
  bool Down(int key, bool shift = false, bool ctrl = false) {
    return WindowKeyDown(w, key, shift, ctrl, false, false, false, 0);
  }
};

TEST_F(KeyPressTest, CaptureSeesTheKeyBeforeKeyDown) {
  Build();
  root->CaptureKeyDown(KeyL("capture"));
  inner->OnKeyDown(KeyL("down"));
  Finish();
  EXPECT_FALSE(Down(65));
  EXPECT_EQ(Calls(), (std::vector<std::string>{"capture:65", "down:65"}));
}

TEST_F(KeyPressTest, StoppingCaptureHandlesTheKeyAndSuppressesItsCharacter) {
  Build();
  root->CaptureKeyDown(KeyL("capture"));
  inner->OnKeyDown(KeyL("down"));
  Finish();
  Log()->stoppers = {"capture"};
  EXPECT_TRUE(Down(65));
  // This character belongs to the press that capture stopped, so it is dropped and the log keeps
  // its single entry.
  WindowChar(w, 'a', false, false);
  EXPECT_EQ(Calls(), (std::vector<std::string>{"capture:65"}));
}

TEST_F(KeyPressTest, KeyDownListenerThatStopsPreventsTheActions) {
  const u32 kAct = ActionOf("test::Press");
  Bind("x", kAct);
  Build();
  outer->OnAction(kAct, ActionL("action"));
  inner->OnKeyDown(KeyL("down"));
  Finish();
  // The listener sees the key first but lets it go on, so the action still runs, with Bind's
  // default argument 0. It is the action that makes the result true.
  EXPECT_TRUE(Down(88));
  EXPECT_EQ(Calls(), (std::vector<std::string>{"down:88", "action:0"}));
  Calls().clear();
  Log()->stoppers = {"down"};
  EXPECT_TRUE(Down(88));
  EXPECT_EQ(Calls(), (std::vector<std::string>{"down:88"}));
}

TEST_F(KeyPressTest, NoActionInTheFocusedContextMasksTheOuterBinding) {
  const u32 kConfirm = ActionOf("test::Confirm");
  Bind("enter", kConfirm, "Popover");
  Build();
  root->KeyContext("Popover")->OnAction(kConfirm, ActionL("confirm"));
  outer->KeyContext("PopoverContent");
  Finish();
  // The focus sits inside PopoverContent, itself inside Popover. The outer binding matches, and
  // the action climbs from inner to the listener on root.
  Down(13);
  WindowKeyUp(w, 13, false, false, false, false, false);
  EXPECT_EQ(Calls(), (std::vector<std::string>{"confirm:0"}));

  Calls().clear();
  // PopoverContent is nearer to the focus than Popover, so its NoAction wins and the outer binding
  // is not tried, although it still matches.
  Bind("enter", action::NoAction(), "PopoverContent");
  Down(13);
  EXPECT_TRUE(Calls().empty());
}

TEST_F(KeyPressTest, CharacterAfterAHandledKeyIsNotTyped) {
  const u32 kAct = ActionOf("test::Letter");
  Bind("q", kAct);
  Build();
  inner->OnKeyDown(KeyL("down"))->OnAction(kAct, ActionL("act"));
  Finish();
  EXPECT_TRUE(Down(81));
  WindowChar(w, 'q', false, false);
  // An unhandled press lets its character through, as a character event on the chain.
  EXPECT_FALSE(Down(87));
  // OnKey logs the character code when the event has one, hence char119 for w.
  WindowChar(w, 'w', false, false);
  EXPECT_EQ(Calls(), (std::vector<std::string>{"down:81", "act:0", "down:87", "down:char119"}));
}

TEST_F(KeyPressTest, ControlCharactersAndCtrlTypedCharactersAreNotOffered) {
  Build();
  inner->OnKeyDown(KeyL("down"));
  Finish();
  // No key-down comes before these, so it is not a handled press that drops them: 127 and 8 are
  // control characters, and the last one is typed with ctrl held.
  WindowChar(w, 127, false, false);
  WindowChar(w, 8, false, false);
  WindowChar(w, 'a', true, false);
  EXPECT_TRUE(Calls().empty());
}

TEST_F(KeyPressTest, ChordSequence) {
  const u32 kSave = ActionOf("test::SaveAll");
  Bind("ctrl-k ctrl-s", kSave);
  Build();
  inner->OnKeyDown(KeyL("down"))->OnAction(kSave, ActionL("save"));
  Finish();
  // Handled, though no action ran yet: the stroke opens a sequence. Unlike a key bound on its own,
  // neither stroke reaches the key-down listener, so the log ends up holding the save alone.
  EXPECT_TRUE(Down(75, false, true));
  WindowChar(w, 'k', true, false);
  EXPECT_TRUE(Calls().empty()) << "the first stroke is swallowed";
  EXPECT_TRUE(Down(83, false, true));
  EXPECT_EQ(Calls(), (std::vector<std::string>{"save:0"}));

  Calls().clear();
  EXPECT_TRUE(Down(75, false, true));
  // x does not continue ctrl-k, so the sequence ends without an action. The key and its character
  // are both used up, and the listener first sees x on the press after that.
  EXPECT_TRUE(Down(88)) << "x closes the sequence and is swallowed";
  WindowChar(w, 'x', false, false);
  EXPECT_TRUE(Calls().empty());
  EXPECT_FALSE(Down(88)) << "the next x is an ordinary key";
  EXPECT_EQ(Calls(), (std::vector<std::string>{"down:88"}));
}

TEST_F(KeyPressTest, TabMovesFocusAndCtrlTabDoesNot) {
  // Uses its own flat tree in place of Build's, with nothing focused, so the first Tab lands on
  // the first element collected.
  root = Node();
  Focusable(root, 1);
  Focusable(root, 2);
  Focusable(root, 3);
  Collect(root);
  EXPECT_TRUE(Down(9));
  EXPECT_EQ(WindowFocusedId(w), 1);
  Down(9);
  EXPECT_EQ(WindowFocusedId(w), 2);
  Down(9, true);
  EXPECT_EQ(WindowFocusedId(w), 1);
  Down(9, false, true);
  EXPECT_EQ(WindowFocusedId(w), 1);
  Down(9, true);
  EXPECT_EQ(WindowFocusedId(w), 3) << "shift-Tab wraps";
}

TEST_F(KeyPressTest, WindowKeyListenerSeesUnhandledKeysAndCharacters) {
  Build();
  Finish();
  WindowOnKey(w, KeyL("window"));
  Log()->stoppers = {"window"};
  EXPECT_TRUE(Down(70));
  // The window listener handled the press, yet its character is still offered, unlike after a
  // press stopped in capture or taken by an action.
  WindowChar(w, 'f', false, false);
  EXPECT_EQ(Calls(), (std::vector<std::string>{"window:70", "window:char102"}));
}

TEST_F(KeyPressTest, KeyboardModeStartsWithTheFirstNonModifierKey) {
  Build();
  Finish();
  // Stands in for a hover left by the mouse, so that the switch to keyboard mode can be seen
  // clearing it.
  w->ptr.hoveredId = 3;
  Down(16);
  EXPECT_FALSE(WindowLastInputWasKeyboard(w)) << "a modifier alone does not switch";
  EXPECT_EQ(w->ptr.hoveredId, 3);
  Down(65);
  EXPECT_TRUE(WindowLastInputWasKeyboard(w));
  EXPECT_EQ(w->ptr.hoveredId, 0);
}

TEST_F(KeyPressTest, SpaceArmsAKeyboardClickOnlyForAFocusedElement) {
  Build();
  Finish();
  // No hit records exist here, so arming depends on the focus and the modifiers, not on anything
  // painted.
  EXPECT_TRUE(Down(32)) << "armed counts as handled";
  WindowSetFocusId(w, 0);
  EXPECT_FALSE(Down(32));
  WindowSetFocusId(w, 3);
  EXPECT_FALSE(Down(32, true)) << "not with a modifier";
}

TEST_F(KeyPressTest, KeyUpListenersAndModifierTracking) {
  Build();
  inner->OnKeyUp(KeyL("up"));
  Finish();
  Down(16);
  EXPECT_TRUE(w->modifiers.shift);
  WindowKeyUp(w, 16, true, false, false, false, false);
  EXPECT_FALSE(w->modifiers.shift) << "the released key itself wins over its flag";
  // Set after the shift release, which therefore passes through the listener unstopped. Its
  // "up:16" entry shows that modifier keys reach key-up listeners too.
  Log()->stoppers = {"up"};
  EXPECT_TRUE(WindowKeyUp(w, 65, false, false, false, false, false));
  EXPECT_EQ(Calls(), (std::vector<std::string>{"up:16", "up:65"}));
}

}  // namespace
}  // namespace vorn
