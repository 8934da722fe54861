// The text view's keys and actions: the two bindings and their generation, copy while a parse is
// behind, select-all of the whole view, views that are not selectable, and the task check box.

#include <gtest/gtest.h>

#include <string>

#include "test_str.h"
#include "vorn/base/arena.h"
#include "vorn/base/exec.h"
#include "vorn/elements/actions.h"
#include "vorn/elements/element.h"
#include "vorn/platform/headless/test_platform.h"
#include "vorn/runtime/key_records.h"
#include "vorn/runtime/keymap.h"
#include "vorn/runtime/touch.h"
#include "vorn/runtime/window.h"
#include "vorn/text/input_action.h"
#include "vorn/text/runtime_services.h"
#include "vorn/text_view/text_view_state.h"

namespace vorn {
namespace {

// An empty div is enough of a root: the tests call the view's static handlers directly and put
// text hits and tasks into the records by hand, so no view has to be painted.
struct KeysTestRoot {
  static El* Render(KeysTestRoot*, Ctx* ctx) { return Div(ctx->arena); }
};

// Hears the task toggles and the view's notifications.
struct KeysTestSink {
  int toggles = 0;
  TextViewTask record;
  u64 arg = 0;
  bool sawFrameArena = false;
  // The fixture's context is built with kNoEntity, so finding the sink's own id here shows that
  // the listener ran with a context made for it.
  EntityId self;
  int notified = 0;

  static void OnToggle(KeysTestSink* s, Ctx* ctx, const TextViewTask* t) {
    s->toggles++;
    // Copied by value, so the test can read the record after the call without relying on how long
    // t stays valid.
    s->record = *t;
    s->self = ctx->self;
    s->sawFrameArena = ctx->window && ctx->arena == ctx->window->frameArena;
  }
  static void OnToggleArg(KeysTestSink* s, Ctx* ctx, const TextViewTask* t, u64 arg) {
    OnToggle(s, ctx, t);
    s->arg = arg;
  }
  static void OnNotify(void* data, Ctx*, const void*) { static_cast<KeysTestSink*>(data)->notified++; }
};

class TextViewKeysTest : public ::testing::Test {
 protected:
  void SetUp() override {
    app = TestAppNew();
    w = TestWindowOpen(app, EntityNew<KeysTestRoot>(app).id, 200, 200, 1);
    ctx = Ctx{app, w, w->frameArena, kNoEntity, 0};
  }
  void TearDown() override {
    // A parse may still be running on a worker. If the wait fails, ASSERT returns from here and
    // the app is not freed beneath it.
    ASSERT_TRUE(ExecWaitIdle(20000));
    TestAppFree(app);
  }

  TextViewState* View(const std::string& text, Entity<TextViewState>* out = nullptr) {
    Entity<TextViewState> e = TextViewState::Markdown(app, base::Str(text.c_str(), (int)text.size()));
    if (out) *out = e;
    return EntityGet(app, e);
  }
  // Runs one action through the view's listener; true when the action went on outwards.
  bool Act(TextViewState* s, u32 action) {
    ActionEvent e{};
    e.action = action;
    // A plain static call, so s may be null; the test of actions that pass on uses this.
    TextViewState::OnAction(s, &ctx, &e);
    return e.propagate;
  }
  std::string Clipboard() {
    base::Arena* a = base::ArenaAlloc(base::ArenaParams{});
    // Copied into a std::string first, because the arena handed to the read is deleted before the
    // return.
    std::string out = Std(TestReadFromClipboard(a));
    base::ArenaDelete(a);
    return out;
  }
  static TextHit Hit(EntityId owner, int start, int len, int scope, Bounds box) {
    // Static, so the characters outlive the returned hit. There are 16 of them, so len must not
    // exceed 16; start is independent of them and only places the hit in the document.
    static const char kText[] = "abcdefghijklmnop";
    TextHit h;
    h.owner = owner;
    h.textStart = start;
    h.text = base::Str(kText, len);
    h.scope = scope;
    h.box = box;
    return h;
  }

  App* app = nullptr;
  Window* w = nullptr;
  Ctx ctx;
};

TEST_F(TextViewKeysTest, KeysAreBoundOncePerGeneration) {
  KeymapClear();
  // Counted after the clear, so the expected totals do not depend on what earlier tests left
  // bound.
  int before = KeymapBindingCount();
  TextViewInitKeys();
  TextViewInitKeys();
  EXPECT_EQ(KeymapBindingCount(), before + 2);
  u32 context = KeyContextOf(base::Str("TextView"));
  const struct {
    const char* chord;
    u32 action;
  } rows[] = {{"ctrl-c", input::Copy()}, {"ctrl-a", input::SelectAll()}};
  for (const auto& r : rows) {
    KeyChord chord{};
    ASSERT_TRUE(KeyChordParse(base::Str(r.chord), &chord));
    KeyMatchList m = KeymapMatchAll(chord, &context, 1);
    ASSERT_EQ(m.count, 1) << r.chord;
    EXPECT_EQ(m.actions[0], r.action) << r.chord;
    // The same chord under another context must find nothing, which shows that the bindings are
    // limited to the text view.
    u32 elsewhere = KeyContextOf(base::Str("Editor"));
    EXPECT_EQ(KeymapMatchAll(chord, &elsewhere, 1).count, 0) << r.chord;
  }
  // Fixed numbers pin the ids themselves. The table above asks the same functions on both sides,
  // so it would still pass if the ids changed.
  EXPECT_EQ(input::Copy(), 409089714u);
  EXPECT_EQ(input::SelectAll(), 78495918u);
  // Clearing must also make the next init bind again; a guard that only remembered the first call
  // would leave the count at before.
  KeymapClear();
  TextViewInitKeys();  // a new generation binds again
  EXPECT_EQ(KeymapBindingCount(), before + 2);
}

TEST_F(TextViewKeysTest, CopyWhileALargeTextParsesIsTakenAndCopiesNothing) {
  std::string big;
  while (big.size() < 200000) big += "Words of a long paragraph that parses on a worker.\n\n";
  TextViewState* s = View(big);
  ASSERT_NE(s, nullptr);
  // ASSERT, because the steps up to the wait mean nothing once the parse has caught up.
  ASSERT_LT(s->parsed_generation, s->required_generation);  // still parsing
  // Select-all comes first so that the copy has a selection, leaving the outstanding parse as the
  // reason nothing is copied.
  ASSERT_FALSE(Act(s, input::SelectAll()));
  TestWriteToClipboard(base::Str("before"));
  EXPECT_FALSE(Act(s, input::Copy()));  // consumed
  EXPECT_EQ(Clipboard(), "before");

  ASSERT_TRUE(ExecWaitIdle(20000));
  ASSERT_GE(s->parsed_generation, s->required_generation);
  // Drops the select-all made above; otherwise the copy would still have a selection to act on.
  WindowSelectionClear(w);
  EXPECT_TRUE(Act(s, input::Copy()));  // current, but nothing selected: the key goes on
  EXPECT_EQ(Clipboard(), "before");
}

TEST_F(TextViewKeysTest, SelectAllMakesTheViewTheSelectAllViewAndRedraws) {
  Entity<TextViewState> e;
  TextViewState* s = View("Some text", &e);
  Entity<KeysTestSink> sink = EntityNewState<KeysTestSink>(app);
  EntityObserveRaw(app, e.id, ListenerOf(sink.id, &KeysTestSink::OnNotify));
  ASSERT_FALSE(WindowSelectionHas(w));
  EXPECT_FALSE(Act(s, input::SelectAll()));
  EXPECT_TRUE(WindowSelectionHas(w));
  EXPECT_EQ(w->selection->selectAllView, e.id);
  // Nothing of the view was painted: its whole text without a range.
  EXPECT_EQ(w->selection->anchor, -1);
  EXPECT_EQ(w->selection->focus, -1);
  EXPECT_FALSE(w->selection->pointsValid);
  // One select-all gives exactly one notification to observers of the view.
  EXPECT_EQ(EntityGet(app, sink)->notified, 1);
}

TEST_F(TextViewKeysTest, SelectAllSpansTheOwnersPaintedHitsInItsScope) {
  Entity<TextViewState> e;
  TextViewState* s = View("Some text", &e);
  EntityId other = EntityNewState<KeysTestSink>(app).id;
  // Same scope key but another owner: were it counted, the anchor would be 0 instead of 5.
  w->paint.textHits.Append(Hit(other, 0, 5, 7, Bounds{0, 0, 10, 10}));
  // The view's first hit sets the scope key 7, the anchor 5 and the anchor point, its top left
  // corner (10, 20).
  w->paint.textHits.Append(Hit(e.id, 5, 4, 7, Bounds{10, 20, 30, 12}));
  w->paint.textHits.Append(Hit(e.id, 9, 6, 9, Bounds{0, 40, 30, 12}));  // another scope key
  w->paint.textHits.Append(Hit(e.id, 20, 3, 7, Bounds{5, 60, 40, 12}));
  EXPECT_FALSE(Act(s, input::SelectAll()));
  const WindowSelection* sel = w->selection;
  EXPECT_EQ(sel->scopeKey, 7);
  EXPECT_EQ(sel->anchor, 5);
  // The last matching hit starts at 20 and is 3 long, so the focus is 20 + 3 = 23, one past its
  // last character.
  EXPECT_EQ(sel->focus, 23);
  EXPECT_TRUE(sel->pointsValid);
  EXPECT_EQ(sel->anchorPoint.x, 10);
  EXPECT_EQ(sel->anchorPoint.y, 20);
  // The focus point is the bottom right corner of that hit's box: 5 + 40 = 45 across and 60 + 12 =
  // 72 down.
  EXPECT_EQ(sel->focusPoint.x, 45);
  EXPECT_EQ(sel->focusPoint.y, 72);
  EXPECT_EQ(sel->selectAllView, e.id);
  EXPECT_FALSE(sel->selecting);

  // An owner that is not a text view: its hits alone, no select-all view; without hits, nothing.
  WindowSelectionClear(w);
  // Reset by hand so that the next select-all does not start from the scope of the first one.
  w->selection->scope = TextSelectionScopeId{};
  WindowSelectionSelectAll(w, other);
  EXPECT_EQ(w->selection->anchor, 0);
  EXPECT_EQ(w->selection->focus, 5);
  EXPECT_FALSE(w->selection->selectAllView.Valid());
  WindowSelectionClear(w);
  WindowSelectionSelectAll(w, EntityNewState<KeysTestSink>(app).id);
  EXPECT_FALSE(WindowSelectionHas(w));
  WindowSelectionSelectAll(nullptr, e.id);  // nothing for a null window
}

TEST_F(TextViewKeysTest, ViewsThatAreNotSelectableAndOtherActionsPassOn) {
  TextViewState* s = View("Some text");
  s->SetSelectable(false, app, w);
  EXPECT_TRUE(Act(s, input::Copy()));
  EXPECT_TRUE(Act(s, input::SelectAll()));
  EXPECT_FALSE(WindowSelectionHas(w));
  // Selectable again, so the paste below passes on because of the action and not because of the
  // view's state.
  s->SetSelectable(true, app, w);
  EXPECT_TRUE(Act(s, input::Paste()));
  EXPECT_TRUE(Act(nullptr, input::SelectAll()));
}

TEST_F(TextViewKeysTest, TaskClickHandsTheRecordToTheListener) {
  const std::string text = "- [ ] one\n- [x] two\n";
  Entity<TextViewState> e;
  TextViewState* s = View(text, &e);
  Entity<KeysTestSink> sinkId = EntityNewState<KeysTestSink>(app);
  KeysTestSink* sink = EntityGet(app, sinkId);
  // What the block assembly records for the frame: the first item, unchecked, becomes checked.
  int box = (int)text.find("[ ]");
  s->tasks.Append(TextViewTask{1, 0, (int)text.find('\n'), box, box + 3});
  // Offsets into the text: the first line is 9 characters and a newline, so this item covers 10 to
  // 19 and its box 12 to 15. The leading 0 is the state after the click, since this box is now
  // checked.
  s->tasks.Append(TextViewTask{0, 10, 19, 12, 15});
  s->on_task_toggle = Listen(sinkId, &KeysTestSink::OnToggle);
  // Stands in for a press that has begun a drag. Ensure also makes the selection exist, so it can
  // be read after the click.
  WindowSelectionEnsure(w)->selecting = true;
  ClickEvent click{};
  click.clickCount = 1;

  TextViewState::OnTaskClick(s, &ctx, &click, 0);
  ASSERT_EQ(sink->toggles, 1);
  EXPECT_EQ(sink->record.checked, 1);
  EXPECT_EQ(sink->record.item_src_start, 0);
  EXPECT_EQ(sink->record.item_src_end, 9);
  EXPECT_EQ(text.substr(sink->record.check_src_start, sink->record.check_src_end - sink->record.check_src_start),
            "[ ]");
  EXPECT_EQ(sink->self, sinkId.id);
  EXPECT_TRUE(sink->sawFrameArena);
  EXPECT_FALSE(w->selection->selecting);  // the press leaves no selection drag
  EXPECT_TRUE(w->ptr.stopPropagation);

  // The stored argument goes along; indices outside the frame's list do nothing.
  s->on_task_toggle = ListenWithArg(sinkId, &KeysTestSink::OnToggleArg, 42);
  TextViewState::OnTaskClick(s, &ctx, &click, 1);
  EXPECT_EQ(sink->toggles, 2);
  EXPECT_EQ(sink->arg, 42u);
  EXPECT_EQ(sink->record.checked, 0);
  // The list holds two tasks, so -1 and 2 are the nearest indices outside it on either side.
  for (i64 bad : {(i64)-1, (i64)2}) TextViewState::OnTaskClick(s, &ctx, &click, bad);
  TextViewState::OnTaskClick(s, nullptr, &click, 0);
  TextViewState::OnTaskClick(nullptr, &ctx, &click, 0);
  // Still 2 after four calls: two bad indices, a null context and a null state.
  EXPECT_EQ(sink->toggles, 2);

  // A listener whose target is gone is not called.
  EntityDrop(app, sinkId.id);
  TextViewState::OnTaskClick(s, &ctx, &click, 0);
  EXPECT_EQ(EntityGet(app, e), s);
}

}  // namespace
}  // namespace vorn
