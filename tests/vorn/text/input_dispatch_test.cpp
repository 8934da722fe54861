// The action dispatcher on a headless window: which actions a single-line field leaves to its
// surroundings, popup menus taking keys first, right-to-left mirroring, Escape's order, the
// clipboard commands (several cursors, password fields), undo and redo, and typing that opens
// or closes completions.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "input_window_fixture.h"
#include "vorn/headless_components/layout_direction.h"
#include "vorn/platform/headless/test_platform.h"

namespace vorn {
namespace {

// Runs editing actions against one input state and checks two results: the returned flag and the
// state left behind. Most tests write text and selection with SetMarked, send an action through Do
// to InputPerform, and read both back with Marked. In that notation | is a caret, [ the fixed end
// of a selection and ] the end that moves, so "a]b[c" is a selection made leftwards. A true result
// means the action was consumed, even if nothing changed; false leaves it to whatever surrounds
// the field.
struct Dispatch : WindowFixture {
  bool Do(InputAction a, bool shift = false, bool secondary = false) {
    return InputPerform(&s, app, w, a, shift, secondary);
  }
};

TEST_F(Dispatch, ASingleLineFieldLeavesVerticalActionsToItsSurroundings) {
  SetMarked(&s, "ab|c");
  // These need rows above or below, so the field refuses them. The caret is checked as well,
  // because a refused action must not have moved it first.
  for (InputAction a :
       {InputAction::MoveUp, InputAction::MoveDown, InputAction::MovePageUp, InputAction::MovePageDown,
        InputAction::SelectUp, InputAction::SelectDown, InputAction::AddCursorAbove, InputAction::AddCursorBelow}) {
    SCOPED_TRACE(int(a));
    EXPECT_FALSE(Do(a));
    EXPECT_EQ(Marked(s), "ab|c");
  }
  // At either end the caret cannot move, yet the key is still consumed, unlike the vertical
  // actions above.
  SetMarked(&s, "|abc");
  EXPECT_TRUE(Do(InputAction::MoveLeft)) << "at the start";
  SetMarked(&s, "abc|");
  EXPECT_TRUE(Do(InputAction::MoveRight)) << "at the end";
  EXPECT_FALSE(Do(InputAction::None));
}

TEST_F(Dispatch, MotionAndSelection) {
  s.mode = InputMultiLine;
  struct Case {
    const char* before;
    InputAction a;
    const char* after;
  } cases[] = {
      {"ab[cd]e", InputAction::MoveLeft, "ab|cde"},
      {"ab[cd]e", InputAction::MoveRight, "abcd|e"},
      {"one two|", InputAction::MoveToPreviousWord, "one |two"},
      {"|one two", InputAction::MoveToNextWord, "one| two"},
      {"a\nb|c\nd", InputAction::MoveUp, "a|\nbc\nd"},
      {"a\nb|c\nd", InputAction::MoveDown, "a\nbc\nd|"},
      {"a\nb|c", InputAction::MoveToStart, "|a\nbc"},
      {"ab|c", InputAction::SelectLeft, "a]b[c"},
      {"ab|c", InputAction::SelectToEnd, "ab[c]"},
      {"x\nab|c", InputAction::SelectToStartOfLine, "x\n]ab[c"},
      {"x\nab|c", InputAction::MoveHome, "x\n|abc"},
      {"x\nab|c\ny", InputAction::MoveEnd, "x\nabc|\ny"},
      {"a\nb|c", InputAction::SelectAll, "[a\nbc]"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.before);
    SetMarked(&s, c.before);
    EXPECT_TRUE(Do(c.a));
    EXPECT_EQ(Marked(s), c.after);
  }
}

TEST_F(Dispatch, PageMotionMovesByTheVisibleRows) {
  s.mode = InputMultiLine;
  s.lineHeight = 10;
  // 35 / 10 rounds down to 3, so the caret goes from row 0 to row 3; the half-visible fourth row
  // does not count.
  s.visibleHeight = 35;  // three whole rows
  SetMarked(&s, "|0\n1\n2\n3\n4\n5");
  EXPECT_TRUE(Do(InputAction::MovePageDown));
  EXPECT_EQ(Marked(s), "0\n1\n2\n|3\n4\n5");
}

TEST_F(Dispatch, AddCursorBelowAddsOne) {
  s.mode = InputMultiLine;
  SetMarked(&s, "ab|\ncd");
  EXPECT_TRUE(Do(InputAction::AddCursorBelow));
  // The count includes the primary cursor, so 2 means one extra.
  EXPECT_EQ(InputCursorCount(&s), 2);
}

struct MenuItems {
  std::vector<std::string> labels{"alpha", "beta"};
  int asked = 0;
};

// The context comes back as an untyped pointer, so it has to be the MenuItems that
// InstallCompletion stored. Labels are written up to cap, which bounds the output array.
int CompleteFromMenuItems(void* ctx, base::Str, int, base::Str, const CompletionTrigger*, CompletionItem* out,
                          int cap) {
  auto* it = static_cast<MenuItems*>(ctx);
  it->asked++;
  for (int i = 0; i < int(it->labels.size()) && i < cap; i++) out[i].label = TS(it->labels[i]);
  return int(it->labels.size());
}

void InstallCompletion(InputState* s, MenuItems* items) {
  CompletionProvider p;
  // A bare pointer to the caller's items: they must stay alive for as long as completions can be
  // asked for.
  p.context = items;
  p.complete = CompleteFromMenuItems;
  CompletionProvider::Install(p, s, CompletionMenuOptions{});
}

TEST_F(Dispatch, AnOpenCompletionMenuTakesDownAndEnter) {
  MenuItems items;
  s.mode = InputCodeEditor;
  s.layoutMode.kind = 2;
  InstallCompletion(&s, &items);
  Focus();
  SetMarked(&s, "x\n|");
  EXPECT_TRUE(Do(InputAction::ShowCompletions));
  ASSERT_TRUE(s.completionSession.open);
  // The menu gets the key before the caret does: the selected index becomes 1, which is why Enter
  // then inserts "beta", the second label.
  EXPECT_TRUE(Do(InputAction::MoveDown));
  EXPECT_EQ(s.completionSession.selected, 1);
  EXPECT_EQ(Marked(s), "x\n|") << "the caret stayed";
  EXPECT_TRUE(Do(InputAction::Enter));
  EXPECT_EQ(Marked(s), "x\nbeta|") << "Enter accepted the item instead of breaking the line";
  EXPECT_FALSE(s.completionSession.open);
}

TEST_F(Dispatch, TypingADotOpensCompletionsAndASpaceClosesThem) {
  MenuItems items;
  s.mode = InputCodeEditor;
  s.layoutMode.kind = 2;
  InstallCompletion(&s, &items);
  Focus();
  SetMarked(&s, "|");
  InputTypeChar(&s, app, w, '.');
  EXPECT_TRUE(s.completionSession.open) << "forced: no word precedes the caret";
  InputTypeChar(&s, app, w, ' ');
  EXPECT_FALSE(s.completionSession.open);
  InputTypeChar(&s, app, w, '(');
  EXPECT_FALSE(s.completionSession.open);
  InputTypeChar(&s, app, w, 'a');
  EXPECT_TRUE(s.completionSession.open) << "a letter after a word asks without force";
  // The closing parenthesis was never typed: '(' brought it along and left the caret between the
  // two, so 'a' landed inside.
  EXPECT_EQ(Value(s), ". (a)");
}

TEST_F(Dispatch, CompletionsAreOnlyShownInACodeEditor) {
  MenuItems items;
  s.mode = InputMultiLine;
  // A provider is installed here, so the refusal below comes from the mode and not from a lack of
  // completions.
  InstallCompletion(&s, &items);
  EXPECT_FALSE(Do(InputAction::ShowCompletions));
  EXPECT_FALSE(Do(InputAction::ToggleCodeActions)) << "no code-action provider";
  EXPECT_FALSE(Do(InputAction::Search)) << "search is off";
  s.searchEnabled = true;
  EXPECT_TRUE(Do(InputAction::Replace));
}

TEST_F(Dispatch, RightToLeftSwapsHorizontalMotionExceptInACodeEditor) {
  LayoutDirectionSetGlobal(app, LayoutRtl);
  SetMarked(&s, "ab|c");
  // Mirrored, left moves forward in the text, from offset 2 to 3. The select-right that follows
  // goes back from 3 to 2, leaving the anchor at 3.
  Do(InputAction::MoveLeft);
  EXPECT_EQ(Marked(s), "abc|");
  Do(InputAction::SelectRight);
  EXPECT_EQ(Marked(s), "ab]c[");
  // A second state under the same app and direction, so the mode and layout make the difference:
  // left goes from 2 to 1, unmirrored.
  InputState code;
  code.mode = InputCodeEditor;
  code.layoutMode.kind = 2;
  SetMarked(&code, "ab|c");
  InputPerform(&code, app, w, InputAction::MoveLeft, false, false);
  EXPECT_EQ(Marked(code), "a|bc");
}

TEST_F(Dispatch, EscapeDismissesOneThingAtATime) {
  s.mode = InputMultiLine;
  SetMarked(&s, "ab|\ncd");
  s.extraCursors.Append(CursorSelection{4, 4});
  s.extraCursors.Append(CursorSelection{5, 5});
  // One Escape drops both extra cursors together, leaving the primary.
  EXPECT_TRUE(Do(InputAction::Escape));
  EXPECT_EQ(InputCursorCount(&s), 1);
  EXPECT_FALSE(Do(InputAction::Escape)) << "nothing left: a dialog around may close";
  s.clearOnEscape = 1;
  s.readOnly = true;
  EXPECT_TRUE(Do(InputAction::Escape));
  EXPECT_EQ(Value(s), "") << "clear-on-escape empties even a read-only field";
}

TEST_F(Dispatch, EscapeHidesTouchHandles) {
  s.mode = InputMultiLine;
  s.lineHeight = 16;
  SetMarked(&s, "[ab]");
  s.touchHandlesShown = true;
  s.touchRange = Selection{0, 2};
  s.touchMenuOpen = true;
  EXPECT_TRUE(Do(InputAction::Escape));
  EXPECT_FALSE(s.touchHandlesShown);
  EXPECT_FALSE(s.touchMenuOpen);
  EXPECT_EQ(Marked(s), "[ab]") << "the selection stays";
  // A remaining selection alone is nothing for Escape to dismiss, so the key is passed on.
  EXPECT_FALSE(Do(InputAction::Escape));
}

TEST_F(Dispatch, CopyJoinsTheCursorsInTextOrder) {
  s.mode = InputMultiLine;
  InputSetValue(&s, TS("a\nb\nc"));
  // The primary selection is the last in the text and the extras are added out of order, so
  // joining in cursor order would give "c\na". The empty cursor must not leave a blank line
  // either.
  s.selection = Selection{4, 5};                 // c
  s.extraCursors.Append(CursorSelection{2, 2});  // empty: adds nothing
  s.extraCursors.Append(CursorSelection{0, 1});  // a
  EXPECT_TRUE(Do(InputAction::Copy));
  EXPECT_EQ(Clipboard(), "a\nc");
}

TEST_F(Dispatch, CopyAndCutNeedASelectionAndSparePasswords) {
  SetMarked(&s, "se|cret");
  EXPECT_FALSE(Do(InputAction::Copy));
  // A known clipboard text makes an unwanted write visible. With masking on, copy and cut still
  // report the key as handled but touch neither clipboard nor value.
  TestPlatformClipboardWrite(base::Str("before"));
  s.masked = 1;
  SetMarked(&s, "[secret]");
  EXPECT_TRUE(Do(InputAction::Copy));
  EXPECT_EQ(Clipboard(), "before");
  EXPECT_TRUE(Do(InputAction::Cut));
  EXPECT_EQ(Value(s), "secret");
  EXPECT_EQ(Clipboard(), "before");
  s.masked = 0;
  SetMarked(&s, "a[bc]d");
  EXPECT_TRUE(Do(InputAction::Cut));
  EXPECT_EQ(Marked(s), "a|d");
  EXPECT_EQ(Clipboard(), "bc");
}

TEST_F(Dispatch, PasteIntoAReadOnlyFieldChangesNothing) {
  TestPlatformClipboardWrite(base::Str("new"));
  SetMarked(&s, "ab|");
  s.readOnly = true;
  // Consumed although refused, so the key does not travel on to the surroundings.
  EXPECT_TRUE(Do(InputAction::Paste));
  EXPECT_EQ(Value(s), "ab");
  s.readOnly = false;
  EXPECT_TRUE(Do(InputAction::Paste));
  EXPECT_EQ(Marked(s), "abnew|");
  EXPECT_TRUE(InputPerform(&s, app, nullptr, InputAction::Paste, false, false)) << "no window: nothing, handled";
  EXPECT_EQ(Value(s), "abnew");
}

TEST_F(Dispatch, UndoAndRedoRestoreTheCaret) {
  s.mode = InputMultiLine;
  SetMarked(&s, "x|y");
  for (char c : std::string("abc")) InputTypeChar(&s, app, w, u32(c));
  EXPECT_EQ(Marked(s), "xabc|y");
  // The three keystrokes merged into one undo step, so a single undo removes "abc" and puts the
  // caret back between x and y.
  EXPECT_TRUE(Do(InputAction::Undo));
  EXPECT_EQ(Marked(s), "x|y");
  EXPECT_TRUE(Do(InputAction::Redo));
  EXPECT_EQ(Marked(s), "xabc|y");
}

struct Hook {
  std::vector<int> seen;
  bool take = false;
  static void On(void* d, Ctx*, const void* e) {
    auto* h = static_cast<Hook*>(d);
    auto* ev = static_cast<const InputActionEvent*>(e);
    // Packs an event into one number: action * 100, plus 10 for shift, plus 1 for secondary.
    // Action 32 with both flags gives 3211.
    h->seen.push_back(ev->action * 100 + ev->shift * 10 + ev->secondary);
    *ev->handled = h->take;
  }
};

TEST_F(Dispatch, TheOwnersHookSeesEveryActionFirst) {
  Hook* hook = new Hook();
  // The entity owns the hook through this deleter, so the test must not delete it or use it once
  // the entity is dropped.
  EntityId id = EntityNewRaw(app, hook, nullptr, [](void* d) { delete static_cast<Hook*>(d); });
  s.onAction = ListenerOf(id, &Hook::On);
  SetMarked(&s, "ab|");
  EXPECT_TRUE(Do(InputAction::Backspace));
  EXPECT_EQ(Value(s), "a");
  // From here the hook reports the event as handled, which ends the dispatch: Do returns true and
  // the text stays.
  hook->take = true;
  EXPECT_TRUE(Do(InputAction::Enter, true, true));
  EXPECT_TRUE(Do(InputAction::Backspace));
  EXPECT_EQ(Value(s), "a") << "taken by the hook";
  // Depends on the numeric values of InputAction: Backspace arrives as 26 and Enter as 32, so
  // renumbering the enum changes this list. It has to be read before the drop below.
  EXPECT_EQ(hook->seen, (std::vector<int>{2600, 3211, 2600}));
  EntityDrop(app, id);
  EXPECT_TRUE(Do(InputAction::Backspace)) << "a dead hook is skipped";
  EXPECT_EQ(Value(s), "");
}

TEST_F(Dispatch, TypingDropsCodePointsThatAreNotCharacters) {
  SetMarked(&s, "|");
  // A surrogate half, then a value just past the last code point, 0x10FFFF; both are dropped. The
  // third is valid and is stored as four UTF-8 bytes.
  InputTypeChar(&s, app, w, 0xD800);
  InputTypeChar(&s, app, w, 0x110000);
  InputTypeChar(&s, app, w, 0x1F600);
  EXPECT_EQ(Value(s), "\xF0\x9F\x98\x80");
}

}  // namespace
}  // namespace vorn
