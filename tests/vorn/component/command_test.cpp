// The command list's rows and its builder on a headless window: the layout hash (by argument, not
// by query; none for a custom row), a disabled command never highlighted or interactive, a key
// cap over the check mark, right-to-left rows, the builder's defaults, the empty text and the
// spinner, the list's height against its maximum, keyboard selection that scrolls only from
// outside the view, the header function over the element, 100,000 entries where a typed key
// lays out only the rows near the view, and painted frames (light and dark).

#include "vorn/component/command.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "headless_frame.h"
#include "vorn/base/hash.h"
#include "vorn/component/component_test.h"
#include "vorn/headless_components/base_actions.h"
#include "vorn/headless_components/layout_direction.h"
#include "vorn/platform/headless/input_sim.h"
#include "vorn/platform/headless/test_platform.h"
#include "vorn/runtime/key_records.h"
#include "vorn/runtime/keymap.h"
#include "vorn/runtime/window.h"
#include "vorn/theme/theme_state.h"

namespace vorn::component {
namespace {

CommandItem CmdItem(const char* label) {
  CommandItem it;
  it.label = base::Str(label);
  return it;
}

int CmdCountKind(const El* el, int kind, int depth = 0) {
  if (!el || depth > 64) return 0;
  int n = el->kind == kind;
  for (const El* c = el->firstChild; c; c = c->next) n += CmdCountKind(c, kind, depth + 1);
  return n;
}

bool CmdHasText(const El* el, const char* text, int depth = 0) {
  if (!el || depth > 64) return false;
  if (el->text.len > 0 && std::string(el->text.s, size_t(el->text.len)) == text) return true;
  for (const El* c = el->firstChild; c; c = c->next)
    if (CmdHasText(c, text, depth + 1)) return true;
  return false;
}

El* CmdHeaderFn(Ctx* ctx, const CommandState*) { return TextEl(ctx->arena, base::Str("from the function")); }

El* CmdCustomRow(Ctx* ctx, const CommandItem*) { return Div(ctx->arena)->H(50); }

TEST(CommandRowHash, ArgumentChangesItAndACustomRowHasNone) {
  CommandItem a = CmdItem("Go"), b = a;
  b.actionArg = 1;
  u64 ha = base::kFnv64Offset, hb = base::kFnv64Offset;
  EXPECT_TRUE(LayoutHashItem(&ha, a));
  EXPECT_TRUE(LayoutHashItem(&hb, b));
  EXPECT_NE(ha, hb);
  CommandItem custom = a;
  custom.render = &CmdCustomRow;
  u64 hc = 12345;
  EXPECT_FALSE(LayoutHashItem(&hc, custom));
  EXPECT_EQ(hc, 12345u);
}

struct CmdView {
  std::vector<CommandEntry> entries;
  Entity<CommandState> state{kNoEntity};
  f32 maxH = -1;
  bool highlight = false, headerBoth = false;
  El* root = nullptr;
  static El* Render(CmdView* v, Ctx* ctx) {
    El* page = Div(ctx->arena)->SizeFull()->Pad(10)->Bg(BackgroundSolidOf(ThemeNow(ctx->app)->background));
    Command* c = Command::New(ctx, base::Str("cmd"), v->state)->Entries(v->entries.data(), int(v->entries.size()));
    c->MaxH(v->maxH)->HighlightMatches(v->highlight)->W(360);
    if (v->headerBoth) c->Header(TextEl(ctx->arena, base::Str("from the element")))->Header(&CmdHeaderFn);
    v->root = c->IntoEl();
    return page->Child(v->root);
  }
};

class CommandListTest : public ComponentAppTest {
 protected:
  void SetUp() override {
    ComponentAppTest::SetUp();
    Entity<CmdView> e = EntityNew<CmdView>(app);
    view = e;
    V()->state = EntityNewState<CommandState>(app);
    w = TestWindowOpen(app, e.id, 520, 560, 1);
    ASSERT_NE(w, nullptr);
    ctx = Ctx{app, w, nullptr, V()->state.id, 0};
  }
  void TearDown() override {
    LayoutDirectionSetGlobal(app, LayoutLtr);
    ComponentAppTest::TearDown();
  }
  CmdView* V() { return EntityGet(app, view); }
  CommandState* S() { return EntityGet(app, V()->state); }
  void Frame() {
    for (int i = 0; i < 3; i++) {  // a width change asks for one more frame
      w->redraw = true;
      TestSettle(w);
    }
  }
  El* List() { return ComponentFindId(V()->root, "list"); }
  void Act(u32 a) {
    ActionEvent e{a, 0, false};
    CommandState::OnAction(S(), &ctx, &e);
    Frame();
  }
  void Items(int n, std::vector<std::string>* labels) {
    labels->clear();
    for (int i = 0; i < n; i++) labels->push_back("Command " + std::to_string(i));
    V()->entries.clear();
    for (const std::string& l : *labels) V()->entries.push_back(CommandEntryOf(CmdItem(l.c_str())));
  }

  Entity<CmdView> view{kNoEntity};
  Window* w = nullptr;
  Ctx ctx;
};

TEST_F(CommandListTest, NoEntriesShowTheEmptyTextAndLoadingShowsTheSpinnerInstead) {
  Frame();
  EXPECT_NE(ComponentFindId(V()->root, "query"), nullptr);
  EXPECT_TRUE(CmdHasText(V()->root, "No results found."));
  EXPECT_EQ(ComponentFindId(V()->root, "spinner"), nullptr);
  CommandSetLoading(S(), &ctx, true);
  Frame();
  EXPECT_FALSE(CmdHasText(V()->root, "No results found."));
  EXPECT_NE(ComponentFindId(V()->root, "spinner"), nullptr);
}

TEST_F(CommandListTest, ATallListScrollsWithinTheMaximumAndAShortOneFitsItsRows) {
  std::vector<std::string> labels;
  f32 rem = WindowRemSize(w), p = 0.25f * rem;
  struct Case {
    int items;
    f32 maxH;
  } cases[] = {{50, -1}, {50, -5}, {50, 200}, {2, -1}};
  for (const Case& c : cases) {
    Items(c.items, &labels);
    V()->maxH = c.maxH;
    Frame();
    El* list = List();
    ASSERT_NE(list, nullptr) << c.items;
    f32 box = list->bounds.h;  // the rows' view and the padding p above and below
    f32 sum = 0;
    for (int i = 0; i < S()->rowHeights.len; i++) sum += S()->rowHeights[i];
    f32 m = c.maxH >= 0 ? c.maxH : 18.75f * rem;
    if (c.items == 2) {
      EXPECT_NEAR(box, sum + 2 * p, 0.5f);
    } else {
      EXPECT_NEAR(box, m, 0.5f) << c.maxH;
      EXPECT_GT(sum, m);
    }
  }
}

TEST_F(CommandListTest, KeyboardSelectionScrollsOnlyFromOutsideTheView) {
  std::vector<std::string> labels;
  Items(50, &labels);
  Frame();
  Act(action::SelectDown());
  Act(action::SelectDown());
  EXPECT_EQ(S()->scroll.offset, 0);  // row 2 is in view
  Act(action::SelectUp());
  Act(action::SelectUp());
  Act(action::SelectUp());  // wraps to the last row
  f32 offset = S()->scroll.offset;
  EXPECT_GT(offset, 0);
  El* list = List();
  El* last = ComponentFindId(list, "row-49");
  ASSERT_NE(last, nullptr);
  EXPECT_LE(last->bounds.y + last->bounds.h, list->bounds.y + list->bounds.h + 0.5f);
  Act(action::SelectUp());  // row 48 is in view: no scroll
  EXPECT_EQ(S()->scroll.offset, offset);
}

// The caller rewrites a label in its own buffer (same pointer, same length) from one line to
// two: the row's height follows, to what the same text measures at in a fresh list.
TEST_F(CommandListTest, ALabelEditedInItsOwnBufferIsMeasuredAgain) {
  std::string label = "Open Recent Folder";
  V()->entries = {CommandEntryOf(CmdItem("Above")), CommandEntryOf(CmdItem(label.c_str()))};
  Frame();
  ASSERT_EQ(S()->rowHeights.len, 2);
  f32 oneLine = S()->rowHeights[1];
  EXPECT_EQ(S()->rowMeasure[1], 0);
  EXPECT_NEAR(oneLine, S()->rowHeights[0], 0.5f);
  const char* before = label.data();
  label[4] = '\n';
  ASSERT_EQ(label.data(), before);
  Frame();
  EXPECT_EQ(S()->rowMeasure[1], 0);
  f32 edited = S()->rowHeights[1];
  EXPECT_GT(edited, oneLine + 8);                  // two lines
  V()->state = EntityNewState<CommandState>(app);  // measures everything afresh
  Frame();
  ASSERT_EQ(S()->rowHeights.len, 2);
  EXPECT_FLOAT_EQ(S()->rowHeights[1], edited);
}

TEST_F(CommandListTest, TheHeaderFunctionBeatsTheElement) {
  V()->headerBoth = true;
  Frame();
  EXPECT_TRUE(CmdHasText(V()->root, "from the function"));
  EXPECT_FALSE(CmdHasText(V()->root, "from the element"));
}

TEST_F(CommandListTest, RowsShowDisabledKeyCapCheckAndRightToLeft) {
  const KeyBinding binding[] = {{"ctrl-shift-p", action::SelectFirst(), "CmdTest", 0}};
  KeymapBind(binding, 1);
  CommandItem items[4] = {CmdItem("Off"), CmdItem("Both"), CmdItem("Check"), CmdItem("Plain")};
  items[0].disabled = true;
  items[1].action = action::SelectFirst();
  items[1].keyContext = "CmdTest";
  items[1].checkMark = items[2].checkMark = true;
  for (const CommandItem& it : items) V()->entries.push_back(CommandEntryOf(it));
  Frame();
  CommandState* s = S();
  s->selected = 0;  // the disabled match, as a caller could force it
  Ctx build{app, w, w->frameArena, V()->state.id, 0};
  El* off = BuildCommandRow(&build, s, 0, V()->state, -1, true);
  const Theme& t = *ThemeNow(app);
  EXPECT_FALSE(off->style.bg.color == t.accent_background);
  EXPECT_FALSE(ComponentIdIs(off, "row-0"));
  EXPECT_TRUE(off->ariaFlags & 1);
  El* plain = BuildCommandRow(&build, s, 3, V()->state, -1, true);
  EXPECT_TRUE(ComponentIdIs(plain, "row-3"));
  El* both = BuildCommandRow(&build, s, 1, V()->state, -1, false);
  EXPECT_TRUE(CmdHasText(both, "Ctrl+Shift+P"));
  EXPECT_EQ(CmdCountKind(both, ElIcon), 0);  // the cap, not the check mark
  EXPECT_EQ(CmdCountKind(BuildCommandRow(&build, s, 2, V()->state, -1, false), ElIcon), 1);
  EXPECT_EQ(plain->style.direction, 0);
  LayoutDirectionSetGlobal(app, LayoutRtl);
  El* rtl = BuildCommandRow(&build, s, 3, V()->state, -1, false);
  EXPECT_EQ(rtl->style.direction, 2);
  EXPECT_EQ(rtl->firstChild->style.direction, 2);  // the content box too
}

TEST(CommandBuilder, Defaults) {
  Command* c = Command::New(nullptr, base::Str("x"), Entity<CommandState>{kNoEntity});
  ASSERT_NE(c, nullptr);
  EXPECT_TRUE(c->searchable);
  EXPECT_TRUE(c->filterable);
  EXPECT_FALSE(c->highlight);
  EXPECT_EQ(c->maxH, -1);
  EXPECT_TRUE(c->bordered);
  EXPECT_EQ(c->scrollBounce, -1);
  EXPECT_EQ(c->w, -2);
  EXPECT_EQ(c->refine.mask, 0u);
  EXPECT_TRUE(c->onQuery.Empty() && c->onSelect.Empty() && c->onConfirm.Empty() && c->onCancel.Empty());
  EXPECT_EQ(c->headerFn, nullptr);
  BuilderDone(c);
}

// 1,000 groups of 100: the first frame and each typed key measure (and hash) only the rows near
// the view; every other row carries its kept height or the estimate.
TEST_F(CommandListTest, AKeyTypedOverAHundredThousandEntriesMeasuresOnlyTheRowsNearTheView) {
  std::vector<std::string> labels;
  std::vector<std::string> headings;
  std::vector<std::vector<CommandItem>> groups(1000);
  for (int g = 0; g < 1000; g++) {
    headings.push_back("Group " + std::to_string(g));
    for (int i = 0; i < 100; i++) labels.push_back("Item " + std::to_string(g * 100 + i));
  }
  for (int g = 0; g < 1000; g++) {
    for (int i = 0; i < 100; i++) groups[size_t(g)].push_back(CmdItem(labels[size_t(g * 100 + i)].c_str()));
    V()->entries.push_back(
        CommandEntryOf(CommandGroup{base::Str(headings[size_t(g)].c_str()), groups[size_t(g)].data(), 100}));
  }
  Frame();
  CommandState* s = S();
  ASSERT_EQ(s->rows.len, 101000);
  int first = s->measuredRows;
  EXPECT_GT(first, 5);
  EXPECT_LT(first, 100);
  // Only the rows built took the byte-wise layout hash.
  int hashed = 0;
  for (int i = 0; i < s->slotHash.len; i++) hashed += s->slotHash[i] > kCommandHashUntaken;
  EXPECT_GE(hashed, first);
  EXPECT_LT(hashed, 200);
  for (const char* q : {"7", "77", "777"}) {
    int before = S()->measuredRows;
    CommandSetQuery(S(), &ctx, base::Str(q));
    Frame();
    EXPECT_LT(S()->measuredRows - before, 100) << q;
  }
  s = S();
  EXPECT_EQ(s->matches.len, 280);  // "777" in 0..99999: 777, 1777 ... and 7770-7779 ... 77700-77799
  // A row in view carries its measured height, one far below it the estimate.
  EXPECT_EQ(s->rowMeasure[1], 0);
  EXPECT_GT(s->rowHeights[1], 0);
}

void CmdPaint(ThemeMode mode, bool empty) {
  std::string what =
      std::string(empty ? "command_list_empty_" : "command_list_") + (mode == ThemeModeDark ? "dark" : "light");
  App* app = TestAppNew();
  ThemeStateOf(app);
  ThemeSet(app, mode);
  const KeyBinding binding[] = {{"ctrl-shift-p", action::SelectFirst(), "CmdTest", 0}};
  KeymapBind(binding, 1);
  Entity<CmdView> e = EntityNew<CmdView>(app);
  CmdView* v = EntityGet(app, e);
  v->state = EntityNewState<CommandState>(app);
  v->highlight = true;
  static CommandItem files[3];
  files[0] = CmdItem("Open Folder");
  files[1] = CmdItem("Open Command List");
  files[1].action = action::SelectFirst();
  files[1].keyContext = "CmdTest";
  files[2] = CmdItem("Show Hidden Files");
  files[2].checkMark = true;
  static CommandItem loose;
  loose = CmdItem("Reopen Closed Tab");
  v->entries = {CommandEntryOf(CommandGroup{base::Str("Files"), files, 3}), CommandSeparatorEntry(),
                CommandEntryOf(loose)};
  Window* w = TestWindowOpen(app, e.id, 400, 320, 1);
  ASSERT_NE(w, nullptr);
  CommandSetQuery(EntityGet(app, v->state), nullptr, base::Str(empty ? "zzz" : "o"));
  for (int i = 0; i < 3; i++) {
    w->redraw = true;
    TestSettle(w);
  }
  HeadlessFrame frame(w, 400, 320);
  EXPECT_TRUE(frame.WritePng("component_frames", (what + ".png").c_str()));
  const Theme& t = *ThemeNow(app);
  El* list = ComponentFindId(v->root, "list");
  if (empty) {
    EXPECT_TRUE(CmdHasText(v->root, "No results found.")) << what;
    EXPECT_EQ(list, nullptr) << what;
  } else {
    ASSERT_NE(list, nullptr) << what;
    // The highlighted first match: its accent fill at the row's right end.
    El* row = ComponentFindId(list, "row-1");
    ASSERT_NE(row, nullptr) << what;
    Rgba fill = ComponentPixel(frame, row->bounds.x + row->bounds.w - 6, row->bounds.y + row->bounds.h / 2);
    EXPECT_TRUE(ComponentNear(fill, ComponentOver(t.accent_background, t.popover_background), 3))
        << what << " " << ComponentHex(fill);
    EXPECT_TRUE(CmdHasText(list, "Ctrl+Shift+P")) << what;
  }
  KeymapClear();
  TestAppFree(app);
}

TEST(CommandFrame, LightAndDarkListsWithHeaderHighlightsKeyCapCheckAndSeparator) {
  for (ThemeMode mode : {ThemeModeLight, ThemeModeDark}) {
    CmdPaint(mode, false);
    CmdPaint(mode, true);
  }
}

}  // namespace
}  // namespace vorn::component
