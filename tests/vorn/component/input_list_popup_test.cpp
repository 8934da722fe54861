// The suggestion popup of a styled field in a headless window, driven by clicks and keys: one
// search per burst of typing, blanks around the text searching nothing, Down reopening the last
// result without searching again, Up from the first row handing the highlight back to the field,
// Enter confirming a row or letting the field submit, the confirmed text not reopening the popup,
// and presses on the field or elsewhere. Three rows with the second highlighted are kept as PNG
// artefacts, light and dark.

#include "vorn/component/input_list_popup.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "build_view.h"
#include "component_test.h"
#include "headless_frame.h"
#include "vorn/component/input.h"
#include "vorn/component/list.h"
#include "vorn/elements/element.h"
#include "vorn/platform/headless/input_sim.h"
#include "vorn/platform/headless/test_platform.h"
#include "vorn/text/input_action.h"
#include "vorn/text/input_state.h"
#include "vorn/theme/theme_state.h"

namespace vorn::component {
namespace {

std::string PopupText(base::Str s) { return s.s ? std::string(s.s, size_t(s.len)) : std::string(); }

// The owner of the suggestions: rows are the words starting with the query; confirming writes
// the row into the field as an edit (so the field reports the change).
struct Words {
  InputState* field = nullptr;
  Entity<ListState> list{kNoEntity};
  std::vector<std::string> rows;
  std::vector<std::string> searches;
  std::vector<std::string> confirmed;
  int submits = 0;
  int cancelledSearches = 0;

  static void OnSearch(Words* w, Ctx*, const base::Str* q) {
    static const char* const kWords[] = {"abbey", "abide", "able", "apple", "banana"};
    std::string query = PopupText(*q);
    w->searches.push_back(query);
    w->rows.clear();
    for (const char* word : kWords) {
      if (std::string(word).rfind(query, 0) == 0) w->rows.push_back(word);
    }
  }
  static void OnCancelSearch(Words* w, Ctx*, const void*) { w->cancelledSearches++; }
  static void OnConfirm(Words* w, Ctx* ctx, const bool*) {
    ListState* s = EntityGet(ctx->app, w->list);
    if (!s || s->selected < 0 || s->selected >= int(w->rows.size())) return;
    std::string row = w->rows[size_t(s->selected)];
    w->confirmed.push_back(row);
    Selection all{0, w->field->text.len};
    InputReplaceTextInRange(w->field, ctx->app, ctx->window, &all, base::Str(row.c_str(), int(row.size())));
  }
  static void OnField(Words* w, Ctx*, const InputEvent* e) {
    if (e && e->kind == InputEventSubmit) w->submits++;
  }
  static int Count(Ctx*, void* user, int) { return int(static_cast<Words*>(user)->rows.size()); }
  static ListItem* Row(Ctx* ctx, void* user, int, int row, int flat) {
    auto* w = static_cast<Words*>(user);
    ListState* s = EntityGet(ctx->app, w->list);
    const std::string& text = w->rows[size_t(row)];
    El* label = TextEl(ctx->arena, base::StrDup(ctx->arena, base::Str(text.c_str(), int(text.size()))));
    return ListItem::New(ctx, label)->Selected(s && s->selected == flat);
  }
};

class InputListPopupTest : public ComponentAppTest {
 protected:
  void SetUp() override {
    ComponentAppTest::SetUp();
    words = EntityNewState<Words>(app);
    list = EntityNewState<ListState>(app);
    Words* o = EntityGet(app, words);
    o->field = &field;
    o->list = list;
    field.onEvent = Listen(words, &Words::OnField);
    delegate.userData = o;
    delegate.itemsCount = &Words::Count;
    delegate.renderItem = &Words::Row;
    delegate.onSearch = Listen(words, &Words::OnSearch);
    delegate.onCancelSearch = Listen(words, &Words::OnCancelSearch);
    delegate.onConfirm = Listen(words, &Words::OnConfirm);
    view = EntityNew<BuildView>(app);
    EntityGet(app, view)->build = [this](Ctx* c) {
      El* column = Div(c->arena)->Id(base::Str("column"))->FlexCol()->W(kW)->H(kH)->Pad(16);
      column->Bg(BackgroundSolidOf(ThemeNow(app)->background));
      if (withList) column->Child(Input::New(c, base::Str("city"), &field)->W(240)->List(list, delegate)->IntoEl());
      else column->Child(Input::New(c, base::Str("city"), &field)->W(240)->IntoEl());
      root = column;
      return column;
    };
    w = TestWindowOpen(app, view.id, kW, kH, 1);
    Draw();
  }
  void TearDown() override {
    if (w) TestSettle(w);
    owned.reset();
    ComponentAppTest::TearDown();
  }
  void Draw() { TestSettle(w), AppInvalidate(w), TestDraw(w), TestSettle(w); }
  El* Find(const char* id) { return ComponentFindId(root, id); }
  Words* Owner() { return EntityGet(app, words); }
  ListState* List() { return EntityGet(app, list); }
  bool Showing() { return Find("suggestions") != nullptr; }
  void Press(base::PointF at) {
    TestSimulateClick(w, at, Modifiers{});
    Draw();
  }
  void ClickField() {
    El* f = Find("city");
    ASSERT_NE(f, nullptr);
    Press(base::PointF{f->bounds.x + 20, f->bounds.y + f->bounds.h / 2});
  }
  void Type(const char* text) {
    TestSimulateInput(w, base::Str(text));
    Draw();
  }
  void Keys(const char* keys) {
    TestSimulateKeystrokes(w, keys);
    Draw();
  }
  bool Handled(u32 action) {
    bool handled = TestDispatchAction(w, action, 0);
    Draw();
    return handled;
  }
  std::string Text() { return PopupText(InputValue(&field)); }

  static constexpr float kW = 400, kH = 300;
  std::unique_ptr<InputState> owned = std::make_unique<InputState>();
  InputState& field = *owned;
  Entity<Words> words{kNoEntity};
  Entity<ListState> list{kNoEntity};
  ListDelegate delegate;
  Entity<BuildView> view{kNoEntity};
  Window* w = nullptr;
  El* root = nullptr;
  bool withList = true;
};

TEST_F(InputListPopupTest, QuickTypingSearchesOnceAndBlanksAroundTheTextSearchNothing) {
  ClickField();
  EXPECT_FALSE(Showing());
  Type("ab");
  ASSERT_EQ(Owner()->searches, std::vector<std::string>{"ab"}) << "one search, with the whole burst";
  ASSERT_TRUE(Showing());
  El* frame = Find("city");
  El* popup = Find("suggestions");
  EXPECT_GE(popup->bounds.y, frame->bounds.y + frame->bounds.h + 3) << "below the field";
  EXPECT_NEAR(popup->bounds.w, frame->bounds.w, 1) << "as wide as the field";
  EXPECT_EQ(List()->selected, -1) << "typing highlights no row";
  // A blank after the text, then blanks before it: the trimmed text is the same.
  Type(" ");
  Keys("home space space");
  EXPECT_EQ(Text(), "  ab ");
  EXPECT_EQ(Owner()->searches.size(), 1u);
  EXPECT_TRUE(Showing());
  // A real change searches again, once.
  Keys("end backspace backspace");
  EXPECT_EQ(Owner()->searches, (std::vector<std::string>{"ab", "a"}));
}

TEST_F(InputListPopupTest, DownReopensTheLastResultWithoutSearchingAndSearchesChangedText) {
  ClickField();
  Type("ab");
  ASSERT_TRUE(Showing());
  Keys("escape");
  EXPECT_FALSE(Showing()) << "Escape closes through the list's cancel";
  EXPECT_EQ(Text(), "ab") << "and the field keeps its text";
  EXPECT_TRUE(Handled(input::MoveDown()));
  EXPECT_TRUE(Showing());
  EXPECT_EQ(List()->selected, 0) << "reopened on the first row";
  EXPECT_EQ(Owner()->searches.size(), 1u) << "no second search for the same text";
  // Closed again, with text the last search did not see: Down searches with it.
  Keys("escape");
  ASSERT_FALSE(Showing());
  InputSetValue(&field, base::Str(" abi "));
  EXPECT_TRUE(Handled(input::MoveDown()));
  EXPECT_EQ(Owner()->searches, (std::vector<std::string>{"ab", "abi"}));
  EXPECT_TRUE(Showing());
}

TEST_F(InputListPopupTest, UpAndDownMoveTheHighlightAndUpFromTheFirstRowReturnsItToTheField) {
  ClickField();
  Type("ab");
  ASSERT_EQ(Owner()->rows.size(), 3u);
  struct Step {
    u32 action;
    int selected;
  };
  const Step steps[] = {
      {input::MoveDown(), 0}, {input::MoveDown(), 1}, {input::MoveDown(), 2}, {input::MoveDown(), 0},
      {input::MoveDown(), 1}, {input::MoveUp(), 0},   {input::MoveUp(), -1},  {input::MoveUp(), -1},
  };
  int i = 0;
  for (const Step& s : steps) {
    EXPECT_TRUE(Handled(s.action)) << "step " << i;
    EXPECT_EQ(List()->selected, s.selected) << "step " << i;
    i++;
  }
  EXPECT_TRUE(Showing());
  EXPECT_EQ(field.selection.start, 2) << "the caret stayed where it was";
  // Closed, Up is the field's (or the window's) again.
  Keys("escape");
  EXPECT_FALSE(Handled(input::MoveUp()));
}

TEST_F(InputListPopupTest, EnterWithoutARowLetsTheFieldSubmitAndWithARowConfirmsWithoutReopening) {
  ClickField();
  Type("ab");
  ASSERT_TRUE(Showing());
  Keys("enter");
  EXPECT_EQ(Owner()->submits, 1) << "no row: the field submits";
  EXPECT_FALSE(Showing()) << "and the popup closes";
  EXPECT_TRUE(Owner()->confirmed.empty());
  // Reopened, second row, Enter: the row is confirmed and the field does not submit.
  Keys("down down enter");
  EXPECT_EQ(Owner()->confirmed, std::vector<std::string>{"abide"});
  EXPECT_EQ(Owner()->submits, 1);
  EXPECT_EQ(Owner()->cancelledSearches, 1) << "a pending search is stopped";
  EXPECT_EQ(Text(), "abide");
  EXPECT_FALSE(Showing()) << "the confirmed text does not reopen the popup";
  EXPECT_EQ(Owner()->searches.size(), 1u);
  // The next real keystroke searches as before.
  Type("s");
  EXPECT_EQ(Owner()->searches.back(), "abides");
}

TEST_F(InputListPopupTest, APressOnTheFieldKeepsThePopupAndAPressElsewhereClosesIt) {
  ClickField();
  Type("ab");
  ASSERT_TRUE(Showing());
  El* frame = Find("city");
  Press(base::PointF{frame->bounds.x + frame->bounds.w - 6, frame->bounds.y + 4});
  EXPECT_TRUE(Showing());
  // A press on a row keeps the caret in the field.
  El* rows = Find("suggestions");
  ASSERT_NE(rows, nullptr);
  TestSimulateMouseDown(w, base::PointF{rows->bounds.x + 20, rows->bounds.y + rows->bounds.h - 10}, MouseLeft,
                        Modifiers{}, 1);
  EXPECT_TRUE(field.focused);
  TestSimulateMouseUp(w, base::PointF{rows->bounds.x + 20, rows->bounds.y + rows->bounds.h - 10}, MouseLeft,
                      Modifiers{}, 1);
  Draw();
  Press(base::PointF{kW - 8, kH - 8});
  EXPECT_FALSE(Showing());
  EXPECT_EQ(Owner()->searches.size(), 1u);
}

TEST_F(InputListPopupTest, AFieldWithoutAListOrNotEditableKeepsNoListeners) {
  ClickField();
  Type("a");
  ASSERT_FALSE(field.onAction.Empty());
  ASSERT_FALSE(field.onEventFirst.Empty());
  struct Case {
    bool list;
    bool readOnly;
  };
  for (Case c : {Case{false, false}, Case{true, true}}) {
    withList = c.list;
    field.readOnly = c.readOnly;
    Draw();
    EXPECT_TRUE(field.onAction.Empty()) << c.list << c.readOnly;
    EXPECT_TRUE(field.onEventFirst.Empty()) << c.list << c.readOnly;
    EXPECT_FALSE(Showing());
  }
}

TEST_F(InputListPopupTest, PaintsThreeRowsWithTheSecondHighlightedLightAndDark) {
  ClickField();
  Type("ab");
  for (ThemeMode mode : {ThemeModeLight, ThemeModeDark}) {
    ThemeSet(app, mode);
    Draw();
    while (List()->selected != 1) ASSERT_TRUE(Handled(input::MoveDown()));
    TestAdvanceClock(app, 400);  // past the fade-in
    Draw();
    ASSERT_TRUE(Showing());
    HeadlessFrame f(w, int(kW), int(kH));
    EXPECT_TRUE(
        f.WritePng("input_list_popup", mode == ThemeModeDark ? "suggestions_dark.png" : "suggestions_light.png"));
    El* popup = Find("suggestions");
    const Theme* theme = ThemeNow(app);
    // The popup stands on the popover surface; the highlighted row is filled, the others not.
    Rgba surface = ComponentPixel(f, popup->bounds.x + 2, popup->bounds.y + 2);
    EXPECT_TRUE(ComponentNear(surface, theme->popover_background, 3)) << ComponentHex(surface);
    float rowH = (popup->bounds.h - 8) / 3;
    Rgba active = ComponentOver(theme->list_active_background, theme->popover_background);
    for (int row = 0; row < 3; row++) {
      Rgba at = ComponentPixel(f, popup->bounds.x + popup->bounds.w - 10, popup->bounds.y + 4 + rowH * (row + 0.5f));
      EXPECT_EQ(ComponentNear(at, active, 3), row == 1) << "row " << row << " " << ComponentHex(at);
    }
  }
}

}  // namespace
}  // namespace vorn::component
