// Script lists during layout: the item renderer (one batch per visible range, what a failed batch
// leaves behind, keys and the box that reports a clicked item's key), the key lookups and the
// order they try indices in, a `list` asking for each visible item once and in order, and a long
// virtual list scrolled by its handle as a person sees it, drawn headless into a PNG.

#include <gtest/gtest.h>
#include <quickjs.h>

#include <string>
#include <vector>

#include "headless_frame.h"
#include "runtime_test_util.h"
#include "shell_host.h"
#include "vorn/elements/element.h"
#include "vorn/platform/headless/input_sim.h"
#include "vorn/shell/call_scope.h"
#include "vorn/shell/list_items.h"
#include "vorn/shell/scope_test_util.h"
#include "vorn/shell/script_view.h"
#include "vorn/shell/spec_arena.h"

namespace vorn {
namespace {

using runtime_test::Eval;
using runtime_test::Value;
using shell_test::ShellHost;

// --- Key search order ---

TEST(ListKeySearch, TriesTheHintTheShiftedGuessThenOutwards) {
  struct Case {
    i32 hint, old_count, new_count;
    std::vector<i32> order;  // every candidate until -1
  } cases[] = {
      // Two items inserted above item 10: the old index, then the shifted one, then the ring.
      // Radius 2 skips 12, tried already.
      {10, 50, 52, {10, 12, 11, 9,  8,  13, 7,  14, 6,  15, 5,  16, 4,  17, 3,  18, 2,  19,
                    1,  20, 0,  21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31, 32, 33, 34, 35,
                    36, 37, 38, 39, 40, 41, 42, 43, 44, 45, 46, 47, 48, 49, 50, 51}},
      // No old count: no shifted guess.
      {1, -1, 3, {1, 2, 0}},
      // The hint past the end: only the ring's candidates inside.
      {5, 3, 3, {2, 1, 0}},
      // A shift below zero gives no guess.
      {1, 10, 5, {1, 2, 0, 3, 4}},
      {0, 0, 0, {}},
  };
  for (const Case& c : cases) {
    ListKeySearch search;
    ListKeySearchInit(&search, c.hint, c.old_count, c.new_count);
    std::vector<i32> got;
    for (i32 i = ListKeySearchNext(&search); i >= 0 && got.size() < 200; i = ListKeySearchNext(&search))
      got.push_back(i);
    EXPECT_EQ(got, c.order) << c.hint << " " << c.old_count << " " << c.new_count;
    EXPECT_EQ(ListKeySearchNext(&search), -1) << "stays exhausted";
  }
  // Near the largest index the upper ring candidates are skipped rather than overflowing.
  ListKeySearch edge;
  ListKeySearchInit(&edge, 2147483646, 2147483647, 2147483647);
  EXPECT_EQ(ListKeySearchNext(&edge), 2147483646);
  EXPECT_EQ(ListKeySearchNext(&edge), 2147483645);
}

// --- The item renderer and the key lookups ---

// One 20-pixel-row list over the whole window. globalThis.mode picks how the renderer misbehaves;
// globalThis.key replaces get_key; rows register a click handler of their own.
const char* kRowsApp = R"(
const V = __vorn;
globalThis.calls = [];
globalThis.asked = [];
globalThis.ranges = [];
export default class Rows extends V.View {
  render() {
    const key = (i) => { asked.push(i); return globalThis.key ? globalThis.key(i) : 'row' + i; };
    const rows = (range, cx) => {
      calls.push(range.start + '-' + range.end + (typeof cx.notify === 'function' ? '' : ' without cx'));
      if (globalThis.mode === 'throw') throw new Error('renderer failed');
      if (globalThis.mode === 'nested') {
        try { V.list('inner', 1, (i) => 'x', (i) => V.div()); } catch (e) { globalThis.nested = String(e); }
      }
      const out = [];
      for (let i = range.start; i < range.end; i++) {
        out.push(V.div().h(20).child('row ' + i).on_click(() => { globalThis.rowClicked = i; }));
      }
      if (globalThis.mode === 'short') out.pop();
      if (globalThis.mode === 'object') return { length: out.length };
      if (globalThis.mode === 'number') out[0] = 5;
      return out;
    };
    return V.div().size_full().child(
      V.v_virtual_list('rows', globalThis.count || 100, 20, key, rows).size_full()
        .on_item_click((key, cx) => { globalThis.clicked = key; })
        .on_visible_range_change((range, count) => { ranges.push(range.start + '-' + range.end + '/' + count); }));
  }
}
)";

struct RowsHost {
  ShellHost host{400, 300};
  ScriptView* view = nullptr;
  u64 render = 0, get_key = 0;

  RowsHost() {
    host.Write("main.js", kRowsApp);
    std::string failure;
    view = host.Mount(&failure);
    EXPECT_NE(view, nullptr) << failure;
    TestDraw(host.window);
    const shell::SpecArena* spec = view && view->snapshot ? view->snapshot->spec : nullptr;
    for (u32 i = 0; spec && i < spec->Len(); i++) {
      const shell::SpecNode* node = spec->Node(i);
      if (node && node->component.virtual_list) {
        render = node->component.virtual_list->render;
        get_key = node->component.virtual_list->get_key;
      }
    }
    EXPECT_NE(render, 0u);
  }

  Ctx ViewCtx(base::Arena* arena) { return Ctx{host.app, host.window, arena, view->entity, 0}; }
  u32 Callbacks() const { return host.runtime->impl->callbacks.Count(); }
};

bool Logged(const shell_test::LogCapture& log, const std::string& piece) {
  for (const std::string& line : log.lines)
    if (line.find(piece) != std::string::npos) return true;
  return false;
}

// Keys repeat when two have the same bytes: a prefix, an empty key, a NUL inside or a case apart
// is another key; a repeat is found wherever it lies in a batch, and the same with no scratch room.
TEST(ListKeysRepeat, TwoKeysOfTheSameBytesRepeat) {
  auto keys = [](std::vector<std::string>& texts) {
    std::vector<base::Str> out;
    for (std::string& t : texts) out.push_back(base::Str(t.data(), (int)t.size()));
    return out;
  };
  struct Case {
    std::vector<std::string> texts;
    bool repeat;
  } cases[] = {
      {{}, false},
      {{"a"}, false},
      {{"a", "a"}, true},
      {{"a", "ab", "b", "A", ""}, false},
      {{"", "x", ""}, true},
      {{std::string("a\0b", 3), std::string("a\0c", 3), "a"}, false},
      {{std::string("a\0b", 3), "z", std::string("a\0b", 3)}, true},
  };
  // Six hundred distinct keys, then the same with a repeat of the first one at the end.
  Case many{{}, false};
  for (int i = 0; i < 600; i++) many.texts.push_back("r" + std::to_string(i));
  Case many_repeat = many;
  many_repeat.texts.push_back("r0");
  many_repeat.repeat = true;
  base::Arena* arena = base::ArenaNew();
  base::Arena* full = base::ArenaAlloc(base::ArenaParams{base::kArenaNeverChain, 4096, 4096, nullptr});
  ASSERT_NE(full, nullptr);
  while (full->Push(64, 8, false)) {}
  for (Case* c : {&cases[0], &cases[1], &cases[2], &cases[3], &cases[4], &cases[5], &cases[6], &many, &many_repeat}) {
    std::vector<base::Str> k = keys(c->texts);
    EXPECT_EQ(ListKeysRepeat(k.data(), (int)k.size(), arena), c->repeat) << c->texts.size() << " keys";
    EXPECT_EQ(ListKeysRepeat(k.data(), (int)k.size(), full), c->repeat) << c->texts.size() << " keys, no room";
  }
  base::ArenaDelete(full);
  base::ArenaDelete(arena);
}

TEST(ListItems, TheVisibleRowsComeInOneRangeAndAClickGivesTheItemsKey) {
  RowsHost rows;
  EXPECT_EQ(Value(rows.host.runtime, "calls[0]"), "0-17") << "300 pixels of 20-pixel rows, and two more";
  EXPECT_EQ(Value(rows.host.runtime, "calls.every((c) => c === '0-17')"), "true") << "one range a frame";
  u64 frames = rows.host.runtime->ReadMetrics().item_renders;
  EXPECT_EQ(Value(rows.host.runtime, "String(calls.length)"), std::to_string(frames)) << "each counted";
  TestSimulateClick(rows.host.window, base::PointF{30, 50}, Modifiers{});
  EXPECT_EQ(Value(rows.host.runtime, "globalThis.clicked"), "row2");
  EXPECT_EQ(Value(rows.host.runtime, "globalThis.rowClicked"), "2") << "the row's own handler lives on";
}

TEST(ListItems, TheBuiltRangeIsReportedAfterTheFrameWhenItChanged) {
  RowsHost rows;
  TestRunUntilParked(rows.host.app);
  EXPECT_EQ(Value(rows.host.runtime, "ranges.join(' ')"), "0-17/100");
  TestDraw(rows.host.window);
  TestRunUntilParked(rows.host.app);
  EXPECT_EQ(Value(rows.host.runtime, "ranges.join(' ')"), "0-17/100") << "an unchanged range is not told again";
  ASSERT_EQ(Eval(rows.host.runtime, "globalThis.count = 10"), "");
  ScriptView::Refresh(rows.view, nullptr);
  TestDraw(rows.host.window);
  TestRunUntilParked(rows.host.app);
  EXPECT_EQ(Value(rows.host.runtime, "ranges.join(' ')"), "0-17/100 0-10/10");
}

TEST(ListItems, AFailedBatchIsLoggedLeavesItsItemsEmptyAndDropsItsHandlers) {
  RowsHost rows;
  base::Arena* arena = base::ArenaNew();
  struct Case {
    const char* setup;
    i32 start, end;
    const char* logged;  // empty: the batch succeeds
  } cases[] = {
      {"globalThis.mode = 'short'", 0, 3, "a virtual-list item renderer must return one element per item"},
      {"globalThis.mode = 'object'", 0, 3, "a virtual-list item renderer must return an array of elements"},
      {"globalThis.mode = 'number'", 0, 3, "render(cx) must return an element"},
      {"globalThis.mode = 'throw'", 0, 3, "renderer failed"},
      {"globalThis.mode = ''; globalThis.key = (i) => 'a'", 0, 2, "virtual-list get_key returned a duplicate key"},
      {"globalThis.key = (i) => ({ toString() { throw new Error('no key'); } })", 0, 2, "no key"},
      {"globalThis.key = (i) => 'only'", 4, 5, ""},
      {"globalThis.key = undefined", 0, 3, ""},
  };
  for (const Case& c : cases) {
    ASSERT_EQ(Eval(rows.host.runtime, c.setup), "") << c.setup;
    shell_test::LogCapture log;
    Ctx ctx = rows.ViewCtx(arena);
    El* out[3] = {};
    u32 before = rows.Callbacks();
    rows.host.runtime->RenderVirtualItems(rows.render, rows.get_key, 0, 0, c.start, c.end, &ctx, out);
    // The batch holds the frame arena while it records and builds; it lets go on every path.
    EXPECT_EQ(arena->lockDepth, 0u) << c.setup;
    EXPECT_EQ(arena->lockOwner, 0u) << c.setup;
    bool fails = c.logged[0] != 0;
    for (i32 i = 0; i < c.end - c.start; i++) EXPECT_EQ(out[i] == nullptr, fails) << c.setup << " item " << i;
    if (fails) {
      EXPECT_TRUE(Logged(log, c.logged)) << c.setup;
      EXPECT_EQ(rows.Callbacks(), before) << c.setup << ": the batch's row handlers are discarded";
    } else {
      EXPECT_EQ(rows.Callbacks(), before + (u32)(c.end - c.start)) << c.setup << ": each row's handler lives";
    }
  }
  base::ArenaDelete(arena);
}

TEST(ListItems, KeysAreTextsAndAWrappedItemCarriesItsKey) {
  RowsHost rows;
  ASSERT_EQ(Eval(rows.host.runtime, "globalThis.mode = ''; globalThis.key = (i) => 7"), "");
  base::Arena* arena = base::ArenaNew();
  Ctx ctx = rows.ViewCtx(arena);
  base::Str key = rows.host.runtime->ListItemKey(rows.get_key, 0, &ctx);
  EXPECT_EQ(shell_test::Str(key), "7");
  base::StrFree(key);
  El* out[1] = {};
  rows.host.runtime->RenderVirtualItems(rows.render, rows.get_key, rows.render, 0, 0, 1, &ctx, out);
  ASSERT_NE(out[0], nullptr);
  EXPECT_EQ(shell_test::Str(out[0]->id), "vorn-shell-virtual-item:7");
  // Without a window nothing is asked for.
  Ctx bare{rows.host.app, nullptr, arena, rows.view->entity, 0};
  EXPECT_EQ(rows.host.runtime->ListItemKey(rows.get_key, 0, &bare).s, nullptr);
  base::ArenaDelete(arena);
}

TEST(ListItems, ARenderedListRefusesAListInsideItsItemRenderer) {
  RowsHost rows;
  ASSERT_EQ(Eval(rows.host.runtime, "globalThis.mode = 'nested'; __vorn.View;"), "");
  ScriptView::Refresh(rows.view, nullptr);
  TestDraw(rows.host.window);
  EXPECT_EQ(Value(rows.host.runtime, "globalThis.nested"),
            "TypeError: a list cannot be built from inside another list's item renderer: its own renderer would "
            "belong to no render pass and would never be called. Describe the nested list from the view's render() "
            "instead");
}

TEST(ListItems, FindListItemKeyTriesTheOldIndexThenTheShiftedOne) {
  RowsHost rows;
  base::Arena* arena = base::ArenaNew();
  Ctx ctx = rows.ViewCtx(arena);
  // Two items were inserted at the top: the item that was 10 is now 12.
  ASSERT_EQ(Eval(rows.host.runtime, "globalThis.key = (i) => i < 2 ? 'new' + i : 'row' + (i - 2); asked.length = 0"),
            "");
  EXPECT_EQ(rows.host.runtime->FindListItemKey(rows.get_key, base::Str("row10"), 10, 50, 52, &ctx), 12);
  EXPECT_EQ(Value(rows.host.runtime, "asked.join(',')"), "10,12");
  // A key that is nowhere: every index once, then -1.
  ASSERT_EQ(Eval(rows.host.runtime, "asked.length = 0"), "");
  EXPECT_EQ(rows.host.runtime->FindListItemKey(rows.get_key, base::Str("gone"), 3, 6, 6, &ctx), -1);
  EXPECT_EQ(Value(rows.host.runtime, "asked.slice().sort().join(',')"), "0,1,2,3,4,5");
  EXPECT_EQ(rows.host.runtime->FindListItemKey(rows.get_key, base::Str("row1"), 3, 6, 0, &ctx), -1);
  EXPECT_EQ(rows.host.runtime->FindListItemKey(rows.get_key, base::Str(), 3, 6, 6, &ctx), -1);
  // A get_key that throws ends the lookup, logged.
  ASSERT_EQ(Eval(rows.host.runtime, "globalThis.key = (i) => { throw new Error('boom'); }"), "");
  shell_test::LogCapture log;
  EXPECT_EQ(rows.host.runtime->FindListItemKey(rows.get_key, base::Str("row1"), 3, 6, 6, &ctx), -1);
  EXPECT_TRUE(Logged(log, "shell: error in a list's get_key: Error: boom"));
  base::ArenaDelete(arena);
}

// A `list` of 1,000 30-pixel items: the per-item renderer is asked for the items on screen (and
// the band below that the kit measures ahead), each once, in order.
TEST(ListItems, AListRendererRunsOncePerVisibleItemInOrder) {
  ShellHost host{400, 300};
  host.Write("main.js", R"(
const V = __vorn;
globalThis.seen = [];
export default class Items extends V.View {
  render() {
    return V.div().size_full().child(V.list('items', 1000, (i) => 'item' + i, (i, cx) => {
      seen.push(i);
      return V.div().h(30).child('item ' + i);
    }).size_full());
  }
}
)");
  std::string failure;
  ASSERT_NE(host.Mount(&failure), nullptr) << failure;
  TestDraw(host.window);
  std::string seen = Value(host.runtime, "seen.join(',')");
  int n = std::stoi(Value(host.runtime, "seen.length"));
  EXPECT_GE(n, 10) << seen;
  EXPECT_LT(n, 40) << seen;
  EXPECT_EQ(Value(host.runtime, "seen.every((v, i) => v === i)"), "true") << seen;
}

// --- What a person sees ---

std::vector<int> ListPixel(const HeadlessFrame& frame, int x, int y);

// A `list` measures its items as it places them; after a new render whose items grew, they are
// measured again: item 1 (the primary colour) moves down with item 0's new height.
TEST(ListItems, AListMeasuresItsItemsAgainAfterANewRender) {
  ShellHost host{300, 300};
  host.Write("main.js", R"(
const V = __vorn;
globalThis.rowH = 30;
export default class Items extends V.View {
  render() {
    return V.div().size_full().bg('background').child(V.list('items', 50, (i) => 'item' + i, (i, cx) =>
      V.div().w_full().h(rowH).bg(i === 1 ? 'primary' : 'background')).size_full());
  }
}
)");
  std::string failure;
  ScriptView* view = host.Mount(&failure);
  ASSERT_NE(view, nullptr) << failure;
  TestDraw(host.window);
  std::vector<int> primary;
  {
    shell::CallScopeGuard scope = shell::EnterHostScope(host.window, host.app);
    Hsla p{};
    ASSERT_TRUE(shell::ThemeTokenColor(base::Str("primary"), &p));
    Rgba pr = HslaToRgbaRounded(p);
    primary = {pr.r, pr.g, pr.b};
  }
  HeadlessFrame before(host.window, 300, 300);
  EXPECT_EQ(ListPixel(before, 150, 45), primary) << "item 1 spans 30 to 60";
  EXPECT_NE(ListPixel(before, 150, 75), primary);
  ASSERT_EQ(Eval(host.runtime, "globalThis.rowH = 50"), "");
  ScriptView::Refresh(view, nullptr);
  TestDraw(host.window);
  HeadlessFrame after(host.window, 300, 300);
  EXPECT_NE(ListPixel(after, 150, 45), primary) << "item 0 now spans 0 to 50";
  EXPECT_EQ(ListPixel(after, 150, 75), primary) << "item 1 spans 50 to 100";
}

std::vector<int> ListPixel(const HeadlessFrame& frame, int x, int y) {
  const u8* px = frame.At(x, y);
  return {px[2], px[1], px[0]};
}

TEST(ListItems, TenThousandRowsScrolledToTheMiddleRowShowItInTheMiddle) {
  ShellHost host(300, 320);
  host.Write("main.js", shell_test::ReadFile(std::string(MVX_TEST_DATA_DIR) + "/shell_apps/long_list/main.js"));
  std::string failure;
  ASSERT_NE(host.Mount(&failure), nullptr) << failure;
  TestDraw(host.window);
  TestDraw(host.window);
  HeadlessFrame frame(host.window, 300, 320);
  frame.WritePng("shell_frames", "long_list_row_5000.png");
  std::vector<int> primary, background;
  {
    shell::CallScopeGuard scope = shell::EnterHostScope(host.window, host.app);
    Hsla p{}, b{};
    ASSERT_TRUE(shell::ThemeTokenColor(base::Str("primary"), &p));
    ASSERT_TRUE(shell::ThemeTokenColor(base::Str("background"), &b));
    Rgba pr = HslaToRgbaRounded(p), br = HslaToRgbaRounded(b);
    primary = {pr.r, pr.g, pr.b};
    background = {br.r, br.g, br.b};
  }
  // The list is the top 300 pixels: row 5000 covers 140 to 160, its neighbours the background.
  EXPECT_EQ(ListPixel(frame, 280, 150), primary);
  EXPECT_EQ(ListPixel(frame, 280, 141), primary);
  EXPECT_EQ(ListPixel(frame, 280, 158), primary);
  EXPECT_EQ(ListPixel(frame, 280, 130), background);
  EXPECT_EQ(ListPixel(frame, 280, 170), background);
  // A click on the row below reports its key.
  TestSimulateClick(host.window, base::PointF{100, 170}, Modifiers{});
  TestDraw(host.window);
  EXPECT_EQ(Value(host.runtime, "globalThis.lastClicked"), "row-5001");
}

// --- A `list` that keeps its reader's place ---

// 100 rows of 30 pixels in a 300-pixel window. globalThis.shift items added above move every key
// down (the item keyed "item0" is at index shift), or globalThis.keyOf names each index's item;
// tail asks for tail mode; asked counts the key calls.
const char* kFeedApp = R"(
const V = __vorn;
globalThis.count = 100;
globalThis.shift = 0;
globalThis.tail = false;
globalThis.asked = 0;
export default class Feed extends V.View {
  render() {
    const keyOf = globalThis.keyOf || ((i) => 'item' + (i - shift));
    const list = V.list('feed', count, (i) => { asked++; return keyOf(i); },
        (i) => V.div().w_full().h(30).child(keyOf(i))).size_full()
      .on_item_click((key) => { globalThis.clicked = key; });
    return V.div().size_full().child(tail ? list.with_follow_mode('tail') : list);
  }
}
)";

struct FeedHost {
  ShellHost host{300, 300};
  ScriptView* view = nullptr;

  explicit FeedHost(const char* app = kFeedApp) {
    host.Write("main.js", app);
    std::string failure;
    view = host.Mount(&failure);
    EXPECT_NE(view, nullptr) << failure;
    TestDraw(host.window);
  }
  // Runs the script, then renders and draws.
  void Set(const std::string& script) {
    if (!script.empty()) EXPECT_EQ(Eval(host.runtime, script), "");
    if (view) ScriptView::Refresh(view, nullptr);
    TestDraw(host.window);
  }
  void Wheel(float down) {
    TestSimulateScrollWheel(host.window, base::PointF{150, 150}, base::PointF{0, -down}, Modifiers{});
    TestDraw(host.window);
  }
  // The key of the row under y.
  std::string At(float y) {
    EXPECT_EQ(Eval(host.runtime, "globalThis.clicked = undefined"), "");
    TestSimulateClick(host.window, base::PointF{150, y}, Modifiers{});
    TestDraw(host.window);
    return Value(host.runtime, "String(globalThis.clicked)");
  }
};

TEST(ListFollow, ItemsAddedAboveTheTopKeepTheTopItemAtItsOffset) {
  FeedHost f;
  f.Wheel(310);
  ASSERT_EQ(f.At(15), "item10") << "row 10 spans -10 to 20";
  ASSERT_EQ(f.At(25), "item11");
  f.Set("globalThis.count = 110; globalThis.shift = 10");
  EXPECT_EQ(f.At(15), "item10");
  EXPECT_EQ(f.At(25), "item11");
  f.Set("globalThis.count = 120");
  EXPECT_EQ(f.At(295), "item20") << "rows added below a list that does not follow leave it where it is";
}

TEST(ListFollow, ARemovedTopItemLeavesTheViewAtTheSameIndex) {
  FeedHost f;
  f.Wheel(310);
  ASSERT_EQ(f.At(15), "item10");
  f.Set("globalThis.count = 99; globalThis.keyOf = (i) => 'item' + (i < 10 ? i : i + 1)");
  EXPECT_EQ(f.At(15), "item11") << "the item after it takes its place";
  EXPECT_EQ(f.At(25), "item12") << "at the same offset";
}

// A top item gone from a million rows is looked for a bounded number of times (a search through
// every row would be millions of script calls in one layout), then the view keeps its index.
TEST(ListFollow, ALostTopItemIsLookedForAFewHundredTimesAtMost) {
  FeedHost f;
  f.Set("globalThis.count = 1000000");
  f.Wheel(310);
  ASSERT_EQ(f.At(15), "item10");
  f.Set("globalThis.asked = 0; globalThis.count = 999999; globalThis.keyOf = (i) => 'other' + i");
  EXPECT_LE(std::stoi(Value(f.host.runtime, "String(asked)")), 256 + 100) << "the search, the new top and the rows";
  EXPECT_EQ(f.At(15), "other10");
}

TEST(ListFollow, ATailListStaysAtItsEndUntilScrolledUpAndFollowsAgainBackAtTheEnd) {
  FeedHost f;
  f.Set("globalThis.tail = true");
  EXPECT_EQ(f.At(5), "item90") << "the last ten rows fill the window";
  EXPECT_EQ(f.At(295), "item99");
  f.Set("globalThis.count = 105");
  EXPECT_EQ(f.At(295), "item104");
  EXPECT_EQ(f.At(5), "item95");
  f.Wheel(-1);
  f.Set("globalThis.count = 110");
  EXPECT_EQ(f.At(295), "item104") << "one pixel up, the reader is no longer pulled down";
  f.Wheel(1000);
  EXPECT_EQ(f.At(295), "item109");
  f.Set("globalThis.count = 120");
  EXPECT_EQ(f.At(295), "item119") << "back at the end, the list follows again";
}

TEST(ListFollow, TailModeScrollsToTheEndOnceAndThenLeavesTheReaderWhereTheyAre) {
  FeedHost f;
  ASSERT_EQ(f.At(5), "item0");
  f.Set("globalThis.tail = true");
  EXPECT_EQ(f.At(295), "item99");
  f.Wheel(-100);
  ASSERT_EQ(f.At(295), "item96") << "row 96 spans 280 to 310";
  f.Set("");
  EXPECT_EQ(f.At(295), "item96") << "tail mode kept on is no new request";
  f.Set("globalThis.tail = false; globalThis.count = 101");
  EXPECT_EQ(f.At(295), "item96");
  f.Set("globalThis.tail = true");
  EXPECT_EQ(f.At(295), "item100") << "turned on again, it goes to the end again";
}

// A uniform list sized from the item the script names (item 3 is 50 pixels, the rest 20), and
// settings other lists have no use for.
TEST(ListFollow, AUniformListTakesItsMeasureItemAndOtherListsLogWhatTheyIgnore) {
  shell_test::LogCapture log;
  FeedHost f(R"(
const V = __vorn;
globalThis.at = undefined;
export default class Uniform extends V.View {
  render() {
    const row = (i) => V.div().w_full().h(i === 3 ? 50 : 20);
    const rows = (range) => {
      const out = [];
      for (let i = range.start; i < range.end; i++) out.push(row(i));
      return out;
    };
    const list = V.uniform_list('u', 100, (i) => 'u' + i, rows).size_full()
      .on_item_click((key) => { globalThis.clicked = key; });
    const ignored = V.div().absolute().left(0).top(0).w(10).h(10)
      .child(V.list('l', 3, String, row).with_item_to_measure_index(1))
      .child(V.uniform_list('t', 3, String, rows).with_follow_mode('tail'))
      .child(V.v_virtual_list('v', 3, 20, String, rows).with_follow_mode('tail'));
    return V.div().size_full()
      .child(globalThis.at === undefined ? list : list.with_item_to_measure_index(at)).child(ignored);
  }
}
)");
  EXPECT_EQ(f.At(75), "u3") << "every row takes item 0's 20 pixels";
  f.Set("globalThis.at = 3");
  EXPECT_EQ(f.At(75), "u1") << "every row takes item 3's 50 pixels";
  f.Set("globalThis.at = 500");
  EXPECT_EQ(f.At(75), "u3") << "an index past the end measures the last item";
  EXPECT_TRUE(Logged(log, "with_item_to_measure_index is ignored on a list: it measures every item it draws"));
  EXPECT_TRUE(Logged(log, "with_follow_mode is ignored on a uniform_list: VORN's uniform list has no follow mode"));
  EXPECT_TRUE(Logged(log, "with_follow_mode is ignored on a v_virtual_list: it places rows by the sizes"));
}

}  // namespace
}  // namespace vorn
