// The settings builder's model (pages, sections, groups, items and the last-item setters) and
// the state's search, selection and handlers, without a window: the searches over built pages,
// the selection a query leads to, the sidebar's entries, and each handler over slots as a
// build leaves them.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "test_str.h"
#include "vorn/base/hash.h"
#include "vorn/component/component_test.h"
#include "vorn/component/settings.h"
#include "vorn/runtime/key_records.h"

namespace vorn::component {
namespace {

// Builds settings through the chained calls alone. The context comes from ComponentBuildTest, and
// tests read the resulting pages, groups and items directly from the builder.
class SettingsModelTest : public ComponentBuildTest {
 protected:
  // The handle is kNoEntity, so no SettingsState stands behind these builders. That is enough for
  // the model and the searches; the handler tests further down create a real state instead.
  Settings* New() { return Settings::New(&ctx, S("settings"), Entity<SettingsState>{kNoEntity}); }
};

// Copies the keywords into std::string, so that a whole list compares by content and gtest can
// print both sides on a mismatch.
std::vector<std::string> StModelKeywords(const SettingItem* item) {
  std::vector<std::string> out;
  for (const base::Str& w : item->keywords) out.push_back(Std(w));
  return out;
}

TEST_F(SettingsModelTest, AnItemFirstMakesASettingsPageWithOneUntitledGroup) {
  Settings* v = New()->Item(S("Wrap lines"), S("Soft wrap"), nullptr);
  ASSERT_EQ(v->pages.Size(), 1);
  EXPECT_EQ(Std(v->pages[0].title), "Settings");
  // The pointer is checked, not the length: a null string means "not given", which the model keeps
  // apart from an empty one.
  EXPECT_EQ(v->pages[0].description.s, nullptr);
  EXPECT_TRUE(v->pages[0].resettable);
  EXPECT_FALSE(v->pages[0].default_open);
  ASSERT_EQ(v->pages[0].groups.Size(), 1);
  EXPECT_EQ(v->pages[0].groups[0].title.s, nullptr);
  ASSERT_EQ(v->pages[0].groups[0].items.Size(), 1);
  EXPECT_EQ(Std(v->LastItem()->label), "Wrap lines");
}

// The section is opened before a page exists, so the page that Group has to create must also
// extend the section's range.
TEST_F(SettingsModelTest, AGroupRightAfterASectionPutsTheSettingsPageInIt) {
  Settings* v = New()->Section(S("General"))->Group(S("Look"), S("How it looks"));
  ASSERT_EQ(v->sections.Size(), 1);
  // The range is half-open: first 0 and end 1 cover page 0 alone.
  EXPECT_EQ(v->sections[0].first, 0);
  EXPECT_EQ(v->sections[0].end, 1);
  EXPECT_EQ(Std(v->pages[0].title), "Settings");
  v->EndSection()->Page(S("Other"), IconNone, base::Str{});
  EXPECT_EQ(v->sections[0].end, 1) << "a page after the section closed stays outside it";
}

TEST_F(SettingsModelTest, KeywordsKeepOnlyTheWordsGiven) {
  // A null word is skipped wherever it stands among the three, so the one in the middle ends up as
  // the sole keyword.
  Settings* v = New()->Item(S("A"), base::Str{}, nullptr)->Keywords(base::Str{}, S("word"), base::Str{});
  EXPECT_EQ(StModelKeywords(v->LastItem()), std::vector<std::string>{"word"});
  // Keywords replaces the list, so three null words empty it. Keyword, by contrast, appends one
  // word and ignores a null one.
  v->Keywords(base::Str{}, base::Str{}, base::Str{});
  EXPECT_TRUE(StModelKeywords(v->LastItem()).empty());
  v->Keyword(S("one"))->Keyword(base::Str{})->Keyword(S("two"));
  EXPECT_EQ(StModelKeywords(v->LastItem()), (std::vector<std::string>{"one", "two"}));
}

TEST_F(SettingsModelTest, FieldDefaultsDecideWhetherAFieldCanBeReset) {
  Settings* v = New()->Item(S("Name"), base::Str{}, nullptr)->InputField(S("x"), base::Str{});
  EXPECT_EQ(v->LastItem()->kind, SettingFieldText);
  EXPECT_FALSE(v->LastItem()->has_default) << "a null default is never resettable";
  // Differs from the call above by an empty default in place of a null one. has_default has to
  // record this, because default_text has length 0 here and could not tell "reset to empty" from
  // "no default".
  v->InputField(S("x"), S(""));
  EXPECT_TRUE(v->LastItem()->has_default) << "an empty default is one";
  EXPECT_EQ(v->LastItem()->default_text.len, 0);
  v->NumberField(S("3"), NumberFieldOptions{0, 10, 2}, S("5"));
  EXPECT_EQ(v->LastItem()->kind, SettingFieldNumber);
  EXPECT_EQ(v->LastItem()->number.step, 2);
  // This call and the next differ in the last argument alone, so the default index decides
  // has_default. Index 0 is a real choice, which is why "none" has to be -1.
  v->DropdownField(Entity<SearchableListState>{kNoEntity}, nullptr, 0, -1);
  EXPECT_EQ(v->LastItem()->kind, SettingFieldDropdown);
  EXPECT_FALSE(v->LastItem()->has_default) << "default index -1 is no default";
  v->DropdownField(Entity<SearchableListState>{kNoEntity}, nullptr, 0, 0);
  EXPECT_TRUE(v->LastItem()->has_default);
  bool on = true;
  // The item keeps the address of the caller's bool, not a copy of its value, so the bool must
  // live as long as the built item is used.
  v->CheckboxField(&on, false, true);
  EXPECT_EQ(v->LastItem()->kind, SettingFieldCheckbox);
  EXPECT_EQ(v->LastItem()->value, &on);
}

TEST_F(SettingsModelTest, BorderedFalseAfterFillGivesTheNormalVariant) {
  Settings* v = New()->WithGroupVariant(GroupBoxFill);
  EXPECT_EQ(v->group_variant, GroupBoxFill);
  // Bordered overwrites the variant and does not remember the earlier one: after Fill, false gives
  // Normal, and true then gives Outline, not Fill again.
  v->Bordered(false);
  EXPECT_EQ(v->group_variant, GroupBoxNormal);
  v->Bordered(true);
  EXPECT_EQ(v->group_variant, GroupBoxOutline);
}

TEST_F(SettingsModelTest, SectionsAssembledApartAddTheirPagesAndNullAddsNothing) {
  SettingSection* sec = SettingSection::New(&ctx, S("Accounts"));
  // A null array adds nothing even with a count of 3; the count must not be trusted before the
  // pointer is checked.
  sec->Pages(nullptr, 3);
  EXPECT_EQ(sec->pages.Size(), 0);
  SettingPage p;
  p.title = S("Mail");
  sec->Page(p);
  p.title = S("Chat");
  sec->Pages(&p, 1);
  // "First" takes index 0, so the section's two pages land at 1 and 2 and its range is [1, 3).
  // Unlike Section with a title, adding an assembled section leaves no section open for later
  // pages to join.
  Settings* v = New()->Page(S("First"), IconNone, base::Str{})->Section(sec);
  ASSERT_EQ(v->pages.Size(), 3);
  ASSERT_EQ(v->sections.Size(), 1);
  EXPECT_EQ(v->sections[0].first, 1);
  EXPECT_EQ(v->sections[0].end, 3);
  EXPECT_EQ(v->open_section, nullptr);
}

TEST_F(SettingsModelTest, SettersReachTheLastPageGroupAndItemOnlyWhenTheyExist) {
  // Chained before any page exists. Each setter must still return the builder, or the chain would
  // break here.
  Settings* v = New()->PageResettable(false)->GroupVariant(GroupBoxFill)->Disabled(true);
  EXPECT_EQ(v->pages.Size(), 0) << "setters never make pages";
  v->Page(S("P"), IconNone, base::Str{})->Group(S("G"), base::Str{});
  // Now a page and a group exist but no item: GroupVariant and PageResettable take effect, while
  // Disabled finds no last item and is dropped.
  v->Disabled(true)->GroupVariant(GroupBoxOutline)->PageResettable(false);
  EXPECT_EQ(v->LastItem(), nullptr) << "item setters after a new group with no item do nothing";
  EXPECT_TRUE(v->LastGroup()->variant_set);
  EXPECT_FALSE(v->LastPage()->resettable);
  v->Item(S("I"), base::Str{}, nullptr)->Layout(AxisY)->FieldWidth(120)->Disabled(true);
  EXPECT_EQ(v->LastItem()->layout, AxisY);
  EXPECT_EQ(v->LastItem()->field_width, 120);
  EXPECT_TRUE(v->LastItem()->disabled);
  // A null element still appends an item, so the group's count rises to 2 and later item setters
  // would reach this new item.
  v->ElementItem(nullptr);
  EXPECT_TRUE(v->LastItem()->element_item);
  EXPECT_EQ(v->LastGroup()->items.Size(), 2);
}

TEST(SettingsRenderOptions, EachSetterReplacesOneField) {
  RenderOptions o = RenderOptions::New();
  EXPECT_EQ(o.size.kind, 3);
  // Each With call returns a changed copy, so the result must be used. The copies carry earlier
  // changes along, which is why p ends up with all five values while o keeps its own.
  RenderOptions p = o.WithPageIx(2).WithGroupIx(3).WithItemIx(4).WithLayout(AxisY).WithDisabled(true);
  EXPECT_EQ(o.page_ix, 0) << "the original is untouched";
  EXPECT_EQ(p.page_ix, 2);
  EXPECT_EQ(p.group_ix, 3);
  EXPECT_EQ(p.item_ix, 4);
  EXPECT_EQ(p.layout, AxisY);
  EXPECT_TRUE(p.disabled);
}

// --- Search and selection ---

class SettingsSearchTest : public SettingsModelTest {
 protected:
  // Page 0 "General" (two groups), page 1 without groups, page 2 "Editor" (groups Font, an
  // untitled one and Tabs), page 3 "Über" whose item holds a non-ASCII letter.
  Settings* Four() {
    // The tests below name these pages and groups by index, so reordering or inserting entries
    // changes their expected numbers.
    Settings* v = New();
    v->Page(S("General"), IconNone, base::Str{})->Group(S("Startup"), base::Str{});
    v->Item(S("Restore windows"), S("Reopen the last session"), nullptr);
    v->Group(S("Updates"), base::Str{})->Item(S("Check daily"), base::Str{}, nullptr);
    v->Page(S("Empty"), IconNone, base::Str{});
    v->Page(S("Editor"), IconNone, base::Str{})->Group(S("Font"), base::Str{});
    // Keyword applies to the last item, so "zoom" must follow "Size" directly; placed after
    // "Family" it would belong to that item.
    v->Item(S("Size"), base::Str{}, nullptr)->Keyword(S("zoom"));
    v->Item(S("Family"), base::Str{}, nullptr);
    // The untitled group still takes an index: Font is 0, this one 1 and Tabs 2.
    v->Group(base::Str{}, base::Str{})->Item(S("Ligatures"), base::Str{}, nullptr);
    v->Group(S("Tabs"), base::Str{})->Item(S("Tab width"), base::Str{}, nullptr);
    v->Page(S("Other"), IconNone, base::Str{})->Group(S("Lang"), base::Str{})->Item(S("Über"), base::Str{}, nullptr);
    return v;
  }
};

TEST_F(SettingsSearchTest, AnEmptyQueryListsOnlyPagesWithGroups) {
  Settings* v = Four();
  std::vector<int> pages;
  // Entries carry the page's index in v->pages, not its position in the sidebar, so skipping page
  // 1 leaves a gap in the numbers.
  for (const SettingsSidebarPage& e : v->SidebarPages(base::Str{})) pages.push_back(e.page);
  EXPECT_EQ(pages, (std::vector<int>{0, 2, 3}));
  // Null and "" both count as the empty query, under which every group matches: none on page 1,
  // all three on page 2.
  EXPECT_EQ(MatchingGroupCount(&v->pages[1], base::Str{}), 0);
  EXPECT_EQ(MatchingGroupCount(&v->pages[2], S("")), 3);
}

TEST_F(SettingsSearchTest, QueriesMatchAsciiWithoutCaseAndOtherBytesExactly) {
  Settings* v = Four();
  struct Case {
    const char* query;
    std::vector<int> pages;
  } cases[] = {
      {"RESTORE", {0}},  // capitals find lower case
      {"session", {0}},  // the description counts
      {"ZOOM", {2}},     // a keyword counts
      {"ÜBER", {3}},     // the same bytes for Ü, the ASCII letters without case
      {"über", {}},      // a non-ASCII small letter is other bytes than its capital
      {"Startup", {}},   // group titles are not searched
      {"tab", {2}},      // "Tab width" and the page title is not searched
      {"nothing here", {}},
  };
  // Case folding covers ASCII letters alone. In UTF-8, Ü is C3 9C and ü is C3 BC: "ÜBER" shares
  // the first letter's bytes with "Über" and the rest folds, while "über" already differs in its
  // second byte.
  for (const Case& c : cases) {
    std::vector<int> pages;
    for (const SettingsSidebarPage& e : v->SidebarPages(S(c.query))) pages.push_back(e.page);
    EXPECT_EQ(pages, c.pages) << c.query;
  }
  // An element item is found by its keywords only.
  SettingItem element;
  // The label contains the query's word, yet the item has no keywords, so a query cannot find it.
  // The empty query still matches.
  element.element_item = true;
  element.label = S("Hidden label");
  EXPECT_FALSE(SettingItemMatches(&element, S("hidden")));
  EXPECT_TRUE(SettingItemMatches(&element, base::Str{}));
}

TEST_F(SettingsSearchTest, AKeywordShowsItsItemGroupAndPageButNotTheGroupsOtherItems) {
  Settings* v = Four();
  // One keyword on "Size" is followed upwards: the item matches, therefore its group does,
  // therefore its page does. The sibling item "Family" and the group Tabs stay out, leaving a
  // count of 1 out of 3.
  SettingGroup& font = v->pages[2].groups[0];
  EXPECT_TRUE(SettingItemMatches(&font.items[0], S("zoom")));
  EXPECT_FALSE(SettingItemMatches(&font.items[1], S("zoom")));
  EXPECT_TRUE(SettingGroupMatches(&font, S("zoom")));
  EXPECT_FALSE(SettingGroupMatches(&v->pages[2].groups[2], S("zoom")));
  EXPECT_TRUE(SettingPageMatches(&v->pages[2], S("zoom")));
  EXPECT_EQ(MatchingGroupCount(&v->pages[2], S("zoom")), 1);
  SettingGroup empty;
  EXPECT_FALSE(SettingGroupMatches(&empty, S("x"))) << "a group without items never matches a query";
  EXPECT_TRUE(SettingGroupMatches(&empty, base::Str{}));
}

TEST_F(SettingsSearchTest, TheSelectionFollowsAQueryAndStaysWhenNothingMatches) {
  Settings* v = Four();
  struct Case {
    SelectIndex requested;
    const char* query;
    SelectIndex want;
  } cases[] = {
      {{2, 2}, "restore", {0, -1}},      // page 2 has no match: the first page with one, no group
      {{0, -1}, "", {0, -1}},            // clearing the query keeps the new page
      {{2, 2}, "", {2, 2}},              // a valid matching group stays
      {{2, 2}, "zoom", {2, -1}},         // the group no longer matches
      {{2, 7}, "", {2, -1}},             // no such group
      {{1, -1}, "", {0, -1}},            // a page without groups is never shown
      {{9, 1}, "", {0, -1}},             // a stale page index
      {{2, 0}, "nothing here", {2, 0}},  // no page matches: unchanged
  };
  // The page is settled first, then the group. A group survives only on the page it was requested
  // with: from {9, 1} the result is page 0 with group -1, although page 0 does have a group 1.
  // Group -1 means no group is selected.
  for (const Case& c : cases) {
    SelectIndex got = SettingsResolveSelectedIndex(v->pages, S(c.query), c.requested);
    EXPECT_EQ(got.page, c.want.page) << c.query << " from " << c.requested.page;
    EXPECT_EQ(got.group, c.want.group) << c.query << " from " << c.requested.page;
  }
}

// "Sec" covers pages 1 and 2, the range [1, 3), so those entries get section index 0. Pages before
// and after the range get -1.
TEST_F(SettingsSearchTest, SidebarEntriesTakeTheirSectionFromTheRanges) {
  Settings* v = New();
  v->Page(S("Loose"), IconNone, base::Str{})->Group(S("g"), base::Str{});
  v->Section(S("Sec"));
  v->Page(S("A"), IconNone, base::Str{})->Group(S("g"), base::Str{});
  v->Page(S("B"), IconNone, base::Str{})->Group(S("g"), base::Str{});
  v->EndSection()->Page(S("After"), IconNone, base::Str{})->Group(S("g"), base::Str{});
  std::vector<int> sections;
  for (const SettingsSidebarPage& e : v->SidebarPages(base::Str{})) sections.push_back(e.section);
  EXPECT_EQ(sections, (std::vector<int>{-1, 0, 0, -1}));
}

TEST(SettingsResettable, AGroupIsResettableByWhatItsMatchingItemsSay) {
  bool on = true, off = false;
  struct Case {
    const char* what;
    SettingItem item;
    bool want;
  };
  // Builds an item from just the fields that the reset decision depends on, so each row below can
  // vary them independently.
  auto item = [](u8 kind, bool* value, bool def, bool has_default, bool modified, bool listener) {
    SettingItem it;
    it.kind = kind;
    it.value = value;
    it.default_value = def;
    it.has_default = has_default;
    it.modified = modified;
    // Marks the listener as present without registering a handler; the check asks whether there is
    // one.
    if (listener) it.reset_listener.fn = 1;
    return it;
  };
  // Three rules show here. A switch compares its live value with the default and ignores the
  // modified flag (row 2). A text field relies on that flag. An own listener takes precedence over
  // both: in the last row the switch differs from its default, but modified is false, so the
  // answer is false.
  Case cases[] = {
      {"switch on, default off", item(SettingFieldSwitch, &on, false, true, false, false), true},
      {"switch at its default", item(SettingFieldSwitch, &off, false, true, true, false), false},
      {"switch without default", item(SettingFieldSwitch, &on, false, false, false, false), false},
      {"text flagged modified", item(SettingFieldText, nullptr, false, true, true, false), true},
      {"own listener, modified", item(SettingFieldElementKind, nullptr, false, false, true, true), true},
      {"own listener, unmodified", item(SettingFieldSwitch, &on, false, true, false, true), false},
  };
  for (Case& c : cases) {
    SettingGroup g;
    // The group's item list takes its storage from this arena, so the arena may be deleted only
    // after the check has read the list.
    base::Arena* a = base::ArenaNew();
    g.items.Append(a, c.item);
    EXPECT_EQ(SettingGroupIsResettable(&g, base::Str{}), c.want) << c.what;
    base::ArenaDelete(a);
  }
  EXPECT_FALSE(SettingGroupIsResettable(nullptr, base::Str{}));
}

// --- Handlers ---

struct StResetCounter {
  // Counts how often a reset listener runs. It is an entity state, so Listen can bind On to it and
  // the test can read the count back through the handle.
  int calls = 0;
  static void On(StResetCounter* c, Ctx*, const ClickEvent*) { c->calls++; }
};

class SettingsHandlerTest : public ComponentAppTest {
 protected:
  void SetUp() override {
    // The base set-up has to run first, because the entity is created in its app. The context then
    // names that entity, as it would for a handler called on this state.
    ComponentAppTest::SetUp();
    e = EntityNewState<SettingsState>(app);
    s = EntityGet(app, e);
    ctx = Ctx{app, nullptr, nullptr, e.id, 0};
  }
  Entity<SettingsState> e{kNoEntity};
  SettingsState* s = nullptr;
  Ctx ctx;
};

TEST_F(SettingsHandlerTest, GroupAndPageClicksDecodeTheirArgument) {
  // The argument packs both indexes as page * 64 + group: 130 = 2 * 64 + 2 gives page 2 and group
  // 2. The click also requests a scroll to that group.
  SettingsState::OnGroupClick(s, &ctx, nullptr, 130);
  EXPECT_EQ(s->selected_page, 2);
  EXPECT_EQ(s->selected_group, 2);
  EXPECT_EQ(s->scroll_to_group, 2);
  // A page click carries the plain page index. It must clear both the group and the scroll request
  // left by the click before, or the new page would open at the old group.
  SettingsState::OnPageClick(s, &ctx, nullptr, 1);
  EXPECT_EQ(s->selected_page, 1);
  EXPECT_EQ(s->selected_group, -1);
  EXPECT_EQ(s->scroll_to_group, -1);
  SettingsState::OnGroupClick(nullptr, &ctx, nullptr, 130);  // a null state is ignored
}

TEST_F(SettingsHandlerTest, DropdownPicksNameASlotAndAChoice) {
  Entity<SearchableListState> list = EntityNewState<SearchableListState>(app);
  Entity<SearchableListState> first = EntityNewState<SearchableListState>(app);
  SettingFieldSlot text, dropdown;
  text.kind = SettingFieldText;
  dropdown.kind = SettingFieldDropdown;
  dropdown.dropdown_state = first;
  s->field_slots.Append(dropdown);
  s->field_slots.Append(text);
  // Append stores a copy, so the same local can be changed and appended again: slot 0 keeps
  // `first`, slot 1 is the text field and slot 2 gets `list`.
  dropdown.dropdown_state = list;
  s->field_slots.Append(dropdown);
  SearchableListState* ls = EntityGet(app, list);
  SearchableListState* fs = EntityGet(app, first);
  // Slot 0 starts with a choice, so that emptying it below is visible.
  fs->selected.Append(1);

  // The argument packs slot * 4096 + choice: 8195 = 2 * 4096 + 3.
  SettingsState::OnDropdownPick(s, &ctx, nullptr, 8195);
  ASSERT_EQ(ls->selected.Size(), 1);
  EXPECT_EQ(ls->selected[0], 3) << "slot 2, choice 3";
  // The argument is unsigned but read back as signed, hence the double cast: -1 arrives as a huge
  // u64 and must not be taken for a slot number.
  SettingsState::OnDropdownPick(s, &ctx, nullptr, u64(i64(-1)));
  EXPECT_EQ(fs->selected.Size(), 0) << "-1 empties slot 0";
  // 4096 + 1 names slot 1, which is no dropdown, and 5 * 4096 names slot 5 when there are three.
  // Both lists must come through unchanged.
  SettingsState::OnDropdownPick(s, &ctx, nullptr, 4096 + 1);
  SettingsState::OnDropdownPick(s, &ctx, nullptr, u64(i64(-4096)));
  SettingsState::OnDropdownPick(s, &ctx, nullptr, 5 * 4096);
  EXPECT_EQ(fs->selected.Size(), 0) << "a text slot, a value below -4095 and a missing slot change nothing";
  EXPECT_EQ(ls->selected[0], 3);
}

TEST_F(SettingsHandlerTest, ClicksAndResetsActOnTheirSlotOnly) {
  bool a = false, b = true;
  SettingFieldSlot sw;
  sw.kind = SettingFieldSwitch;
  sw.value = &a;
  sw.has_default = true;
  s->field_slots.Append(sw);
  sw.kind = SettingFieldCheckbox;
  sw.value = &b;
  // The checkbox is on while its default is off, so a reset of slot 1 has something to change.
  sw.default_value = false;
  s->field_slots.Append(sw);
  SettingsState::OnFieldClick(s, &ctx, nullptr, 0);
  EXPECT_TRUE(a);
  EXPECT_TRUE(b);
  // Slot 7 does not exist, so the click is ignored. The reset after it then turns b off, while a
  // stays on although it too differs from its default.
  SettingsState::OnFieldClick(s, &ctx, nullptr, 7);
  SettingsState::OnFieldReset(s, &ctx, nullptr, 1);
  EXPECT_FALSE(b);
  EXPECT_TRUE(a);
  InputState input;
  InputSetValue(&input, S("typed"));
  SettingFieldSlot text;
  // A number field resets through its input's text, so its default is the string "42" and not a
  // numeric value.
  text.kind = SettingFieldNumber;
  text.input = &input;
  text.default_text = S("42");
  text.has_default = true;
  s->field_slots.Append(text);
  SettingsState::OnFieldReset(s, &ctx, nullptr, 2);
  EXPECT_EQ(Std(InputValue(&input)), "42");
  // The slots point to locals of this test, but the state belongs to the app and outlives them, so
  // the slots are dropped while the locals still exist.
  s->field_slots.Clear();
}

TEST_F(SettingsHandlerTest, ResetAllResetsDefaultsLeavesTheRestAndCallsOwnListenersOnce) {
  Entity<StResetCounter> counter = EntityNewState<StResetCounter>(app);
  bool on = true;
  InputState input;
  InputSetValue(&input, S("kept"));
  SettingFieldSlot sw, text, own;
  sw.kind = SettingFieldSwitch;
  sw.value = &on;
  sw.has_default = true;
  text.kind = SettingFieldText;
  text.input = &input;
  // The input holds text that a reset could wipe; with has_default false it must keep "kept"
  // instead of becoming empty.
  text.has_default = false;  // its default was null
  // This slot has neither a value nor a default, so the listener is the one way a reset can reach
  // it.
  own.reset_listener = Listen(counter, &StResetCounter::On);
  s->field_slots.Append(sw);
  s->field_slots.Append(text);
  s->field_slots.Append(own);
  ClickEvent click{};
  SettingsState::OnResetPage(s, &ctx, &click);
  EXPECT_FALSE(on);
  EXPECT_EQ(Std(InputValue(&input)), "kept");
  EXPECT_EQ(EntityGet(app, counter)->calls, 1);
  s->field_slots.Clear();
}

TEST_F(SettingsHandlerTest, EscapeClearsTheSearchAndOnlyAnEmptySearchLetsItTravel) {
  InputSetValue(&s->search, S("font"));
  // Read-only is set to show that Escape clears the search even when typing is barred.
  s->search.readOnly = true;
  ActionEvent first{};
  SettingsState::OnSearchEscape(s, &ctx, &first);
  EXPECT_EQ(InputValue(&s->search).len, 0);
  EXPECT_FALSE(first.propagate);
  EXPECT_TRUE(s->search.readOnly) << "the flags lifted for the edit are put back";
  // The caret must return to 0 along with the text, as an offset from the old four-letter query
  // would lie past the end of an empty one.
  EXPECT_EQ(s->search.selection.start, 0);
  EXPECT_EQ(s->search.selection.end, 0);
  // A fresh event is needed, since the first one already has propagate turned off. With the search
  // now empty, Escape is left for outer handlers.
  ActionEvent second{};
  SettingsState::OnSearchEscape(s, &ctx, &second);
  EXPECT_TRUE(second.propagate);
}

TEST_F(SettingsHandlerTest, TheQueryHashStartsFromTheSlash) {
  // The slash is hashed ahead of the query, so a null query gives the hash of "/" alone. The last
  // argument is the byte count: 1 here, 3 for "/ab".
  EXPECT_EQ(SettingsQueryHash(base::Str{}), base::Fnv1a32(base::kFnv32Offset, "/", 1));
  EXPECT_EQ(SettingsQueryHash(S("ab")), base::Fnv1a32(base::kFnv32Offset, "/ab", 3));
}

TEST_F(SettingsHandlerTest, APageOrQueryChangeScrollsToTopAndOnlyAFreeScrollTracks) {
  // SettingsPlanScroll changes the state as it answers, and each call stands for one build, so the
  // calls below depend on their order.
  s->selected_group = 1;
  SettingsScrollPlan first = SettingsPlanScroll(s, 0, base::Str{});
  EXPECT_EQ(first.scroll_to_group, 1) << "the first build scrolls to the selected group";
  EXPECT_FALSE(first.tracking);
  SettingsScrollPlan still = SettingsPlanScroll(s, 0, base::Str{});
  EXPECT_EQ(still.scroll_to_group, -1);
  EXPECT_FALSE(still.tracking) << "the build after a programmatic scroll does not track";
  // Page and query are the same and no scroll was requested, so a moved offset can only come from
  // the user, and tracking begins.
  s->scroll_offset = 40;
  EXPECT_TRUE(SettingsPlanScroll(s, 0, base::Str{}).tracking) << "the user scrolled";
  s->scroll_offset = 80;
  // The new query wins over the user's scroll: offset 80 is reset to 0, and this build does not
  // track.
  SettingsScrollPlan other = SettingsPlanScroll(s, 0, S("x"));
  EXPECT_EQ(s->scroll_offset, 0) << "a new query starts at the top";
  EXPECT_FALSE(other.tracking);
  // A request is used up by the plan that reports it: the call returns 3 and sets the field to -1,
  // so the next build does not scroll again.
  s->scroll_to_group = 3;
  EXPECT_EQ(SettingsPlanScroll(s, 0, S("x")).scroll_to_group, 3);
  EXPECT_EQ(s->scroll_to_group, -1);
}

}  // namespace
}  // namespace vorn::component
