// Dock areas as a script reaches them: an application makes an area in init(), adds views of its
// own as panels, lists, removes, saves and restores them, works its side docks, zoom, lock and
// layout handler, and describes the area's chrome; each native's refusals (phase, released
// handles, missing arguments, layouts that are not its own) are checked with their messages.

#include <gtest/gtest.h>
#include <quickjs.h>

#include <string>
#include <vector>

#include "dock_host.h"
#include "headless_frame.h"
#include "vorn/headless_components/dock_state.h"
#include "vorn/shell/retained_store.h"
#include "vorn/shell/scope_test_util.h"

namespace vorn {
namespace {

using shell_test::DockHost;

// The frame's pixels are stored blue first, so the bytes are turned round to the red, green, blue
// order that Token() returns.
std::vector<int> Rgb(const HeadlessFrame& frame, int x, int y) {
  const u8* px = frame.At(x, y);
  return {px[2], px[1], px[0]};
}

// The colour of a theme token as whole bytes, so that it can be compared exactly with a drawn
// pixel. The lookup is made inside a host scope for this window and application, which the guard
// holds until the function returns.
std::vector<int> Token(shell_test::ShellHost& host, const char* name) {
  shell::CallScopeGuard scope = shell::EnterHostScope(host.window, host.app);
  Hsla color{};
  EXPECT_TRUE(shell::ThemeTokenColor(base::Str(name), &color)) << name;
  Rgba c = HslaToRgbaRounded(color);
  return {c.r, c.g, c.b};
}

// An area "main" with two panels in the centre, made by the view's init.
constexpr const char* kTwoPanels =
    "globalThis.onInit = (view, cx) => {"
    "  view.area = __vorn.DockArea.new('main');"
    "  globalThis.area = view.area;"
    "  view.area.add_panel(cx.new(Panel, { label: 'One' }), { name: 'one' });"
    "  view.area.add_panel(cx.new(Panel, { label: 'Two' }), { name: 'two' });"
    "};";

// Finds the state behind the first retained dock area. It answers null once no area is left, which
// the release test relies on; with several areas it would give only the first in the store.
DockState* StateOf(DockHost& d) {
  for (shell::RetainedEntry* e : d.host.runtime->retained.entries) {
    if (e->kind == shell::RetainedDock) return EntityGet(d.host.app, Entity<DockState>{e->dock});
  }
  return nullptr;
}

TEST(DockNatives, PanelsAddedInInitShareTheCentreGroupAndTheLastIsActive) {
  // Both panels land in node 0 of the centre, as tabs 0 and 1. Names come back with the
  // `shell:app/` prefix and not as the script gave them.
  DockHost d(kTwoPanels);
  EXPECT_EQ(
      d.Click("return JSON.stringify(area.panels().map((p) => [p.name, p.placement, p.node, p.index, p.active]));"),
      "[[\"shell:app/one\",\"center\",0,0,false],[\"shell:app/two\",\"center\",0,1,true]]");
  // Ids are positive and grow in the order the panels were added, so a script can tell a later
  // panel from an earlier one.
  EXPECT_EQ(d.Click("return area.panels()[0].id > 0 && area.panels()[1].id > area.panels()[0].id;"), "true");
  EXPECT_EQ(d.Click("return [area.panels()[0].visible, area.panels()[0].closable, area.panels()[0].zoomable].join();"),
            "true,true,true");
  // Looks past the script's answers at the native state, which has to agree: the root is node 0
  // and its active tab is 1.
  DockState* s = StateOf(d);
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->centerRoot, 0);
  // The second tab is the one drawn: its label is on screen, the first's is not.
  EXPECT_EQ(s->nodes[0].active, 1);
}

TEST(DockNatives, OnePanelListsItselfAtIndexZeroActive) {
  // The key list given to JSON.stringify further down fixes the fields and their order, which
  // keeps the panel's id out of the expected text.
  DockHost d(
      "globalThis.onInit = (view, cx) => { view.area = globalThis.area = __vorn.DockArea.new('a');"
      "  view.area.add_panel(cx.new(Panel, {}), { name: 'solo', closable: false }); };");
  EXPECT_EQ(
      d.Click("return JSON.stringify(area.panels()[0], ['name', 'placement', 'node', 'index', 'active', 'closable']);"),
      "{\"name\":\"shell:app/solo\",\"placement\":\"center\",\"node\":0,\"index\":0,\"active\":true,"
      "\"closable\":false}");
}

TEST(DockNatives, ChangesAreRefusedWhileRenderingAndReleasedViewsAreRefused) {
  DockHost d(kTwoPanels);
  // The strip's handler and the render differ in phase only. The same toggle_dock is accepted from
  // a click in the side dock test.
  EXPECT_EQ(d.DuringRender("area.toggle_dock('left');"),
            "TypeError: toggle_dock(placement) changes the layout and cannot be called while one is being described "
            "or laid out; call it from init(), an event handler or a task");
  EXPECT_EQ(d.DuringRender("return area.panels().length;"), "2") << "reads work in render";
  // The view is made in a click, ahead of the render that tries to add it. That render then
  // contains a single forbidden step, add_panel itself.
  EXPECT_EQ(d.Click("globalThis.kept = cx.new(Panel, {}); return 'ok';"), "ok");
  EXPECT_EQ(d.DuringRender("area.add_panel(globalThis.kept, { name: 'late' });"),
            "TypeError: add_panel(view, options) changes the layout and cannot be called while one is being described "
            "or laid out; call it from init(), an event handler or a task");
  // This one runs in an event, where layout changes are allowed, so the refusal can only be about
  // the released view.
  EXPECT_EQ(d.Click("const v = cx.new(Panel, {}); v.release();"
                    "area.add_panel(v, { name: 'gone' });"),
            "TypeError: add_panel(view, options) expects a view from cx.new(Class); this one has been released or "
            "belongs to another application");
  // None of the refused calls left a panel behind.
  EXPECT_EQ(d.Click("return area.panels().length;"), "2");
}

TEST(DockNatives, RemovingAPanelAnswersWhetherOneWasClosed) {
  DockHost d(kTwoPanels);
  // An unknown id is answered with false and not with an exception, and the layout is left alone.
  EXPECT_EQ(d.Click("return area.remove_panel(987654);"), "false");
  EXPECT_EQ(d.Click("return area.panels().length;"), "2");
  EXPECT_EQ(d.Click("return area.remove_panel(area.panels()[0].id);"), "true");
  // With the first tab gone, the second moves from index 1 to 0 and stays active.
  EXPECT_EQ(d.Click("return JSON.stringify(area.panels().map((p) => [p.name, p.index, p.active]));"),
            "[[\"shell:app/two\",0,true]]");
}

TEST(DockNatives, SideDocksTheirSizesCollapsingAndRemoval) {
  DockHost d(kTwoPanels);
  // The steps share one area and build on each other, so their order matters. The left dock is
  // made with size 200, closed by the toggle, opened again when it stops being collapsible,
  // resized to 260 and then removed. A size that does not exist is undefined, which a joined array
  // prints as nothing.
  struct Step {
    const char* call;
    const char* expected;
  } steps[] = {
      {"return [area.has_dock('left'), area.is_dock_open('left'), area.dock_size('left'), area.dock_size('center')];",
       "false,false,,"},
      {"area.add_panel(cx.new(Panel, {}), { name: 'files', placement: 'left' });"
       "return [area.has_dock('left'), area.is_dock_open('left'), area.dock_size('left')];",
       "true,true,200"},
      {"area.add_panel(cx.new(Panel, {}), { name: 'log', placement: 'bottom', size: 120 });"
       "return [area.has_dock('bottom'), area.dock_size('bottom')];",
       "true,120"},
      {"area.toggle_dock('left'); return area.is_dock_open('left');", "false"},
      {"area.set_dock_collapsible('left', false); return area.is_dock_open('left');", "true"},
      {"area.set_dock_size('left', 260); return area.dock_size('left');", "260"},
      {"const before = area.panels().map((p) => p.id).join('/'); area.remove_dock('left');"
       "return [area.has_dock('left'), area.dock_size('left'), before === area.panels().map((p) => p.id).join('/') "
       "|| area.panels().length];",
       "false,,true"},
      {"area.toggle_dock('right'); return [area.has_dock('right'), area.is_dock_open('right')];", "false,false"},
  };
  // The remove_dock step compares the listed panel ids before and after and expects them equal; if
  // they differed, its last field would be the panel count. The final step shows that toggling a
  // dock that does not exist does not create it.
  for (const Step& s : steps) EXPECT_EQ(d.Click(s.call), s.expected) << s.call;
}

TEST(DockNatives, LockZoomAndTheLayoutHandler) {
  DockHost d(kTwoPanels);
  // Zooming out when nothing is zoomed is accepted and changes nothing.
  EXPECT_EQ(d.Click("area.zoom_out(); return [area.is_zoomed(), area.is_locked()];"), "false,false");
  EXPECT_EQ(d.Click("area.set_locked(true); return area.is_locked();"), "true");
  EXPECT_EQ(d.Click("area.on('resize', () => 1);"),
            "TypeError: unknown dock event; the only one is \"layout_changed\", which fires on every edit — including "
            "each step of a drag, so save on a timer rather than on every one");
  EXPECT_EQ(d.Click("area.on('layout_changed', 3);"), "TypeError: on(\"layout_changed\", handler) expects a function");
  // Both handlers are set before the layout changes. By the end of the click only the second has
  // been heard, once, with an empty object as its event, so the three layout calls do not give
  // three entries.
  EXPECT_EQ(d.Click("globalThis.heard = [];"
                    "area.on('layout_changed', () => globalThis.heard.push('first'));"
                    "area.on('layout_changed', (e) => globalThis.heard.push('second:' + JSON.stringify(e)));"
                    "area.toggle_dock('left'); area.add_panel(cx.new(Panel, {}), { name: 'side', placement: 'left' });"
                    "area.toggle_dock('left'); return globalThis.heard.join();"),
            "second:{}");
  // The area made in init() is the first entry in the store; the assertion on its kind guards that
  // assumption before the callbacks are counted.
  shell::RetainedEntry* entry = d.host.runtime->retained.entries[0];
  ASSERT_EQ(entry->kind, shell::RetainedDock);
  int handlers = 0;
  for (const shell::RetainedCallback& c : entry->callbacks) handlers += c.event == shell::RetainedDockLayoutChanged;
  EXPECT_EQ(handlers, 1) << "the second on() replaced the first";
}

TEST(DockNatives, ReleasedHandlesAndMissingArguments) {
  DockHost d(kTwoPanels);
  // The rows call the natives directly so that an argument can be left out. Their order matters:
  // `area.release()` comes in the middle and the rows after it need the released area, whose
  // `__handle` can still be read.
  struct Case {
    const char* call;
    const char* expected;
  } cases[] = {
      {"return __dock_add_panel(area.__handle, 1, 'x');",
       "TypeError: add_panel(view, options) needs its `placement` argument"},
      {"return __dock_set_size(area.__handle, 'left');",
       "TypeError: set_dock_size(placement, size) needs its `size` argument"},
      {"return __dock_load(area.__handle);", "TypeError: load(state) needs its `state` argument"},
      {"return __dock_on(area.__handle, 'layout_changed');",
       "TypeError: on(event, handler) needs its `handler` argument"},
      {"return __dock_panels();", "TypeError: panels() needs its `handle` argument"},
      {"return __dock_area_new();", "TypeError: DockArea.new(id) needs its `id` argument"},
      {"return __dock_register_panel('p');",
       "TypeError: DockArea.register_panel(name, Class) needs its `Class` argument"},
      {"return [area.release(), area.release()];", "true,false"},
      {"return area.panels();", "TypeError: this dock area has been released; a handle cannot be used after release()"},
      {"return area.has_dock('left');",
       "TypeError: this dock area has been released; a handle cannot be used after release()"},
      {"return __dock_area_element(area.__handle);",
       "TypeError: this dock area has been released and can no longer be drawn"},
  };
  for (const Case& c : cases) EXPECT_EQ(d.Click(c.call), c.expected) << c.call;
  // Releasing removes the entry from the retained store, and with it the only way StateOf has to
  // find the area.
  EXPECT_EQ(StateOf(d), nullptr) << "the state went with the entry";
}

// The application's own class, registered; a saved layout brings its panels back in a new area.
constexpr const char* kRegistered =
    "globalThis.onInit = (view, cx) => {"
    "  globalThis.registered = __vorn.DockArea.register_panel('notes', Panel);"
    "  view.area = globalThis.area = __vorn.DockArea.new('main', { version: 3 });"
    "  view.area.add_panel(cx.new(Panel, { label: 'Alpha' }), { name: 'notes' });"
    "  view.area.add_panel(cx.new(Panel, { label: 'Beta' }), { name: 'scratch', placement: 'left', size: 150 });"
    "};";

TEST(DockNatives, DumpThenLoadRestoresTheStructureAndHandsPanelsTheirState) {
  DockHost d(kRegistered);
  // register_panel answers the full name, prefix included. That is also the name a dump contains,
  // and so what a load can match the class by.
  EXPECT_EQ(d.Value("registered"), "shell:app/notes");
  // Tab groups are written as "TabPanel" nodes around their panels; a registered class's panel
  // carries what its serialize() returned, written raw, another panel null.
  EXPECT_EQ(d.Click("return JSON.stringify(area.dump());"),
            "{\"version\":3,\"center\":{\"panel_name\":\"TabPanel\",\"children\":[{\"panel_name\":"
            "\"shell:app/notes\",\"children\":[],\"info\":{\"panel\":{\"label\":\"Alpha\"}}}],\"info\":{\"tabs\":"
            "{\"active_index\":0}}},\"left_dock\":{\"panel\":{\"panel_name\":\"TabPanel\",\"children\":[{"
            "\"panel_name\":\"shell:app/scratch\",\"children\":[],\"info\":{\"panel\":null}}],\"info\":{\"tabs\":"
            "{\"active_index\":0}}},\"placement\":\"left\",\"size\":150,\"open\":true}}");
  // A second area loads the first's layout: the registered panel is rebuilt and handed what its
  // serialize() returned; the unregistered one is a placeholder of the same name.
  EXPECT_EQ(d.Click("const saved = area.dump(); const builds = globalThis.builds;"
                    "const copy = __vorn.DockArea.new('copy'); globalThis.copy = copy; copy.load(saved);"
                    "return [globalThis.builds - builds, globalThis.restored.join('|'),"
                    "        JSON.stringify(copy.dump()) === JSON.stringify(saved)];"),
            "1,{\"label\":\"Alpha\"},true");
  // The placeholder for `scratch` keeps its name and its place on the left, so dumping the copy
  // gives the same text as the saved layout.
  EXPECT_EQ(d.Click("return JSON.stringify(copy.panels().map((p) => [p.name, p.placement]));"),
            "[[\"shell:app/notes\",\"center\"],[\"shell:app/scratch\",\"left\"]]");
  // The view rebuilt for the copy belongs to its panel and goes when the area is released.
  int views = d.host.runtime->impl->script_views.len;
  // Only `notes` had a registered class to rebuild, so the copy owns one script view and releasing
  // it lowers the count by exactly one.
  EXPECT_EQ(d.Click("return copy.release();"), "true");
  EXPECT_EQ(d.host.runtime->impl->script_views.len, views - 1);
  // A serialize() that returns undefined saves no state for its panel.
  EXPECT_EQ(d.Click("globalThis.serialize = () => undefined; return JSON.stringify(__vorn.DockArea.new('n').dump());"),
            "{\"center\":null}");
}

TEST(DockNatives, LoadTakesOnlyItsOwnLayoutsAndKeepsOnlyJsonState) {
  DockHost d(kRegistered);
  // The text of the layout before the refused loads, kept to compare with at the end. The
  // comparison covers structure, sizes and saved states together.
  std::string before = d.Click("return JSON.stringify(area.dump());");
  // `text` is pasted into the script as the argument of load(). The rows go from a value that is
  // no layout object at all to an object that lacks a centre, and the two groups have different
  // messages.
  struct Case {
    const char* text;
    const char* thrown;
  } cases[] = {
      {"'not json'", "TypeError: this is not a layout written by dump()"},
      {"[1, 2]", "TypeError: this is not a layout written by dump()"},
      {"{ left_dock: { panel: { panel_name: 'x', children: [] } } }",
       "TypeError: this layout has no centre to build from"},
      {"{ center: null }", "TypeError: this layout has no centre to build from"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(d.Click(std::string("return area.load(") + c.text + ");"), c.thrown) << c.text;
  }
  EXPECT_EQ(d.Click("return JSON.stringify(area.dump());"), before) << "a refused layout leaves the area as it was";
  // A saved state that is a string, not JSON text written raw, never reaches deserialize().
  shell_test::LogCapture log;
  // The list is emptied first, so its length counts this load alone. The panel is still created
  // although its state `tab=3` is thrown away: no restored state, but one panel.
  EXPECT_EQ(d.Click("globalThis.restored = [];"
                    "const fresh = __vorn.DockArea.new('fresh');"
                    "fresh.load({ center: { panel_name: 'shell:app/notes', children: [], info: { panel: 'tab=3' } } });"
                    "return [globalThis.restored.length, fresh.panels().length];"),
            "0,1");
  // The discarded state is not silent: the script sees no exception, so the log is the only place
  // that tells of it.
  bool told = false;
  for (const std::string& line : log.lines) told |= line.find("is not JSON") != std::string::npos;
  EXPECT_TRUE(told);
}

TEST(DockNatives, AClassThatFailsToRebuildIsLoggedAndTheLayoutStillLoads) {
  DockHost d(kRegistered);
  shell_test::LogCapture log;
  // panelInit is set only now, after the first area's panels were built, so just the rebuild
  // during load() throws. The panel that failed keeps its name in the layout, and the exception
  // goes to the log instead of to the caller of load().
  EXPECT_EQ(d.Click("globalThis.panelInit = () => { throw new Error('no disk'); };"
                    "const fresh = __vorn.DockArea.new('fresh'); fresh.load(area.dump());"
                    "return JSON.stringify(fresh.panels().map((p) => p.name));"),
            "[\"shell:app/notes\",\"shell:app/scratch\"]");
  bool logged = false;
  for (const std::string& line : log.lines) logged |= line.find("no disk") != std::string::npos;
  EXPECT_TRUE(logged);
}

// --- Chrome ---

// The tab bar handler counts its runs and draws one 60 px tab per panel that selects it.
constexpr const char* kCountedTabBar =
    "globalThis.tabRuns = 0;"
    "globalThis.chrome = (dock) => dock.tab_bar((group, cx) => {"
    "  globalThis.tabRuns++; globalThis.lastGroup = group;"
    "  const bar = __vorn.h_flex().h(24).w_full().bg('muted');"
    "  for (const tab of group.tabs) {"
    "    bar.child(__vorn.div().w(60).h(24).bg(tab.active ? 'primary' : 'surface').select_tab(group, tab.index));"
    "  }"
    "  return bar;"
    "});";

TEST(DockChrome, AnUnchangedPayloadRunsTheHandlerOnceAndANewActiveTabRunsItAgain) {
  DockHost d(std::string(kTwoPanels) + kCountedTabBar);
  // Mounting and the host's first draw ask the handler once.
  EXPECT_EQ(d.Value("globalThis.tabRuns"), "1");
  for (int i = 0; i < 3; i++) TestDraw(d.host.window);
  EXPECT_EQ(d.Value("globalThis.tabRuns"), "1") << "the cached bar is drawn again without the script";
  // The second of two tabs is active. The payload also carries the identity of its area, by which
  // select_tab and the cache can tell one area from another.
  EXPECT_EQ(d.Value("lastGroup.active_index + ':' + lastGroup.tabs.length + ':' + (lastGroup.__dock === area.__dock)"),
            "1:2:true");
  // A click on the first tab, drawn by the script, selects it: the payload changes, so the
  // handler runs again and shows the first tab active.
  TestSimulateClick(d.host.window, base::PointF{30, 20 + 12}, Modifiers{});
  // The click was at y 32, which is 12 px into the 24 px bar below the 20 px strip, and x 30 is
  // the middle of the first 60 px tab. The changed tab shows in the handler's count after this
  // draw.
  TestDraw(d.host.window);
  EXPECT_EQ(d.Value("globalThis.tabRuns"), "2");
  EXPECT_EQ(d.Value("lastGroup.active_index"), "0");
  TestDraw(d.host.window);
  EXPECT_EQ(d.Value("globalThis.tabRuns"), "2");
  // The bar for the new payload took the place of the old one, so the cache does not grow with
  // each tab selected.
  EXPECT_EQ(d.host.runtime->impl->docks.chrome.len, 1);
  // Another area in place of a released one: the released area's chrome leaves the cache.
  EXPECT_EQ(d.Click("area.release(); view.area = globalThis.area = __vorn.DockArea.new('next');"
                    "view.area.add_panel(cx.new(Panel, {}), { name: 'x' }); cx.notify(); return 'ok';"),
            "ok");
  TestDraw(d.host.window);
  // The new area brings a new payload and one more run, however many draws there were since.
  EXPECT_EQ(d.Value("globalThis.tabRuns"), "3");
  EXPECT_EQ(d.host.runtime->impl->docks.chrome.len, 1);
}

TEST(DockChrome, AHandlerThatReturnsNoElementIsLoggedAndAskedAgain) {
  // Starts before the host is made, because the first complaint is already logged while the
  // application is drawn for the first time.
  shell_test::LogCapture log;
  DockHost d(
      std::string(kTwoPanels) +
      "globalThis.runs = 0; globalThis.chrome = (dock) => dock.tab_bar(() => { globalThis.runs++; return 5; });");
  TestDraw(d.host.window);
  // One run for the draw in the host's constructor and one for the draw above. Both counts are
  // checked before the Click below, which draws again and would add to them.
  EXPECT_EQ(d.Value("globalThis.runs"), "2") << "nothing was cached: the same payload calls it again";
  int logged = 0;
  for (const std::string& line : log.lines)
    logged += line.find("render(cx) must return an element") != std::string::npos;
  // One message for each run of the handler.
  EXPECT_EQ(logged, 2);
  // Nothing drawn: the panels stay, without a tab bar.
  EXPECT_EQ(d.Click("return area.panels().length;"), "2");
}

TEST(DockChrome, ADockHandlerPlacesTheDocksContentOrHasItAppended) {
  // Has to exist before the host, since the check for a missing dock_content() is made from the
  // first draw on.
  shell_test::LogCapture log;
  DockHost d(
      "globalThis.onInit = (view, cx) => {"
      "  view.area = globalThis.area = __vorn.DockArea.new('side');"
      "  view.area.add_panel(cx.new(Panel, { label: 'Centre' }), { name: 'c' });"
      "  view.area.add_panel(cx.new(Panel, { label: 'Side', colour: 'primary' }),"
      "                      { name: 's', placement: 'left', size: 120 });"
      "};"
      "globalThis.placed = true;"
      "globalThis.chrome = (dock) => dock.dock((d, cx) => {"
      "  globalThis.dockPayload = JSON.stringify(d);"
      "  const bar = __vorn.div().h(10).w_full().bg('destructive');"
      "  if (!globalThis.placed) return bar;"
      "  return __vorn.v_flex().size_full().child(bar).child(__vorn.dock_content());"
      "});");
  auto missing = [&] {
    // Counts over the whole log since the start of the test, so a later result includes what was
    // logged earlier.
    int n = 0;
    for (const std::string& line : log.lines) n += line.find("drew no dock_content()") != std::string::npos;
    return n;
  };
  // Only the beginning of the payload is compared, so fields that follow `open` can change without
  // touching this test.
  EXPECT_NE(d.Value("globalThis.dockPayload").find("{\"placement\":\"left\",\"size\":120,\"open\":true"),
            std::string::npos)
      << d.Value("globalThis.dockPayload");
  EXPECT_EQ(missing(), 0);
  // Below the 20 px strip: the handler's 10 px bar, then the left dock's panel.
  auto shows = [&](int y, const char* token) {
    // Takes a new frame on each call, so the same helper can be used before and after the change.
    HeadlessFrame frame(d.host.window, 400, 300);
    // x 5 is inside the left dock, which is 120 px wide and later 130.
    return Rgb(frame, 5, y) == Token(d.host, token);
  };
  // y 25 falls in the handler's bar, which covers 20 to 30, and y 60 in the panel below it.
  EXPECT_TRUE(shows(25, "destructive"));
  EXPECT_TRUE(shows(60, "primary"));
  // Changing `placed` alone is not visible in the payload. Resizing the dock from 120 to 130 is,
  // so the handler is asked again and now returns the bar without the dock's content.
  EXPECT_EQ(d.Click("globalThis.placed = false; return area.set_dock_size('left', 130);"), "undefined");
  // At least one and not exactly one, because the click and its draw may ask the handler more than
  // once.
  EXPECT_GE(missing(), 1);
  EXPECT_TRUE(shows(25, "destructive")) << "the handler's frame is drawn";
  // The panels are not lost when the handler forgets them: the content is appended after what it
  // returned.
  EXPECT_TRUE(shows(60, "primary")) << "and the dock's panels after it";
}

// --- What a person sees ---

// The docks fixture (tests/data/shell_apps/docks), which `vorn-shell run` opens the same way.
TEST(DockPictures, TwoTabbedPanelsUnderATabBarTheScriptDraws) {
  shell_test::ShellHost host(420, 280);
  // Runs the fixture's own script in place of the one DockHost writes, so this picture is of an
  // application kept as a file.
  host.Write("main.js", shell_test::ReadFile(std::string(MVX_TEST_DATA_DIR) + "/shell_apps/docks/main.js"));
  std::string failure;
  ASSERT_NE(host.Mount(&failure), nullptr) << failure;
  TestDraw(host.window);
  HeadlessFrame frame(host.window, 420, 280);
  // The picture is written out for a person to look at; the test itself relies on the pixels
  // checked below.
  frame.WritePng("shell_frames", "dock_tabs.png");
  // The bar's bottom row, below the tab titles: the second tab (the last added, so active) in
  // the primary colour, the first and the rest of the bar muted.
  EXPECT_EQ(Rgb(frame, 48, 27), Token(host, "muted"));
  // x 48 lies in the first tab, x 144 in the second and x 300 beyond both, where only the bar is
  // drawn.
  EXPECT_EQ(Rgb(frame, 144, 27), Token(host, "primary"));
  EXPECT_EQ(Rgb(frame, 300, 27), Token(host, "muted"));
  EXPECT_EQ(Rgb(frame, 400, 200), Token(host, "accent")) << "the Notes panel fills the rest";
  // The two panels are told apart by these colours alone. With a theme where they were equal, the
  // check after the click would pass without the panel having changed.
  EXPECT_NE(Token(host, "accent"), Token(host, "surface"));
  // A click on the first tab selects the Files panel.
  TestSimulateClick(host.window, base::PointF{48, 14}, Modifiers{});
  TestDraw(host.window);
  // A second frame taken after the click and the draw, since the first was made before the tab
  // changed.
  HeadlessFrame after(host.window, 420, 280);
  after.WritePng("shell_frames", "dock_tabs_selected.png");
  EXPECT_EQ(Rgb(after, 48, 27), Token(host, "primary"));
  EXPECT_EQ(Rgb(after, 144, 27), Token(host, "muted"));
  // The same point that showed the Notes panel in accent now shows the Files panel in surface, so
  // the content changed along with the tab colours.
  EXPECT_EQ(Rgb(after, 400, 200), Token(host, "surface"));
}

}  // namespace
}  // namespace vorn
