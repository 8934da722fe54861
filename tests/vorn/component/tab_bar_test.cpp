// The tab bar's build without a window (the static looks): the colours of every look for plain,
// selected and disabled tabs against the theme's tokens, the selected index against the tabs' own
// flags, flexible tabs, right-to-left order, the spacer before a suffix or the menu, listeners and
// their arguments, setters that must leave a bar alone, and finding a tab by its id.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "test_str.h"
#include "vorn/component/component_test.h"
#include "vorn/component/tab_bar.h"
#include "vorn/elements/element.h"
#include "vorn/headless_components/layout_direction.h"
#include "vorn/runtime/accessibility.h"

namespace vorn::component {
namespace {

using TabBarTest = ComponentBuildTest;

// Finds the strip by the id "tabs-inner", so the bar has to keep that id on the element that holds
// its tabs. The suffix is not looked for here: it hangs from the list itself.
El* StripOf(El* list) { return ComponentFindId(list, "tabs-inner"); }

// The strip's children in drawing order.
std::vector<El*> Shown(El* list) {
  std::vector<El*> out;
  // The strip is looked up before its first child is read, so a list without one gives an empty
  // vector, the same answer as a strip with no children.
  for (El* c = StripOf(list) ? StripOf(list)->firstChild : nullptr; c; c = c->next) out.push_back(c);
  return out;
}

// A tab's id is its index in the order it was added, not its place on screen: in a right-to-left
// bar of three, TabAt(list, 0) is still the first tab added, though it is drawn last.
El* TabAt(El* list, int i) { return ComponentFindId(list, std::to_string(i).c_str()); }

// Selection is a two-bit field at bits 11 and 12 of ariaBits, and only the value 3 counts: 0x1800
// is selected, 0x0800 gives 1 and is not.
bool IsSelected(const El* tab) { return ((tab->ariaBits >> 11) & 3) == 3; }
bool IsDisabled(const El* tab) { return (tab->ariaFlags & 1) != 0; }

// The inner box carries no id, so it is recognised as the first direct child with both a height
// and a line height. Null means that no child has both, which callers must check before reading
// its style.
El* InnerOf(El* tab) {
  for (El* c = tab->firstChild; c; c = c->next) {
    if (c->style.h > 0 && c->style.lineHeight > 0) return c;
  }
  return nullptr;
}

// Does nothing: the tests never fire it, they only look at whether a listener is set and which
// argument it carries.
void Clicked(void*, Ctx*, const void*, u64) {}

Listener Click() {
  Listener l{};
  // The listener keeps its function as an integer, hence the double cast. Its arg stays 0 from the
  // value initialisation until a test or the bar writes one.
  l.fn = u64(reinterpret_cast<uintptr_t>(&Clicked));
  return l;
}

// Three tabs: 0 plain, 1 selected, 2 disabled; or, with disabledSelected, the selection on 2.
El* ThreeTabs(Ctx* ctx, TabVariant v, bool disabledSelected) {
  TabBar* bar = TabBar::New(ctx, S("bar"))->Variant(v)->Selected(disabledSelected ? 2 : 1);
  // Disabled comes after the three Tab calls because an index that has no tab yet is ignored.
  bar->Tab(S("One"))->Tab(S("Two"))->Tab(S("Three"))->Disabled(2, true)->OnChange(Click());
  return bar->IntoEl();
}

TEST_F(TabBarTest, ColoursOfEveryLookForPlainSelectedAndDisabledTabs) {
  const Rgba none = RgbaTransparent();
  // Halves the alpha alone, in integers: 255 becomes 127, and the three colour channels stay as
  // they are.
  auto half = [](Rgba c) { return Rgba{c.r, c.g, c.b, u8(c.a / 2)}; };
  struct Want {
    Rgba text;
    f32 borderWidth;  // of the border the look draws (sides, all, or bottom)
    Rgba border;
    bool bg;
    Rgba bgColour;
    bool raised;  // the inner box is filled with the background
  };
  // One look with its four expected states. The first three are read from a bar with tab 1
  // selected, the last from a second bar whose selection sits on the disabled tab.
  struct Case {
    TabVariant v;
    Want plain, selected, disabled, disabledSelected;
  };
  const Theme& th = *t;
  // A width paired with the colour none still counts: a plain Tab has 1-wide transparent borders,
  // so selecting it changes the border's colour and not its width. The Folder rows differ in text
  // colour alone, as that look puts neither border nor fill on the tab element.
  const Case cases[] = {
      {TabVariant::Tab,
       {th.tab_foreground, 1, none, false, {}, false},
       {th.tab_active_foreground, 1, th.border, true, Token("tab.active.background"), false},
       {th.muted_foreground, 1, none, false, {}, false},
       {th.muted_foreground, 1, th.border, false, {}, false}},
      {TabVariant::Outline,
       {th.tab_foreground, 1, th.border, false, {}, false},
       {th.primary_background, 1, th.primary_background, false, {}, false},
       {th.muted_foreground, 1, th.border, false, {}, false},
       {th.muted_foreground, 1, th.primary_background, false, {}, false}},
      {TabVariant::Pill,
       {th.foreground, 0, none, false, {}, false},
       {th.primary_foreground, 0, none, true, Token("primary.background"), false},
       {th.muted_foreground, 0, none, false, {}, false},
       {half(th.primary_foreground), 0, none, true, half(th.primary_background), false}},
      {TabVariant::Segmented,
       {th.tab_foreground, 0, none, false, {}, false},
       {th.tab_active_foreground, 0, none, false, {}, true},
       {th.muted_foreground, 0, none, true, Token("tab_bar.background"), false},
       {th.muted_foreground, 0, none, true, Token("tab_bar.background"), true}},
      {TabVariant::Underline,
       {th.tab_foreground, 2, none, false, {}, false},
       {th.tab_active_foreground, 2, th.primary_background, false, {}, false},
       {th.muted_foreground, 2, none, false, {}, false},
       {th.muted_foreground, 2, th.border, false, {}, false}},
      {TabVariant::Folder,
       {th.tab_foreground, 0, none, false, {}, false},
       {th.tab_active_foreground, 0, none, false, {}, false},
       {th.muted_foreground, 0, none, false, {}, false},
       {th.muted_foreground, 0, none, false, {}, false}},
  };
  for (const Case& c : cases) {
    El* bar = ThreeTabs(&ctx, c.v, false);
    // A bar has a single selected index, so "selected" and "disabled and selected" need two bars.
    El* dsBar = ThreeTabs(&ctx, c.v, true);
    const std::pair<El*, const Want*> tabs[] = {{TabAt(bar, 0), &c.plain},
                                                {TabAt(bar, 1), &c.selected},
                                                {TabAt(bar, 2), &c.disabled},
                                                {TabAt(dsBar, 2), &c.disabledSelected}};
    int row = 0;
    for (const auto& [el, want] : tabs) {
      SCOPED_TRACE(testing::Message() << "look " << int(c.v) << " row " << row++);
      ASSERT_NE(el, nullptr);
      EXPECT_EQ(ComponentHex(el->style.fg), ComponentHex(want->text));
      // Alpha gets its own check because it is what sets the disabled selected pill apart: its
      // text is the selected pill's colour at half alpha.
      EXPECT_EQ(el->style.fg.a, want->text.a);
      const ElStyle& st = el->style;
      // Each look keeps its border in a different field: the bottom for Underline, all sides for
      // Outline, and the right side for the rest, where Tab expects 1 and Pill, Segmented and
      // Folder expect 0.
      f32 drawn = c.v == TabVariant::Underline ? st.borderB : c.v == TabVariant::Outline ? st.border : st.borderR;
      EXPECT_EQ(drawn, want->borderWidth);
      // With no width there is nothing to draw, so the colour is compared only for looks that have
      // a border.
      if (want->borderWidth > 0) EXPECT_EQ(st.borderColor, want->border);
      EXPECT_EQ((st.flags & StyleHasBg) != 0, want->bg);
      if (want->bg) EXPECT_EQ(st.bg.color, want->bgColour);
      El* inner = InnerOf(el);
      ASSERT_NE(inner, nullptr);
      // The Segmented look marks its selection on the inner box and not on the tab, so a disabled
      // selected segment has two fills: the bar's colour outside and the background inside.
      EXPECT_EQ((inner->style.flags & StyleHasBg) != 0, want->raised);
      if (want->raised) EXPECT_EQ(inner->style.bg.color, Token("background"));
    }
  }
}

TEST_F(TabBarTest, HoverColoursOnlyOnEnabledTabs) {
  struct Case {
    TabVariant v;
    const char* hoverText;
    const char* hoverBg;  // null: none
  } cases[] = {
      {TabVariant::Tab, "tab.active.foreground", nullptr},
      {TabVariant::Outline, "secondary.foreground", "secondary.hover.background"},
      {TabVariant::Pill, "secondary.foreground", "secondary.background"},
      {TabVariant::Segmented, "tab.active.foreground", nullptr},
      {TabVariant::Underline, "tab.active.foreground", nullptr},
      {TabVariant::Folder, "tab.active.foreground", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.v));
    El* bar = ThreeTabs(&ctx, c.v, false);
    // Tab 0 is plain and tab 1 selected: both keep their hover colours and their listener, so
    // being selected does not switch hover off.
    for (int i : {0, 1}) {
      El* tab = TabAt(bar, i);
      ASSERT_TRUE(tab->style.flags & StyleHasHoverFg);
      EXPECT_EQ(tab->StateColors().hoverFg, *ThemeColorAt(t, ThemeColorIndex(base::Str(c.hoverText))));
      EXPECT_EQ((tab->style.flags & StyleHasHoverBg) != 0, c.hoverBg != nullptr);
      if (c.hoverBg) EXPECT_EQ(tab->StateColors().hoverBg.color, Token(c.hoverBg));
      EXPECT_FALSE(tab->Events().onClick.Empty());
    }
    El* off = TabAt(bar, 2);
    EXPECT_FALSE(off->style.flags & (StyleHasHoverFg | StyleHasHoverBg));
    // The bar does have an OnChange listener here, so an empty onClick shows that the bar leaves
    // disabled tabs out when it hands its listener round.
    EXPECT_TRUE(off->Events().onClick.Empty());
  }
}

TEST_F(TabBarTest, ListenersCarryTheTabIndexAndTheTabsOwnListenerWithoutABarListener) {
  Listener own = Click();
  own.arg = 77;
  TabBar* plain = TabBar::New(&ctx, S("p"));
  plain->Child(Tab::New(&ctx, S("A"))->OnClick(own))->Child(S("B"));
  El* list = plain->IntoEl();
  // With no listener on the bar, the tab's own passes through untouched, argument included, and a
  // tab without one stays empty.
  EXPECT_EQ(TabAt(list, 0)->Events().onClick.arg, 77u);
  EXPECT_TRUE(TabAt(list, 1)->Events().onClick.Empty());

  TabBar* withBar = TabBar::New(&ctx, S("q"))->OnChange(Click());
  withBar->Child(Tab::New(&ctx, S("A"))->OnClick(own))->Child(S("B"))->Child(S("C"));
  list = withBar->IntoEl();
  for (int i = 0; i < 3; i++) {
    Listener l = TabAt(list, i)->Events().onClick;
    EXPECT_TRUE(l.PassesArg());
    // The bar's listener replaces the tab's own: tab 0 now carries its index 0 where the 77 was.
    EXPECT_EQ(l.arg, u64(i));
  }
}

TEST_F(TabBarTest, SelectionByIndexOrByEachTabsFlag) {
  TabBar* flagged = TabBar::New(&ctx, S("f"));
  flagged->Child(Tab::New(&ctx, S("A"))->Selected(true))->Child(S("B"))->Child(Tab::New(&ctx, S("C"))->Selected(true));
  El* list = flagged->IntoEl();
  EXPECT_EQ(list->role, RoleTabList);
  // While no index is set on the bar, the flags are independent, so two tabs can be selected at
  // once.
  const bool want[] = {true, false, true};
  for (int i = 0; i < 3; i++) {
    El* tab = TabAt(list, i);
    EXPECT_EQ(tab->role, RoleTab);
    EXPECT_EQ(IsSelected(tab), want[i]) << i;
    // Positions count from 1 while indices and ids count from 0: the tab with id "2" is 3 of 3.
    EXPECT_EQ(tab->Aria().ariaPositionInSet, i + 1);
    EXPECT_EQ(tab->Aria().ariaSizeOfSet, 3);
  }
  // An index overrides every flag.
  flagged->selected = 1;
  // Building twice from one builder relies on the frame arena. A bar made without one is freed by
  // IntoEl and must not be used again.
  list = flagged->IntoEl();
  for (int i = 0; i < 3; i++) EXPECT_EQ(IsSelected(TabAt(list, i)), i == 1) << i;
}

TEST_F(TabBarTest, FlexOneTouchesOnlyTheLastTabAndAnEmptyBarIgnoresIndexSetters) {
  // Each of these setters needs a tab to act on. With none they return the bar unchanged and do
  // not create one.
  TabBar* empty = TabBar::New(&ctx, S("e"))->Flex1()->Disabled(0, true)->AriaLabel(S("x"));
  EXPECT_EQ(empty->tabs.Size(), 0);
  El* emptyList = empty->IntoEl();
  ASSERT_NE(emptyList, nullptr);
  EXPECT_TRUE(Shown(emptyList).empty());

  // Flex1 acts on the last tab added so far, so the first call reaches B and the second C, while A
  // keeps a grow of 0.
  TabBar* bar = TabBar::New(&ctx, S("b"))->Tab(S("A"))->Tab(S("B"))->Flex1()->Tab(S("C"))->Flex1();
  bar->Disabled(5, true)->Disabled(-1, true);
  El* list = bar->IntoEl();
  for (int i = 0; i < 3; i++) {
    EXPECT_FALSE(IsDisabled(TabAt(list, i))) << i;
    EXPECT_EQ(TabAt(list, i)->style.grow, i >= 1 ? 1 : 0) << i;
  }
  // AriaLabel follows the same rule as Flex1 and lands on the last tab, leaving the label of tab 1
  // empty.
  bar->AriaLabel(S("Third"));
  EXPECT_EQ(std::string(bar->tabs[2].aria_label.s, 5), "Third");
  EXPECT_EQ(bar->tabs[1].aria_label.len, 0);
}

TEST_F(TabBarTest, SpacerOnlyBeforeASuffixOrTheMenuAndRightToLeftKeepsTabsAtTheRightEdge) {
  struct Case {
    bool rtl, suffix;
    int shown;     // strip children
    int spacerAt;  // index of the spacer among them, -1 none
    int autoAt;    // index of the child with an automatic left margin, -1 none
    // Right to left with a suffix, the strip reads spacer, 2, 1, 0, and the spacer takes the
    // automatic left margin that pushes the row to the right. Without a suffix the spacer is left
    // out, the strip reads 2, 1, 0, and the margin moves to tab 2.
    int firstTab;  // the tab index drawn first
  } cases[] = {
      {false, false, 3, -1, -1, 0},
      {false, true, 4, 3, -1, 0},
      {true, false, 3, -1, 0, 2},
      {true, true, 4, 0, 0, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.rtl << c.suffix);
    LayoutDirectionSetGlobal(app, c.rtl ? LayoutRtl : LayoutLtr);
    TabBar* bar = TabBar::New(&ctx, S("b"))->Tab(S("A"))->Tab(S("B"))->Tab(S("C"));
    // The spacer exists from the moment the bar is made. Its pointer is taken before IntoEl so
    // that it can be recognised in the strip, or found missing from it.
    El* spacer = bar->last_empty_space;
    ASSERT_NE(spacer, nullptr);
    EXPECT_EQ(spacer->style.w, 12);
    EXPECT_EQ(spacer->style.shrink, 0);
    if (c.suffix) bar->Suffix(Div(arena)->Id(S("tail")));
    El* list = bar->IntoEl();
    std::vector<El*> shown = Shown(list);
    ASSERT_EQ(int(shown.size()), c.shown);
    for (int k = 0; k < c.shown; k++) {
      // The spacer may sit in the strip directly or as the first child of a wrapper, and either
      // counts.
      bool isSpacer = shown[k] == spacer || shown[k]->firstChild == spacer;
      EXPECT_EQ(isSpacer, k == c.spacerAt) << k;
      EXPECT_EQ((shown[k]->style.marginAuto & 1) != 0, k == c.autoAt) << k;
    }
    int tabStart = c.spacerAt == 0 ? 1 : 0;
    EXPECT_TRUE(ComponentIdIs(shown[tabStart], std::to_string(c.firstTab).c_str()));
    EXPECT_EQ(list->style.direction, c.rtl ? 2 : 0);
    // The suffix is the list's last child in both directions, outside the strip, which is why the
    // strip's count grows only by the spacer, from 3 to 4.
    if (c.suffix) EXPECT_TRUE(ComponentIdIs(list->lastChild, "tail"));
  }
  // The direction is set on the app and not on the bar, so it is put back for whatever is built
  // next.
  LayoutDirectionSetGlobal(app, LayoutLtr);
}

TEST_F(TabBarTest, FirstPlainTabWithoutBarPrefixDrawsNoStartBorder) {
  for (bool rtl : {false, true}) {
    SCOPED_TRACE(rtl);
    LayoutDirectionSetGlobal(app, rtl ? LayoutRtl : LayoutLtr);
    TabBar* bar = TabBar::New(&ctx, S("b"))->Selected(0);
    bar->Child(Tab::New(&ctx, S("A"))->TabBarPrefix(false))->Child(Tab::New(&ctx, S("B"))->TabBarPrefix(false));
    El* list = bar->IntoEl();
    El* first = TabAt(list, 0);
    El* second = TabAt(list, 1);
    // The start edge is the left one in a left-to-right bar and the right one in a right-to-left
    // bar, so the same two expectations serve both.
    f32 firstStart = rtl ? first->style.borderR : first->style.borderL;
    f32 firstEnd = rtl ? first->style.borderL : first->style.borderR;
    EXPECT_EQ(firstStart, 0);
    EXPECT_EQ(firstEnd, 1);
    EXPECT_EQ(second->style.borderL, 1);  // later tabs draw both whatever their flag
    EXPECT_EQ(second->style.borderR, 1);
  }
  LayoutDirectionSetGlobal(app, LayoutLtr);
}

TEST_F(TabBarTest, FindTabByIdTakesTheFirstInPreOrderAndAStandaloneTabIsTabZero) {
  El* root = Div(arena)->Id(S("r"));
  El* deep = Div(arena)->Id(S("x"));
  El* branch = Div(arena)->Id(S("a"))->Child(Div(arena)->Child(deep));
  El* later = Div(arena)->Id(S("x"));
  root->Child(branch)->Child(later);
  // Pre-order goes down a whole branch before the next sibling, so the "x" nested three levels
  // deep wins over the "x" directly under the root.
  EXPECT_EQ(FindTabById(root, S("x")), deep);
  EXPECT_EQ(FindTabById(root, S("r")), root);
  // Ids match whole: "x" is only a prefix of "xy" and does not answer for it.
  EXPECT_EQ(FindTabById(root, S("xy")), nullptr);
  EXPECT_EQ(FindTabById(nullptr, S("x")), nullptr);

  // A tab built alone goes through a bar of its own, which is why it gets the id "0" and why its
  // look and maximum width have to be handed on to that bar.
  Tab* tab = Tab::New(&ctx, S("Alone"))->Pill()->Selected(true)->MaxWidth(80);
  El* el = tab->IntoEl();
  ASSERT_NE(el, nullptr);
  EXPECT_TRUE(ComponentIdIs(el, "0"));
  EXPECT_EQ(el->role, RoleTab);
  EXPECT_EQ(el->style.radius, 99);  // the pill look reached the bar
  EXPECT_EQ(el->style.maxW, 80);    // and its max width
  EXPECT_EQ(el->style.fg, t->primary_foreground);
}

TEST(TabBarHeap, BarsAndTabsWithoutAFrameArenaFreeThemselves) {
  // Under the leak checker: the builders and an unplaced spacer go with IntoEl, the elements
  // with ElFree.
  for (bool suffix : {false, true}) {
    // A null context means no frame arena, so the builder and its elements come from the heap.
    // After IntoEl only the returned list may be used, and the caller has to free it.
    TabBar* bar = TabBar::New(nullptr, S("heap"))->Tab(S("A"))->Tab(S("B"))->Selected(1);
    // The suffix decides who frees the spacer: with one, the spacer is placed in the tree and goes
    // with ElFree; without one, IntoEl has to release it.
    if (suffix) bar->Suffix(Div(nullptr));
    El* list = bar->IntoEl();
    ASSERT_NE(list, nullptr);
    EXPECT_NE(FindTabById(list, S("1")), nullptr);
    ElFree(list);
  }
  El* alone = Tab::New(nullptr, S("Alone"))->IntoEl();
  ASSERT_NE(alone, nullptr);
  EXPECT_EQ(alone->role, RoleTab);
  // The lone tab must come back detached from the bar that built it, with no sibling still linked
  // after it.
  EXPECT_EQ(alone->next, nullptr);
  ElFree(alone);
}

}  // namespace
}  // namespace vorn::component
