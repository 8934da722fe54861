// The native menu on the headless platform: ids handed out depth first to the enabled plain items
// only, the listener a choice reaches (the item's, else the menu's, with the value or a stored
// argument), menus that can choose nothing, walks that stop in a cyclic or very deep menu, and a
// choice that still reaches its listener when the menu's memory is overwritten while it shows.

#include "vorn/component/native_menu.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "build_view.h"
#include "vorn/base/arena.h"
#include "vorn/component/icon.h"
#include "vorn/platform/headless/headless.h"
#include "vorn/platform/headless/test_platform.h"
#include "vorn/runtime/menus.h"
#include "vorn/runtime/window.h"

namespace vorn::component {
namespace {

struct MenuHeard {
  std::vector<std::string> calls;  // "who:argument"
  static void Own(MenuHeard* h, Ctx*, const void*, u64 arg) { h->calls.push_back("own:" + std::to_string(arg)); }
  static void Menu(MenuHeard* h, Ctx*, const void*, u64 arg) { h->calls.push_back("menu:" + std::to_string(arg)); }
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
    heard = EntityNewState<MenuHeard>(app);
    arena = base::ArenaNew();
    ctx = Ctx{app, w, arena, kNoEntity, 0};
  }
  void TearDown() override {
    base::ArenaDelete(arena);
    TestAppFree(app);
    HeadlessReset();
  }
  Listener Own() { return NativeMenuListener(heard, &MenuHeard::Own); }
  Listener MenuListener() { return NativeMenuListener(heard, &MenuHeard::Menu); }
  std::vector<std::string>& Calls() { return EntityGet(app, heard)->calls; }

  App* app = nullptr;
  Window* w = nullptr;
  Entity<BuildView> view;
  Entity<MenuHeard> heard;
  base::Arena* arena = nullptr;
  Ctx ctx;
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

struct ChoiceCase {
  const char* name;
  int answer;  // the id the platform answers
  const char* heard;
};

TEST_F(NativeMenuTest, AChoiceCallsTheItemsListenerElseTheMenusWithItsValue) {
  const ChoiceCase cases[] = {
      {"own listener, value passed", 1, "own:11"},
      {"menu listener, value passed", 2, "menu:12"},
      {"value 0 without its own listener: nothing", 3, ""},
      {"value 0 with its own listener", 4, "own:0"},
      {"a stored argument wins over the value", 5, "own:99"},
      {"dismissed", 0, ""},
      {"beyond the last id", 6, ""},
      {"negative", -1, ""},
  };
  for (const ChoiceCase& c : cases) {
    Calls().clear();
    NativeMenu* menu = NativeMenu::New(&ctx)->OnSelect(MenuListener());
    menu->MenuWithDisabled("own", false, 11, Own())->Menu("menu", 12)->Separator()->Menu("zero", 0);
    menu->MenuWithDisabled("zero own", false, 0, Own());
    menu->MenuWithDisabled("stored", false, 13, ListenWithArg(heard, &MenuHeard::Own, 99));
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
struct Scribble {
  NativeMenu* menu;
  static void Run(void* user) {
    NativeMenu* m = static_cast<Scribble*>(user)->menu;
    for (int i = 0; i < m->items.Size(); i++)
      std::memset(static_cast<void*>(&m->items[i]), 0xA5, sizeof(NativeMenuItem));
    std::memset(static_cast<void*>(&m->onSelect), 0xA5, sizeof(Listener));
  }
};

TEST_F(NativeMenuTest, TheChoiceSurvivesTheMenuBeingOverwrittenWhileItShows) {
  Scribble scribble{nullptr};
  HeadlessSetMenuHook(&Scribble::Run, &scribble);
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

}  // namespace
}  // namespace vorn::component
