// The script dock skin's names and payloads: panel names and their interning, the placement and
// command tables (exact matches only), and the JSON a chrome handler is shown for a tab group, a
// side dock and a drop indicator, built from dock states laid out by hand.

#include "vorn/shell/script_dock_skin.h"

#include <gtest/gtest.h>

#include <string>

#include "vorn/base/fmt.h"
#include "vorn/headless_components/dock_ops.h"
#include "vorn/platform/headless/test_platform.h"
#include "vorn/runtime/app.h"
#include "vorn/shell/materializer.h"
#include "vorn/shell/script_panels.h"
#include "vorn/shell/shell_test_util.h"

namespace vorn::shell {
namespace {

using shell_test::S;
using shell_test::Str;

TEST(ScriptDockSkin, PanelNamesAreFiledUnderTheApplicationAndInternedOnce) {
  base::Str name = ShellPanelName(base::Str("app"), base::Str("files"));
  EXPECT_EQ(Str(name), "shell:app/files");
  EXPECT_EQ(ShellPanelName(base::Str("app"), base::Str("files")).s, name.s) << "one copy per name";
  EXPECT_EQ(InternPanelName(base::Str("shell:app/files")).s, name.s);
  EXPECT_EQ(Str(ShellPanelName(base::Str(), base::Str("x"))), "shell:/x");

  App* app = TestAppNew();
  DockPanelDef kept = ScriptPanelNew(app, base::Str("shell:other/log"), kNoEntity, nullptr);
  EXPECT_EQ(Str(kept.name), "shell:other/log") << "a name with the prefix keeps it";
  DockPanelDef plain = ScriptPanelNew(app, base::Str("log"), kNoEntity, nullptr);
  EXPECT_EQ(Str(plain.name), "shell:log") << "any other name gets the prefix and no application";
  EXPECT_TRUE(plain.closable && plain.visible && plain.zoomable);
  ShellPanelScript fixed;
  fixed.closable = false;
  fixed.zoomable = false;
  DockPanelDef flagged = ScriptPanelNew(app, base::Str("pinned"), kNoEntity, &fixed);
  EXPECT_FALSE(flagged.closable);
  EXPECT_FALSE(flagged.zoomable);
  EXPECT_TRUE(flagged.visible);
  EXPECT_NE(flagged.focusId, 0);
  EXPECT_NE(flagged.focusId, plain.focusId) << "each panel has a focus id of its own";
  TestAppFree(app);
}

TEST(ScriptDockSkin, PlacementsAndCommandsMatchExactly) {
  const std::pair<const char*, int> placements[] = {{"center", 0}, {"left", 1}, {"bottom", 2}, {"right", 3},
                                                    {"Left", 0},   {"top", 0},  {"", 0}};
  for (const auto& [name, index] : placements) EXPECT_EQ(DockPlacementOfName(base::Str(name)), index) << name;
  const std::pair<const char*, bool> commands[] = {{"close_panel", true}, {"select_tab", true},  {"resize_dock", true},
                                                   {"close", false},      {"Select_tab", false}, {"drop_tab ", false}};
  for (const auto& [name, is] : commands) EXPECT_EQ(IsDockCommandName(base::Str(name)), is) << name;
}

// A dock state of the App: panels "shell:a" and "shell:b" in the centre's one group, and a side
// group on the left holding "shell:c".
struct Layout {
  App* app = TestAppNew();
  Entity<DockState> entity = EntityNewState<DockState>(app);
  DockState* s = EntityGet(app, entity);
  Ctx ctx{app, nullptr, nullptr, entity.id, 0};
  int centre = -1, left = -1;

  Layout() {
    centre = DockNewNode(s);
    s->centerRoot = centre;
    for (const char* name : {"shell:a", "shell:b"}) {
      DockPanelDef def;
      def.name = base::Str(name);
      DockTabsAdd(s, centre, DockAddPanelDef(s, def));
    }
    left = DockNewNode(s);
    s->left.root = left;
    DockPanelDef c;
    c.name = base::Str("shell:c");
    c.zoomable = true;
    DockTabsAdd(s, left, DockAddPanelDef(s, c));
  }
  ~Layout() { TestAppFree(app); }

  std::string Group(int node, bool collapsed = false) {
    DockTabGroup g{&ctx, entity, base::Str("area"), node, collapsed};
    base::StrBuilder out;
    ShellTabGroupData(&g, &out);
    return Str(out.AsStr());
  }
  std::string Id(int panel) { return std::to_string(s->panels[panel].id); }
};

TEST(ScriptDockSkin, TheTabGroupPayloadOfTheCentresOnlyGroup) {
  Layout l;
  l.s->nodes[l.centre].active = 1;
  // The only root of the centre: nothing can be dropped on it or dragged out of it, but with two
  // shown panels one of them can close.
  EXPECT_EQ(l.Group(l.centre),
            "{\"node\":0,\"active_index\":1,\"zoomed\":false,\"collapsed\":false,\"locked\":true,"
            "\"draggable\":false,\"droppable\":false,\"closable\":true,\"tabs\":["
            "{\"index\":0,\"name\":\"shell:a\",\"id\":" +
                l.Id(0) +
                ",\"active\":false,\"visible\":true,\"closable\":true,\"zoomable\":false},"
                "{\"index\":1,\"name\":\"shell:b\",\"id\":" +
                l.Id(1) + ",\"active\":true,\"visible\":true,\"closable\":true,\"zoomable\":false}]}");
  // The left dock's group of one panel: a root too, and its one panel cannot close.
  EXPECT_EQ(l.Group(l.left, true),
            "{\"node\":1,\"active_index\":0,\"zoomed\":false,\"collapsed\":true,\"locked\":true,"
            "\"draggable\":false,\"droppable\":false,\"closable\":false,\"tabs\":["
            "{\"index\":0,\"name\":\"shell:c\",\"id\":" +
                l.Id(2) + ",\"active\":true,\"visible\":true,\"closable\":true,\"zoomable\":true}]}");
  // A hidden active panel gives way to the first shown one.
  l.s->panels[1].visible = false;
  EXPECT_NE(l.Group(l.centre).find("\"active_index\":0,"), std::string::npos);
  EXPECT_NE(l.Group(l.centre).find("\"closable\":false,\"tabs\""), std::string::npos) << "one shown panel left";
  EXPECT_EQ(l.Group(7),
            "{\"node\":7,\"active_index\":-1,\"zoomed\":false,\"collapsed\":false,\"locked\":true,"
            "\"draggable\":false,\"droppable\":false,\"closable\":false,\"tabs\":[]}");
}

TEST(ScriptDockSkin, AGroupInsideASplitTakesDropsAndAZoomedOneIsLocked) {
  Layout l;
  // Split the centre: the old group and a new one side by side.
  int split = DockNewSplit(l.s, AxisX);
  int right = DockNewNode(l.s);
  DockSplitAdd(l.s, split, l.centre, 1);
  DockSplitAdd(l.s, split, right, 1);
  l.s->centerRoot = split;
  DockPanelDef d;
  d.name = base::Str("shell:d");
  d.zoomable = true;
  d.zoomControls = 2;
  int panel = DockAddPanelDef(l.s, d);
  DockTabsAdd(l.s, right, panel);
  std::string g = l.Group(right);
  EXPECT_NE(g.find("\"locked\":false,\"draggable\":true,\"droppable\":true,\"closable\":true"), std::string::npos) << g;
  DockToggleZoom(l.s, &l.ctx, panel);
  g = l.Group(right);
  EXPECT_NE(g.find("\"zoomed\":true,\"collapsed\":false,\"locked\":true"), std::string::npos) << g;
  EXPECT_NE(g.find("\"droppable\":false"), std::string::npos) << g;
  EXPECT_NE(l.Group(l.centre).find("\"zoomed\":false"), std::string::npos);
  l.s->locked = true;
  EXPECT_NE(l.Group(l.centre).find("\"locked\":true,\"draggable\":false,\"droppable\":false"), std::string::npos);
}

TEST(ScriptDockSkin, DockAndDropIndicatorPayloads) {
  Layout l;
  base::StrBuilder dock;
  DockCtx left{&l.ctx, l.entity, base::Str("area"), DockLeft, 240, true, false};
  ShellDockData(&left, &dock);
  EXPECT_EQ(Str(dock.AsStr()), "{\"placement\":\"left\",\"size\":240,\"open\":true,\"collapsible\":false}");
  base::StrBuilder none;
  ShellDockData(nullptr, &none);
  EXPECT_EQ(Str(none.AsStr()), "{\"placement\":\"center\",\"size\":0,\"open\":false,\"collapsible\":false}");

  const Bounds at{10, 0, 100, 50.5f};
  base::StrBuilder idle;
  ShellDropIndicatorData(l.s, at, &idle);
  EXPECT_EQ(Str(idle.AsStr()),
            "{\"placement\":null,\"bounds\":{\"x\":0,\"y\":0,\"width\":0,\"height\":0},"
            "\"from\":{\"x\":10,\"y\":0,\"width\":100,\"height\":50.5},"
            "\"to\":{\"x\":10,\"y\":0,\"width\":100,\"height\":50.5}}");
  // A drag over the centre group: its rectangle, where the indicator started relative to it.
  l.s->nodes[l.centre].bounds = Bounds{40, 30, 200, 100};
  l.s->dragHoverNode = l.centre;
  l.s->dropIndicatorStart = Bounds{50, 40, 20, 10};
  struct Case {
    DockDrop drop;
    const char* placement;
  } cases[] = {{DockDropCenter, "null"},
               {DockDropLeft, "\"left\""},
               {DockDropRight, "\"right\""},
               {DockDropTop, "\"top\""},
               {DockDropBottom, "\"bottom\""}};
  for (const Case& c : cases) {
    l.s->dragHoverDrop = c.drop;
    base::StrBuilder out;
    ShellDropIndicatorData(l.s, at, &out);
    EXPECT_EQ(Str(out.AsStr()), std::string("{\"placement\":") + c.placement +
                                    ",\"bounds\":{\"x\":40,\"y\":30,\"width\":200,\"height\":100},"
                                    "\"from\":{\"x\":10,\"y\":10,\"width\":20,\"height\":10},"
                                    "\"to\":{\"x\":10,\"y\":0,\"width\":100,\"height\":50.5}}");
  }
}

// What a native hook saw of the chrome frame while it ran.
struct HookSeen {
  int calls = 0;
  u64 area = 0;
  const DockTabGroup* group = nullptr;
  El* drawn = nullptr;
};

El* HookTabBar(Ctx* ctx, void* user, const DockTabGroup* group) {
  auto* seen = static_cast<HookSeen*>(user);
  seen->calls++;
  const ChromeFrame* frame = ShellDockCurrentChrome();
  seen->area = frame ? frame->area : 0;
  seen->group = frame ? frame->group : nullptr;
  return seen->drawn = Div(ctx->arena);
}

TEST(ScriptDockSkin, ANativeHookDrawsItsPieceInsideTheChromeFrame) {
  Layout l;
  base::Arena* arena = base::ArenaNew();
  l.ctx.arena = arena;
  DockTabGroup g{&l.ctx, l.entity, base::Str("area"), l.centre, false};
  // Without a hook or a script handler every piece is the kit's: null, and a dock keeps its tree.
  ScriptDockSkin bare;
  bare.handle = 77;
  EXPECT_EQ(shell_dock_SkinTabBar(&l.ctx, &bare, &g), nullptr);
  EXPECT_EQ(SkinEmptyGroup(&l.ctx, &bare, &g), nullptr);
  EXPECT_EQ(shell_dock_SkinDropIndicator(&l.ctx, &bare, Bounds{}), nullptr);
  El* tree = Div(arena);
  EXPECT_EQ(shell_dock_SkinDock(&l.ctx, &bare, nullptr, tree), tree);

  HookSeen seen;
  ShellDockChrome hooks;
  hooks.user = &seen;
  hooks.tab_bar = &HookTabBar;
  ScriptDockSkin skin(hooks);
  skin.handle = 42;
  const DockRenderer* renderer = ScriptDockSkin::Renderer(&skin);
  ASSERT_NE(renderer, nullptr);
  EXPECT_EQ(renderer->user, &skin);
  El* bar = renderer->tabBar(&l.ctx, renderer->user, &g);
  EXPECT_EQ(seen.calls, 1);
  EXPECT_EQ(bar, seen.drawn);
  EXPECT_EQ(seen.area, 42u) << "the frame names the area being drawn";
  EXPECT_EQ(seen.group, &g);
  EXPECT_EQ(ShellDockCurrentChrome(), nullptr) << "and is gone once the piece is drawn";
  base::ArenaDelete(arena);
}

}  // namespace
}  // namespace vorn::shell
