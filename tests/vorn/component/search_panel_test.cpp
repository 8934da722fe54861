// The find and replace bar over an editor state in a headless window, driven by key presses and
// clicks: live search while typing, Enter and Shift+Enter, the "n/m" label and its muted "0/0",
// the replace row only for editable targets, Tab between the fields, Escape back to the editor,
// reopening with the last query selected, the replace actions passed on while they cannot apply,
// and a target destroyed under a focused bar. The bar with its replace row is kept as PNG
// artefacts, light and dark.

#include "vorn/component/search_panel.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "build_view.h"
#include "component_test.h"
#include "headless_frame.h"
#include "test_str.h"
#include "vorn/editor_view/editor_style.h"
#include "vorn/editor_view/textarea.h"
#include "vorn/elements/element.h"
#include "vorn/platform/headless/input_sim.h"
#include "vorn/platform/headless/test_platform.h"
#include "vorn/runtime/accessibility.h"
#include "vorn/runtime/focus.h"
#include "vorn/text/input_action.h"
#include "vorn/text/input_selection.h"
#include "vorn/text/search_matcher.h"
#include "vorn/theme/theme_state.h"

namespace vorn::component {
namespace {

// Runs a search bar and a code editor bound to one InputState in a headless window, then checks
// the element tree, the bar's state and the target's search session. A typical test opens the
// session, draws, sends keys or clicks through the window and draws again before it looks. Each
// build makes new elements, so they are found by id after a draw, while the SearchPanelState lives
// on between frames. The string helper here turns a null string into an empty one and copies by
// length.
std::string PanelText(base::Str s) { return s.s ? std::string(s.s, size_t(s.len)) : std::string(); }

class SearchPanelTest : public ComponentAppTest {
 protected:
  void SetUp() override {
    ComponentAppTest::SetUp();
    target = std::make_unique<InputState>();
    target->mode = InputCodeEditor;
    target->searchEnabled = true;
    InputSetValue(target.get(), base::Str(kText));
    view = EntityNew<BuildView>(app);
    // Runs again for each build and reads the fixture's members at that moment. The target may be
    // gone by then, so both the bar and the editor are left out when it is null.
    EntityGet(app, view)->build = [this](Ctx* c) {
      El* column = Div(c->arena)->Id(base::Str("column"))->FlexCol()->W(kW)->H(kH);
      column->Bg(BackgroundSolidOf(ThemeNow(app)->background));
      if (target) {
        column->Child(SearchPanel::New(c, base::Str("ed-search"), target.get())->IntoEl(column));
        El* frame = InputBase::New(c, base::Str("editor"), true, RoleNone)->BindInput(target.get());
        column->Child(frame->W(-2)->Grow(1)->Child(vorn::Editor::New(c, target.get())));
      }
      root = column;
      return column;
    };
    w = TestWindowOpen(app, view.id, kW, kH, 1);
    Draw();
  }
  void TearDown() override {
    // Destroyed before the base class tears down, while the window and the bar's state that may
    // still point to the target exist.
    target.reset();
    ComponentAppTest::TearDown();
  }
  // Tests change the target's fields directly, which by itself asks for no frame. Invalidating
  // after settling makes the last call build and draw with those changes.
  void Draw() { TestSettle(w), AppInvalidate(w), TestDraw(w); }
  // Leaves the keyboard in the query field, so a test can type right after it. The second draw
  // shows in the tree what changed in the state while the first frame was being built.
  void Open(bool replace) {
    InputFocus(target.get(), app, w);
    InputOpenSearch(target.get(), app, w, replace);
    Draw();
    Draw();
  }
  El* Find(const char* id) { return ComponentFindId(root, id); }
  std::string Label() {
    El* panel = Find("ed-search");
    return panel ? LabelIn(panel) : std::string();
  }
  // The "n/m" text of the first row.
  static std::string LabelIn(El* el) {
    if (!el) return std::string();
    if (el->kind == ElText) {
      std::string t = PanelText(el->text);
      // Depth first, the first short text with a slash wins. Nine characters leave room for
      // "9999/9999"; longer texts with a slash are passed over.
      if (t.find('/') != std::string::npos && t.size() <= 9) return t;
    }
    for (El* c = el->firstChild; c; c = c->next) {
      std::string t = LabelIn(c);
      if (!t.empty()) return t;
    }
    return std::string();
  }
  // Finds the element by comparing its text with Label(). With the bar closed Label() is empty and
  // would match an empty text, so callers check the label's content first.
  El* LabelEl(El* el) {
    if (!el) return nullptr;
    if (el->kind == ElText && PanelText(el->text) == Label()) return el;
    for (El* c = el->firstChild; c; c = c->next) {
      if (El* f = LabelEl(c)) return f;
    }
    return nullptr;
  }
  // Looks the state up by the view's id and two names. "ed-search" has to stay the same as the id
  // given to the panel in SetUp. No arena is passed, as no element is built here.
  SearchPanelState* State() {
    Ctx ctx{app, w, nullptr, view.id, 0};
    return EntityGet(app,
                     ElementStateEntity<SearchPanelState>(&ctx, base::Str("ed-search"), base::Str("search-panel")));
  }
  // Aims at the centre of the bounds from the last drawn frame. A missing element ends only this
  // helper: the failure is recorded and the calling test goes on.
  void Click(const char* id) {
    El* el = Find(id);
    ASSERT_NE(el, nullptr) << id;
    TestSimulateClick(w, base::PointF{el->bounds.x + el->bounds.w / 2, el->bounds.y + el->bounds.h / 2}, Modifiers{});
    Draw();
  }
  bool Disabled(const char* id) {
    El* el = Find(id);
    // A missing element also gives false, so expecting true proves that the button exists, while
    // expecting false does not.
    return el && (el->ariaFlags & 1) != 0;
  }

  // Three "alpha" at 0, 11 and 23, one "beta" at 6 and one "gamma" from 17 to 22. The counts,
  // labels and selections expected below follow from this text.
  static constexpr const char* kText = "alpha beta alpha gamma alpha";
  static constexpr float kW = 640, kH = 200;
  Window* w = nullptr;
  Entity<BuildView> view;
  // Owned through a pointer so that a test can destroy it while the window and the bar live on.
  std::unique_ptr<InputState> target;
  El* root = nullptr;
};

TEST_F(SearchPanelTest, ClosedSearchGivesAnEmptyElementAndOpeningFocusesTheSelectedQuery) {
  EXPECT_EQ(Find("ed-search"), nullptr);
  EXPECT_EQ(Find("q"), nullptr);
  // Opening with "gamma" selected in the editor: the field holds it, focused and wholly selected.
  target->selection = Selection{17, 22};
  Open(false);
  ASSERT_NE(Find("ed-search"), nullptr);
  SearchPanelState* s = State();
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(PanelText(InputValue(&s->query)), "gamma");
  EXPECT_TRUE(s->query.focused);
  // The window's record of the focused input and the field's own flag have to agree.
  EXPECT_EQ(w->focusedInput, &s->query);
  EXPECT_EQ(s->query.selection.start, 0);
  EXPECT_EQ(s->query.selection.end, 5);
  EXPECT_EQ(Label(), "1/1");
}

TEST_F(SearchPanelTest, TypingSearchesLiveAndEnterAndShiftEnterStep) {
  Open(false);
  TestSimulateInput(w, base::Str("alpha"));
  Draw();
  EXPECT_EQ(PanelText(target->search.query), "alpha");
  EXPECT_EQ(Label(), "1/3");
  struct Step {
    const char* keys;
    const char* label;
  };
  // From 1 of 3, two Enters reach the last match and the third wraps to the first; Shift+Enter
  // wraps back to the last and then steps to the second.
  const Step steps[] = {
      {"enter", "2/3"}, {"enter", "3/3"}, {"enter", "1/3"}, {"shift-enter", "3/3"}, {"shift-enter", "2/3"}};
  for (const Step& step : steps) {
    TestSimulateKeystrokes(w, step.keys);
    Draw();
    EXPECT_EQ(Label(), step.label) << step.keys;
  }
  // The editor's own text never changed: Enter in the bar is no newline anywhere.
  EXPECT_EQ(PanelText(InputValue(target.get())), kText);
  // One more letter narrows the search at once.
  TestSimulateInput(w, base::Str("x"));
  Draw();
  // The query is now "alphax", which occurs nowhere in the text.
  EXPECT_EQ(Label(), "0/0");
}

TEST_F(SearchPanelTest, WithoutMatchesTheLabelIsMutedAndTheButtonsAreDisabled) {
  // Replace mode is needed here because the two replace buttons exist only with the replace row.
  Open(true);
  TestSimulateInput(w, base::Str("zeta"));
  Draw();
  EXPECT_EQ(Label(), "0/0");
  El* label = LabelEl(root);
  ASSERT_NE(label, nullptr);
  EXPECT_EQ(ComponentHex(label->style.fg), ComponentHex(ThemeNow(app)->muted_foreground));
  for (const char* id : {"prev", "next", "replace-one", "replace-all"}) EXPECT_TRUE(Disabled(id)) << id;
  // With matches the same label takes the foreground and the buttons work.
  InputSelectAll(&State()->query, app, w);
  // With the old query selected, the typed text takes its place. Appended, it would give
  // "zetabeta" and still match nothing.
  TestSimulateInput(w, base::Str("beta"));
  Draw();
  EXPECT_EQ(Label(), "1/1");
  // Looked up anew, since the draw built other elements than the one held in label.
  EXPECT_EQ(ComponentHex(LabelEl(root)->style.fg), ComponentHex(ThemeNow(app)->foreground));
  for (const char* id : {"prev", "next", "replace-one", "replace-all"}) EXPECT_FALSE(Disabled(id)) << id;
}

TEST_F(SearchPanelTest, OnlyAnEditableTargetGetsTheReplaceButtonAndRow) {
  struct Case {
    const char* name;
    bool readOnly, disabled, replaceEnabled, replaceShown;
  };
  const Case cases[] = {
      {"editable", false, false, true, true},
      {"read-only", true, false, true, false},
      {"disabled", false, true, true, false},
      {"replace not allowed", false, false, false, false},
  };
  for (const Case& c : cases) {
    InputCloseSearch(target.get(), app, w);
    target->readOnly = c.readOnly;
    target->disabled = c.disabled;
    target->replaceEnabled = c.replaceEnabled;
    target->search.replaceMode = true;  // forced off where it cannot be
    // Opened by hand instead of through InputOpenSearch, so that replaceMode is still true when
    // the bar is built, even for a target that cannot replace. Raising the revision marks this as
    // a new activation.
    target->search.open = true;
    target->searchActivationRevision++;
    Draw();
    Draw();
    EXPECT_EQ(Find("replace-mode") != nullptr, c.replaceShown) << c.name;
    EXPECT_EQ(Find("r") != nullptr, c.replaceShown) << c.name;
    EXPECT_EQ(Find("replace-all") != nullptr, c.replaceShown) << c.name;
    // The session itself is corrected, not just the row hidden: the flag was set to true above and
    // is false here for the last three cases.
    EXPECT_EQ(target->search.replaceMode, c.replaceShown) << c.name;
  }
}

TEST_F(SearchPanelTest, TabAlternatesTheFieldsOnlyInReplaceMode) {
  Open(false);
  // This pointer is used across several draws and a second Open, which works because the state
  // outlives the frames.
  SearchPanelState* s = State();
  TestSimulateInput(w, base::Str("alpha"));
  Draw();
  // Outside replace mode the bar leaves Tab to the window: the query field loses the keyboard.
  TestSimulateKeystrokes(w, "tab");
  Draw();
  EXPECT_FALSE(s->replacement.focused);
  EXPECT_EQ(PanelText(InputValue(&s->query)), "alpha") << "Tab typed nothing";

  Open(true);
  ASSERT_TRUE(s->query.focused);
  InputSetValue(&s->replacement, base::Str("omega"));
  TestSimulateKeystrokes(w, "tab");
  Draw();
  EXPECT_TRUE(s->replacement.focused);
  // Moving by Tab selects the whole field, 0 to 5 for "omega", so typing next would replace it.
  EXPECT_EQ(s->replacement.selection.start, 0);
  EXPECT_EQ(s->replacement.selection.end, 5);
  TestSimulateKeystrokes(w, "tab");
  Draw();
  EXPECT_TRUE(s->query.focused);
  EXPECT_EQ(s->query.selection.end, 5);
  EXPECT_EQ(PanelText(InputValue(&s->replacement)), "omega");
}

TEST_F(SearchPanelTest, CtrlHOnAnOpenBarPutsTheNextKeysInTheReplacement) {
  struct Case {
    const char* query;
    bool replacementFocused;
  } cases[] = {
      {"alpha", true},
      // Nothing to find yet: the query is still the field to type in.
      {"", false},
  };
  for (const Case& c : cases) {
    Open(false);
    SearchPanelState* s = State();
    // Without this the "omega" typed in the first case would still be there in the second, which
    // expects an empty replacement.
    InputSetValue(&s->replacement, base::Str(""));
    // The bar opens with the last query selected: a backspace clears it.
    TestSimulateKeystrokes(w, "backspace");
    if (c.query[0]) TestSimulateInput(w, base::Str(c.query));
    Draw();
    TestSimulateKeystrokes(w, "ctrl-h");
    Draw();
    EXPECT_TRUE(target->search.replaceMode) << c.query;
    EXPECT_EQ(s->replacement.focused, c.replacementFocused) << c.query;
    // Typed without a click, so the text lands in whichever field ctrl-h left focused: the
    // replacement after "alpha", the query when that is empty.
    TestSimulateInput(w, base::Str("omega"));
    Draw();
    EXPECT_EQ(PanelText(InputValue(&s->replacement)), c.replacementFocused ? "omega" : "") << c.query;
    EXPECT_EQ(PanelText(InputValue(&s->query)), std::string(c.query) + (c.replacementFocused ? "" : "omega"))
        << c.query;
    TestSimulateKeystrokes(w, "escape");
    Draw();
  }
}

TEST_F(SearchPanelTest, EscapeClosesAndFocusesTheEditorAndReopeningSelectsTheLastQuery) {
  Open(false);
  TestSimulateInput(w, base::Str("beta"));
  Draw();
  TestSimulateKeystrokes(w, "escape");
  Draw();
  EXPECT_FALSE(target->search.open);
  EXPECT_TRUE(target->focused);
  EXPECT_EQ(w->focusedInput, target.get());
  EXPECT_EQ(Find("ed-search"), nullptr);
  // Keys reach the editor again.
  TestSimulateInput(w, base::Str("Z"));
  EXPECT_NE(PanelText(InputValue(target.get())).find('Z'), std::string::npos);

  // An empty selection gives the bar nothing to take from the editor, so the "beta" expected below
  // can only be the remembered query.
  target->selection = Selection{0, 0};
  InputOpenSearch(target.get(), app, w, false);
  Draw();
  Draw();
  SearchPanelState* s = State();
  EXPECT_EQ(PanelText(InputValue(&s->query)), "beta");
  EXPECT_TRUE(s->query.focused);
  EXPECT_EQ(s->query.selection.start, 0);
  EXPECT_EQ(s->query.selection.end, 4);
}

TEST_F(SearchPanelTest, ReplaceActionsApplyOnlyWhileOpenInReplaceMode) {
  struct Case {
    const char* name;
    bool open, replace;
    bool handled;
  };
  const Case cases[] = {
      {"closed", false, false, false}, {"find only", true, false, false}, {"replace", true, true, true}};
  for (const Case& c : cases) {
    InputSetValue(target.get(), base::Str(kText));
    InputCloseSearch(target.get(), app, w);
    if (c.open) Open(c.replace);
    InputSetSearchQuery(target.get(), app, w, base::Str("alpha"), false);
    // Differs from the "omega" put in the field below, so the resulting text tells which of the
    // two was used: the field's.
    SearchSessionSetReplacement(&target->search, base::Str("x"));
    if (c.open && State()) InputSetValue(&State()->replacement, base::Str("omega"));
    // The action is sent with the editor focused, not a field of the bar, and still has to reach
    // the bar.
    InputFocus(target.get(), app, w);
    Draw();
    bool handled = TestDispatchAction(w, input::ReplaceAll(), 0);
    // False means that the action was left for other handlers; the text must then be unchanged.
    EXPECT_EQ(handled, c.handled) << c.name;
    std::string want = c.handled ? "omega beta omega gamma omega" : kText;
    EXPECT_EQ(PanelText(InputValue(target.get())), want) << c.name;
  }
  // ReplaceNext replaces the current match only.
  InputSetValue(target.get(), base::Str(kText));
  // Relies on the last case above having left the bar open in replace mode with "omega" in its
  // field. Only the first "alpha" changes, as the new query starts there.
  InputSetSearchQuery(target.get(), app, w, base::Str("alpha"), false);
  Draw();
  EXPECT_TRUE(TestDispatchAction(w, input::ReplaceNext(), 0));
  EXPECT_EQ(PanelText(InputValue(target.get())), "omega beta alpha gamma alpha");
}

TEST_F(SearchPanelTest, ButtonsStepToggleCaseAndReplace) {
  InputSetValue(target.get(), base::Str("Alpha alpha ALPHA"));
  Open(true);
  TestSimulateInput(w, base::Str("alpha"));
  Draw();
  EXPECT_EQ(Label(), "1/1") << "case-sensitive at first";
  Click("case-insensitive");
  EXPECT_TRUE(target->search.ignoreCase);
  EXPECT_EQ(Label(), "1/3");
  Click("next");
  EXPECT_EQ(Label(), "2/3");
  Click("prev");
  // From 2 of 3 the first click goes to 1 and this one wraps to 3, which makes "ALPHA" the match
  // replaced next.
  Click("prev");
  EXPECT_EQ(Label(), "3/3");
  InputSetValue(&State()->replacement, base::Str("b"));
  Click("replace-one");
  EXPECT_EQ(PanelText(InputValue(target.get())), "Alpha alpha b");
  Click("replace-all");
  // The two matches left, "Alpha" and "alpha", are both replaced because case is still ignored.
  EXPECT_EQ(PanelText(InputValue(target.get())), "b b b");
  EXPECT_EQ(Label(), "0/0");
  // The replace-mode button takes the row away again; close ends the search in the editor.
  Click("replace-mode");
  EXPECT_FALSE(target->search.replaceMode);
  EXPECT_EQ(Find("r"), nullptr);
  Click("close");
  EXPECT_FALSE(target->search.open);
  EXPECT_TRUE(target->focused);
}

TEST_F(SearchPanelTest, ATargetDestroyedUnderAFocusedBarIsLetGo) {
  Open(true);
  SearchPanelState* s = State();
  ASSERT_TRUE(s->query.focused);
  target.reset();
  // Checked before any draw: destroying the target must itself clear the bar's pointer and the
  // focus, not the next frame.
  EXPECT_EQ(s->target, nullptr);
  EXPECT_FALSE(s->query.focused);
  EXPECT_EQ(w->focusedInput, nullptr);
  // Keys and frames after it reach no freed state (the sanitizer would stop here).
  TestSimulateInput(w, base::Str("abc"));
  Draw();
  EXPECT_EQ(Find("ed-search"), nullptr);
}

TEST_F(SearchPanelTest, PaintsTheBarAtTwoOfFiveWithItsReplaceRowLightAndDark) {
  // "one" occurs five times, so a single Enter after typing it gives "2/5".
  InputSetValue(target.get(), base::Str("one two one three one four one five one"));
  for (ThemeMode mode : {ThemeModeLight, ThemeModeDark}) {
    ThemeSet(app, mode);
    Open(true);
    // In the second round the bar still holds "one" from the first. Selecting it keeps the typed
    // text from making "oneone".
    InputSelectAll(&State()->query, app, w);
    TestSimulateInput(w, base::Str("one"));
    TestSimulateKeystrokes(w, "enter");
    Draw();
    ASSERT_EQ(Label(), "2/5");
    El* panel = Find("ed-search");
    ASSERT_NE(panel, nullptr);
    ASSERT_NE(Find("replace-all"), nullptr);
    HeadlessFrame f(w, int(kW), int(kH));
    EXPECT_TRUE(f.WritePng("search_panel", mode == ThemeModeDark ? "find_bar_dark.png" : "find_bar_light.png"));
    // The bar is drawn on the popover background, below it the editor on the window background.
    Rgba bar = ComponentPixel(f, panel->bounds.x + 3, panel->bounds.y + 3);
    // Sampled three points in from the bar's corner, with a small tolerance for the colour.
    EXPECT_TRUE(ComponentNear(bar, ThemeNow(app)->popover_background, 2)) << ComponentHex(bar);
    El* second = Find("r");
    ASSERT_NE(second, nullptr);
    EXPECT_GT(second->bounds.y, Find("q")->bounds.y + Find("q")->bounds.h - 1) << "the replace row lies below";
    EXPECT_NEAR(second->bounds.w, Find("q")->bounds.w, 1) << "as wide as the query field";
  }
}

}  // namespace
}  // namespace vorn::component
