// The searchable list box on a headless window: row metrics per size, one header per change of
// section, a disabled row without id or click, the check column that keeps labels aligned, the
// empty view, a popup placed above that keeps its height while filtering, and the viewport-only
// rows of a list of 100,000 items with a highlighted row brought into view.

#include "vorn/component/searchable_list.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "test_str.h"
#include "vorn/component/component_test.h"
#include "vorn/elements/element.h"
#include "vorn/platform/headless/input_sim.h"
#include "vorn/platform/headless/test_platform.h"
#include "vorn/runtime/accessibility.h"
#include "vorn/runtime/focus.h"
#include "vorn/runtime/window.h"
#include "vorn/text/input_state.h"

namespace vorn::component {
namespace {

SearchableListItem SlItem(const char* label, const char* id, int section = 0) {
  SearchableListItem it;
  it.label = S(label);
  it.id = S(id);
  it.section = section;
  return it;
}

// The built rows of a list box: items (role option) and headers, in order.
std::vector<El*> SlBuiltRows(El* root) {
  // Gives an empty vector both when no element has the id "rows" and when that element has no
  // children, so a test cannot tell the two apart by this alone.
  std::vector<El*> out;
  El* rows = ComponentFindId(root, "rows");
  for (El* c = rows ? rows->firstChild : nullptr; c; c = c->next) out.push_back(c);
  return out;
}

// The first text found under an element, depth first.
std::string SlTextUnder(const El* el) {
  // Null and an element without any text both give an empty string.
  if (!el) return "";
  if (el->text.len > 0) return std::string(el->text.s, size_t(el->text.len));
  for (const El* c = el->firstChild; c; c = c->next) {
    std::string t = SlTextUnder(c);
    if (!t.empty()) return t;
  }
  return "";
}

// Tests the element itself before its children, so the result may be the element passed in.
const El* SlFirstOfKind(const El* el, u8 kind) {
  if (!el) return nullptr;
  if (el->kind == kind) return el;
  for (const El* c = el->firstChild; c; c = c->next) {
    if (const El* f = SlFirstOfKind(c, kind)) return f;
  }
  return nullptr;
}

TEST(SearchableListMetrics, RowPaddingAndFontPerSize) {
  struct Case {
    UiSize size;
    // A size in points scales the font by 0.875 (16 gives 14, 24 gives 21) while the padding stays
    // at 5 and 4. The raw kind 9 gets that same padding with a font of 16.
    float padX, padY, font;
  } cases[] = {{UiSize::XSmall(), 1, 4, 12}, {UiSize::Small(), 5, 2, 14},    {UiSize::Medium(), 7, 4, 14},
               {UiSize::Large(), 9, 8, 16},  {UiSize::Points(16), 5, 4, 14}, {UiSize::Points(24), 5, 4, 21},
               {UiSize{9, 0}, 5, 4, 16}};
  // The elements live in the arena, so one ArenaDelete at the end releases all of them.
  base::Arena* arena = base::ArenaNew();
  for (const Case& c : cases) {
    El* el = UiListSize(nullptr, Div(arena), c.size);
    ASSERT_NE(el, nullptr);
    EXPECT_FLOAT_EQ(el->style.padL, c.padX) << int(c.size.kind) << " " << c.size.value;
    EXPECT_FLOAT_EQ(el->style.padR, c.padX);
    EXPECT_FLOAT_EQ(el->style.padT, c.padY);
    EXPECT_FLOAT_EQ(el->style.padB, c.padY);
    EXPECT_FLOAT_EQ(el->style.fontSize, c.font) << int(c.size.kind) << " " << c.size.value;
  }
  base::ArenaDelete(arena);
}

// What a delegate was asked: picks confirmed (as "section,row") and batches of changes.
struct SlDelegateLog {
  std::vector<std::string> confirmed;
  int batches = 0;
  static void OnConfirm(void* user, SearchableListState*, IndexPath path, bool secondary) {
    EXPECT_FALSE(secondary);
    static_cast<SlDelegateLog*>(user)->confirmed.push_back(std::to_string(path.section) + "," +
                                                           std::to_string(path.row));
  }
  // Takes every change but keeps at most one item: the delegate's own policy.
  static void OnWillChange(void* user, SearchableListState* s, const SearchableListChange* changes, int n) {
    // Batches are counted, not single changes, so a click that both removes and adds counts once.
    static_cast<SlDelegateLog*>(user)->batches++;
    for (int i = 0; i < n; i++) {
      // A removal is left alone, since SelectOnly replaces the whole selection when the addition
      // comes.
      if (!changes[i].remove) SearchableListSelectOnly(s, changes[i].index);
    }
  }
  // The row is counted within its section, so the first row of every section is disabled.
  static bool OnlyOdd(void*, IndexPath path, const SearchableListItem*, App*) { return path.row % 2 == 1; }
};

struct SlView {
  Entity<SearchableListState> state{kNoEntity};
  const SearchableListDelegate* delegate = nullptr;
  const SearchableListItem* items = nullptr;
  int count = 0;
  const base::Str* titles = nullptr;
  int sections = 0;
  InputState* query = nullptr;
  bool inSelect = false;
  float maxH = 320;
  El* custom = nullptr;
  bool useCustom = false;
  bool highlight = false;
  El* root = nullptr;

  // Builds a new list from the view's fields on every frame, so a test changes a field and then
  // calls Frame to see the effect.
  static El* Render(SlView* v, Ctx* ctx) {
    SearchableList* l = SearchableList::New(ctx, S("files"), v->state, v->query);
    l->header.items = v->items;
    l->header.item_count = v->count;
    l->header.section_titles = v->titles;
    l->header.section_count = v->sections;
    l->InSelect(v->inSelect)->MaxH(v->maxH);
    l->header.highlight = v->highlight;
    // The flag is set only along with a delegate, so a frame drawn after the pointer is cleared
    // leaves the state without one.
    if (v->delegate) {
      l->header.delegate = *v->delegate;
      l->header.has_delegate = true;
    }
    if (v->useCustom) l->Empty(TextEl(ctx->arena, S("Nothing here"))->Id(S("custom-empty")));
    // Kept so that tests can look into the built tree. Each render replaces it, so elements have
    // to be looked up again after a frame.
    v->root = l->IntoEl();
    return Div(ctx->arena)->SizeFull()->Child(Div(ctx->arena)->Absolute()->Left(20)->Top(20)->Child(v->root));
  }
};

class SearchableListTest : public ComponentBuildTest {
 protected:
  void SetUp() override {
    ComponentBuildTest::SetUp();
    Entity<SlView> e = EntityNew<SlView>(app);
    view = EntityGet(app, e);
    view->state = EntityNewState<SearchableListState>(app);
    w = TestWindowOpen(app, e.id, 400, 600, 1);
    ASSERT_NE(w, nullptr);
    ComponentUseWindow(w);
  }
  void Show(const SearchableListItem* items, int n) {
    view->items = items;
    view->count = n;
    Frame();
  }
  void Frame() {
    // Tests write the view's fields directly, which notifies nobody, so the window is marked for
    // redraw by hand before it settles.
    w->redraw = true;
    TestSettle(w);
  }
  SearchableListState* State() { return SearchableListStateOf(app, view->state); }

  Window* w = nullptr;
  SlView* view = nullptr;
};

TEST_F(SearchableListTest, SectionsThatComeBackGetAHeaderEachTime) {
  // Headers follow a change between neighbours, not the set of sections: 0, 1, 0 changes each
  // time, so "Recent" appears twice.
  const SearchableListItem items[] = {SlItem("a.txt", "a", 0), SlItem("b.txt", "b", 1), SlItem("c.txt", "c", 0)};
  const base::Str titles[] = {S("Recent"), S("Pinned")};
  view->titles = titles;
  view->sections = 2;
  Show(items, 3);
  std::vector<std::string> shown;
  for (El* row : SlBuiltRows(view->root)) {
    // The role tells an item from a header; the first text under a row is its label or its title.
    shown.push_back((row->role == RoleListBoxOption ? "item " : "header ") + SlTextUnder(row));
  }
  EXPECT_EQ(shown, (std::vector<std::string>{"header Recent", "item a.txt", "header Pinned", "item b.txt",
                                             "header Recent", "item c.txt"}));
  // Without titles there are no headers.
  view->titles = nullptr;
  Frame();
  EXPECT_EQ(SlBuiltRows(view->root).size(), 3u);
}

TEST_F(SearchableListTest, DisabledRowsTakeNoClicksAndCheckMarksKeepLabelsAligned) {
  SearchableListItem items[] = {SlItem("Alpha", "a"), SlItem("Beta", "b"), SlItem("Gamma", "g")};
  items[2].disabled = true;
  items[1].badge = S("new");
  // The selection is written before the first frame, so row 0 is already built with its check mark
  // showing.
  State()->selected.Append(0);
  Show(items, 3);
  std::vector<El*> rows = SlBuiltRows(view->root);
  ASSERT_EQ(rows.size(), 3u);
  struct Case {
    // A disabled row gets another id as well as no click handler, so looking up "row-2" would find
    // nothing.
    const char* id;
    bool clickable, disabled, checked;
  } cases[] = {
      {"row-0", true, false, true}, {"row-1", true, false, false}, {"searchable-list-item-2", false, true, false}};
  for (size_t i = 0; i < 3; i++) {
    EXPECT_TRUE(ComponentIdIs(rows[i], cases[i].id)) << i;
    EXPECT_EQ(rows[i]->Events().onClick.fn != 0, cases[i].clickable) << i;
    // Bit 0 of ariaFlags marks a row as disabled.
    EXPECT_EQ((rows[i]->ariaFlags & 1) != 0, cases[i].disabled) << i;
    // Positions count from 1, and the disabled row is included in both the position and the set
    // size.
    EXPECT_EQ(rows[i]->Aria().ariaPositionInSet, int(i) + 1);
    EXPECT_EQ(rows[i]->Aria().ariaSizeOfSet, 3);
    // The mark is looked for in the last child of the row's first child, so this check follows the
    // row's nesting and has to change with it.
    const El* mark = SlFirstOfKind(rows[i]->firstChild ? rows[i]->firstChild->lastChild : nullptr, ElIcon);
    ASSERT_NE(mark, nullptr) << i;
    EXPECT_EQ(mark->style.opacity, cases[i].checked ? 1.f : 0.f) << "laid out either way, seen only when checked";
    // An unchecked mark is transparent but still takes up its width, which is what keeps the
    // labels in one column.
    EXPECT_GT(mark->bounds.w, 0) << i;
  }
  const El* labelA = SlFirstOfKind(rows[0], ElText);
  const El* labelB = SlFirstOfKind(rows[1], ElText);
  ASSERT_TRUE(labelA && labelB);
  // Row 0 is checked and row 1 is not, yet both labels start at the same x.
  EXPECT_FLOAT_EQ(labelA->bounds.x, labelB->bounds.x);
  // The badge is reached by its exact place in the tree, so another wrapper inside the row would
  // break this line.
  EXPECT_EQ(SlTextUnder(rows[1]->firstChild->firstChild->firstChild->lastChild), "new") << "the badge pill";
}

TEST_F(SearchableListTest, NoMatchesShowTheInboxOrTheCallersEmptyView) {
  const SearchableListItem items[] = {SlItem("Alpha", "a")};
  InputState query;
  // "zzz" is not in "Alpha", so the single item is filtered out and the empty view takes the place
  // of the rows.
  InputSetValue(&query, S("zzz"));
  view->query = &query;
  Show(items, 1);
  EXPECT_TRUE(SlBuiltRows(view->root).empty());
  ASSERT_NE(view->root->firstChild, nullptr);
  const El* body = view->root->firstChild->next;  // after the search row
  const El* icon = SlFirstOfKind(body, ElIcon);
  ASSERT_NE(icon, nullptr);
  EXPECT_EQ(icon->iconName, u8(IconInbox));
  view->useCustom = true;
  Frame();
  EXPECT_NE(ComponentFindId(view->root, "custom-empty"), nullptr);
  // The query is a local of this test, so the view lets go of it and draws once more before it
  // goes out of scope.
  view->query = nullptr;
  Frame();
}

TEST_F(SearchableListTest, APopupPlacedAboveKeepsItsOpeningHeightWhileFiltering) {
  std::vector<SearchableListItem> items;
  const char* names[] = {"one", "two", "three", "four", "five", "six", "seven", "eight"};
  for (const char* n : names) items.push_back(SlItem(n, n));
  InputState query;
  view->query = &query;
  view->inSelect = true;
  // Side 0 is a popup above its trigger and side 1 one below; both passes use the same state.
  for (u8 side : {u8(0), u8(1)}) {
    SearchableListState* s = State();
    s->open = true;
    // Clears the height kept by the pass before, so that the frame with all eight rows records a
    // new opening height.
    s->popup_height = 0;
    s->placement = side;
    InputSetValue(&query, S(""));
    Show(items.data(), int(items.size()));
    float opened = ComponentFindId(view->root, "rows")->style.h;
    EXPECT_FLOAT_EQ(s->popup_height, opened);
    InputSetValue(&query, S("t"));  // two, three, eight
    Frame();
    // Three of eight rows are left. Above, the height is held at the recorded one; below, it
    // follows the rows.
    float narrowed = ComponentFindId(view->root, "rows")->style.h;
    if (side == 0) EXPECT_FLOAT_EQ(narrowed, opened) << "above: the top edge stays put";
    else EXPECT_LT(narrowed, opened) << "below: it may shrink";
  }
  view->query = nullptr;
  Frame();
}

TEST_F(SearchableListTest, AHundredThousandItemsBuildOnlyTheRowsInViewAndTheHighlightIsBroughtIntoView) {
  const int n = 100000;
  std::vector<std::string> labels(n);
  std::vector<SearchableListItem> items(n);
  for (int i = 0; i < n; i++) {
    // Every label is different and serves as the id too, so one label identifies one row in the
    // search below.
    labels[i] = "/srv/data/item-" + std::to_string(i) + ".bin";
    items[i] = SlItem("", "");
    items[i].label = S(labels[i]);
    items[i].id = items[i].label;
  }
  Show(items.data(), n);
  std::vector<El*> rows = SlBuiltRows(view->root);
  // The bounds are loose on purpose: the list is at most 320 high, so a few rows must be there and
  // nothing near 100,000.
  EXPECT_GT(rows.size(), 5u);
  EXPECT_LT(rows.size(), 40u) << "a frame builds what the viewport shows";
  // No query is set, so matched row 50000 is item 50000, far outside the rows built so far.
  SearchableListHighlight(State(), 50000);
  // Two frames are drawn before looking, so that rows at the new scroll position have a frame to
  // be built in.
  Frame();
  Frame();
  rows = SlBuiltRows(view->root);
  bool shown = false;
  // Only a slice of the rows exists, so the highlighted one is found by its accessible label and
  // not by its place in the vector.
  for (El* r : rows) shown = shown || Std(r->Aria().ariaLabel) == labels[50000];
  EXPECT_TRUE(shown) << "the highlighted row is scrolled into view";
  EXPECT_LT(rows.size(), 40u);
}

TEST_F(SearchableListTest, ADelegatesGroupsBecomeSectionsAndItsCallbacksDecide) {
  SearchableGroup* groups[] = {SearchableGroup::New(S("Fruit")), SearchableGroup::New(S("Nuts"))};
  groups[0]->Item(SlItem("Apple", "apple"))->Item(SlItem("Pear", "pear"));
  groups[1]->Item(SlItem("Pecan", "pecan"))->Item(SlItem("Walnut", "walnut"));
  SlDelegateLog log;
  SearchableListDelegate d = SearchableListDelegate::Groups(groups, 2);
  // All three callbacks get this log as their user pointer, though OnlyOdd makes no use of it.
  d.user_data = &log;
  d.onConfirm = &SlDelegateLog::OnConfirm;
  d.onWillChange = &SlDelegateLog::OnWillChange;
  d.isItemEnabled = &SlDelegateLog::OnlyOdd;
  view->delegate = &d;
  Frame();
  std::vector<std::string> shown;
  for (El* row : SlBuiltRows(view->root)) {
    shown.push_back((row->role == RoleListBoxOption ? "item " : "header ") + SlTextUnder(row));
  }
  EXPECT_EQ(shown, (std::vector<std::string>{"header Fruit", "item Apple", "item Pear", "header Nuts", "item Pecan",
                                             "item Walnut"}));
  SearchableListState* s = State();
  // Groups are flattened in order, so Apple, Pear, Pecan and Walnut are items 0 to 3 and Pecan at
  // index 2 carries section 1.
  ASSERT_EQ(s->item_count, 4);
  EXPECT_EQ(s->items[2].section, 1) << "flattened items carry their section";
  // Apple is row 0 of its section and so disabled, which takes away its "row-0" id. Walnut is row
  // 1 of its section and enabled, but its id uses the flat index: "row-3".
  EXPECT_EQ(ComponentFindId(view->root, "row-0"), nullptr) << "the delegate disabled the first rows";
  El* walnut = ComponentFindId(view->root, "row-3");
  ASSERT_NE(walnut, nullptr);
  // Clicks 20 in from the left edge at half height, a point inside the row.
  TestSimulateClick(w, base::PointF{walnut->bounds.x + 20, walnut->bounds.y + walnut->bounds.h / 2}, Modifiers{});
  // The callback is told the path, section 1 and row 1, while the selection below holds the flat
  // index 3.
  EXPECT_EQ(log.confirmed, std::vector<std::string>{"1,1"});
  EXPECT_EQ(log.batches, 1) << "the delegate applied the change";
  EXPECT_EQ(std::vector<int>(s->selected.begin(), s->selected.end()), std::vector<int>{3});
  // The flag silences onConfirm only: the change still goes to the delegate, so Pear replaces
  // Walnut while the confirmed list stays at one entry.
  s->suppress_confirm = true;  // an owner that confirms itself
  Frame();
  El* pear = ComponentFindId(view->root, "row-1");
  ASSERT_NE(pear, nullptr);
  TestSimulateClick(w, base::PointF{pear->bounds.x + 20, pear->bounds.y + pear->bounds.h / 2}, Modifiers{});
  EXPECT_EQ(log.confirmed.size(), 1u);
  EXPECT_EQ(std::vector<int>(s->selected.begin(), s->selected.end()), std::vector<int>{1});
  // The list reads the groups through the delegate when it renders, so the delegate is dropped and
  // a frame drawn before the groups are freed.
  view->delegate = nullptr;
  Frame();
  EXPECT_FALSE(State()->has_delegate);
  for (SearchableGroup* g : groups) SearchableGroup::Free(g);
}

TEST_F(SearchableListTest, HighlightingMarksEveryMatchOfTheQueryInTheLabels) {
  const SearchableListItem items[] = {SlItem("banana", "b"), SlItem("Anagram", "a"), SlItem("cherry", "c")};
  InputState query;
  // Trimmed to "an", the query is in "banana" at 1 to 3 and 3 to 5 and in "Anagram" at 0 to 2,
  // ends not included; "cherry" has none and is filtered out, leaving two rows.
  InputSetValue(&query, S(" AN "));  // trimmed, any case
  view->query = &query;
  // The filter is the same in both passes; with the flag off the labels must carry no ranges at
  // all.
  for (bool on : {false, true}) {
    view->highlight = on;
    Show(items, 3);
    std::vector<El*> rows = SlBuiltRows(view->root);
    ASSERT_EQ(rows.size(), 2u);
    struct Case {
      std::vector<std::pair<int, int>> ranges;
    } cases[] = {{{{1, 3}, {3, 5}}}, {{{0, 2}}}};
    for (size_t i = 0; i < rows.size(); i++) {
      const El* label = SlFirstOfKind(rows[i], ElText);
      ASSERT_NE(label, nullptr);
      std::vector<std::pair<int, int>> got;
      // A label may have no ext block, which counts as no highlights.
      for (int k = 0; label->ext && k < label->ext->highlightCount; k++) {
        got.push_back({label->ext->highlights[k].start, label->ext->highlights[k].end});
      }
      std::vector<std::pair<int, int>> want = on ? cases[i].ranges : std::vector<std::pair<int, int>>();
      EXPECT_EQ(got, want) << i;
    }
  }
  view->query = nullptr;
  Frame();
}

TEST_F(SearchableListTest, AStandaloneListTakesFocusOnPressAndAnswersListKeys) {
  const SearchableListItem items[] = {SlItem("Alpha", "a"), SlItem("Beta", "b"), SlItem("Gamma", "g")};
  Show(items, 3);
  El* beta = ComponentFindId(view->root, "row-1");
  ASSERT_NE(beta, nullptr);
  TestSimulateClick(w, base::PointF{beta->bounds.x + 20, beta->bounds.y + beta->bounds.h / 2}, Modifiers{});
  EXPECT_EQ(std::vector<int>(State()->selected.begin(), State()->selected.end()), std::vector<int>{1});
  // The press focuses the list's root and not the row, which is what lets the keys below reach the
  // list.
  EXPECT_EQ(WindowFocusedId(w), view->root->style.focusId);
  // Down starts from the clicked row 1 and goes to 2; enter then picks it in place of 1.
  TestSimulateKeystrokes(w, "down enter");
  EXPECT_EQ(std::vector<int>(State()->selected.begin(), State()->selected.end()), std::vector<int>{2});
  TestSimulateKeystrokes(w, "escape");
  EXPECT_EQ(State()->list.selected, -1);
}

}  // namespace
}  // namespace vorn::component
