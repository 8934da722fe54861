// The settings view in a headless window, as a person meets it: the sidebar's pages, sections
// and group entries, clicks on them, the search field with its empty result and its Escape,
// Reset All, text fields that keep what was typed, the dropdown's label, the narrow layout
// switching in the frame that crosses the limit, scrolling to a group and following the scroll;
// and frames painted light and dark, kept as PNG artefacts and probed by pixel.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "headless_frame.h"
#include "test_str.h"
#include "vorn/component/component_test.h"
#include "vorn/component/settings.h"
#include "vorn/elements/element.h"
#include "vorn/platform/headless/input_sim.h"
#include "vorn/platform/headless/test_platform.h"
#include "vorn/text/input_action.h"
#include "vorn/theme/theme_state.h"

namespace vorn::component {
namespace {

// The root view of a test window. Each render overwrites root and settings with the tree just
// built, so a test looks elements up again after a frame instead of keeping pointers from before
// it.
struct SvtView {
  std::function<void(Settings*, Ctx*)> build;
  El* root = nullptr;
  El* settings = nullptr;
  int escapes = 0;  // Escapes that travelled past the view

  static void OnEscape(SvtView* v, Ctx*, const ActionEvent*) { v->escapes++; }
  // Calls build on every render, so a variable the builder captured by reference shows its new
  // value in the next frame. The Escape listener sits on the element around the settings and
  // therefore counts only the Escapes that the settings let through.
  static El* Render(SvtView* v, Ctx* ctx) {
    const Theme& t = *ThemeNow(ctx->app);
    v->root = Div(ctx->arena)->SizeFull()->FlexCol()->Bg(BackgroundSolidOf(t.background));
    v->root->OnAction(input::Escape(), Listen(Entity<SvtView>{ctx->self}, &SvtView::OnEscape));
    // No state entity is passed, so the view keeps its own under the id "prefs". SvtWindow::State
    // looks it up by the same id, so the two strings must stay equal.
    Settings* s = Settings::New(ctx, base::Str("prefs"), Entity<SettingsState>{kNoEntity});
    if (v->build) v->build(s, ctx);
    v->settings = s->IntoEl();
    return v->root->Child(v->settings);
  }
};

// Owns the app, the view and the window of one test. The constructor makes only the app and the
// view; a test then sets width and height, or creates entities in app, and calls Open. Until then
// w is null and there is no tree for Find to search.
struct SvtWindow {
  App* app = nullptr;
  Entity<SvtView> view{kNoEntity};
  Window* w = nullptr;
  float width = 720, height = 480;

  explicit SvtWindow(std::function<void(Settings*, Ctx*)> build, ThemeMode mode = ThemeModeLight) {
    app = TestAppNew();
    ThemeStateOf(app);
    ThemeSet(app, mode);
    view = EntityNew<SvtView>(app);
    View()->build = std::move(build);
  }
  ~SvtWindow() {
    // The blur needs both the app and the window, so it comes before TestAppFree. The check on w
    // covers a fixture that was never opened.
    if (w && w->focusedInput) InputBlur(w->focusedInput, app, w);
    // KeymapClear takes no app: the bindings live outside this window and would otherwise still be
    // there for the next test.
    KeymapClear();
    TestAppFree(app);
  }
  // The destructor frees app, so a copy would free it a second time.
  SvtWindow(const SvtWindow&) = delete;
  SvtWindow& operator=(const SvtWindow&) = delete;

  void Open() {
    w = TestWindowOpen(app, view.id, width, height, 1);
    TestSettle(w);
  }
  // Forces a redraw, since a test may change a captured variable directly and the window has no
  // way to notice that.
  void Frame() {
    w->redraw = true;
    TestSettle(w);
  }
  void Resize(float wd) {
    // Stores the new width so that a later step, such as the search for a page of 481 points,
    // starts from the current one.
    width = wd;
    TestSimulateResize(w, width, height);
    TestSettle(w);
  }
  SvtView* View() { return EntityGet(app, view); }
  El* Root() { return View()->root; }
  El* Find(const char* id) { return ComponentFindId(Root(), id); }
  SettingsState* State() {
    // The context is put together by hand with the id of the view, so that the lookup runs for the
    // same entity as Render does. Call it after Open, because it passes w on.
    Ctx ctx{app, w, nullptr, view.id, 0};
    return EntityGet(app, SettingsStateFor(&ctx, S("prefs")));
  }
  void ClickAt(const El* el) {
    // A failed assertion leaves only ClickAt, and the test goes on with its next line. The click
    // goes to the middle of the element: x 10 and width 40 give 30.
    ASSERT_NE(el, nullptr);
    TestSimulateClick(w, base::PointF{el->bounds.x + el->bounds.w / 2, el->bounds.y + el->bounds.h / 2}, Modifiers{});
  }
};

// Walks the tree depth first and joins the texts with "|". Elements without text add nothing, not
// even a separator, so a section with two pages reads "Workspace|Files|Panes" however deeply its
// labels are nested. A null element gives an empty string.
std::string SvtText(const El* el) {
  std::string out;
  if (!el) return out;
  if (el->kind == ElText && el->text.len > 0) out = std::string(el->text.s, size_t(el->text.len));
  for (const El* c = el->firstChild; c; c = c->next) {
    std::string more = SvtText(c);
    if (!more.empty()) out += (out.empty() ? "" : "|") + more;
  }
  return out;
}

// Appends matches in tree order, a parent before its children, and goes on below a match, so
// nested elements with the same id are collected too. It adds to out without clearing it, which
// lets one test gather several ids in a single vector.
void SvtCollect(El* el, const char* id, std::vector<El*>* out, int depth = 0) {
  if (!el || depth > 96) return;
  if (ComponentIdIs(el, id)) out->push_back(el);
  for (El* c = el->firstChild; c; c = c->next) SvtCollect(c, id, out, depth + 1);
}

// The sidebar rows (elements "item") under an element, in tree order.
std::vector<El*> SvtRows(El* under) {
  std::vector<El*> rows;
  SvtCollect(under, "item", &rows);
  return rows;
}

// The sidebar's i-th content entry: each sits in a cell of the sidebar's item column.
El* SvtEntry(El* el, int i, int depth = 0) {
  if (!el || depth > 64) return nullptr;
  // The item column is known by its shape: its first cell holds an element with the id "0". From
  // there i steps along the cells lead to entry i, and null is returned when there are fewer
  // cells.
  if (el->firstChild && el->firstChild->firstChild && ComponentIdIs(el->firstChild->firstChild, "0")) {
    El* cell = el->firstChild;
    for (int k = 0; k < i && cell; k++) cell = cell->next;
    return cell ? cell->firstChild : nullptr;
  }
  for (El* c = el->firstChild; c; c = c->next) {
    if (El* found = SvtEntry(c, i, depth + 1)) return found;
  }
  return nullptr;
}

std::string SvtLabel(const El* row) { return Std(row->Aria().ariaLabel); }
// Takes the two bits at positions 11 and 12 of ariaBits and asks for both: 0x1800 gives 3 and
// counts as active, 0x0800 gives 1 and does not. This depends on how the element packs its bits
// and must change with it.
bool SvtActive(const El* row) { return ((row->ariaBits >> 11) & 3) == 3; }

// Returns the first row with that label, or null. ClickAt reports a null row, but SvtActive reads
// through the pointer, so pass it only labels that are present.
El* SvtRow(El* under, const char* label) {
  for (El* r : SvtRows(under)) {
    if (SvtLabel(r) == label) return r;
  }
  return nullptr;
}

// Adds a page whose groups hold one item "Row" each. Names start again after five groups. An
// untitled second group still uses up its name and its index: three groups become Alpha, an
// untitled one and Gamma, with Gamma as group 2.
void SvtPageWithGroups(Settings* s, const char* title, int groups, bool untitledSecond) {
  s->Page(S(title), IconNone, base::Str{});
  static const char* const kNames[] = {"Alpha", "Beta", "Gamma", "Delta", "Epsilon"};
  for (int g = 0; g < groups; g++) {
    s->Group(untitledSecond && g == 1 ? base::Str{} : S(kNames[g % 5]), base::Str{});
    s->Item(S("Row"), S("A row of the group"), nullptr);
  }
}

// --- Sidebar ---

TEST(SettingsViewSidebar, OnePageWithOneGroupIsActiveWithoutSubEntries) {
  SvtWindow f([](Settings* s, Ctx*) { SvtPageWithGroups(s, "General", 1, false); });
  f.Open();
  El* sidebar = f.Find("settings-sidebar");
  ASSERT_NE(sidebar, nullptr);
  std::vector<El*> rows = SvtRows(sidebar);
  // The group Alpha has a title and still gets no row of its own, because it is the only group of
  // its page.
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(SvtLabel(rows[0]), "General");
  EXPECT_TRUE(SvtActive(rows[0]));
  EXPECT_FLOAT_EQ(sidebar->bounds.w, 250) << "the sidebar starts at its width inside 160..360";
}

TEST(SettingsViewSidebar, ThreeGroupsOneUntitledGiveTwoSubEntriesAndTheSecondSendsGroupTwo) {
  SvtWindow f([](Settings* s, Ctx*) {
    SvtPageWithGroups(s, "Editor", 3, true);
    s->PageDefaultOpen(true);
  });
  f.Open();
  El* sidebar = f.Find("settings-sidebar");
  std::vector<El*> rows = SvtRows(sidebar);
  std::vector<std::string> labels;
  for (El* r : rows) labels.push_back(SvtLabel(r));
  // Group 1 has no title and no row, yet it still counts: Gamma is the third row and also group 2,
  // which the click below has to report.
  EXPECT_EQ(labels, (std::vector<std::string>{"Editor", "Alpha", "Gamma"}));
  f.ClickAt(SvtRow(sidebar, "Gamma"));
  SettingsState* st = f.State();
  ASSERT_NE(st, nullptr);
  EXPECT_EQ(st->selected_page, 0);
  EXPECT_EQ(st->selected_group, 2);
  // The click changes the state at once, but the active mark belongs to the rows and appears only
  // when they are built again.
  f.Frame();
  EXPECT_TRUE(SvtActive(SvtRow(f.Find("settings-sidebar"), "Gamma")));
  EXPECT_FALSE(SvtActive(SvtRow(f.Find("settings-sidebar"), "Editor"))) << "a group of the page is selected";
}

TEST(SettingsViewSidebar, ASectionHoldsItsPagesAndALonePageFollowsInItsOwnMenu) {
  SvtWindow f([](Settings* s, Ctx*) {
    s->Section(S("Workspace"));
    SvtPageWithGroups(s, "Files", 1, false);
    SvtPageWithGroups(s, "Panes", 1, false);
    s->EndSection();
    SvtPageWithGroups(s, "About", 1, false);
  });
  f.Open();
  El* sidebar = f.Find("settings-sidebar");
  El* group = SvtEntry(sidebar, 0);
  ASSERT_NE(group, nullptr);
  El* lone = SvtEntry(sidebar, 1);
  ASSERT_NE(lone, nullptr);
  // A section takes up one entry of the sidebar whatever the number of its pages, so the page
  // after it is entry 1.
  EXPECT_TRUE(ComponentIdIs(lone, "1"));
  EXPECT_EQ(SvtText(group), "Workspace|Files|Panes");
  std::vector<El*> loneRows = SvtRows(lone);
  ASSERT_EQ(loneRows.size(), 1u);
  EXPECT_EQ(SvtLabel(loneRows[0]), "About");
  f.ClickAt(SvtRow(sidebar, "About"));
  // Pages are numbered across sections: Files is 0, Panes is 1 and About is 2, although About is
  // the second entry of the sidebar.
  EXPECT_EQ(f.State()->selected_page, 2);
}

TEST(SettingsViewSidebar, GroupsFromTheSixtyFourthOnGetNoEntrySoNoClickNamesAnotherPage) {
  SvtWindow f([](Settings* s, Ctx*) {
    s->Page(S("Many"), IconNone, base::Str{})->PageDefaultOpen(true);
    for (int g = 0; g < 66; g++) s->Group(S("Group"), base::Str{})->Item(S("Row"), base::Str{}, nullptr);
    SvtPageWithGroups(s, "Next", 1, false);
  });
  // Tall enough for all 66 rows to lie inside the window, so that the click on row 64 below can
  // reach it.
  f.height = 2400;
  f.Open();
  std::vector<El*> rows = SvtRows(f.Find("settings-sidebar"));
  ASSERT_EQ(rows.size(), 1u + 64u + 1u) << "the page, groups 0 to 63, the next page";
  EXPECT_EQ(SvtLabel(rows.back()), "Next");
  // Row 0 is the page itself, so row 64 belongs to group 63, the last one with an entry.
  f.ClickAt(rows[64]);
  EXPECT_EQ(f.State()->selected_page, 0);
  EXPECT_EQ(f.State()->selected_group, 63);
}

// --- Search ---

TEST(SettingsViewSearch, AQueryWithoutMatchShowsTheEmptyResultAndEscapeClearsIt) {
  SvtWindow f([](Settings* s, Ctx*) {
    SvtPageWithGroups(s, "General", 1, false);
    SvtPageWithGroups(s, "Editor", 2, false);
  });
  f.Open();
  // The click gives the search field the focus. TestSimulateInput names no target, so the typing
  // goes wherever the focus is.
  f.ClickAt(f.Find("search"));
  TestSimulateInput(f.w, S("zzz"));
  f.Frame();
  El* none = f.Find("settings-no-results");
  ASSERT_NE(none, nullptr);
  EXPECT_EQ(SvtText(none), "No matching settings|Try a different keyword.");
  EXPECT_EQ(f.Find("page-body"), nullptr) << "no page beside the empty result";
  EXPECT_TRUE(SvtRows(f.Find("settings-sidebar")).empty());

  PressKeystroke(f.w, S("escape"));
  f.Frame();
  EXPECT_EQ(InputValue(&f.State()->search).len, 0);
  EXPECT_EQ(f.View()->escapes, 0) << "the Escape that cleared the search is consumed";
  EXPECT_NE(f.Find("page-body"), nullptr);
  PressKeystroke(f.w, S("escape"));
  // No frame is needed before this check: the listener counts while the key is being handled.
  EXPECT_EQ(f.View()->escapes, 1) << "with the search empty the next Escape travels on";
}

TEST(SettingsViewSearch, TypingMovesTheSelectionToTheFirstMatchAndClearingKeepsIt) {
  SvtWindow f([](Settings* s, Ctx*) {
    SvtPageWithGroups(s, "General", 1, false);
    // Item adds to the latest group, so "Language" joins "Row" in the group of General. The search
    // can then keep one item of a group and hide the other.
    s->Item(S("Language"), base::Str{}, nullptr);
    SvtPageWithGroups(s, "Panes", 1, false);
    SvtPageWithGroups(s, "Editor", 1, false);
    s->DefaultSelectedIndex(SelectIndex{2, -1});
  });
  f.Open();
  EXPECT_EQ(f.State()->selected_page, 2);
  f.ClickAt(f.Find("search"));
  // Capitals on purpose: the match with "Language" has to ignore case. It lies on page 0 while
  // page 2 is selected, so the selection has to move.
  TestSimulateInput(f.w, S("LANG"));
  f.Frame();
  EXPECT_EQ(f.State()->selected_page, 0);
  std::vector<El*> rows = SvtRows(f.Find("settings-sidebar"));
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(SvtLabel(rows[0]), "General");
  El* body = f.Find("page-body");
  EXPECT_EQ(SvtText(body).find("Row"), std::string::npos) << "the group's other item is hidden";
  PressKeystroke(f.w, S("escape"));
  f.Frame();
  EXPECT_EQ(f.State()->selected_page, 0);
  EXPECT_EQ(SvtRows(f.Find("settings-sidebar")).size(), 3u);
}

// --- Fields and reset ---

struct SvtValues {
  // The gallery passes the addresses of sw and box to its fields, so an SvtValues has to outlive
  // the window that draws it.
  bool sw = false;
  bool box = true;
  std::string text = "first";
  int resets = 0;
  Entity<SearchableListState> list{kNoEntity};
  SearchableListItem choices[3];
};

struct SvtCounter {
  int calls = 0;
  static void On(SvtCounter* c, Ctx*, const ClickEvent*) { c->calls++; }
};

TEST(SettingsViewFields, ResetAllShowsForAChangedSwitchAndIsGoneTheFrameAfter) {
  bool on = false;
  SvtWindow f([&on](Settings* s, Ctx*) {
    s->Page(S("General"), IconNone, base::Str{})->Group(S("Look"), base::Str{});
    // The second argument is the value that Reset All restores. With on at false the field is
    // unchanged and the first frame has no "reset-all".
    s->Item(S("Compact rows"), base::Str{}, nullptr)->SwitchField(&on, false, true);
    s->Item(S("Name"), base::Str{}, nullptr)->InputField(S("x"), base::Str{});
  });
  f.Open();
  EXPECT_EQ(f.Find("reset-all"), nullptr);
  // Row ids are page, group and item, each counted from 0: "0-0-1" is the second item of the first
  // group.
  El* sw = f.Find("0-0-0");
  ASSERT_NE(sw, nullptr);
  f.ClickAt(ComponentFindId(sw, "field"));
  EXPECT_TRUE(on);
  f.Frame();
  ASSERT_NE(f.Find("reset-all"), nullptr);
  f.ClickAt(f.Find("reset-all"));
  EXPECT_FALSE(on);
  f.Frame();
  EXPECT_EQ(f.Find("reset-all"), nullptr);
}

TEST(SettingsViewFields, ResetAllThroughTheViewTurnsTheSwitchOffLeavesTheInputAndCallsTheListenerOnce) {
  bool on = true;
  // Captured by reference and still empty here, because the entity needs f.app. It is filled after
  // the fixture is constructed and before Open, which runs the builder for the first time.
  Entity<SvtCounter> counter{kNoEntity};
  SvtWindow f([&](Settings* s, Ctx*) {
    s->Page(S("General"), IconNone, base::Str{})->Group(S("Look"), base::Str{});
    s->Item(S("Compact rows"), base::Str{}, nullptr)->SwitchField(&on, false, true);
    // With no default given the field has nothing to go back to, so Reset All must leave "kept"
    // alone.
    s->Item(S("Name"), base::Str{}, nullptr)->InputField(S("kept"), base::Str{});
    s->Item(S("Custom"), base::Str{}, Div(s->arena))->Resettable(true, Listen(counter, &SvtCounter::On));
  });
  counter = EntityNewState<SvtCounter>(f.app);
  f.Open();
  ASSERT_NE(f.Find("reset-all"), nullptr);
  f.ClickAt(f.Find("reset-all"));
  EXPECT_FALSE(on);
  EXPECT_EQ(EntityGet(f.app, counter)->calls, 1);
  // Slots follow the order of the fields: the switch has slot 0 and the input slot 1.
  ASSERT_GE(f.State()->field_slots.Size(), 2);
  EXPECT_EQ(Std(InputValue(f.State()->field_slots[1].input)), "kept");
}

TEST(SettingsViewFields, APageMarkedNotResettableNeverShowsResetAll) {
  bool on = true;
  SvtWindow f([&on](Settings* s, Ctx*) {
    s->Page(S("General"), IconNone, base::Str{})->PageResettable(false)->Group(S("Look"), base::Str{});
    s->Item(S("Compact rows"), base::Str{}, nullptr)->SwitchField(&on, false, true);
  });
  f.Open();
  EXPECT_EQ(f.Find("reset-all"), nullptr);
  // Two clicks turn the switch off and on again. It ends at true, away from its default of false,
  // and the page still offers no reset.
  f.ClickAt(ComponentFindId(f.Find("0-0-0"), "field"));
  f.ClickAt(ComponentFindId(f.Find("0-0-0"), "field"));
  EXPECT_TRUE(on);
  EXPECT_EQ(f.Find("reset-all"), nullptr);
}

TEST(SettingsViewFields, ATextFieldKeepsTheTypingWhenTheBuildersTextChanges) {
  std::string text = "first";
  // No Page or Group call comes first; the item still ends up as row "0-0-0".
  SvtWindow f(
      [&text](Settings* s, Ctx*) { s->Item(S("Name"), base::Str{}, nullptr)->InputField(S(text), S("first")); });
  f.Open();
  SettingsState* st = f.State();
  ASSERT_EQ(st->field_slots.Size(), 1);
  InputState* input = st->field_slots[0].input;
  ASSERT_NE(input, nullptr);
  EXPECT_EQ(Std(InputValue(input)), "first");
  f.ClickAt(ComponentFindId(f.Find("0-0-0"), "field"));
  TestSimulateInput(f.w, S("!"));
  // The builder's text only fills the input when its slot is made. After that the InputState holds
  // the value, so the next frame shows "first!" and not "second".
  text = "second";
  f.Frame();
  EXPECT_EQ(Std(InputValue(f.State()->field_slots[0].input)), "first!");
  EXPECT_NE(f.Find("reset-all"), nullptr) << "the typed text differs from the default";
}

TEST(SettingsViewFields, ADropdownOfThreeWithNothingChosenReadsItsLabelAndAColon) {
  SearchableListItem choices[3] = {{S("Small")}, {S("Medium")}, {S("Large")}};
  Entity<SearchableListState> list{kNoEntity};
  SvtWindow f(
      [&](Settings* s, Ctx*) { s->Item(S("Density"), base::Str{}, nullptr)->DropdownField(list, choices, 3, -1); });
  list = EntityNewState<SearchableListState>(f.app);
  f.Open();
  El* btn = f.Find("btn");
  ASSERT_NE(btn, nullptr);
  EXPECT_EQ(Std(btn->Aria().ariaLabel), "Density: ");
  EXPECT_EQ(SvtText(btn), "");
  // The menu picks through the state: choice 2 of slot 0.
  f.ClickAt(btn);
  El* menu = f.Find("menu");
  ASSERT_NE(menu, nullptr) << "the trigger opens the menu";
  std::string texts = SvtText(menu);
  EXPECT_NE(texts.find("Large"), std::string::npos) << texts;
  El* rows = ComponentFindId(menu, "items");
  ASSERT_NE(rows, nullptr);
  // The choices are siblings whose ids are their indexes. If none has the id "2", large ends as
  // null and ClickAt reports it.
  El* large = rows->firstChild;
  while (large && !ComponentIdIs(large, "2")) large = large->next;
  f.ClickAt(large);
  f.Frame();
  // The builder still passes -1 as the chosen index, so the new label can only come from the pick
  // kept in the state.
  EXPECT_EQ(Std(f.Find("btn")->Aria().ariaLabel), "Density: Large");
}

TEST(SettingsViewFields, ADropdownOffersItsFirst4096ChoicesSoNoPickNamesTheNextSlot) {
  std::vector<SearchableListItem> choices(4097);
  for (SearchableListItem& c : choices) c.label = S("Choice");
  Entity<SearchableListState> list{kNoEntity};
  SvtWindow f([&](Settings* s, Ctx*) {
    s->Item(S("Many"), base::Str{}, nullptr)->DropdownField(list, choices.data(), int(choices.size()), 0);
  });
  list = EntityNewState<SearchableListState>(f.app);
  f.height = 2000;
  f.Open();
  f.ClickAt(f.Find("btn"));
  El* menu = f.Find("menu");
  ASSERT_NE(menu, nullptr);
  std::vector<El*> rows;
  for (int i = 4094; i <= 4096; i++) SvtCollect(menu, std::to_string(i).c_str(), &rows);
  // The 4097 choices have the indexes 0 to 4096. With a limit of 4096 the last row is 4095, and a
  // row for index 4096 would make this count 3.
  ASSERT_EQ(rows.size(), 2u) << "rows 4094 and 4095, none for choice 4096";
}

// --- Narrow layout ---

bool SvtRowVertical(El* row) { return row && row->style.direction == 1; }

TEST(SettingsViewNarrow, Crossing481To480SwitchesEveryRowToVerticalInTheSameFrame) {
  bool on = false;
  SvtWindow f([&on](Settings* s, Ctx*) {
    s->Page(S("General"), IconNone, base::Str{})->Group(S("Look"), base::Str{});
    s->Item(S("Compact rows"), base::Str{}, nullptr)->SwitchField(&on, false, true);
    s->Item(S("Name"), base::Str{}, nullptr)->InputField(S("x"), base::Str{});
  });
  f.Open();
  // The group rescales its sidebar with the window, so the window width that leaves the page 481
  // points is found by steps.
  for (int i = 0; i < 8 && std::fabs(f.State()->container_width - 481) > 0.001f; i++) {
    float cw = f.State()->container_width;
    ASSERT_GT(cw, 0);
    // Assumes that the page keeps its share of the window: a page of 470 in a window of 720 asks
    // for 720 + 11 * 720 / 470, about 736.9. The share shifts a little with each resize, hence the
    // repetition. The check above keeps the division away from zero.
    f.Resize(f.width + (481 - cw) * f.width / cw);
  }
  float cw = f.State()->container_width;
  ASSERT_GT(cw, 480.99f);
  ASSERT_LE(cw, 481.01f);
  EXPECT_FALSE(SvtRowVertical(f.Find("0-0-0")));
  EXPECT_FALSE(SvtRowVertical(f.Find("0-0-1")));
  TestSimulateResize(f.w, f.width - (cw - 480) * f.width / cw, f.height);
  f.w->redraw = true;
  // TestDraw and not TestSettle: settling could run further frames and hide a layout that turns
  // vertical one frame late.
  TestDraw(f.w);  // one frame: the container crosses the limit during its layout
  ASSERT_LE(f.State()->container_width, 480);
  // The lower bound shows that the step stopped at the limit, so 480 itself counts as narrow and
  // not just some much smaller width.
  ASSERT_GT(f.State()->container_width, 479.9f);
  El* row = f.Find("0-0-1");
  EXPECT_TRUE(SvtRowVertical(f.Find("0-0-0")));
  EXPECT_TRUE(SvtRowVertical(row));
  ASSERT_NE(row, nullptr);
  El* field = ComponentFindId(row, "field");
  ASSERT_NE(field, nullptr);
  EXPECT_NEAR(field->bounds.w, row->bounds.w, 1.0) << "the field spans the row";
  EXPECT_GT(field->bounds.y, row->firstChild->bounds.y) << "the field sits under its label";
}

// --- Scrolling ---

void SvtTallPage(Settings* s, bool lastUntitled) {
  // Five groups of four items are taller than the 360-point windows of the scroll tests, so the
  // page has something to scroll.
  s->Page(S("Long"), IconNone, base::Str{})->PageDefaultOpen(true);
  static const char* const kNames[] = {"First", "Second", "Third", "Fourth", "Fifth"};
  for (int g = 0; g < 5; g++) {
    s->Group(lastUntitled && g == 4 ? base::Str{} : S(kNames[g]), base::Str{});
    for (int k = 0; k < 4; k++) s->Item(S("Item"), S("Something to read"), nullptr);
  }
}

// Finds the direct child of the body that holds the first item of the group, "0-2-0" for group 2.
// It works for page 0 only and returns null when the group has no item.
El* SvtWrapperOf(El* body, int group) {
  std::string id = "0-" + std::to_string(group) + "-0";
  int i = 0;
  for (El* c = body->firstChild; c; c = c->next, i++) {
    if (ComponentFindId(c, id.c_str())) return c;
  }
  return nullptr;
}

TEST(SettingsViewScroll, ASidebarGroupClickScrollsItsSectionToTheTop) {
  SvtWindow f([](Settings* s, Ctx*) { SvtTallPage(s, false); });
  f.height = 360;
  f.Open();
  f.ClickAt(SvtRow(f.Find("settings-sidebar"), "Third"));
  f.Frame();
  // A second frame lets the scroll that the click asked for reach the layout before any bounds are
  // read.
  f.Frame();
  El* body = f.Find("page-body");
  ASSERT_NE(body, nullptr);
  El* third = SvtWrapperOf(body, 2);
  ASSERT_NE(third, nullptr);
  EXPECT_GT(f.State()->scroll_offset, 0);
  // Bounds include the scroll, so a group scrolled to the top has the same y as the body.
  EXPECT_NEAR(third->bounds.y, body->bounds.y, 1.0) << "the group's wrapper at the top of the body";
  EXPECT_EQ(f.State()->selected_group, 2);
}

TEST(SettingsViewScroll, AtTheBottomTheSpySelectsTheLastTitledGroupAndSkipsUntitledOnes) {
  for (bool untitled : {false, true}) {
    SCOPED_TRACE(untitled ? "last group untitled" : "all titled");
    SvtWindow f([untitled](Settings* s, Ctx*) { SvtTallPage(s, untitled); });
    f.height = 360;
    f.Open();
    El* body = f.Find("page-body");
    ASSERT_NE(body, nullptr);
    base::PointF at{body->bounds.x + body->bounds.w / 2, body->bounds.y + body->bounds.h / 2};
    // 40 steps of 120 points ask for 4800 in all, more than the page can scroll, so it stops at
    // its end.
    for (int i = 0; i < 40; i++) TestSimulateScrollWheel(f.w, at, base::PointF{0, -120}, Modifiers{});
    for (int i = 0; i < 60; i++) {
      // 60 steps of 16 ms move the clock on by 960 ms, so that a scroll still in motion comes to
      // rest.
      TestAdvanceClock(f.app, 16);
      TestSettle(f.w);
    }
    f.Frame();
    body = f.Find("page-body");
    EXPECT_GT(f.State()->scroll_offset, 0);
    // The furthest scroll is the content height less the visible height: 900 points of content in
    // a body of 300 end at 600. One point is allowed for rounding.
    EXPECT_GE(body->scrollY, body->contentH - body->bounds.h - 1);
    // An untitled group 4 has no sidebar row to mark, so the selection stays on group 3.
    EXPECT_EQ(f.State()->selected_group, untitled ? 3 : 4);
  }
}

// --- As a person sees it ---

void SvtGallery(Settings* s, SvtValues* v, Ctx* ctx) {
  s->Section(S("Workspace"));
  s->Page(S("General"), IconSettings, base::Str{})->Group(S("Appearance"), S("How the window looks"));
  // The only field away from its default when sw is true; the other fields are given their default
  // values. The Reset All that SvtCheckGallery expects therefore comes from this switch.
  s->Item(S("Compact rows"), S("Fit more rows on screen"), nullptr)->SwitchField(&v->sw, false, true);
  s->Item(S("Show hidden files"), base::Str{}, nullptr)->CheckboxField(&v->box, true, true);
  s->Item(S("Window title"), base::Str{}, nullptr)->InputField(S(v->text), S("first"));
  s->Item(S("Font size"), base::Str{}, nullptr)->NumberField(S("14"), NumberFieldOptions{8, 32, 1}, S("14"));
  // The dropdown has to stay the fifth item, because SvtCheckGallery looks for it in row "0-0-4".
  // The last argument chooses index 1, the same one the test puts into the list state.
  s->Item(S("Density"), base::Str{}, nullptr)->DropdownField(v->list, v->choices, 3, 1);
  s->Page(S("Panes"), IconNone, base::Str{})->Group(S("Tabs"), base::Str{})->Item(S("Tab width"), base::Str{}, nullptr);
  s->EndSection()->Section(S("System"));
  s->Page(S("About"), IconNone, base::Str{})->Group(S("Version"), base::Str{})->Item(S("Build"), base::Str{}, nullptr);
  s->EndSection()->WithGroupVariant(GroupBoxOutline);
  (void)ctx;
}

// Compares the element tree with the painted pixels, so both must come from the same draw: call it
// right after the frame is made and before the next resize or click.
void SvtCheckGallery(SvtWindow& f, const HeadlessFrame& frame, bool narrow, const char* what) {
  const Theme& t = *ThemeNow(f.app);
  El* sidebar = f.Find("settings-sidebar");
  ASSERT_NE(sidebar, nullptr) << what;
  EXPECT_EQ(SvtText(SvtEntry(sidebar, 0)), "Workspace|General|Panes") << what;
  EXPECT_EQ(SvtText(SvtEntry(sidebar, 1)), "System|About") << what;
  El* reset = f.Find("reset-all");
  ASSERT_NE(reset, nullptr) << what << ": the changed switch offers Reset All";
  for (const char* row : {"0-0-0", "0-0-1", "0-0-2", "0-0-3", "0-0-4"}) {
    El* r = f.Find(row);
    ASSERT_NE(r, nullptr) << what << row;
    EXPECT_EQ(SvtRowVertical(r), narrow) << what << row;
    // row[4] is the item number, the last character of "0-0-4". The dropdown has an id of its own
    // where the other rows have "field".
    EXPECT_NE(ComponentFindId(r, row[4] == '4' ? "dropdown" : "field"), nullptr) << what << row;
  }
  // The page background beside the rows and the outlined group box's border.
  El* body = f.Find("page-body");
  ASSERT_NE(body, nullptr) << what;
  Rgba ground = ComponentPixel(frame, body->bounds.x + 4, body->bounds.y + body->bounds.h - 4);
  EXPECT_TRUE(ComponentNear(ground, t.background, 4)) << what << ComponentHex(ground);
  El* first = f.Find("0-0-0");
  int border = 0;
  for (float x = body->bounds.x; x < first->bounds.x; x += 1) {
    // Walks along the middle of the first row, from the left edge of the body to the row, and so
    // has to cross the vertical line of the group box. The tolerance of 24 accepts a line blended
    // with its surroundings.
    border += ComponentNear(ComponentPixel(frame, x, first->bounds.y + first->bounds.h / 2), t.border, 24);
  }
  EXPECT_GE(border, 1) << what << ": the outline left of the first row";
  // The switch is on: its track shows the primary colour somewhere.
  El* sw = ComponentFindId(first, "field");
  EXPECT_GT(ComponentCountNear(frame, sw->bounds, t.primary_background, 24), 20) << what;
  // Texts are drawn: the label column of the first row holds ink.
  int ink = 0;
  // The first child of a row is its label column. A pixel counts as ink when it is clearly off the
  // background, and 30 such pixels are enough to tell text from an empty column.
  Bounds label = first->firstChild->bounds;
  for (int y = int(label.y); y < int(label.y + label.h); y++) {
    for (int x = int(label.x); x < int(label.x + label.w); x++)
      ink += !ComponentNear(ComponentPixel(frame, x, y), t.background, 60);
  }
  EXPECT_GT(ink, 30) << what;
}

TEST(SettingsViewFrames, TwoSectionsAPageOfEveryFieldNarrowAndTheEmptyResultLightAndDark) {
  for (ThemeMode mode : {ThemeModeLight, ThemeModeDark}) {
    const char* what = mode == ThemeModeDark ? "dark" : "light";
    SvtValues values;
    values.sw = true;
    values.choices[0] = {S("Compact")};
    values.choices[1] = {S("Comfortable")};
    values.choices[2] = {S("Spacious")};
    // The builder keeps a reference to values, which is declared before f and is therefore
    // destroyed after it.
    SvtWindow f([&values](Settings* s, Ctx* ctx) { SvtGallery(s, &values, ctx); }, mode);
    values.list = EntityNewState<SearchableListState>(f.app);
    EntityGet(f.app, values.list)->selected.Append(1);
    f.width = 760;
    f.height = 520;
    f.Open();
    {
      f.w->redraw = true;
      HeadlessFrame frame(f.w, int(f.width), int(f.height));
      EXPECT_TRUE(frame.WritePng("component_frames", (std::string("settings_") + what + ".png").c_str()));
      SvtCheckGallery(f, frame, false, what);
    }
    f.Resize(470 + 250 + 40);
    // The whole window is now narrower than the limit of 480, so the page is narrow whatever width
    // the sidebar takes.
    f.Resize(470);
    {
      f.w->redraw = true;
      HeadlessFrame frame(f.w, int(f.width), int(f.height));
      EXPECT_TRUE(frame.WritePng("component_frames", (std::string("settings_narrow_") + what + ".png").c_str()));
      EXPECT_LE(f.State()->container_width, kSettingsNarrowWidth);
      SvtCheckGallery(f, frame, true, what);
    }
    // Back to the wide layout, so that the empty result is painted beside the sidebar at its usual
    // width.
    f.Resize(760);
    f.ClickAt(f.Find("search"));
    TestSimulateInput(f.w, S("no such setting"));
    f.Frame();
    {
      f.w->redraw = true;
      HeadlessFrame frame(f.w, int(f.width), int(f.height));
      EXPECT_TRUE(frame.WritePng("component_frames", (std::string("settings_empty_") + what + ".png").c_str()));
      El* none = f.Find("settings-no-results");
      ASSERT_NE(none, nullptr) << what;
      EXPECT_EQ(SvtText(none), "No matching settings|Try a different keyword.") << what;
      const Theme& t = *ThemeNow(f.app);
      int ink = 0;
      // Looks at every second pixel of every second line, a quarter of the area, so 50 hits stand
      // for about 200 inked pixels.
      for (int y = int(none->bounds.y); y < int(none->bounds.y + none->bounds.h); y += 2) {
        for (int x = int(none->bounds.x); x < int(none->bounds.x + none->bounds.w); x += 2)
          ink += !ComponentNear(ComponentPixel(frame, x, y), t.background, 60);
      }
      EXPECT_GT(ink, 50) << what << ": the empty result is drawn";
    }
  }
}

}  // namespace
}  // namespace vorn::component
