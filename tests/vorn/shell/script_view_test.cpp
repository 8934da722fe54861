// Script views and render snapshots through the test host: fixture applications rendered to spec
// text (the factory table, chained styles, children, slots, state styles, group hover, paths,
// backgrounds and shadows), the lifetimes of the callbacks a render registers, the failure display,
// reloads that fail, idle frames that run no script, and a snapshot that outlives its runtime.

#include <gtest/gtest.h>
#include <quickjs.h>

#include <string>
#include <vector>

#include "runtime_test_util.h"
#include "shell_host.h"
#include "vorn/elements/element.h"
#include "vorn/shell/materializer.h"
#include "vorn/shell/spec_arena.h"

namespace vorn {
namespace {

using shell_test::Error;
using shell_test::S;
using shell_test::ShellHost;

// Wraps a render body in a module whose default export is an unnamed view class, with V bound at
// module level. The body goes in verbatim and must contain its own return; an empty body gives a
// render that returns undefined.
std::string App(const std::string& render_body) {
  return "const V = __vorn;\nexport default class extends V.View {\n  render(cx) {\n" + render_body + "\n  }\n}\n";
}

struct GoldenCase {
  // Becomes the suffix of the test's name, so it must be unique among the cases and, as GoogleTest
  // requires, made of letters, digits and underscores.
  const char* name;
  std::string body;
  // The exact text expected: one node per line, two spaces of indent per level and a newline at
  // the end. For a render that fails it is "error: " and the message, without a newline.
  std::string spec;
};

class Golden : public ::testing::TestWithParam<GoldenCase> {};

TEST_P(Golden, RendersToSpec) {
  ShellHost host;
  EXPECT_EQ(host.RenderToSpec(App(GetParam().body)), GetParam().spec);
}

// In the spec text an id prints in quotes and an index after #, so TableRow.new('row', 3) gives
// "row" #3. Chained calls stay on their node's line, while a slot such as @trigger gets a line of
// its own with its element one level deeper. Handlers print as fn, since a function has no stable
// text. Some values are shortened: two shadows print as Shadows([2]), and a checkerboard as its
// colour alone. The last case passes an empty body, so render exists but returns undefined.
INSTANTIATE_TEST_SUITE_P(
    Fixtures, Golden,
    ::testing::Values(
        GoldenCase{
            "Factories",
            "return V.v_flex().children([V.div(), V.h_flex(), V.svg('icons/a.svg'), V.image('a.png'),\n"
            "  V.Button.new(5), V.Link.new('docs'), V.Checkbox.new('c'), V.Switch.new('s'), V.Tabs.new('t'),\n"
            "  V.Progress.new('p'), V.ProgressTrack.new(), V.Radio.new('r'), V.Toggle.new('g'),\n"
            "  V.Table.new('tb'), V.TableRow.new('row', 3), V.TableCell.new('cell', 1), V.Popover.new('po'),\n"
            "  V.Select.new('se'), V.Collapsible.new(), V.Avatar.new(), V.AvatarImage.new('me.png'),\n"
            "  V.h_resizable('hr'), V.resizable_panel(), V.DatePicker.new('d'), V.fps_monitor(),\n"
            "  V.Scrollbar.vertical('sb'), V.dock_content(), V.Accordion.new('ac'),\n"
            "  V.AccordionHeader.new(V.AccordionTrigger.new('tr'))]);",
            "v_flex\n  div\n  h_flex\n  svg \"icons/a.svg\"\n  image \"a.png\"\n  Button \"5\"\n  Link \"docs\"\n"
            "  Checkbox \"c\"\n  Switch \"s\"\n  Tabs \"t\"\n  Progress \"p\"\n  ProgressTrack\n  Radio \"r\"\n"
            "  Toggle \"g\"\n  Table \"tb\"\n  TableRow \"row\" #3\n  TableCell \"cell\" #1\n  Popover \"po\"\n"
            "  Select \"se\"\n  Collapsible\n  Avatar\n  AvatarImage \"me.png\"\n  h_resizable \"hr\"\n"
            "  resizable_panel\n  DatePicker \"d\" #0\n  FpsMonitor\n  Scrollbar \"sb\" :axis(\"vertical\")\n"
            "  dock_content\n  Accordion \"ac\"\n  AccordionHeader\n    @trigger\n      AccordionTrigger \"tr\"\n"},
        GoldenCase{"ChainedStylesAndChildren",
                   "return V.div().flex().flex_col().gap_2().p(8).w('50%').bg('surface').rounded_md()\n"
                   "  .child('title').child(7).child(true).child(V.div().text_color('muted_foreground').child('x'));",
                   "div .flex .flex_col .gap_2 .p(8) .w(\"50%\") .bg(\"surface\") .rounded_md\n  text \"title\"\n"
                   "  text \"7\"\n  text \"true\"\n  div .text_color(\"muted_foreground\")\n    text \"x\"\n"},
        GoldenCase{
            "SlotsAndStateStyles",
            "return V.Popover.new('menu').trigger(V.Button.new('open')).content(V.div().child('body'))\n"
            "  .hover((s) => s.bg('muted')).active((s) => s.opacity(0.5)).focus((s) => s.border_color('primary'));",
            "Popover \"menu\" :hover(.bg(\"muted\")) :active(.opacity(0.5)) :focus(.border_color(\"primary\"))\n"
            "  @trigger\n    Button \"open\"\n  @content\n    div\n      text \"body\"\n"},
        GoldenCase{"GroupHover",
                   "return V.h_flex().group('row').child(\n"
                   "  V.div().group_hover('row', (s) => s.bg('primary').text_color('background')).child('a'));",
                   "h_flex :group(\"row\")\n  div :group_hover[\"row\"](.bg(\"primary\").text_color(\"background\"))\n"
                   "    text \"a\"\n"},
        GoldenCase{"PathsAndBackgrounds",
                   "const tri = V.PathBuilder.stroke(2).move_to(0, 0).line_to(10, '50%').close().build();\n"
                   "return V.div().bg(V.Background.linear_gradient(90, 'primary', V.Background.stop('muted', 0.4)))\n"
                   "  .child(V.div().bg(V.Background.checkerboard('border', 4)))\n"
                   "  .child(window.paint_path(tri, V.Background.solid('destructive')));",
                   "div .bg(Background(linear-gradient 90 primary@0 muted@0.4))\n  div .bg(Background(border))\n"
                   "  path stroke :move_to(0, 0) :line_to(10, \"50%\") :close()\n"},
        GoldenCase{"Shadows",
                   "return V.div().shadow([{ y: 1, blur: 2, color: '#00000066' }, { x: 2, spread: 1, color: '#fff', "
                   "inset: true }]).shadow_md();",
                   "div .shadow(Shadows([2])) .shadow_md\n"},
        GoldenCase{"HandlersAndBehaviours",
                   "return V.Button.new('go').on_click(() => 1).disabled(false).tooltip('Go')\n"
                   "  .on_mouse_down('middle', () => 1).on_action('confirm', () => 1).role('button');",
                   "Button \"go\" :on_click(fn) :disabled(false) :tooltip(\"Go\") :on_mouse_down_middle(fn) "
                   ":on_action(confirm, fn) :role(\"button\")\n"},
        GoldenCase{
            "TextViews",
            "return V.div().child(V.TextView.markdown('notes', '# Notes')).child(V.TextView.html('h', '<b>x</b>'));",
            "div\n  TextView markdown \"notes\" \"# Notes\"\n  TextView html \"h\" \"<b>x</b>\"\n"},
        GoldenCase{"RenderReturnsAString", "return 'hello';", "error: TypeError: render(cx) must return an element"},
        GoldenCase{"RenderForgesARoot", "return { __id: 99 };", "error: TypeError: render(cx) must return an element"},
        GoldenCase{"NoRenderMethod", "", "error: TypeError: render(cx) must return an element"}),
    [](const ::testing::TestParamInfo<GoldenCase>& info) { return std::string(info.param.name); });

TEST(ScriptViewSnapshots, AClassWithoutRenderIsNamed) {
  ShellHost host;
  EXPECT_EQ(host.RenderToSpec("export default class extends __vorn.View {}"),
            "error: TypeError: view class has no render(cx) method");
}

TEST(ScriptViewSnapshots, ARenderThatThrowsLeavesNoneOfItsHandlersAndIdsAreNotReused) {
  ShellHost host;
  std::string failure;
  // The handlers are registered before the throw, so the failing build has three to clean up. The
  // counter lives in globalThis and makes just the first call throw, which lets the same view
  // object fail once and then succeed.
  ViewObject* object = host.Instantiate(App("const d = V.div().on_click(() => 1).on_hover(() => 1)\n"
                                            "  .on_key_down(() => 1);\n"
                                            "globalThis.renders = (globalThis.renders || 0) + 1;\n"
                                            "if (globalThis.renders === 1) throw new Error('after three');\n"
                                            "return d;"),
                                        &failure);
  ASSERT_NE(object, nullptr) << failure;
  CallbackArena& arena = host.runtime->impl->callbacks;
  ShellError error;
  EXPECT_EQ(host.runtime->BuildSnapshot(object, host.window, host.app, kNoEntity, host.policy, &error), nullptr);
  EXPECT_EQ(Error(error).rfind("after three", 0), 0u) << Error(error);
  EXPECT_EQ(arena.Count(), 0u) << "the failed build's three handlers are gone";
  // Ids start at 1, so the failed build used 1, 2 and 3 and the next is 4. Dropping the handlers
  // must not turn the counter back, or an old id could reach a new handler.
  u64 first_unused = arena.next_id;
  EXPECT_EQ(first_unused, 4u);
  RenderSnapshot* snapshot = host.runtime->BuildSnapshot(object, host.window, host.app, kNoEntity, host.policy, &error);
  ASSERT_NE(snapshot, nullptr) << Error(error);
  ASSERT_EQ(arena.Count(), 3u);
  // Ids 1 to 3 stay dead and 4 to 6 belong to the second build. Checking both ranges tells a fresh
  // set of ids from a count that merely happens to be three.
  for (u64 id = 1; id < first_unused; id++) EXPECT_EQ(arena.Find(id), nullptr) << "id " << id << " reused";
  for (u64 id = first_unused; id < first_unused + 3; id++) EXPECT_NE(arena.Find(id), nullptr);
  snapshot->Release();
  EXPECT_EQ(arena.Count(), 0u) << "a released snapshot retires its build's handlers";
  ViewObjectRelease(object);
  ShellErrorClear(&error);
}

TEST(ScriptViewSnapshots, AReleasedSnapshotsArenaIsReusedEmptyByTheNextBuild) {
  ShellHost host;
  std::string failure;
  // A text view is used because its node holds a reference to the policy, which makes the policy's
  // count a witness that the old tree's contents were dropped.
  ViewObject* object = host.Instantiate(App("return V.div().child(V.TextView.markdown('d', '# doc'));"), &failure);
  ASSERT_NE(object, nullptr) << failure;
  ShellError error;
  RenderSnapshot* first = host.runtime->BuildSnapshot(object, host.window, host.app, kNoEntity, host.policy, &error);
  ASSERT_NE(first, nullptr);
  shell::SpecArena* arena = first->spec;
  // Taken while the first snapshot is alive, so that the release below has a reference to give
  // back.
  int policy_refs = host.policy->refs;
  first->Release();
  EXPECT_EQ(host.runtime->impl->spare_spec, arena) << "kept for the next build";
  // The arena is emptied when the snapshot is released, not when the next build takes it, so what
  // the old nodes held is let go at once.
  EXPECT_EQ(arena->Len(), 0u);
  EXPECT_LT(host.policy->refs, policy_refs) << "the text view's policy went with the old tree";
  RenderSnapshot* second = host.runtime->BuildSnapshot(object, host.window, host.app, kNoEntity, host.policy, &error);
  ASSERT_NE(second, nullptr);
  // The second build used the arena that was already current, and the spare then moved up to take
  // its place, which leaves the spare slot empty.
  EXPECT_EQ(host.runtime->impl->spare_spec, nullptr);
  // The arena the natives write into now is the spare; the second tree is whole.
  EXPECT_EQ(host.runtime->impl->spec, arena);
  EXPECT_EQ(shell_test::Take(second->DebugTree(nullptr)), "div\n  TextView markdown \"d\" \"# doc\"\n");
  second->Release();
  ViewObjectRelease(object);
}

// The materializer's cache rides along with an arena that is kept for the next build: each frame
// must still show its own tree's values, not those cached for the tree the arena held before.
TEST(ScriptViewSnapshots, AKeptArenaShowsEachBuildsOwnStyles) {
  // Width, height, colour and text all depend on the frame number, so a value cached from an
  // earlier tree would show. Frame 1, for example, must give width 11, a red background, child
  // height 21 and the text "row 1".
  ShellHost host;
  std::string failure;
  ViewObject* object = host.Instantiate(App("const n = globalThis.frame || 0;\n"
                                            "return V.div().w(10 + n).bg(n % 2 ? '#ff0000' : '#0000ff')\n"
                                            "  .child(V.div().h(20 + n).child('row ' + n));"),
                                        &failure);
  ASSERT_NE(object, nullptr) << failure;
  JSContext* cx = host.runtime->impl->context;
  base::Arena* frame = base::ArenaNew();
  // Kept for comparing addresses after the loop; the snapshots that used these arenas are released
  // by then.
  std::vector<shell::SpecArena*> arenas;
  for (int n = 0; n < 4; n++) {
    SCOPED_TRACE(n);
    // JS_GetGlobalObject returns a reference that has to be freed, while JS_SetPropertyStr takes
    // over the number passed to it, so only the global is freed here.
    JSValue global = JS_GetGlobalObject(cx);
    JS_SetPropertyStr(cx, global, "frame", JS_NewInt32(cx, n));
    JS_FreeValue(cx, global);
    ShellError error;
    RenderSnapshot* snapshot =
        host.runtime->BuildSnapshot(object, host.window, host.app, kNoEntity, host.policy, &error);
    ASSERT_NE(snapshot, nullptr) << Error(error);
    arenas.push_back(snapshot->spec);
    // Elements are allocated from this arena, so the reset ends the life of the previous frame's
    // tree. No element pointer may be carried from one pass to the next.
    frame->Reset();
    Ctx ctx{host.app, host.window, frame, kNoEntity, 0};
    El* el = ShellMaterialize(&ctx, host.runtime, snapshot, &error);
    ASSERT_NE(el, nullptr);
    EXPECT_EQ(el->style.w, 10 + n);
    // Odd frames are red and even ones blue, so neighbouring frames never share a colour.
    EXPECT_EQ(el->style.bg.color.r, n % 2 ? 255 : 0);
    EXPECT_EQ(el->style.bg.color.b, n % 2 ? 0 : 255);
    ASSERT_NE(el->firstChild, nullptr);
    EXPECT_EQ(el->firstChild->style.h, 20 + n);
    ASSERT_NE(el->firstChild->firstChild, nullptr);
    // The text is checked in the snapshot's tree, while the sizes and colours above are checked in
    // the materialized elements.
    EXPECT_NE(shell_test::Take(snapshot->DebugTree(nullptr)).find("\"row " + std::to_string(n) + "\""),
              std::string::npos);
    // Released inside the loop so that its arena is free again before the next build; holding the
    // snapshots would leave nothing to reuse.
    snapshot->Release();
    EXPECT_NE(host.runtime->impl->spare_spec, nullptr) << "the arena is kept for the next build";
  }
  // Two arenas take turns. Build 0 uses the first and gives it back as the spare; build 1 uses the
  // second while the first moves up to be current; build 2 therefore writes into the first again.
  EXPECT_EQ(arenas[2], arenas[0]) << "the third build materialized in the first build's kept arena";
  base::ArenaDelete(frame);
  ViewObjectRelease(object);
}

TEST(ScriptViewSnapshots, ASnapshotOutlivesItsRuntime) {
  ShellHost host;
  std::string failure;
  // The tree has both a handler and a text, so the snapshot holds a callback id that belongs to
  // the runtime as well as a string it must still be able to print.
  ViewObject* object = host.Instantiate(App("return V.div().on_click(() => 1).child('kept');"), &failure);
  ASSERT_NE(object, nullptr) << failure;
  ShellError error;
  RenderSnapshot* snapshot = host.runtime->BuildSnapshot(object, host.window, host.app, kNoEntity, host.policy, &error);
  ASSERT_NE(snapshot, nullptr);
  ViewObjectRelease(object);
  host.runtime->Release();
  // Cleared so that nothing reached through the host uses the released runtime again.
  host.runtime = nullptr;
  // Printing must need nothing from the runtime: the nodes and their strings have to live as long
  // as the snapshot does.
  EXPECT_EQ(shell_test::Take(snapshot->DebugTree(nullptr)), "div :on_click(fn)\n  text \"kept\"\n");
  snapshot->Release();  // retires nothing: the runtime is gone (ASan would see a touch)
}

TEST(ScriptViewFrames, IdleFramesRunNoScriptRender) {
  ShellHost host;
  host.Write("main.js", App("return V.div().p_4().child('idle');"));
  ScriptView* view = host.Mount();
  ASSERT_NE(view, nullptr);
  TestDraw(host.window);
  u64 after_first = host.ScriptRenders();
  EXPECT_EQ(after_first, 1u);
  for (int i = 0; i < 1000; i++) {
    // Asks for a new frame without marking the script view as changed, so the draw has work to do
    // but no reason to call render.
    AppInvalidate(host.window);
    TestDraw(host.window);
  }
  EXPECT_EQ(host.ScriptRenders(), after_first) << "frames without a change re-materialize the snapshot";
  // A lower bound, because the first frame may be counted along with the thousand of the loop. It
  // shows that those frames really were built and not skipped.
  EXPECT_GE(host.runtime->ReadMetrics().materializations, 1000u);
  // Two ways to mark the view as changed, directly through the view and through the runtime by its
  // entity. Each must cost exactly one script render at the next draw.
  ScriptView::Refresh(view, nullptr);
  TestDraw(host.window);
  EXPECT_EQ(host.ScriptRenders(), after_first + 1);
  host.runtime->InvalidateScriptView(view->entity);
  TestDraw(host.window);
  EXPECT_EQ(host.ScriptRenders(), after_first + 2);
}

TEST(ScriptViewFrames, AFailedRenderShowsTheOverlayThenTheBannerOverTheLastSnapshot) {
  ShellHost host;
  host.Write("main.js", App("return globalThis.good ? V.div().child('good') : 'not an element';"));
  ScriptView* view = host.Mount();
  ASSERT_NE(view, nullptr);
  TestDraw(host.window);
  // No render has succeeded yet, so there is no snapshot to fall back on. This is what tells the
  // overlay state from the banner state further down, where failed is also true but a snapshot
  // exists.
  EXPECT_EQ(view->snapshot, nullptr);
  EXPECT_TRUE(view->failed);
  EXPECT_EQ(Error(view->render_error).rfind("TypeError: render(cx) must return an element", 0), 0u);
  // Changing the global does not mark the view, so the Refresh that follows is needed for the next
  // draw to call render again.
  ASSERT_EQ(runtime_test::Eval(host.runtime, "globalThis.good = true;"), "");
  ScriptView::Refresh(view, nullptr);
  TestDraw(host.window);
  ASSERT_NE(view->snapshot, nullptr);
  EXPECT_FALSE(view->failed);
  // Kept so that the check after the next failure can compare identity: the very same snapshot
  // must stay, not an equal one built anew.
  RenderSnapshot* good = view->snapshot;
  ASSERT_EQ(runtime_test::Eval(host.runtime, "globalThis.good = false;"), "");
  ScriptView::Refresh(view, nullptr);
  TestDraw(host.window);
  EXPECT_TRUE(view->failed);
  EXPECT_EQ(view->snapshot, good) << "the last good snapshot stays under the banner";
  EXPECT_TRUE(view->dirty) << "the next frame tries again";
}

TEST(ScriptViewReload, AFailedReloadKeepsTheOldSnapshotAndHandlers) {
  ShellHost host;
  host.Write("main.js", App("return V.div().on_click(() => 1).child('old');"));
  ScriptView* view = host.Mount();
  ASSERT_NE(view, nullptr);
  TestDraw(host.window);
  RenderSnapshot* old_snapshot = view->snapshot;
  ASSERT_NE(old_snapshot, nullptr);
  // on_click is the first call chained on the root, so it is the node's operation 0, and its
  // callback field holds the id that the handler is registered under.
  u64 handler = NodeOp(*old_snapshot->spec->Node(old_snapshot->root), 0).callback;
  ASSERT_NE(host.runtime->impl->callbacks.Find(handler), nullptr);
  Ctx ctx{host.app, host.window, nullptr, view->entity, 0};
  // The two sources fail at different stages: the first module loads but exports no class, while
  // the second yields a class whose init throws. Neither may disturb the running view.
  struct Broken {
    const char* source;
    const char* failure_start;
  } broken[] = {
      {"export default 1;", "main.js must `export default` a class that extends View"},
      {"export default class extends __vorn.View { init() { throw new Error('init broke'); } }", "init broke"}};
  for (const Broken& b : broken) {
    host.Write("main.js", b.source);
    // A fresh error for each attempt, cleared at the end of the pass, so that one message cannot
    // be taken for the next.
    ShellError error;
    EXPECT_FALSE(ScriptView::Reload(view, &ctx, host.Folder(), S("main.js"), &error));
    EXPECT_EQ(Error(error).rfind(b.failure_start, 0), 0u) << Error(error);
    EXPECT_EQ(view->snapshot, old_snapshot);
    EXPECT_NE(host.runtime->impl->callbacks.Find(handler), nullptr) << "the old code still handles events";
    ShellErrorClear(&error);
  }
  host.Write("main.js", App("return V.div().child('new');"));
  ShellError error;
  ASSERT_TRUE(ScriptView::Reload(view, &ctx, host.Folder(), S("main.js"), &error)) << Error(error);
  // Checked before the draw: a successful reload retires the old handlers itself and does not wait
  // for the new class to render.
  EXPECT_EQ(host.runtime->impl->callbacks.Find(handler), nullptr) << "the old snapshot went with its handlers";
  TestDraw(host.window);
  EXPECT_EQ(shell_test::Take(view->snapshot->DebugTree(nullptr)), "div\n  text \"new\"\n");
  // Reload refuses a context that is not the view's own.
  Ctx other{host.app, host.window, nullptr, kNoEntity, 0};
  EXPECT_FALSE(ScriptView::Reload(view, &other, host.Folder(), S("main.js"), &error));
  EXPECT_EQ(Error(error), "reload needs the live ScriptView context");
  ShellErrorClear(&error);
}

TEST(ScriptViewReload, ReloadErrorsNotifyOnlyOnChange) {
  ShellHost host;
  host.Write("main.js", App("return V.div();"));
  ScriptView* view = host.Mount();
  ASSERT_NE(view, nullptr);
  TestDraw(host.window);
  Ctx ctx{host.app, host.window, nullptr, view->entity, 0};
  // The window's count of invalidations stands in for notifications. The checks compare it before
  // and after and do not rely on how much one notification adds.
  u64 before = host.window->invalidations;
  ScriptView::SetReloadError(view, &ctx, S("SyntaxError: oops"));
  u64 once = host.window->invalidations;
  EXPECT_GT(once, before);
  ScriptView::SetReloadError(view, &ctx, S("SyntaxError: oops"));
  EXPECT_EQ(host.window->invalidations, once) << "the same text twice notifies once";
  // Empty text clears the error. That is a change too, so the window must be invalidated again for
  // the message to disappear.
  ScriptView::SetReloadError(view, &ctx, S(""));
  EXPECT_TRUE(ShellErrorIsEmpty(view->reload_error));
  EXPECT_GT(host.window->invalidations, once);
}

TEST(ScriptViewNesting, TheGuardKeepsItsLimits) {
  EntityId a{1, 1}, b{2, 1};
  // The nesting functions take no host or window, so their state is shared. The test expects it
  // empty at the start and has to leave it empty for whatever runs next.
  ASSERT_EQ(ShellNestingDepth(), 0u);
  // The second argument is the depth that the entry adds, so a single entry brings the total to 3.
  EXPECT_TRUE(ShellNestingEnter(a, 3));
  EXPECT_TRUE(ShellNestingContains(a));
  EXPECT_FALSE(ShellNestingContains(b));
  EXPECT_EQ(ShellNestingDepth(), 3u);
  // Starts at 1 for the entry of a. Entering b with depth 0 leaves the total at 3, so the limit on
  // the number of entries is what ends the loop. The same id may be entered repeatedly, and the
  // refused call adds nothing that would need a matching leave.
  int pushed = 1;
  while (ShellNestingEnter(b, 0)) pushed++;
  EXPECT_EQ(pushed, kNestingEntries);
  for (int i = 0; i < pushed + 1; i++) ShellNestingLeave();  // one more than there is does nothing
  EXPECT_EQ(ShellNestingDepth(), 0u);
  EXPECT_FALSE(ShellNestingContains(a));
}

}  // namespace
}  // namespace vorn
