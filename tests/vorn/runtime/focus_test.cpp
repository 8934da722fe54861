// Focus handles, the collected focus list and dispatch chain, Tab order, containment, blur
// listeners, and the bound text input following focus.

#include "key_fixture.h"
#include "vorn/base/tree_depth.h"
#include "vorn/headless_components/focus_trap.h"
#include "vorn/runtime/caret_blink.h"
#include "vorn/text/input_state.h"

namespace vorn {
namespace {

using Focus = KeyFixture;

// The second handle must be exactly one below the first, so the App and Ctx overloads draw from
// one counter. The first is only bounded, at -1000 or lower, which keeps handles apart from the
// small positive ids these tests assign by hand.
TEST_F(Focus, HandlesCountDownAndNeverRepeat) {
  FocusHandle a = FocusHandleNew(app);
  Ctx ctx{app, w, nullptr, kNoEntity, 0};
  FocusHandle b = FocusHandleNew(&ctx);
  EXPECT_LE(a, -1000);
  EXPECT_EQ(b, a - 1);
}

// The collected list is itself kept in Tab order: the indices -1, 0, 0, 1 put id 2 first, then 1
// and 3 as they stand in the tree, then 4. A negative index sorts an element to the front here; it
// does not take it out of the list.
TEST_F(Focus, TabIndexOrdersAndTreeOrderBreaksTies) {
  El* root = Node();
  Focusable(root, 1);  // tab index 0
  Focusable(root, 2)->TabIndex(-1);
  Focusable(root, 3);  // tab index 0
  Focusable(root, 4)->TabIndex(1);
  Collect(root);
  ASSERT_EQ(w->focusList.len, 4);
  int order[] = {2, 1, 3, 4};
  for (int i = 0; i < 4; i++) EXPECT_EQ(w->focusList[i].focusId, order[i]);
}

// The assistive increment and decrement of an element reach every focus entry below it until a
// nearer element gives its own; an entry beside that subtree gets none.
TEST_F(Focus, AssistiveStepsAreInheritedUntilANearerElementGivesItsOwn) {
  Listener up = KeyL("up"), down = KeyL("down"), innerDown = KeyL("inner-down"), none{};
  El* root = Node();
  // The slider has no focus id, so it adds no entry of its own; its two steps show up only through
  // the entries below it.
  El* slider = Node(root)->OnAccessibilityIncrement(up)->OnAccessibilityDecrement(down);
  Focusable(slider, 1);
  // Only the decrement is replaced here. The two steps are inherited separately, so id 2 still
  // gets the slider's increment.
  El* inner = Node(slider)->OnAccessibilityDecrement(innerDown);
  Focusable(Node(inner), 2);
  Focusable(slider, 3);
  Focusable(root, 4);
  Collect(root);
  ASSERT_EQ(w->focusList.len, 4);
  struct Case {
    int id;
    Listener increment, decrement;
  } cases[] = {{1, up, down}, {2, up, innerDown}, {3, up, down}, {4, none, none}};
  for (int i = 0; i < 4; i++) {
    const FocusEntry& e = w->focusList[i];
    const Case& c = cases[i];
    SCOPED_TRACE(c.id);
    EXPECT_EQ(e.focusId, c.id);
    // Emptiness is compared as well as the argument, so a missing listener cannot pass for a real
    // one whose argument happens to match.
    EXPECT_EQ(e.increment.Empty(), c.increment.Empty());
    EXPECT_EQ(e.increment.arg, c.increment.arg);
    EXPECT_EQ(e.decrement.Empty(), c.decrement.Empty());
    EXPECT_EQ(e.decrement.arg, c.decrement.arg);
  }
}

TEST_F(Focus, NextFromNothingAndWrapping) {
  El* root = Node();
  Focusable(root, 1);
  Focusable(root, 2)->TabStop(false);
  Focusable(root, 3);
  Collect(root);
  // A start of 0 means no current element: going forward then takes the first tab stop and going
  // backward the last.
  EXPECT_EQ(FocusNextFrom(w, 0, 0, false), 1);
  EXPECT_EQ(FocusNextFrom(w, 0, 0, true), 3);
  EXPECT_EQ(FocusNextFrom(w, 1, 0, false), 3) << "tab stops only";
  EXPECT_EQ(FocusNextFrom(w, 3, 0, false), 1) << "wraps";
  // FocusNext starts from the window's focused id and stores its result there, so the two calls
  // build on each other: the first lands on 3, the second steps back over the non-stop 2 to 1.
  EXPECT_EQ(FocusNext(w, 0, true), 3);
  EXPECT_EQ(FocusNext(w, 0, true), 1);
  EXPECT_EQ(WindowFocusedId(w), 1);
}

TEST_F(Focus, TrapKeepsTabInsideAndOutsideNeverEntersIt) {
  El* root = Node();
  Focusable(root, 1);
  // The container has a trap id but no focus id, so it groups 51 and 52 without being focusable
  // itself.
  El* trap = Node(root)->TrapId(50);
  Focusable(trap, 51);
  Focusable(trap, 52);
  Focusable(root, 2);
  Collect(root);
  // Outside every trap, Tab skips the trap's stops.
  EXPECT_EQ(FocusTrapTab(w, false), 1);
  // Each call moves the focus, so the order of these lines matters. In the tree 51 and 52 come
  // between 1 and 2, and Tab steps over both.
  EXPECT_EQ(FocusTrapTab(w, false), 2);
  EXPECT_EQ(FocusTrapTab(w, false), 1);
  // Inside, it cycles among the trap's stops.
  WindowSetFocusId(w, 51);
  EXPECT_EQ(FocusTrapTab(w, false), 52);
  EXPECT_EQ(FocusTrapTab(w, false), 51);
  EXPECT_EQ(FocusTrapTab(w, true), 52);
  // The result is the id of the trap around the element, or 0 when there is none.
  EXPECT_EQ(FocusTrapOf(w, 52), 50);
  EXPECT_EQ(FocusTrapOf(w, 2), 0);
  // FocusNext keeps to a given group; with group 0 it takes the trap's stops and ungrouped ones.
  EXPECT_EQ(FocusNext(w, 50, false), 51);
  // Focus is on 51 now, because group 50 wrapped from 52 instead of going on to 2. With group 0
  // the same stops lead out of the trap, 52 and then 2, which FocusTrapTab does not allow.
  EXPECT_EQ(FocusNext(w, 0, false), 52);
  EXPECT_EQ(FocusNext(w, 0, false), 2);
}

TEST_F(Focus, TrapWithoutTabStopsFocusesItsContainer) {
  El* root = Node();
  Focusable(root, 1);
  // The container is taken out of the tab stops too, so the fallback must find it by its id and
  // not by looking for a stop.
  El* trap = Focusable(root, 60)->TrapId(60)->TabStop(false);
  Focusable(trap, 61)->TabStop(false);
  Collect(root);
  WindowSetFocusId(w, 61);
  // The second call starts on the container and has to stay there; moving on to 1 would let Tab
  // out of the trap.
  EXPECT_EQ(FocusTrapTab(w, false), 60);
  EXPECT_EQ(FocusTrapTab(w, false), 60);
}

// The last tab stop in the tree is 71, but it is in a trap, so going backward with nothing focused
// has to pass over it to 2.
TEST_F(Focus, BackwardFromNothingReachesLastOutsideTraps) {
  El* root = Node();
  Focusable(root, 1);
  Focusable(root, 2);
  El* trap = Node(root)->TrapId(70);
  Focusable(trap, 71);
  Collect(root);
  EXPECT_EQ(FocusTrapTab(w, true), 2);
}

// Focus is cleared for an id that was in a collected list and is gone from the next one. An id
// that has not been collected yet is kept, so code can focus an element before the frame that
// first renders it.
TEST_F(Focus, DisappearedElementLosesFocusButAnUnrenderedIdKeepsIt) {
  El* root = Node();
  Focusable(root, 1);
  Collect(root);
  WindowSetFocusId(w, 1);
  Collect(Node());
  EXPECT_EQ(WindowFocusedId(w), 0);

  WindowSetFocusId(w, 9);  // not rendered yet
  Collect(Node());
  EXPECT_EQ(WindowFocusedId(w), 9);
  El* later = Node();
  Focusable(later, 9);
  Collect(later);
  EXPECT_EQ(WindowFocusedId(w), 9);
}

// A blur listener belongs to one focus id and receives that id when focus moves away from it.
// Setting the id that is already focused changes nothing and must not report a second blur.
TEST_F(Focus, BlurListenerRunsWhenFocusLeavesOnly) {
  El* root = Node();
  Focusable(root, 1);
  Focusable(root, 2);
  Collect(root);
  Subscription sub = WindowOnBlur(w, 1, BlurL("blur1"));
  ASSERT_NE(sub.id, 0u);
  WindowSetFocusId(w, 1);
  EXPECT_TRUE(Calls().empty()) << "moving focus to the id does not blur it";
  WindowSetFocusId(w, 2);
  ASSERT_EQ(Calls().size(), 1u);
  EXPECT_EQ(Calls()[0], "blur1:1");
  WindowSetFocusId(w, 2);
  EXPECT_EQ(Calls().size(), 1u);
  WindowUnsubscribeBlur(w, sub);
  WindowSetFocusId(w, 1);
  WindowSetFocusId(w, 2);
  EXPECT_EQ(Calls().size(), 1u);
  // Focus id 0 stands for nothing focused, so it cannot be listened to. That and an empty listener
  // are both refused with subscription id 0.
  EXPECT_EQ(WindowOnBlur(w, 0, BlurL("x")).id, 0u);
  EXPECT_EQ(WindowOnBlur(w, 1, Listener{}).id, 0u);
}

TEST_F(Focus, BlurListenerOfDroppedEntityIsForgotten) {
  Entity<CallLog> other = EntityNewState<CallLog>(app);
  WindowOnBlur(w, 1, ListenerWithArg(other.id, &OnBlur, NameIndex("gone")));
  WindowOnBlur(w, 1, BlurL("kept"));
  EntityDrop(app, other.id);
  WindowSetFocusId(w, 1);
  // Clearing the focus counts as leaving id 1, so the remaining listener runs. The count is read
  // only after this, so the test leaves open whether the drop or the blur removes the dead entry.
  WindowSetFocusId(w, 0);
  EXPECT_EQ(w->blurListeners.len, 1);
  ASSERT_EQ(Calls().size(), 1u);
  EXPECT_EQ(Calls()[0], "kept:1");
}

TEST_F(Focus, BoundInputFollowsFocus) {
  InputState input;
  El* root = Node();
  El* field = Focusable(root, 5)->BindInput(&input);
  Focusable(root, 6);
  Collect(root);
  // Binding keeps a focus id the element already has; a handle is taken only when there is none,
  // as the next test shows.
  ASSERT_EQ(field->style.focusId, 5);
  ASSERT_NE(FocusEntryOf(w, 5), nullptr);
  EXPECT_EQ(FocusEntryOf(w, 5)->input, &input);

  // Three things must change together when focus moves: the window's focusedInput, the input's own
  // focused flag and its caret blink.
  WindowSetFocusId(w, 5);
  EXPECT_EQ(w->focusedInput, &input);
  EXPECT_TRUE(input.focused);
  EXPECT_TRUE(BlinkVisible(app, input.caretBlink)) << "focus starts the caret";
  WindowSetFocusId(w, 6);
  EXPECT_EQ(w->focusedInput, nullptr);
  EXPECT_FALSE(input.focused);
  EXPECT_FALSE(BlinkVisible(app, input.caretBlink));

  // The input is disabled after the collection and nothing is collected again, so the flag has to
  // be read when focus moves, not remembered from the last frame.
  input.disabled = true;
  WindowSetFocusId(w, 5);
  EXPECT_EQ(w->focusedInput, nullptr) << "a disabled input takes no keyboard focus";
}

// The handle comes from the same counter as FocusHandleNew, so it is the next one down: if the
// test got -1000, the input gets -1001. It is stored in the input state, not just on the element.
TEST_F(Focus, InputWithoutFocusIdTakesAHandle) {
  InputState input;
  FocusHandle before = FocusHandleNew(app);
  Node()->BindInput(&input);
  EXPECT_EQ(input.focusId, before - 1);
}

TEST_F(Focus, RestoreNeedsAnEntryInTheLastFrame) {
  El* root = Node();
  Focusable(root, 1);
  Collect(root);
  WindowSetFocusId(w, 1);
  // Unlike WindowSetFocusId, which accepts an id that is not rendered yet, restoring an unknown id
  // fails and leaves the current focus alone.
  EXPECT_FALSE(FocusHandleRestore(w, 77));
  EXPECT_EQ(WindowFocusedId(w), 1);
  WindowSetFocusId(w, 0);
  EXPECT_TRUE(WindowRestoreFocus(w, 1));
  EXPECT_EQ(WindowFocusedId(w), 1);
}

TEST_F(Focus, ContainmentFollowsTheTree) {
  El* root = Node();
  El* a = Focusable(root, 10);
  El* b = Focusable(a, 11);
  Focusable(b, 12);
  Focusable(root, 13);
  // The trap has the same number as focus id and as group, and 21 sits below a plain node, so
  // containment must hold across levels without a focus id.
  El* trap = Focusable(root, 20)->TrapId(20);
  Focusable(Node(trap), 21);
  Collect(root);
  EXPECT_TRUE(WindowFocusContains(w, 10, 11));
  EXPECT_TRUE(WindowFocusContains(w, 10, 12));
  EXPECT_FALSE(WindowFocusContains(w, 11, 10));
  EXPECT_FALSE(WindowFocusContains(w, 10, 13));
  EXPECT_TRUE(FocusHandleContains(w, 20, 21)) << "a trap's group";
  // An element contains itself, while id 0 contains nothing.
  EXPECT_TRUE(WindowFocusContains(w, 13, 13));
  EXPECT_FALSE(WindowFocusContains(w, 0, 13));
  EXPECT_FALSE(WindowFocusWithin(w, 10)) << "nothing focused";
  WindowSetFocusId(w, 12);
  EXPECT_TRUE(FocusHandleContainsFocused(w, 10));
  EXPECT_FALSE(FocusHandleContainsFocused(w, 13));
  EXPECT_TRUE(FocusHandleIsFocused(w, 12));
  EXPECT_FALSE(FocusHandleIsFocused(w, 0));
}

TEST_F(Focus, ChainHoldsContextsListenersAndMarkersInPreOrder) {
  El* root = Node()->KeyContext("Workspace");
  El* pane = Node(root)->KeyContext("Pane");
  pane->OnKeyDown(KeyL("first"))->OnAction(99, ActionL("second"));
  Focusable(pane, 3);
  Collect(root);
  // root: context; pane: context, newest listener first, then the older; then child's marker.
  ASSERT_EQ(w->dispatchChain.len, 5);
  EXPECT_EQ(w->dispatchChain[0].contextId, KeyContextOf("Workspace"));
  // The end is one past the last entry of the element's subtree; for the root that is the whole
  // chain of five.
  EXPECT_EQ(w->dispatchChain[0].end, 5);
  EXPECT_EQ(w->dispatchChain[1].contextId, KeyContextOf("Pane"));
  EXPECT_EQ(w->dispatchChain[2].kind, 99u);
  EXPECT_EQ(w->dispatchChain[3].kind, KeyDownAction());
  EXPECT_EQ(w->dispatchChain[4].depth, 2);
  // A focus entry's position is the chain index of its marker, here the last of the five, and key
  // handling starts from there.
  EXPECT_EQ(FocusEntryOf(w, 3)->position, 4);
  EXPECT_EQ(FocusPosition(w), 1) << "nothing focused: the end of the root's own entries";
  WindowSetFocusId(w, 3);
  EXPECT_EQ(FocusPosition(w), 4);
  u32 ctx[8];
  ASSERT_EQ(WindowContextsAt(w, 4, ctx), 2);
  // Contexts are listed from the innermost outwards, the reverse of their order in the chain.
  EXPECT_EQ(ctx[0], KeyContextOf("Pane"));
  EXPECT_EQ(ctx[1], KeyContextOf("Workspace"));
}

// Under wrappers that carry entries of their own (a context, a listener), the marked application
// root sets where keys start with nothing focused: after its own entries, so its listener and
// every enclosing context apply, its children's not. Without a mark the tree's root does.
TEST_F(Focus, NothingFocusedKeysStartAtTheApplicationRootUnderWrappers) {
  El* frame = Node()->KeyContext("Window");
  frame->OnKeyDown(KeyL("frame"));
  // This plain layer adds nothing to the chain. The frame's two entries take 0 and 1 and the
  // application root's take 2 and 3, so the marked start is 4 and the unmarked one, after the
  // frame's own entries, is 2.
  El* layer = Node(frame);
  El* appRoot = Node(layer)->KeyContext("App");
  appRoot->OnKeyDown(KeyL("app"));
  Focusable(appRoot, 5)->KeyContext("Field")->OnKeyDown(KeyL("field"));
  for (bool marked : {true, false}) {
    SCOPED_TRACE(marked ? "marked" : "unmarked");
    // The same tree is collected twice, so the flag has to be cleared explicitly for the second
    // pass.
    appRoot->elFlags = marked ? appRoot->elFlags | ElKeyRoot : appRoot->elFlags & ~u32(ElKeyRoot);
    Collect(frame);
    Calls().clear();
    u32 ctx[8];
    int n = WindowContextsAt(w, FocusPosition(w), ctx);
    KeyEvent e;
    e.key = 65;
    e.down = true;
    WindowDispatchKeyEvent(w, &e);
    if (marked) {
      EXPECT_EQ(FocusPosition(w), 4) << "frame: context, listener; app root: context, listener";
      ASSERT_EQ(n, 2);
      EXPECT_EQ(ctx[0], KeyContextOf("App"));
      EXPECT_EQ(ctx[1], KeyContextOf("Window"));
      EXPECT_EQ(Calls(), (std::vector<std::string>{"app:65", "frame:65"}));
    } else {
      EXPECT_EQ(FocusPosition(w), 2);
      ASSERT_EQ(n, 1);
      EXPECT_EQ(ctx[0], KeyContextOf("Window"));
      EXPECT_EQ(Calls(), (std::vector<std::string>{"frame:65"}));
    }
  }
  Collect(nullptr);
  EXPECT_EQ(FocusPosition(w), 0) << "an empty frame";
}

// A root whose subtree listens to nothing (a page of plain text) still hears keys and resolves
// its contexts with nothing focused, marked as the application's root or as the tree's root.
TEST_F(Focus, NothingFocusedKeysReachARootWithNoListenersBelowIt) {
  for (bool wrapped : {false, true}) {
    SCOPED_TRACE(wrapped ? "under a wrapper" : "the tree's root");
    El* frame = Node()->KeyContext("Window");
    El* page = wrapped ? Node(frame) : frame;
    if (wrapped) page->elFlags |= ElKeyRoot;
    page->KeyContext("Page")->OnKeyDown(KeyL("page"));
    // These plain nodes add no entries, so the page's own entries end the chain. The starting
    // position is then one past the last entry, and dispatch and context lookup must both accept
    // it.
    Node(Node(page));
    Collect(frame);
    Calls().clear();
    KeyEvent e;
    e.key = 65;
    e.down = true;
    WindowDispatchKeyEvent(w, &e);
    EXPECT_EQ(Calls(), (std::vector<std::string>{"page:65"}));
    u32 ctx[8];
    // The number of contexts differs between the two shapes, so only a minimum is required and the
    // innermost one is checked.
    ASSERT_GE(WindowContextsAt(w, FocusPosition(w), ctx), 1);
    EXPECT_EQ(ctx[0], KeyContextOf("Page"));
  }
}

// The collection stops where layout and painting hide the tree: a chain of 30,000 focusable
// elements gives one entry per level above the depth bound.
TEST_F(Focus, CollectionStopsAtTheDepthBound) {
  El* root = Focusable(nullptr, 1);
  El* last = root;
  // Each id equals its level, counting the root as 1, so the last entry's id shows exactly where
  // the collection stopped.
  for (int i = 2; i <= 30000; i++) last = Focusable(last, i);
  Collect(root);
  ASSERT_EQ(w->focusList.len, kMaxTreeDepth);
  EXPECT_EQ(w->focusList[kMaxTreeDepth - 1].focusId, kMaxTreeDepth);
}

}  // namespace
}  // namespace vorn
