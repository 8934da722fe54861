// Compound script elements in a headless window: the log line each layout mistake gets (and none
// for the sound form), accordion items that drop or keep their panel, and a popover whose
// default_open counts once while open always wins and Escape closes it.

#include "vorn/shell/kind_builders.h"

#include <gtest/gtest.h>
#include <quickjs.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "el_tree.h"
#include "headless_frame.h"
#include "runtime_test_util.h"
#include "shell_host.h"
#include "vorn/elements/element.h"
#include "vorn/headless_components/base_actions.h"
#include "vorn/headless_components/otp_state.h"
#include "vorn/headless_components/popover.h"
#include "vorn/platform/headless/input_sim.h"
#include "vorn/platform/headless/test_platform.h"
#include "vorn/runtime/app.h"
#include "vorn/runtime/focus.h"
#include "vorn/runtime/window.h"
#include "vorn/shell/materializer.h"
#include "vorn/shell/shell_runtime.h"
#include "vorn/shell/shell_test_util.h"
#include "vorn/shell/spec_arena.h"
#include "vorn/shell/spec_test_util.h"

namespace vorn::shell {
namespace {

// Draws script elements in a headless window and checks the resulting tree, log lines, pixels or
// handler calls. The first tests build specs by hand: Frame opens a window on a SpecView, which
// calls the test's build function at each render, so a changed variable shows up after the next
// Redraw. The later tests mount a small script whose handlers push what they hear onto
// globalThis.seen, then send clicks, actions or clock steps and read that list. Elements are
// replaced by each render and must be fetched again after a draw. The numbers here go straight
// into a node's kind, so they must match the kinds the materializer knows.
enum : u8 {
  kAccordionItem = 17,
  kAccordionHeader = 18,
  kAccordionPanel = 19,
  kAccordionTrigger = 20,
  kAvatar = 22,
  kAvatarFallback = 24,
  kDockContent = 60,
  kOtpInput = 14,
  kHResizable = 49,
  kResizablePanel = 51,
};

// Builds a fresh spec every frame (so a test can change it between frames) and keeps the element
// it materialized.
struct SpecView {
  // Returns the index of the root node it pushed. It runs again for each render, so whatever it
  // captures by reference or pointer must outlive the Frame.
  std::function<u32(SpecArena*)> build;
  // Owned by the view: the arena of the latest render lives until the next render or the
  // destructor.
  SpecArena* spec = nullptr;
  El* el = nullptr;
  ShellRuntime* runtime = nullptr;  // a hand-made one holds retained states
  static El* Render(SpecView* v, Ctx* ctx) {
    delete v->spec;
    v->spec = new SpecArena();
    u32 root = v->build(v->spec);
    ShellError error;
    // The error is dropped on purpose of the checks: tests judge a build by its log lines and the
    // tree it leaves.
    v->el = MaterializeNode(ctx, v->runtime, v->spec, root, &error);
    ShellErrorClear(&error);
    // The full-size wrapper gives the materialized element the whole window to lay out in; el
    // still points at the element itself, not at the wrapper.
    return Div(ctx->arena)->SizeFull()->Child(v->el);
  }
  ~SpecView() { delete spec; }
};

// Owns an app with one 400 x 300 window. app is declared before view because the initializer of
// view uses it.
struct Frame {
  App* app = TestAppNew();
  Entity<SpecView> view = EntityNew<SpecView>(app);
  Window* w = nullptr;
  explicit Frame(std::function<u32(SpecArena*)> build) {
    // Must be set before the window opens: opening already renders the view, and calling an empty
    // std::function would throw.
    EntityGet(app, view)->build = std::move(build);
    w = TestWindowOpen(app, view.id, 400, 300, 1);
  }
  ~Frame() { TestAppFree(app); }
  // Fetched anew at each call, since a redraw replaces the element.
  El* el() { return EntityGet(app, view)->el; }
  void Redraw() {
    // Marks the view as changed first, so that the draw renders it again and runs build.
    NotifyEntity(app, view.id, w);
    TestDraw(w);
  }
};

// The returned index is how the other helpers refer to the node. For a SpecText node the id
// argument carries the text to show.
u32 MakeNode(SpecArena* s, u8 kind, const char* id = "") { return s->Push(test::Kind(kind, id)); }
// Errors from the arena are not reported by these helpers; a refused step can be noticed only
// through what is drawn or logged.
void AttachTo(SpecArena* s, u32 parent, u32 child) {
  SpecError e;
  s->Attach(parent, child, &e);
}
void PutSlot(SpecArena* s, u32 parent, const char* name, u32 child) {
  SpecError e;
  s->FillSlot(parent, base::Str(name), child, &e);
}
void CallOn(SpecArena* s, u32 node, const char* name, std::vector<Bridged> args = {}) {
  SpecError e;
  static std::vector<std::vector<Bridged>> kept;  // the arena copies ops, not their arguments' storage
  // Growing the outer list moves the inner vectors but not their heap buffers, so argument
  // pointers already stored in earlier ops stay valid. Nothing is removed until the process ends.
  kept.push_back(args);
  s->PushOp(node, test::Op(SpecOpCall, name, kept.back().data(), (int)kept.back().size()), &e);
}

TEST(KindBuilders, EachLayoutMistakeIsLoggedOnceAndTheSoundFormsAreQuiet) {
  const std::string header =
      "shell: an AccordionItem with no `header` slot has nothing to open it; the trigger lives in the header\n";
  const std::string misplaced =
      "shell: an AccordionHeader belongs in an AccordionItem's `header` slot; used as an ordinary child it draws "
      "nothing\n";
  const std::string trigger =
      "shell: an AccordionTrigger with no `on_change` cannot open anything: the item's `open` is the script's, and "
      "this is what asks it to flip\n";
  const std::string avatar = "shell: an Avatar with neither an `image` nor a `fallback` slot draws nothing\n";
  const std::string dead = "shell: this dock area is no longer live\n";
  const std::string content =
      "shell: dock_content() was used outside a dock's chrome handler, or twice inside one; the dock's content is a "
      "single element and can only be placed once\n";
  // lines is the complete expected log, compared exactly; an empty list means that the form must
  // be silent.
  struct Case {
    const char* name;
    std::function<u32(SpecArena*)> build;
    std::vector<std::string> lines;
  } cases[] = {
      {"item without a header", [](SpecArena* s) { return MakeNode(s, kAccordionItem); }, {header}},
      {"header outside an item",
       [](SpecArena* s) {
         u32 root = MakeNode(s, SpecDiv);
         // Attached as an ordinary child instead of filling an item's header slot, which is the
         // mistake under test.
         AttachTo(s, root, MakeNode(s, kAccordionHeader));
         return root;
       },
       {misplaced}},
      {"trigger without on_change", [](SpecArena* s) { return MakeNode(s, kAccordionTrigger, "t"); }, {trigger}},
      {"item with a header and its default trigger",
       [](SpecArena* s) {
         u32 item = MakeNode(s, kAccordionItem);
         // This header has no trigger of its own. The default one it receives must not bring the
         // on_change line that an explicit trigger without a handler gets in the case above.
         PutSlot(s, item, "header", MakeNode(s, kAccordionHeader));
         return item;
       },
       {}},
      {"empty avatar", [](SpecArena* s) { return MakeNode(s, kAvatar); }, {avatar}},
      {"avatar with a fallback",
       [](SpecArena* s) {
         u32 a = MakeNode(s, kAvatar);
         PutSlot(s, a, "fallback", MakeNode(s, SpecText, "AB"));
         return a;
       },
       {}},
      {"released dock area, its children dropped",
       [](SpecArena* s) {
         u32 root = MakeNode(s, SpecDiv);
         u32 area = 0;
         SpecError e;
         // The view has no runtime in this test, so handle 7 refers to no live dock area. The call
         // writes the new node's index into area.
         s->PushDockArea(7, &area, &e);
         AttachTo(s, area, MakeNode(s, SpecText, "dropped"));
         AttachTo(s, root, area);
         return root;
       },
       {dead}},
      {"dock_content outside a chrome handler", [](SpecArena* s) { return MakeNode(s, kDockContent); }, {content}},
  };
  for (const Case& c : cases) {
    // The capture has to exist before the Frame, whose constructor already draws and logs.
    shell_test::LogCapture log;
    Frame f(c.build);
    EXPECT_EQ(log.lines, c.lines) << c.name;
    std::vector<std::string> texts;
    ElTreeTexts(f.el(), &texts);
    // Matters for the released dock area, whose child must not reach the tree; the other cases
    // never contain this text.
    for (const std::string& t : texts) EXPECT_NE(t, "dropped") << c.name;
  }
}

// A chrome handler's output with two dock_content nodes: the first takes the waiting content, the
// second logs.
struct ChromeView {
  El* el = nullptr;
  static El* Render(ChromeView* v, Ctx* ctx) {
    // Set again at each render, because the first dock_content node takes the element and leaves
    // the global null. The second node then finds nothing waiting.
    gDockContent = TextEl(ctx->arena, base::Str("panel body"));
    SpecArena spec;
    u32 root = MakeNode(&spec, SpecDiv);
    AttachTo(&spec, root, MakeNode(&spec, kDockContent));
    AttachTo(&spec, root, MakeNode(&spec, kDockContent));
    ShellError error;
    v->el = MaterializeNode(ctx, nullptr, &spec, root, &error);
    ShellErrorClear(&error);
    return v->el;
  }
};

TEST(KindBuilders, DockContentIsPlacedOnceInsideAChromeHandler) {
  shell_test::LogCapture log;
  App* app = TestAppNew();
  auto chrome = EntityNew<ChromeView>(app);
  TestWindowOpen(app, chrome.id, 200, 100, 1);
  // Opening the window has rendered the view. One line for two nodes means that the first was
  // placed without complaint.
  ASSERT_EQ(log.lines.size(), 1u) << "the second dock_content";
  El* el = EntityGet(app, chrome)->el;
  ASSERT_EQ(ElChildCount(el), 2);
  // A dock_content node becomes an element with the content as its child, hence two steps down.
  // The second node keeps its element but stays empty.
  EXPECT_EQ(ElTreeText(el->firstChild->firstChild), "panel body") << "the first holds the content";
  EXPECT_EQ(ElChildCount(el->firstChild->next), 0);
  EXPECT_EQ(gDockContent, nullptr);
  TestAppFree(app);
}

// The panel is expected when either flag is set. A false flag means that the call is left out, so
// the first row covers the defaults and not open(false).
TEST(KindBuilders, AnAccordionItemKeepsItsPanelOnlyOpenOrKeptMounted) {
  struct Case {
    bool open, keep_mounted, shown;
  } cases[] = {{false, false, false}, {false, true, true}, {true, false, true}};
  for (const Case& c : cases) {
    Frame f([&](SpecArena* s) {
      u32 item = MakeNode(s, kAccordionItem);
      if (c.open) CallOn(s, item, "open", {Bridged::Bool(true)});
      if (c.keep_mounted) CallOn(s, item, "keep_mounted", {Bridged::Bool(true)});
      // Pushed right after the item, which has index 0, so the header gets index 1. Another node
      // pushed before it would change the trigger id looked up below.
      u32 head = MakeNode(s, kAccordionHeader);
      PutSlot(s, item, "header", head);
      u32 panel = MakeNode(s, kAccordionPanel);
      AttachTo(s, panel, MakeNode(s, SpecText, "panel text"));
      PutSlot(s, item, "panel", panel);
      return item;
    });
    std::vector<std::string> texts;
    ElTreeTexts(f.el(), &texts);
    bool shown = std::find(texts.begin(), texts.end(), "panel text") != texts.end();
    EXPECT_EQ(shown, c.shown) << "open " << c.open << " keep_mounted " << c.keep_mounted;
    // The default trigger is named after the header's node index (1) and is expanded with the item.
    const El* trig = ElTreeFindId(f.el(), "accordion-trigger-1");
    ASSERT_NE(trig, nullptr);
  }
}

// --- Popover ---

struct PopoverCase {
  bool default_open = false;
  // open_set tells "open was never called" apart from open(false); only a call takes control away
  // from the popover's own state.
  bool open_set = false, open = false;
};

// Keeps the pointer and reads the case at each render, so a test can edit it between redraws. The
// case must be declared before the Frame, to be destroyed after it.
std::function<u32(SpecArena*)> PopoverSpec(PopoverCase* p, bool with_trigger = true) {
  return [p, with_trigger](SpecArena* s) {
    u32 pop = MakeNode(s, SpecPopover, "menu");
    if (p->default_open) CallOn(s, pop, "default_open", {Bridged::Bool(true)});
    if (p->open_set) CallOn(s, pop, "open", {Bridged::Bool(p->open)});
    if (with_trigger) PutSlot(s, pop, "trigger", MakeNode(s, SpecText, "Open"));
    u32 body = MakeNode(s, SpecDiv);
    AttachTo(s, body, MakeNode(s, SpecText, "menu body"));
    PutSlot(s, pop, "content", body);
    // An ordinary child next to the slots, looked for by the test that leaves out the trigger.
    AttachTo(s, pop, MakeNode(s, SpecText, "child"));
    return pop;
  };
}

// Compares whole texts, so "Open" would not match a longer label that begins with it.
bool Shows(El* el, const char* text) {
  std::vector<std::string> texts;
  ElTreeTexts(el, &texts);
  return std::find(texts.begin(), texts.end(), text) != texts.end();
}

// Finds the element by the start of its text and clicks 2 pixels inside its top left corner, using
// the bounds of the last layout. A missing element ends only this helper, not the calling test.
void ClickText(Frame& f, const char* text) {
  El* el = ElTreeTextStarting(f.el(), text);
  ASSERT_NE(el, nullptr) << text;
  TestSimulateClick(f.w, base::PointF{el->bounds.x + 2, el->bounds.y + 2}, Modifiers{});
  TestRunUntilParked(f.app);
  // Two redraws, because a popup that the click opened shows its content only from its second
  // frame.
  f.Redraw();
  f.Redraw();
}

TEST(KindBuilders, PopoverDefaultOpenCountsOnceAndOpenAlwaysWins) {
  PopoverCase p;
  p.default_open = true;
  Frame f(PopoverSpec(&p));
  f.Redraw();  // a popup shows its content from its second frame
  EXPECT_TRUE(Shows(f.el(), "menu body")) << "open on its first use";
  ClickText(f, "Open");
  EXPECT_FALSE(Shows(f.el(), "menu body")) << "the trigger closed it";
  f.Redraw();
  EXPECT_FALSE(Shows(f.el(), "menu body")) << "default_open, still in the spec, counted once";
  ClickText(f, "Open");
  ASSERT_TRUE(Shows(f.el(), "menu body")) << "the trigger opened it";
  // Escape must act on the popover's own state here, since open is not set yet.
  TestSimulateKeystrokes(f.w, "escape");
  TestRunUntilParked(f.app);
  f.Redraw();
  EXPECT_FALSE(Shows(f.el(), "menu body")) << "Escape closed it";
  p.open_set = true;
  p.open = true;
  // Opening takes two frames to show the content; closing below takes one. default_open stays true
  // throughout and does not override open(false).
  f.Redraw();
  f.Redraw();
  EXPECT_TRUE(Shows(f.el(), "menu body")) << "open(true) wins";
  p.open = false;
  f.Redraw();
  EXPECT_FALSE(Shows(f.el(), "menu body")) << "open(false) wins";
}

// default_open is set and the content slot is filled, yet neither counts without a trigger: only
// the ordinary child is drawn.
TEST(KindBuilders, APopoverWithoutATriggerIsAPlainDivWithItsChildren) {
  PopoverCase p;
  p.default_open = true;
  Frame f(PopoverSpec(&p, false));
  f.Redraw();
  EXPECT_TRUE(Shows(f.el(), "child"));
  EXPECT_FALSE(Shows(f.el(), "menu body"));
}

// A state style node of the node: the declarations' detached node with its nullary styles.
void StateStyle(SpecArena* s, u32 node, const char* state, std::vector<const char*> styles) {
  u32 detached = s->Push(Component{});
  SpecError e;
  s->Claim(detached, &e);
  SpecOp op = test::Op(SpecOpStateStyle, state);
  // Links the state op to the detached node. The styles are then pushed onto that node and not
  // onto the styled one, so they stay apart from its base style.
  op.node = detached;
  s->PushOp(node, op, &e);
  for (const char* style : styles) s->PushOp(detached, test::Op(SpecOpNullaryStyle, style), &e);
}

// Cells are counted from 0 among the direct children, so index 6 is the first child after six
// cells.
std::vector<std::string> CellTexts(El* input, int cell) {
  std::vector<std::string> texts;
  El* c = input ? input->firstChild : nullptr;
  for (int i = 0; c && i < cell; i++) c = c->next;
  ElTreeTexts(c, &texts);
  return texts;
}

// Counts direct children only; a null element counts as having none.
int ChildCount(const El* el) {
  int n = 0;
  for (const El* c = el ? el->firstChild : nullptr; c; c = c->next) n++;
  return n;
}

TEST(KindBuilders, AOneTimeCodeShowsItsDigitsAndTheCaretInTheNextCell) {
  // Declared before the Frame so that it is destroyed after it, as the view keeps a pointer to it.
  ShellRuntime runtime;
  // Captured by reference. The window's first draw sees 0, and the real handle arrives with the
  // redraw after the entry is pushed.
  u64 handle = 0;
  OtpState* state = nullptr;
  Frame f([&](SpecArena* s) {
    Component c = test::Kind(kOtpInput);
    c.handle = handle;
    u32 otp = s->Push(c);
    StateStyle(s, otp, "cell_style", {"w_6", "h_8", "border_1"});
    StateStyle(s, otp, "cell_active_style", {"border_2"});
    StateStyle(s, otp, "caret_style", {"w_px", "h_4"});
    AttachTo(s, otp, MakeNode(s, SpecText, "after the cells"));
    return otp;
  });
  EntityGet(f.app, f.view)->runtime = &runtime;
  Entity<OtpState> otp = EntityNewState<OtpState>(f.app);
  state = EntityGet(f.app, otp);
  const char digits[] = "12";
  state->value.Append(digits[0]);
  state->value.Append(digits[1]);
  // The stored text ends in a zero that count leaves out: three characters in value, a count of 2.
  // length sets the number of cells.
  state->value.Append('\0');
  state->count = 2;
  state->length = 6;
  state->focusHandle = FocusHandleNew(f.app);
  auto* entry = new RetainedEntry();
  entry->kind = RetainedOtp;
  entry->otp = otp.id;
  handle = runtime.retained.Push(entry);
  // The caret is drawn only while the window's focus id is the state's own handle.
  WindowSetFocusId(f.w, state->focusHandle);
  f.Redraw();

  El* input = f.el();
  ASSERT_EQ(ChildCount(input), 7) << "six cells, then the node's own child";
  // Text and child count together identify a cell: cell 2 has one child but no text, which is the
  // caret at index count, and cells 3 to 5 have neither.
  struct Cell {
    int index;
    std::vector<std::string> texts;
    int children;
  } cells[] = {
      {0, {"1"}, 1}, {1, {"2"}, 1}, {2, {}, 1}, {3, {}, 0}, {4, {}, 0}, {5, {}, 0}, {6, {"after the cells"}, 0}};
  for (const Cell& c : cells) {
    EXPECT_EQ(CellTexts(input, c.index), c.texts) << "cell " << c.index;
    El* cell = input->firstChild;
    for (int i = 0; i < c.index; i++) cell = cell->next;
    if (c.index < 6) EXPECT_EQ(ChildCount(cell), c.children) << "cell " << c.index << ": a digit, the caret or nothing";
  }
  // The active style asks for border_2 over the border_1 of cell_style, so the cursor's cell must
  // have the thicker border.
  El* third = input->firstChild->next->next;
  EXPECT_GT(third->style.border, input->firstChild->style.border) << "the cursor cell's own style";

  // Masking replaces each entered digit with one bullet; the stored value is unchanged.
  state->masked = true;
  f.Redraw();
  EXPECT_EQ(CellTexts(f.el(), 0), std::vector<std::string>{"\u2022"});
  EXPECT_EQ(CellTexts(f.el(), 1), std::vector<std::string>{"\u2022"});

  WindowSetFocusId(f.w, 0);
  f.Redraw();
  EXPECT_EQ(ChildCount(f.el()->firstChild->next->next), 0) << "no caret without focus";

  // The spec keeps passing the same handle after this, so the next redraw meets a handle whose
  // state is gone.
  ASSERT_TRUE(runtime.retained.Release(handle, nullptr));
  f.Redraw();
  EXPECT_EQ(ChildCount(f.el()), 0) << "a released state draws an empty box without the node's children";
}

TEST(KindBuilders, AResizableGroupSizesItsPanelsAndGrowsItsOtherChildren) {
  Frame f([](SpecArena* s) {
    u32 group = MakeNode(s, kHResizable, "split");
    u32 panel = MakeNode(s, kResizablePanel);
    CallOn(s, panel, "panel_size", {test::N(120)});
    // The range of 50 to 300 contains the requested 120, so the size is not clamped.
    CallOn(s, panel, "size_range", {test::N(50), test::N(300)});
    AttachTo(s, group, panel);
    AttachTo(s, group, MakeNode(s, SpecDiv));
    u32 hidden = MakeNode(s, kResizablePanel);
    CallOn(s, hidden, "panel_visible", {Bridged::Bool(false)});
    AttachTo(s, group, hidden);
    return group;
  });
  f.Redraw();
  f.Redraw();  // the first layout is copied into the group's state, the next frame sizes by it
  El* group = f.el();
  ASSERT_NE(group, nullptr);
  std::vector<const El*> wrappers;
  for (const El* c = group->firstChild; c; c = c->next) wrappers.push_back(c);
  ASSERT_EQ(wrappers.size(), 2u) << "the hidden panel has no wrapper";
  EXPECT_EQ(test::Text(wrappers[0]->id), "resizable-panel-0");
  EXPECT_EQ(wrappers[0]->style.w, 120) << "the panel's own size";
  // The group spans the 400 pixel window, so the plain child gets 400 - 120 = 280.
  EXPECT_EQ(wrappers[1]->style.w, 400 - 120) << "the plain child grows into the rest";
}

// --- Scripts driving two-state controls and a select root ---

// A switch and a select whose state is the script's: each handler records what it heard and
// keeps the new value. The select tracks the focus handle given as globalThis.focusHandle.
const char* kControlsApp = R"(
const V = __vorn;
globalThis.seen = [];
export default class Controls extends V.View {
  init() { this.on = false; this.open = false; }
  render() {
    return V.div().size_full()
      .child(V.Switch.new('switch').absolute().left(0).top(0).w(40).h(20).checked(this.on)
        .on_change((value, cx) => { seen.push('switch:' + value); this.on = value; cx.notify(); }))
      .child(V.Popover.new('popover').absolute().left(0).top(100)
        .on_open_change((open) => seen.push('popover:' + open))
        .trigger(V.div().w(60).h(30).bg('primary'))
        .content(V.div().w(60).h(30)))
      .child(V.Select.new('select').absolute().left(100).top(0).w(80).h(30).open(this.open)
        .track_focus(globalThis.focusHandle)
        .on_open_change((value, cx) => { seen.push('open:' + value); this.open = value; cx.notify(); })
        .on_dismiss(() => seen.push('dismiss'))
        .on_confirm(() => seen.push('confirm')));
  }
}
)";

// Written straight into the retained entries and later compared with the window's focusedId. They
// must differ from each other and from 0, which these tests use for no focus.
constexpr i32 kSelectFocus = -900101;
constexpr i32 kSecondFocus = -900102;

// The application with two retained focus handles, globalThis.focusHandle and .secondFocus.
struct ControlsHost {
  shell_test::ShellHost host{400, 300};

  explicit ControlsHost(const char* app = kControlsApp) {
    // The handles must be set before the script is mounted, because its render reads them from
    // globalThis. An empty result from Eval means that the assignment did not fail.
    for (auto [name, id] : {std::pair{"focusHandle", kSelectFocus}, std::pair{"secondFocus", kSecondFocus}}) {
      auto* focus = new RetainedEntry();
      focus->kind = RetainedFocusHandle;
      focus->focus_id = id;
      u64 handle = host.runtime->retained.Push(focus);
      EXPECT_EQ(
          runtime_test::Eval(host.runtime, "globalThis." + std::string(name) + " = " + std::to_string(handle) + ";"),
          "");
    }
    host.Write("main.js", app);
    std::string failure;
    EXPECT_NE(host.Mount(&failure), nullptr) << failure;
    // The first draw lays the controls out, so that later clicks have something to hit.
    TestDraw(host.window);
  }
  // Returns what the handlers recorded and then empties the list, so each expectation covers only
  // the events since the previous call.
  std::string Seen() {
    std::string seen = runtime_test::Value(host.runtime, "globalThis.seen.join(',')");
    EXPECT_EQ(runtime_test::Eval(host.runtime, "globalThis.seen = [];"), "");
    return seen;
  }
  void Click(f32 x, f32 y) {
    TestSimulateClick(host.window, base::PointF{x, y}, Modifiers{});
    // Draws after each event, so the state that a handler changed is on screen before the next
    // one. A second press would otherwise meet the old value.
    TestDraw(host.window);
  }
  void Action(u32 action) {
    TestDispatchAction(host.window, action, 0);
    TestDraw(host.window);
  }
};

TEST(KindBuilders, AToggleControlsHandlerHearsTheValueAPressGivesIt) {
  ControlsHost c;
  // The middle of the 40 x 20 switch. Its handler stores the value and the next render passes it
  // back through checked, so the second press yields false.
  c.Click(20, 10);
  EXPECT_EQ(c.Seen(), "switch:true");
  c.Click(20, 10);
  EXPECT_EQ(c.Seen(), "switch:false") << "the script's own value decides what the next press gives";
}

TEST(KindBuilders, APopoverTellsTheScriptWhenItsTriggerOpensIt) {
  ControlsHost c;
  // Inside the 60 x 30 trigger, which starts 100 pixels down.
  c.Click(20, 110);
  EXPECT_EQ(c.Seen(), "popover:true");
}

TEST(KindBuilders, ASelectOpensOnAClickAndTheSelectKeysConfirmOrCloseIt) {
  ControlsHost c;
  c.Click(140, 15);
  EXPECT_EQ(c.Seen(), "open:true");
  // The select keys below need the focus on the root, so the test puts it there through the id
  // behind focusHandle.
  TestFocus(c.host.window, FocusHandle{kSelectFocus});
  c.Action(action::SelectDown());
  EXPECT_EQ(c.Seen(), "") << "an open list moves its own highlight";
  // The script's on_confirm only records the call and leaves open true, so the list is still open
  // for Cancel to dismiss.
  c.Action(action::Confirm());
  EXPECT_EQ(c.Seen(), "confirm");
  c.Action(action::Cancel());
  EXPECT_EQ(c.Seen(), "dismiss,open:false") << "dismiss is heard before the open change";
  EXPECT_EQ(c.host.window->focusedId, kSelectFocus) << "the focus went back to the root";
  c.Action(action::SelectUp());
  EXPECT_EQ(c.Seen(), "open:true") << "a closed root opens on a select key";
  c.Click(140, 15);
  EXPECT_EQ(c.Seen(), "dismiss,open:false") << "a click on an open root closes it";
}

// Three date pickers: one over a focus handle whose open flag is the script's, one with no
// handle, and a disabled one over the second handle.
const char* kDatePickerApp = R"(
const V = __vorn;
globalThis.seen = [];
export default class Dates extends V.View {
  init() { this.open = false; }
  render() {
    return V.div().size_full()
      .child(V.DatePicker.new('date', { __handle: globalThis.focusHandle }).absolute().left(0).top(0).w(120).h(30)
        .open(this.open)
        .on_open_change((value, cx) => { seen.push('open:' + value); this.open = value; cx.notify(); }))
      .child(V.DatePicker.new('bare').absolute().left(0).top(100).w(120).h(30)
        .on_open_change((value) => seen.push('bare:' + value)))
      .child(V.DatePicker.new('off', { __handle: globalThis.secondFocus }).absolute().left(0).top(200).w(120).h(30)
        .disabled(true).on_open_change((value) => seen.push('off:' + value)));
  }
}
)";

// The clicks land in the middle of the three 120 x 30 pickers, at y 15, 115 and 215. The first
// picker's flag goes through the script: its handler stores the value and the redraw hands it
// back, so the next click asks for the opposite.
TEST(KindBuilders, ADatePickerOpensFromAClickOrItsKeysOnlyOverAFocusHandle) {
  ControlsHost c(kDatePickerApp);
  c.Click(60, 15);
  EXPECT_EQ(c.Seen(), "open:true");
  c.Click(60, 15);
  EXPECT_EQ(c.Seen(), "open:false") << "the script's open flag decides what the next click gives";
  TestFocus(c.host.window, FocusHandle{kSelectFocus});
  c.Action(action::Confirm());
  EXPECT_EQ(c.Seen(), "open:true");
  c.Action(action::Cancel());
  EXPECT_EQ(c.Seen(), "open:false");
  c.Action(action::Cancel());
  EXPECT_EQ(c.Seen(), "") << "a closed picker lets Escape go on";
  c.Click(60, 115);
  c.Click(60, 215);
  EXPECT_EQ(c.Seen(), "") << "without a focus handle, or disabled, a picker never opens";
  // Even with the focus on its own handle, the disabled picker must ignore the key that opened the
  // first one.
  TestFocus(c.host.window, FocusHandle{kSecondFocus});
  c.Action(action::Confirm());
  EXPECT_EQ(c.Seen(), "");

  // Clearing the focus makes Tab start from the beginning, where the first picker is the stop to
  // reach.
  TestFocus(c.host.window, FocusHandle{0});
  TestSimulateKeystrokes(c.host.window, "tab");
  EXPECT_EQ(c.host.window->focusedId, kSelectFocus) << "the picker takes its handle's focus id as a tab stop";
}

// A hover card over a trigger box: it opens after the script's delay with the pointer on the
// trigger, and its content shows only while open.
const char* kHoverCardApp = R"(
const V = __vorn;
globalThis.seen = [];
export default class Card extends V.View {
  render() {
    return V.div().size_full().child(
      V.HoverCard.new('card').open_delay(200).close_delay(100)
        .on_open_change((open) => seen.push('open:' + open))
        .trigger(V.div().w(80).h(40).bg('primary').child('hover me'))
        .content(V.div().w(120).h(60).bg('#ff0000')));
  }
}
)";

// Pixels of the card's pure red in a 400 x 300 frame.
int RedPixels(Window* window) {
  HeadlessFrame frame(window, 400, 300);
  int red = 0;
  for (int y = 0; y < 300; y++) {
    for (int x = 0; x < 400; x++) {
      // The bytes are ordered blue, green, red, so index 2 is red. The limits leave room for
      // slight differences from pure red.
      const u8* px = frame.At(x, y);
      if (px[2] > 220 && px[1] < 30 && px[0] < 30) red++;
    }
  }
  return red;
}

TEST(KindBuilders, AHoverCardOpensAfterItsDelayAndTellsTheScript) {
  shell_test::ShellHost host{400, 300};
  host.Write("main.js", kHoverCardApp);
  std::string failure;
  ASSERT_NE(host.Mount(&failure), nullptr) << failure;
  TestDraw(host.window);
  auto seen = [&] { return runtime_test::Value(host.runtime, "globalThis.seen.join(',')"); };
  // The point lies in the 80 x 40 trigger at the window's top left. The clock then moves in two
  // steps around the 200 delay: 150 is too early, 150 + 60 = 210 is past it.
  TestSimulateMouseMove(host.window, base::PointF{20, 20}, false, MouseLeft, Modifiers{});
  TestAdvanceClock(host.app, 150);
  TestDraw(host.window);
  EXPECT_EQ(seen(), "") << "not before the script's open delay";
  TestAdvanceClock(host.app, 60);
  TestDraw(host.window);
  EXPECT_EQ(seen(), "open:true");
  // The content is 120 x 60, at most 7200 red pixels, so the limit of 1000 leaves a wide margin.
  EXPECT_GT(RedPixels(host.window), 1000) << "the content shows while the card is open";
  // Leaves the card for an empty corner; 110 is then just past the close delay of 100. The list is
  // not emptied in this test, so both events are expected together.
  TestSimulateMouseMove(host.window, base::PointF{300, 250}, false, MouseLeft, Modifiers{});
  TestAdvanceClock(host.app, 110);
  TestDraw(host.window);
  EXPECT_EQ(seen(), "open:true,open:false");
  EXPECT_EQ(RedPixels(host.window), 0);
}

// A markdown document whose one link goes to the script's handler.
const char* kDocumentApp = R"(
const V = __vorn;
globalThis.seen = [];
export default class Doc extends V.View {
  render() {
    return V.div().size_full().child(
      V.TextView.markdown('doc', '[go](https://example.test/next) there').on_link_click((url) => seen.push(url)));
  }
}
)";

TEST(KindBuilders, ATextViewDrawsItsDocumentAndHandsItsLinksToTheScript) {
  shell_test::ShellHost host{400, 300};
  host.Write("main.js", kDocumentApp);
  std::string failure;
  ASSERT_NE(host.Mount(&failure), nullptr) << failure;
  TestDraw(host.window);
  HeadlessFrame frame(host.window, 400, 300);
  int ink = 0;
  for (int y = 0; y < 40; y++) {
    // Counts pixels whose green byte is below 128 as ink, which relies on dark text over a light
    // background.
    for (int x = 0; x < 200; x++) ink += frame.At(x, y)[1] < 128 ? 1 : 0;
  }
  EXPECT_GT(ink, 20) << "the document's words are painted at the top left";
  // The link is the document's first word, so a point near the top left corner hits it. The
  // handler must receive the link's target, not the word shown.
  TestSimulateClick(host.window, base::PointF{6, 10}, Modifiers{});
  TestDraw(host.window);
  EXPECT_EQ(runtime_test::Value(host.runtime, "globalThis.seen.join(',')"), "https://example.test/next");
}

}  // namespace
}  // namespace vorn::shell
