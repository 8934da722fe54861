// Key events walking the dispatch chain (capture then bubble, stopped by clearing propagate),
// actions stopping at the first listener unless it passes them on, modifier listeners, and the
// default bindings every window has.

#include "key_fixture.h"

namespace vorn {
namespace {

// Calls the dispatch functions directly on the fixture's root, outer and inner tree, leaving out
// the key-down pipeline around them. Listeners are attached after Build, and Finish then collects
// the tree and focuses inner, where the walks begin. The recorder's stoppers and passers lists
// decide by listener name whether an event travels on, and the order of the log shows the path it
// took. A true result means that something handled the event.
class KeyDispatch : public KeyFixture {
 protected:
  KeyEvent Key(int key) {
    KeyEvent e;
    e.key = key;
    e.down = true;
    return e;
  }
};

TEST_F(KeyDispatch, KeyEventReachesEveryEnclosingListenerInnermostFirst) {
  Build();
  outer->OnKeyDown(KeyL("outer"));
  inner->OnKeyDown(KeyL("inner"));
  Finish();
  KeyEvent e = Key(65);
  // False although two listeners ran: neither cleared propagate, so the key counts as unhandled.
  EXPECT_FALSE(WindowDispatchKeyEvent(w, &e));
  EXPECT_EQ(Calls(), (std::vector<std::string>{"inner:65", "outer:65"}));
}

TEST_F(KeyDispatch, ClearingPropagateStopsTheWalk) {
  Build();
  outer->OnKeyDown(KeyL("outer"));
  inner->OnKeyDown(KeyL("inner"));
  Finish();
  // OnKey reads the stoppers list when it runs, so a name can be added after the tree was
  // collected.
  Log()->stoppers.push_back("inner");
  KeyEvent e = Key(65);
  EXPECT_TRUE(WindowDispatchKeyEvent(w, &e));
  EXPECT_EQ(Calls(), (std::vector<std::string>{"inner:65"}));
}

TEST_F(KeyDispatch, CaptureRunsOutermostFirst) {
  Build();
  root->CaptureKeyDown(KeyL("rootCapture"));
  inner->CaptureKeyDown(KeyL("innerCapture"));
  Finish();
  KeyEvent e = Key(13);
  WindowDispatchKeyCaptureEvent(w, &e);
  EXPECT_EQ(Calls(), (std::vector<std::string>{"rootCapture:13", "innerCapture:13"}));
}

TEST_F(KeyDispatch, SiblingsAndKindsAreNotOffered) {
  Build();
  // This node hangs beside outer, off the path from inner to root. The key-up listener on outer is
  // on the path but waits for another kind of event, so the key-down finds nobody.
  Node(root)->OnKeyDown(KeyL("sibling"));
  outer->OnKeyUp(KeyL("keyup"));
  Finish();
  KeyEvent e = Key(65);
  WindowDispatchKeyEvent(w, &e);
  EXPECT_TRUE(Calls().empty());
  KeyEvent up = Key(65);
  up.down = false;
  WindowDispatchKeyUpEvent(w, &up);
  EXPECT_EQ(Calls(), (std::vector<std::string>{"keyup:65"}));
}

TEST_F(KeyDispatch, DeadListenerIsSkipped) {
  Build();
  Entity<CallLog> other = EntityNewState<CallLog>(app);
  inner->OnKeyDown(ListenerWithArg(other.id, &OnKey, NameIndex("dead")));
  outer->OnKeyDown(KeyL("outer"));
  Finish();
  // The entity goes after collection, so the collected listener still names it. Dispatch has to
  // notice that at call time, skip the entry and carry on to outer.
  EntityDrop(app, other.id);
  KeyEvent e = Key(65);
  WindowDispatchKeyEvent(w, &e);
  EXPECT_EQ(Calls(), (std::vector<std::string>{"outer:65"}));
}

int gAppHandlerCalls = 0;
bool gAppHandlerPasses = false;
// Application handlers are plain functions without a recorder entity, so the count and the choice
// to pass on travel through globals, which the test resets before use.
void CountingHandler(Window*, ActionEvent* e) {
  gAppHandlerCalls++;
  e->propagate = gAppHandlerPasses;
}

TEST_F(KeyDispatch, ActionStopsAtFirstListenerUnlessPassedOn) {
  const u32 kAct = ActionOf("test::Act");
  AppOnAction(kAct, &CountingHandler);
  gAppHandlerCalls = 0;
  gAppHandlerPasses = false;
  Build();
  outer->OnAction(kAct, ActionL("outer"));
  inner->OnAction(kAct, ActionL("inner"));
  Finish();
  // OnActionEv leaves propagate alone unless the name is in passers, so an action arrives with it
  // cleared, the reverse of a key event.
  EXPECT_TRUE(WindowDispatchAction(w, kAct, 5));
  EXPECT_EQ(Calls(), (std::vector<std::string>{"inner:5"}));

  Calls().clear();
  Log()->passers = {"inner"};
  // inner set propagate, yet outer ends the walk without touching it: the flag is cleared again
  // before the next listener runs.
  EXPECT_TRUE(WindowDispatchAction(w, kAct, 6));
  EXPECT_EQ(Calls(), (std::vector<std::string>{"inner:6", "outer:6"}));
  EXPECT_EQ(gAppHandlerCalls, 0);

  Calls().clear();
  Log()->passers = {"inner", "outer"};
  EXPECT_TRUE(WindowDispatchAction(w, kAct, 7));
  EXPECT_EQ(gAppHandlerCalls, 1) << "then the application handlers";

  gAppHandlerPasses = true;
  // Both listeners are still passers and the handler now passes too, so the walk runs out and the
  // result is false.
  EXPECT_FALSE(WindowDispatchAction(w, kAct, 8)) << "nobody kept it";
  EXPECT_FALSE(WindowDispatchAction(w, ActionOf("test::Unbound"), 0));
}

TEST_F(KeyDispatch, ActionAtUnknownHandleStartsFromTheFocus) {
  const u32 kAct = ActionOf("test::AtFocus");
  Build();
  outer->OnAction(kAct, ActionL("outer"));
  El* other = Focusable(root, 4);
  other->OnAction(kAct, ActionL("other"));
  Finish();
  // No element has the handle -123456, so the walk starts at the focused inner and reaches outer.
  // Handle 4 starts at its own element instead, although the focus is still on 3.
  EXPECT_TRUE(WindowDispatchActionAtFocus(w, -123456, kAct, 1));
  EXPECT_TRUE(WindowDispatchActionAtFocus(w, 4, kAct, 2));
  EXPECT_EQ(Calls(), (std::vector<std::string>{"outer:1", "other:2"}));
}

TEST_F(KeyDispatch, ModifierListenersRunOncePerChange) {
  Build();
  outer->OnModifiersChanged(ModsL("outer"));
  inner->OnModifiersChanged(ModsL("inner"));
  Finish();
  // The shift flag is false here and true in the release below, yet the log shows shift going on
  // and then off: the modifier key's own press or release outweighs the flag passed with it.
  WindowTrackModifiers(w, 16, true, false, false, false, false, false);   // shift pressed
  WindowTrackModifiers(w, 65, true, true, false, false, false, false);    // a with shift: no change
  WindowTrackModifiers(w, 160, false, true, false, false, false, false);  // left shift released
  EXPECT_EQ(Calls(), (std::vector<std::string>{"inner:shift", "outer:shift", "inner:-", "outer:-"}));
}

TEST_F(KeyDispatch, ResolvesUnderTheFocusedContexts) {
  Build();
  outer->KeyContext("Pane");
  Finish();
  Bind("ctrl-j", 700);
  Bind("ctrl-j", 701, "Pane");
  u32 ids[4];
  i64 args[4];
  bool pending = true;
  // Both bindings match while inner is focused inside Pane, and the ids come back in the order to
  // try them. pending starts out true to show that the call writes it.
  EXPECT_EQ(WindowResolveKeyActions(w, 74, false, true, false, false, false, ids, args, 4, &pending), 2);
  EXPECT_FALSE(pending);
  EXPECT_EQ(ids[0], 701u);
  EXPECT_EQ(ids[1], 700u);
  // Without a focus there is no Pane context, which leaves the binding that has no predicate.
  WindowSetFocusId(w, 0);
  EXPECT_EQ(WindowResolveKeyAction(w, 74, false, true, false, false, false, nullptr), 700u);
  KeyChord shown;
  // The contexts come from handle 3, not from the focus, which is still cleared. Handle 999 names
  // no element, so Pane does not apply and 701 has no chord to show.
  ASSERT_TRUE(WindowBindingForActionAtFocus(w, 701, 3, &shown));
  EXPECT_EQ(shown.key, 74);
  EXPECT_FALSE(WindowBindingForActionAtFocus(w, 701, 999, &shown));
}

TEST_F(KeyDispatch, DefaultBindingsReturnAfterAClear) {
  Build();
  Finish();
  // Ctrl+Alt+I toggles the inspector: "secondary" is Ctrl on Linux.
  EXPECT_TRUE(WindowDispatchKeyAction(w, 73, false, true, true, false, false));
  EXPECT_TRUE(w->inspector.open);
  KeymapClear();
  EXPECT_EQ(KeymapBindingCount(), 0);
  // The keymap was empty a moment ago, so the defaults must be back by the time this key resolves.
  // The second press toggles the inspector shut.
  EXPECT_TRUE(WindowDispatchKeyAction(w, 73, false, true, true, false, false));
  EXPECT_FALSE(w->inspector.open);
  EXPECT_FALSE(WindowDispatchKeyAction(w, 73, false, false, true, false, true)) << "Super+Alt+I is not bound";
}

TEST_F(KeyDispatch, CtrlQQuits) {
  Build();
  Finish();
  EXPECT_TRUE(AppAnyWindowOpen(app));
  // 81 is Q. The test binds nothing itself, so the chord has to come from the default bindings.
  EXPECT_TRUE(WindowDispatchKeyAction(w, 81, false, true, false, false, false));
  ReapClosedWindows();
  EXPECT_FALSE(AppAnyWindowOpen(app));
}

}  // namespace
}  // namespace vorn
