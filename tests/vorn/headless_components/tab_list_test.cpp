// Tab lists in a headless window: one tab stop per list (the focused, else the selected, else
// the first enabled tab), arrow keys with wrap past disabled tabs, Home and End, right to left,
// vertical lists, modifiers ignored, nested lists kept apart; and the tab's state styles resolved
// from the styles record over a base (the precedence table of the controls).

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "vorn/base/arena.h"
#include "vorn/elements/element.h"
#include "vorn/headless_components/layout_direction.h"
#include "vorn/headless_components/tab_list.h"
#include "vorn/platform/headless/input_sim.h"
#include "vorn/platform/headless/test_platform.h"
#include "vorn/runtime/accessibility.h"
#include "vorn/runtime/window.h"

namespace vorn {
namespace tab_list_test {

struct TabSpec {
  const char* id;
  bool disabled = false;
  bool selected = false;
};

struct TabsView {
  std::vector<TabSpec> tabs;
  std::vector<TabSpec> inner;  // a nested list inside the first tab's panel, when not empty
  u8 axis = 0;
  bool reversed = false;
  static El* List(Ctx* ctx, const char* id, const std::vector<TabSpec>& tabs, u8 axis) {
    El* list = Tabs::New(ctx, base::Str(id), axis);
    if (axis == 1) {
      list->FlexCol();
    } else {
      list->FlexRow();
    }
    for (const TabSpec& t : tabs)
      list->Child(
          Tab::New(ctx, base::Str(t.id), t.disabled, Listener{}, t.selected, base::Str(t.id), 0, 0, nullptr, nullptr)
              ->W(40)
              ->H(20));
    return list;
  }
  static El* Render(TabsView* v, Ctx* ctx) {
    El* root = Div(ctx->arena)->SizeFull()->FlexCol();
    El* outer = List(ctx, "outer", v->tabs, v->axis);
    if (v->reversed) outer->FlexRowReverse();
    if (!v->inner.empty()) outer->Child(Div(ctx->arena)->Child(List(ctx, "inner", v->inner, 0)));
    return root->Child(outer);
  }
};

struct Fixture {
  App* app = TestAppNew();
  Entity<TabsView> view = EntityNew<TabsView>(app);
  Window* w = nullptr;
  ~Fixture() { TestAppFree(app); }
  TabsView* V() { return EntityGet(app, view); }
  void Open() {
    w = TestWindowOpen(app, view.id, 400, 200, 1);
    TestDraw(w);
  }
  // The focus entries in tree order (none of the tabs has a tab index).
  int StopIndex() const {
    int stop = -1;
    for (int i = 0; i < w->focusList.len; i++) {
      if (!w->focusList[i].tabStop) continue;
      EXPECT_EQ(stop, -1) << "two tab stops";
      stop = i;
    }
    return stop;
  }
  int Focused() const {
    for (int i = 0; i < w->focusList.len; i++)
      if (w->focusList[i].focusId == w->focusedId) return i;
    return -1;
  }
  void FocusTab(int i) { TestFocus(w, w->focusList[i].focusId); }
};

TEST(TabList, TheSelectedTabIsTheOnlyTabStop) {
  Fixture f;
  f.V()->tabs = {{"a"}, {"b", false, true}, {"c"}};
  f.Open();
  ASSERT_EQ(f.w->focusList.len, 3);
  EXPECT_EQ(f.StopIndex(), 1);
  // Without a selection, the first enabled tab.
  f.V()->tabs = {{"a", true}, {"b"}, {"c"}};
  NotifyEntity(f.app, f.view.id, f.w);
  TestDraw(f.w);
  EXPECT_EQ(f.StopIndex(), 1);
  // The focused tab wins over the selected one.
  f.V()->tabs = {{"a"}, {"b", false, true}, {"c"}};
  f.FocusTab(2);
  NotifyEntity(f.app, f.view.id, f.w);
  TestDraw(f.w);
  EXPECT_EQ(f.StopIndex(), 2);
}

TEST(TabList, ArrowsWrapSkipDisabledAndHomeEndFindEnabledEnds) {
  Fixture f;
  f.V()->tabs = {{"a", true}, {"b"}, {"c", true}, {"d"}, {"e", true}};
  f.Open();
  f.FocusTab(3);
  struct Step {
    const char* keys;
    int focused;
  };
  const Step steps[] = {
      {"right", 1},                     // past e (disabled), wrapping past a (disabled) to b
      {"right", 3},                     // past c
      {"left", 1},        {"left", 3},  // wraps backwards past a and e
      {"home", 1},                      // the first enabled
      {"end", 3},                       // the last enabled
      {"shift-right", 3},               // a modifier: ignored
      {"down", 3},                      // not a key of a horizontal list
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.keys);
    TestSimulateKeystrokes(f.w, s.keys);
    EXPECT_EQ(f.Focused(), s.focused);
    EXPECT_EQ(f.StopIndex(), s.focused);
  }
}

TEST(TabList, RightToLeftAndVerticalLists) {
  Fixture f;
  f.V()->tabs = {{"a"}, {"b"}, {"c"}};
  f.Open();
  f.FocusTab(0);
  LayoutDirectionSetGlobal(f.app, LayoutRtl);
  TestSimulateKeystrokes(f.w, "left");
  EXPECT_EQ(f.Focused(), 1);
  TestSimulateKeystrokes(f.w, "right");
  EXPECT_EQ(f.Focused(), 0);
  LayoutDirectionSetGlobal(f.app, LayoutLtr);

  f.V()->axis = 1;
  NotifyEntity(f.app, f.view.id, f.w);
  TestDraw(f.w);
  TestSimulateKeystrokes(f.w, "right");
  EXPECT_EQ(f.Focused(), 0);
  TestSimulateKeystrokes(f.w, "down");
  EXPECT_EQ(f.Focused(), 1);
  TestSimulateKeystrokes(f.w, "up up");
  EXPECT_EQ(f.Focused(), 2);
}

TEST(TabList, ANestedListKeepsItsTabsApart) {
  Fixture f;
  f.V()->tabs = {{"a"}, {"b"}};
  f.V()->inner = {{"x"}, {"y", false, true}};
  f.Open();
  ASSERT_EQ(f.w->focusList.len, 4);  // a, b, then x and y of the inner list
  int stops = 0;
  for (const FocusEntry& e : f.w->focusList) stops += e.tabStop;
  EXPECT_EQ(stops, 2);  // one per list
  EXPECT_TRUE(f.w->focusList[0].tabStop);
  EXPECT_TRUE(f.w->focusList[3].tabStop);
  f.FocusTab(1);
  TestSimulateKeystrokes(f.w, "right");
  EXPECT_EQ(f.Focused(), 0);  // wraps within a and b, never into x
  f.FocusTab(3);
  TestSimulateKeystrokes(f.w, "right");
  EXPECT_EQ(f.Focused(), 2);
}

TEST(TabList, AReversedListPicksFromTheEnd) {
  Fixture f;
  f.V()->tabs = {{"a"}, {"b"}, {"c", true}};
  f.V()->reversed = true;
  f.Open();
  EXPECT_EQ(f.StopIndex(), 1);  // the last enabled in tree order
}

// --- State styles through the tab ---

constexpr Rgba kRed = RgbaHex(0xff0000), kGreen = RgbaHex(0x00ff00), kBlue = RgbaHex(0x0000ff);

TEST(TabStateStyles, PrecedenceTable) {
  base::Arena* arena = base::ArenaNew();
  Ctx ctx{nullptr, nullptr, arena, kNoEntity};
  StateStyle base;
  base.Bg(BackgroundSolidOf(kRed));
  TabStyles styles;
  styles.Selected(StateStyle().Bg(BackgroundSolidOf(kGreen)));
  styles.Disabled(StateStyle().Opacity(0.5f));
  TabStyles both;  // selected and disabled both set a background
  both.Selected(StateStyle().Bg(BackgroundSolidOf(kGreen))).Disabled(StateStyle().Bg(BackgroundSolidOf(kBlue)));
  TabStyles accumulated;  // a second call keeps the groups of the first it does not carry
  accumulated.Selected(StateStyle().Bg(BackgroundSolidOf(kGreen)).Opacity(0.7f));
  accumulated.Selected(StateStyle().Bg(BackgroundSolidOf(kBlue)));
  struct Case {
    const char* name;
    bool selected, disabled;
    const TabStyles* styles;
    const StateStyle* base;
    u32 mask;
    Rgba bg;
    float opacity;
  };
  const Case cases[] = {
      {"selected and disabled", true, true, &styles, &base, StyleField::Bg | StyleField::Opacity, kGreen, 0.5f},
      {"disabled only", false, true, &styles, &base, StyleField::Bg | StyleField::Opacity, kRed, 0.5f},
      {"selected only", true, false, &styles, &base, StyleField::Bg, kGreen, 1},
      {"neither", false, false, &styles, &base, StyleField::Bg, kRed, 1},
      {"disabled wins the background", true, true, &both, nullptr, StyleField::Bg, kBlue, 1},
      {"repeated setter accumulates", true, false, &accumulated, nullptr, StyleField::Bg | StyleField::Opacity, kBlue,
       0.7f},
      {"nothing given", true, true, nullptr, nullptr, 0, RgbaBlack(), 1},
      {"styles without a matching state", false, false, &styles, nullptr, 0, RgbaBlack(), 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    El* tab = Tab::New(&ctx, base::Str("t"), c.disabled, Listener{}, c.selected, base::Str(), 0, 0, c.styles, c.base);
    ASSERT_NE(tab, nullptr);
    const ElStyleStates* states = tab->StyleStates();
    if (c.mask == 0) {
      EXPECT_TRUE(!states || states->masks[SlotRefine] == 0);
      continue;
    }
    ASSERT_NE(states, nullptr);
    EXPECT_EQ(states->masks[SlotRefine], c.mask);
    EXPECT_EQ(states->slots[SlotRefine].bg.color, c.bg);
    if (c.mask & StyleField::Opacity) EXPECT_FLOAT_EQ(states->slots[SlotRefine].opacity, c.opacity);
  }
  base::ArenaDelete(arena);
}

}  // namespace tab_list_test
}  // namespace vorn
