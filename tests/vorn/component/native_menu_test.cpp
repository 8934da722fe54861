// The native menu on the headless platform: ids handed out depth first to the enabled plain items
// only, the listener a choice reaches (the item's, else the menu's, with the value or a stored
// argument), menus that can choose nothing, walks that stop in a cyclic or very deep menu, and a
// choice that still reaches its listener when the menu's memory is overwritten while it shows.
// The in-window fallback: popup rows mapped back to their native items although the popup drops
// separators, the release of the showing press, and the conversion into a popup menu builder.

#include "vorn/component/native_menu.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "build_view.h"
#include "vorn/base/arena.h"
#include "vorn/component/icon.h"
#include "vorn/component/popup_menu.h"
#include "vorn/component/window_state.h"
#include "vorn/headless_components/popup_menu.h"
#include "vorn/platform/headless/headless.h"
#include "vorn/platform/headless/input_sim.h"
#include "vorn/platform/headless/test_platform.h"
#include "vorn/runtime/input_records.h"
#include "vorn/runtime/menus.h"
#include "vorn/runtime/window.h"

namespace vorn::component {
namespace {

struct NmHeard {
  std::vector<std::string> calls;  // "who:argument"
  static void Own(NmHeard* h, Ctx*, const void*, u64 arg) { h->calls.push_back("own:" + std::to_string(arg)); }
  static void Menu(NmHeard* h, Ctx*, const void*, u64 arg) { h->calls.push_back("menu:" + std::to_string(arg)); }
};

class NativeMenuTest : public ::testing::Test {
 protected:
  void SetUp() override {
    HeadlessReset();
    app = TestAppNew();
    view = EntityNew<BuildView>(app);
    // A window with a (headless) platform window: context menus show only on one.
    w = WindowOpenView(app, base::Str("menu"), 400, 300, view.id, WinOpts{});
    ASSERT_NE(w, nullptr);
    // The view stands in for the window's overlay layer, which draws the fallback every frame.
    EntityGet(app, view)->build = [this](Ctx* c) {
      El* root = Div(c->arena)->SizeFull();
      if (onDown) root->OnMouseDown(ListenerOf(c->self, onDown));
      if (El* overlay = NativeMenuFallbackOverlay(c)) root->Child(overlay);
      return root;
    };
    TestSimulateResize(w, 400, 300);
    heard = EntityNewState<NmHeard>(app);
    arena = base::ArenaNew();
    ctx = Ctx{app, w, arena, kNoEntity, 0};
  }
  void TearDown() override {
    base::ArenaDelete(arena);
    TestAppFree(app);
    HeadlessReset();
  }
  Listener Own() { return NativeMenuListener(heard, &NmHeard::Own); }
  Listener MenuListener() { return NativeMenuListener(heard, &NmHeard::Menu); }
  std::vector<std::string>& Calls() { return EntityGet(app, heard)->calls; }

  App* app = nullptr;
  Window* w = nullptr;
  Entity<BuildView> view;
  Entity<NmHeard> heard;
  base::Arena* arena = nullptr;
  Ctx ctx;
  ListenerFn onDown = nullptr;
};

TEST_F(NativeMenuTest, IdsGoDepthFirstToEnabledPlainItemsOnly) {
  NativeMenu* deeper = NativeMenu::New(&ctx)->Menu("E", 5);
  NativeMenu* child = NativeMenu::New(&ctx)->Menu("C", 3)->Separator();
  child->MenuWithDisabled("D", true, 4, Listener{})->Submenu("More", deeper);
  NativeMenu* menu = NativeMenu::New(&ctx)->MenuWithIcon("A", IconNone, 1)->Separator();
  menu->MenuWithDisabled("B", true, 2, Listener{})->Submenu("Sub", child)->MenuWithCheck("F", true, 6);
  // A disabled submenu item takes no id, and its children still do.
  NativeMenu* shut = NativeMenu::New(&ctx)->Menu("G", 7);
  menu->Submenu("Shut", shut);
  menu->items[menu->items.Size() - 1].disabled = 1;

  const NativeMenuItem* picked[8] = {};
  ASSERT_EQ(NativeMenuSelectable(menu, picked, 8), 5);
  std::string order;
  for (int i = 0; i < 5; i++) order += std::string(picked[i]->label.s, size_t(picked[i]->label.len));
  EXPECT_EQ(order, "ACEFG");
  EXPECT_EQ(NativeMenuSelectable(menu, picked, 2), 5);  // counts past what it stores
  EXPECT_EQ(NativeMenuSelectable(nullptr, nullptr, 0), 0);

  ASSERT_TRUE(menu->Show(10, 20));
  EXPECT_EQ(std::string(HeadlessLastMenuText()),
            "A #1\n"
            "-\n"
            "B [off]\n"
            "Sub\n"
            "  C #2\n"
            "  -\n"
            "  D [off]\n"
            "  More\n"
            "    E #3\n"
            "F #4 [x]\n"
            "Shut [off]\n"
            "  G #5\n");
  EXPECT_EQ(HeadlessContextMenuState().window, w);
  EXPECT_EQ(HeadlessContextMenuState().x, 10);
  EXPECT_EQ(HeadlessContextMenuState().y, 20);
}

TEST_F(NativeMenuTest, IconsBecomeSvgDataElseAPathElseTheBuiltInIconsPath) {
  NativeMenu* menu = NativeMenu::New(&ctx)->MenuWithIcon("Named", IconName(1), 1);
  menu->MenuWithIcon("Drawn", Icon::New(&ctx, IconName(1))->Data("<svg/>"), 2);
  menu->MenuWithIcon("Filed", Icon::Empty(&ctx)->Path("icons/x.svg"), 3);
  menu->MenuWithIcon("None", static_cast<const Icon*>(nullptr), 4);
  int next = 1;
  PlatMenuItem* rows = ToPlat(arena, menu, &next);
  ASSERT_NE(rows, nullptr);
  EXPECT_EQ(next, 5);
  base::Str named = IconNamePath(IconName(1));
  EXPECT_EQ(std::string(rows[0].icon), std::string(named.s, size_t(named.len)));
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(rows[1].svg), size_t(rows[1].svgLen)), "<svg/>");
  EXPECT_EQ(std::string(rows[2].icon), "icons/x.svg");
  EXPECT_EQ(rows[3].icon, nullptr);
  EXPECT_EQ(rows[3].svg, nullptr);
}

struct NmChoiceCase {
  const char* name;
  int answer;  // the id the platform answers
  const char* heard;
};

TEST_F(NativeMenuTest, AChoiceCallsTheItemsListenerElseTheMenusWithItsValue) {
  const NmChoiceCase cases[] = {
      {"own listener, value passed", 1, "own:11"},
      {"menu listener, value passed", 2, "menu:12"},
      {"value 0 without its own listener: nothing", 3, ""},
      {"value 0 with its own listener", 4, "own:0"},
      {"a stored argument wins over the value", 5, "own:99"},
      {"dismissed", 0, ""},
      {"beyond the last id", 6, ""},
      {"negative", -1, ""},
  };
  for (const NmChoiceCase& c : cases) {
    Calls().clear();
    NativeMenu* menu = NativeMenu::New(&ctx)->OnSelect(MenuListener());
    menu->MenuWithDisabled("own", false, 11, Own())->Menu("menu", 12)->Separator()->Menu("zero", 0);
    menu->MenuWithDisabled("zero own", false, 0, Own());
    menu->MenuWithDisabled("stored", false, 13, ListenWithArg(heard, &NmHeard::Own, 99));
    HeadlessQueueMenuAnswer(c.answer);
    EXPECT_TRUE(menu->Show(0, 0)) << c.name;
    std::string got;
    for (const std::string& s : Calls()) got += s;
    EXPECT_EQ(got, c.heard) << c.name;
  }
  EXPECT_EQ(HeadlessQueuedMenuAnswers(), 0);
}

TEST_F(NativeMenuTest, MenusThatCanChooseNothingStillShow) {
  NativeMenu* separators = NativeMenu::New(&ctx)->OnSelect(MenuListener())->Separator()->Separator();
  NativeMenu* disabled = NativeMenu::New(&ctx)->OnSelect(MenuListener());
  disabled->MenuWithDisabled("off", true, 5, Own());
  int shows = HeadlessContextMenuState().shows;
  for (NativeMenu* menu : {separators, disabled}) {
    HeadlessQueueMenuAnswer(1);
    EXPECT_TRUE(menu->Show(0, 0));
  }
  EXPECT_EQ(HeadlessContextMenuState().shows, shows + 2);
  EXPECT_EQ(std::string(HeadlessLastMenuText()), "off [off]\n");
  EXPECT_TRUE(Calls().empty());
}

TEST_F(NativeMenuTest, AnEmptyMenuOrOneWithoutContextShowsNothing) {
  int shows = HeadlessContextMenuState().shows;
  EXPECT_FALSE(NativeMenu::New(&ctx)->Show(0, 0));
  NativeMenu* orphan = NativeMenu::New(&ctx)->Menu("x", 1);
  orphan->ctx = nullptr;
  EXPECT_FALSE(orphan->Show(0, 0));
  EXPECT_EQ(HeadlessContextMenuState().shows, shows);
  // Without a window nothing reaches the platform, and Show still reports it ran.
  Ctx windowless{app, nullptr, arena, kNoEntity, 0};
  EXPECT_TRUE(NativeMenu::New(&windowless)->Menu("x", 1)->Show(0, 0));
  EXPECT_EQ(HeadlessContextMenuState().shows, shows);
}

TEST_F(NativeMenuTest, AHeapMenuWithoutFrameArenaIsFreedWithItsItems) {
  Ctx heapCtx{app, w, nullptr, kNoEntity, 0};
  NativeMenu* menu = NativeMenu::New(&heapCtx)->OnSelect(MenuListener())->Menu("a", 7);
  ASSERT_TRUE(menu->ownsArena);
  HeadlessQueueMenuAnswer(1);
  EXPECT_TRUE(menu->Show(0, 0));
  NativeMenu::Free(menu);  // the sanitizer run reports a leak otherwise
  EXPECT_EQ(Calls(), (std::vector<std::string>{"menu:7"}));
}

TEST_F(NativeMenuTest, SubmenuWalksStopInACyclicMenuAndSixteenLevelsDown) {
  NativeMenu* loop = NativeMenu::New(&ctx)->Menu("a", 1);
  loop->Submenu("again", loop);
  EXPECT_EQ(NativeMenuSelectable(loop, nullptr, 0), 1);
  HeadlessQueueMenuAnswer(1);
  loop->OnSelect(MenuListener());
  EXPECT_TRUE(loop->Show(0, 0));
  EXPECT_EQ(std::string(HeadlessLastMenuText()), "a #1\nagain\n");

  // Twenty levels with one item each: the items of the first sixteen are choosable.
  NativeMenu* levels[20];
  for (int i = 19; i >= 0; i--) {
    levels[i] = NativeMenu::New(&ctx)->Menu("item", i + 1);
    if (i < 19) levels[i]->Submenu("down", levels[i + 1]);
  }
  EXPECT_EQ(NativeMenuSelectable(levels[0], nullptr, 0), kNativeMenuMaxDepth);
  int next = 1;
  ASSERT_NE(ToPlat(arena, levels[0], &next), nullptr);
  EXPECT_EQ(next, kNativeMenuMaxDepth + 1);
  HeadlessQueueMenuAnswer(kNativeMenuMaxDepth);
  levels[0]->OnSelect(MenuListener());
  EXPECT_TRUE(levels[0]->Show(0, 0));
  EXPECT_EQ(Calls(), (std::vector<std::string>{"menu:1", "menu:16"}));
}

// What the platform's nested loop might do to a frame arena: every item's value and listener
// overwritten while the menu shows.
struct NmScribble {
  NativeMenu* menu;
  static void Run(void* user) {
    NativeMenu* m = static_cast<NmScribble*>(user)->menu;
    for (int i = 0; i < m->items.Size(); i++)
      std::memset(static_cast<void*>(&m->items[i]), 0xA5, sizeof(NativeMenuItem));
    std::memset(static_cast<void*>(&m->onSelect), 0xA5, sizeof(Listener));
  }
};

TEST_F(NativeMenuTest, TheChoiceSurvivesTheMenuBeingOverwrittenWhileItShows) {
  NmScribble scribble{nullptr};
  HeadlessSetMenuHook(&NmScribble::Run, &scribble);
  for (int answer : {2, 3}) {
    NativeMenu* menu = NativeMenu::New(&ctx)->OnSelect(MenuListener())->Menu("a", 21);
    menu->MenuWithDisabled("b", false, 22, Own())->Menu("c", 23);
    scribble.menu = menu;
    HeadlessQueueMenuAnswer(answer);
    EXPECT_TRUE(menu->Show(0, 0));
  }
  HeadlessSetMenuHook(nullptr, nullptr);
  EXPECT_EQ(Calls(), (std::vector<std::string>{"own:22", "menu:23"}));
}

TEST_F(NativeMenuTest, ThePlatformReportsMenusAndWhileOneShows) {
  EXPECT_TRUE(PlatHasMenu());
  EXPECT_FALSE(PlatMenuShowing());
  struct Seen {
    bool showing = false;
    static void Run(void* user) { static_cast<Seen*>(user)->showing = PlatMenuShowing(); }
  } seen;
  HeadlessSetMenuHook(&Seen::Run, &seen);
  EXPECT_TRUE(NativeMenu::New(&ctx)->Menu("a", 1)->Show(0, 0));
  HeadlessSetMenuHook(nullptr, nullptr);
  EXPECT_TRUE(seen.showing);
  EXPECT_FALSE(PlatMenuShowing());
}

std::string NmLabelOf(const NativeMenuItem* item) {
  return item ? std::string(item->label.s, size_t(item->label.len)) : std::string("(none)");
}

TEST_F(NativeMenuTest, AFallbackRunsTheChosenItemThoughThePopupDroppedSeparators) {
  NativeMenu* child = NativeMenu::New(&ctx)->Menu("C", 3);
  NativeMenu* menu = NativeMenu::New(&ctx)->OnSelect(MenuListener())->Separator()->Menu("A", 1);
  menu->Separator()->Separator()->Menu("B", 2)->Submenu("Sub", child)->MenuWithDisabled("D", true, 4, Listener{});
  ASSERT_TRUE(NativeMenuShowFallback(&ctx, menu, 30, 40));
  TestRunUntilParked(app);
  NativeMenuFallback* fb = NativeMenuFallbackOf(w);
  ASSERT_NE(fb, nullptr);
  ASSERT_EQ(fb->popupStates.len, 2);
  PopupMenuState* root = PopupMenuOf(app, fb->popupStates[0]);
  ASSERT_NE(root, nullptr);
  EXPECT_TRUE(root->open);
  // The popup has one row fewer than the native menu has items: the leading separator is gone
  // and the doubled one is one row.
  ASSERT_EQ(root->rows.len, 5);
  const char* expected[] = {"A", "(none)", "B", "(none)", "(none)", "(none)"};
  for (int row = 0; row < 6; row++) {
    EXPECT_EQ(NmLabelOf(NativeMenuFallbackRow(fb, fb->popupStates[0], row)), expected[row]) << row;
  }
  EXPECT_EQ(NmLabelOf(NativeMenuFallbackRow(fb, fb->popupStates[1], 0)), "C");
  EXPECT_EQ(NativeMenuFallbackRow(fb, kNoEntity, 0), nullptr);
  // The window layer of the component library shows it.
  Ctx frameCtx{app, w, w->frameArena, kNoEntity, 0};
  EXPECT_NE(WindowStateRender(nullptr, &frameCtx), nullptr);
  // The copy is the fallback's own: the shown menu may go with its frame.
  menu->items[1].label = base::Str("gone");
  // Choosing popup row 2 runs B, which is the native menu's fifth item.
  Ctx rootCtx{app, w, nullptr, fb->popupStates[0], 0};
  PopupMenuConfirm(root, &rootCtx, 2, nullptr);
  EXPECT_EQ(Calls(), (std::vector<std::string>{"menu:2"}));
  EXPECT_FALSE(fb->active);
  EXPECT_FALSE(root->open);
  EXPECT_EQ(NativeMenuFallbackRow(fb, fb->popupStates[0], 0), nullptr);  // no longer active
  TestRunUntilParked(app);
  EXPECT_EQ(NativeMenuFallbackOverlay(&ctx), nullptr);
  EXPECT_EQ(WindowStateRender(nullptr, &frameCtx), nullptr);
  // Without a context, window or items nothing shows.
  EXPECT_FALSE(NativeMenuShowFallback(nullptr, menu, 0, 0));
  EXPECT_FALSE(NativeMenuShowFallback(&ctx, NativeMenu::New(&ctx), 0, 0));
  Ctx windowless{app, nullptr, arena, kNoEntity, 0};
  EXPECT_FALSE(NativeMenuShowFallback(&windowless, menu, 0, 0));
}

struct NmShowOnPress {
  static NativeMenu* menu;
  static void OnDown(void*, Ctx* ctx, const void* event) {
    const auto* down = static_cast<const MouseDownEvent*>(event);
    NativeMenuShowFallback(ctx, menu, down->x, down->y);
  }
};
NativeMenu* NmShowOnPress::menu = nullptr;

TEST_F(NativeMenuTest, TheReleaseOfTheShowingPressKeepsTheFallbackOpen) {
  NmShowOnPress::menu = NativeMenu::New(&ctx)->OnSelect(MenuListener())->Menu("A", 1);
  onDown = &NmShowOnPress::OnDown;
  TestDraw(w);
  TestSimulateMouseDown(w, base::PointF{50, 60}, MouseRight, Modifiers{}, 1);
  NativeMenuFallback* fb = NativeMenuFallbackOf(w);
  ASSERT_TRUE(fb->active);
  // The menu is drawn now, below and right of the press; the pointer moved a little up and left
  // before the button came up, outside the menu.
  TestSimulateMouseUp(w, base::PointF{46, 56}, MouseRight, Modifiers{}, 1);
  EXPECT_TRUE(fb->active);
  EXPECT_TRUE(PopupMenuOf(app, fb->popupStates[0])->open);
  // A later press and release outside it closes it.
  onDown = nullptr;
  TestDraw(w);
  TestAdvanceClock(app, 100);
  TestSimulateMouseDown(w, base::PointF{10, 10}, MouseLeft, Modifiers{}, 1);
  TestSimulateMouseUp(w, base::PointF{10, 10}, MouseLeft, Modifiers{}, 1);
  EXPECT_FALSE(PopupMenuOf(app, fb->popupStates[0])->open);
  EXPECT_FALSE(fb->active);
  EXPECT_TRUE(Calls().empty());
}

std::string NmPopupText(PopupMenu* p) {
  std::string out = std::string(p->id.s, size_t(p->id.len)) + ":";
  for (const MenuItem& it : p->items) {
    if (it.kind == PopupMenuItem::Separator) {
      out += " -";
      continue;
    }
    out += " " + std::string(it.label.s, size_t(it.label.len));
    if (it.checked) out += "[x]";
    if (it.disabled) out += "[off]";
    if (it.kind == PopupMenuItem::Submenu) out += it.submenu ? "{" + NmPopupText(it.submenu) + "}" : "{}";
  }
  return out;
}

TEST_F(NativeMenuTest, IntoPopupMenuKeepsTheRowsAndNumbersTheSubmenus) {
  NativeMenu* deepest = NativeMenu::New(&ctx)->Menu("C", 3);
  NativeMenu* first = NativeMenu::New(&ctx)->Menu("B", 2)->Submenu("Deeper", deepest);
  NativeMenu* second = NativeMenu::New(&ctx)->MenuWithDisabled("D", true, 4, Listener{});
  NativeMenu* menu = NativeMenu::New(&ctx)->Separator()->MenuWithCheck("A", true, 1)->Separator();
  menu->Submenu("First", first)->Submenu("Second", second);
  EXPECT_EQ(NmPopupText(menu->IntoPopupMenu("m")), "m: A[x] - First{m/1: B Deeper{m/2: C}} Second{m/3: D[off]}");

  NativeMenu* loop = NativeMenu::New(&ctx)->Menu("a", 1);
  loop->Submenu("again", loop);
  EXPECT_EQ(NmPopupText(loop->IntoPopupMenu("l")), "l: a again{}");
  NativeMenu* levels[20];
  for (int i = 19; i >= 0; i--) {
    levels[i] = NativeMenu::New(&ctx)->Menu("i", i + 1);
    if (i < 19) levels[i]->Submenu("down", levels[i + 1]);
  }
  PopupMenu* p = levels[0]->IntoPopupMenu("d");
  int depth = 1;
  while (p && p->items.Size() == 2 && p->items[1].submenu) {
    p = p->items[1].submenu;
    depth++;
  }
  EXPECT_EQ(depth, kNativeMenuMaxDepth);
}

}  // namespace
}  // namespace vorn::component
