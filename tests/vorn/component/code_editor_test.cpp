// The styled code editor and its highlighted body: the span buffer's size, the gutter's measure
// (baseline shift between fonts) and number colours, the theme's status colours, the paddings of
// the component sizes on either side of the gutter, the fill height, languages installed,
// switched and dropped, and a read-only editor that still colours, folds and searches but takes
// no paste handler. The clipboard entry viewer over C++ and an editor with a diagnostic, its
// popover and a completion menu are kept as PNG artefacts, light and dark.

#include "vorn/component/code_editor.h"

#include <gtest/gtest.h>

#include <string>

#include "build_view.h"
#include "component_test.h"
#include "headless_frame.h"
#include "vorn/component/syntax_highlight.h"
#include "vorn/editor_view/editor_scrollbar.h"
#include "vorn/editor_view/line_number_lane.h"
#include "vorn/elements/el_records.h"
#include "vorn/elements/fonts.h"
#include "vorn/platform/headless/test_platform.h"
#include "vorn/text/input_folds.h"
#include "vorn/text/input_view.h"
#include "vorn/text/lsp.h"
#include "vorn/theme/theme_registry.h"
#include "vorn/theme/theme_state.h"

namespace vorn::component {
namespace {

// Worked through the table: 600 tokens and 2000 decorations double to 5200 and are cut to 4096,
// while 100 and 10 give 2 * 110 = 220. With no decorations nothing is doubled and a lower limit
// holds, so 100 stays 100 and 5000 is cut to 1024. Decorations alone still double, 3 to 6.
TEST(HighlighterSpans, TheBufferHoldsTokensAndDecorationsDoubledUpTo4096) {
  struct Case {
    int tokens, decorations, capacity;
  };
  const Case cases[] = {{600, 2000, 4096}, {100, 10, 220}, {100, 0, 100}, {5000, 0, 1024}, {0, 0, 0}, {0, 3, 6}};
  for (const Case& c : cases)
    EXPECT_EQ(HighlighterSpanCapacity(c.tokens, c.decorations), c.capacity) << c.tokens << " " << c.decorations;
}

// Each field carries its own set flag, and the merge goes by that flag. The gap and its unit
// travel together: 4 px becomes 0.5 rem, not 0.5 px.
TEST(GutterStyles, OverridesCopyOnlyTheFieldsThatAreSet) {
  GutterStyle base = GutterStyle().WithGap(4, false).WithLineNumberColor(Rgba{1, 2, 3, 255});
  GutterStyle top = GutterStyle().WithGap(0.5f, true).WithActiveLineNumberColor(Rgba{9, 9, 9, 255});
  base.ApplyOverrides(top);
  EXPECT_TRUE(base.gapSet);
  EXPECT_EQ(base.gap, 0.5f);
  EXPECT_TRUE(base.gapRem);
  EXPECT_TRUE(base.colorSet) << "kept from the lower style";
  EXPECT_EQ(base.lineNumberColor, (Rgba{1, 2, 3, 255}));
  EXPECT_TRUE(base.activeColorSet);
  EXPECT_FALSE(base.fontSizeSet);
}

// Opens a window over a build function and keeps one input state across the windows a test opens.
// Tests change the state or a captured local, call Draw, then read the elements that the latest
// build returned.
class CodeEditorTest : public ComponentAppTest {
 protected:
  // The build function is kept in the view and runs again on later draws, so whatever a lambda
  // captures by reference must outlive the drawing. Each call opens a new window and points w at
  // it.
  void Open(std::function<El*(Ctx*)> build, f32 width = 640, f32 height = 480) {
    view = EntityNew<BuildView>(app);
    EntityGet(app, view)->build = std::move(build);
    w = TestWindowOpen(app, view.id, width, height, 1);
    Draw();
  }
  // Pending work runs first so that its results are in the frame. The invalidation is explicit
  // because a changed local in a test notifies nobody, and the view has to be built again to see
  // it.
  void Draw() {
    TestRunUntilParked(app);
    AppInvalidate(w);
    TestDraw(w);
  }
  // Lets a test call the gutter helpers directly, outside a build. Call it after Open: until then
  // w is null and the context has no arena to build elements in.
  Ctx WindowCtx() {
    Ctx c;
    c.app = app;
    c.window = w;
    c.arena = w ? w->frameArena : nullptr;
    return c;
  }
  void SetUp() override {
    ComponentAppTest::SetUp();
    // A state takes line feeds only once it is multi-line.
    input.mode = InputCodeEditor;
    // The layout keeps a kind of its own beside the mode, so both are set.
    input.layoutMode.kind = LayoutModeCodeEditor;
  }
  // Blurring needs the app and the window, so it comes before the base class takes them down.
  void TearDown() override {
    if (input.focused) InputBlur(&input, app, w);
    ComponentAppTest::TearDown();
  }

  // Owned by the fixture, not by a view, so text, selection, flags and highlighter carry over from
  // one Open to the next.
  InputState input;
  Entity<BuildView> view;
  Window* w = nullptr;
};

// The offset lines up digits and text of different sizes on one baseline. It is therefore 0 when
// the style names the text's own 13 px, and also when there is no style at all.
TEST_F(CodeEditorTest, AGutterFontUnlikeTheTextsShiftsTheBaseline) {
  Open([](Ctx* c) { return Div(c->arena); });
  Ctx c = WindowCtx();
  GutterStyle smaller = GutterStyle().WithLineNumberFontSize(11, false);
  EditorLineNumberLayout shifted = MeasureEditorGutterStyle(&c, &smaller, 3, 13, kTextMono, 20);
  EXPECT_EQ(shifted.font_size, 11);
  EXPECT_NE(shifted.y_offset, 0) << "11 px numbers beside 13 px text";
  EXPECT_GT(shifted.width, 0);
  GutterStyle same = GutterStyle().WithLineNumberFontSize(13, false);
  EXPECT_EQ(MeasureEditorGutterStyle(&c, &same, 3, 13, kTextMono, 20).y_offset, 0);
  EXPECT_EQ(MeasureEditorGutterStyle(&c, nullptr, 3, 13, kTextMono, 20).y_offset, 0);
  // The style sets only a font size, so the padding of 6 checked below is the default gap.
  EditorLineNumberLayout none = MeasureEditorGutterStyle(&c, &smaller, 0, 13, kTextMono, 20);
  EXPECT_EQ(none.width, 0) << "no digits: the gap only";
  EXPECT_EQ(none.padding, 6);
  GutterStyle gap = GutterStyle().WithGap(0.5f, true);
  EXPECT_EQ(MeasureEditorGutterStyle(&c, &gap, 3, 13, 0, 20).padding, 8) << "half a 16 px rem";
  // A gap below zero is clamped to 0, so it can't pull the text over the numbers.
  GutterStyle negative = GutterStyle().WithGap(-3, false);
  EXPECT_EQ(MeasureEditorGutterStyle(&c, &negative, 3, 13, 0, 20).padding, 0);
}

TEST_F(CodeEditorTest, OnlyALineNumberColourLeavesTheActiveNumberInTheForeground) {
  Open([](Ctx* c) { return Div(c->arena); });
  Ctx c = WindowCtx();
  const Theme& t = *ThemeNow(app);
  GutterStyle colour = GutterStyle().WithLineNumberColor(Rgba{200, 0, 0, 255});
  // A default layout is enough here, since only the colour and the text of the numbers are
  // checked.
  EditorLineNumberLayout layout;
  El* active = RenderEditorGutterNumber(&c, &colour, 7, true, layout, 20);
  El* other = RenderEditorGutterNumber(&c, &colour, 8, false, layout, 20);
  ASSERT_NE(active, nullptr);
  ASSERT_NE(other, nullptr);
  EXPECT_EQ(active->style.fg, t.foreground);
  EXPECT_EQ(other->style.fg, (Rgba{200, 0, 0, 255}));
  // With no style an inactive number falls back to the muted foreground.
  EXPECT_EQ(RenderEditorGutterNumber(&c, nullptr, 9, false, layout, 20)->style.fg, t.muted_foreground);
  EXPECT_EQ(std::string(active->text.s, size_t(active->text.len)), "7");
}

TEST_F(CodeEditorTest, StatusColoursComeFromTheThemesHighlightObject) {
  const char* set =
      R"({"name":"S","themes":[{"name":"Lit","mode":"light","highlight":{"Created":"#00ff0080",)"
      R"("modified":"00ff00","deleted":"#00ff0"}},{"name":"Odd","mode":"light","highlight":{"created":"#00ff00zz"}}]})";
  ASSERT_NE(RegistryOf(app), nullptr);
  // A malformed colour does not reject its theme: both count as loaded, and only the bad field
  // falls back to a colour of the theme.
  ASSERT_EQ(ThemeRegistryLoadStr(app, base::Str(set)), 2);
  ASSERT_TRUE(ThemeRegistryApply(app, base::Str("Lit")));
  EXPECT_EQ(HighlightStatusCreated(app), (Rgba{0, 255, 0, 128})) << "translucent green, the name in any case";
  EXPECT_EQ(HighlightStatusModified(app), ThemeNow(app)->warning_background) << "no '#'";
  EXPECT_EQ(HighlightStatusDeleted(app), ThemeNow(app)->danger_background) << "five digits";
  // "#00ff00zz" has the same length as the accepted "#00ff0080", so it is the two z that fail it.
  // The whole colour is dropped, not just its alpha.
  ASSERT_TRUE(ThemeRegistryApply(app, base::Str("Odd")));
  EXPECT_EQ(HighlightStatusCreated(app), ThemeNow(app)->success_background) << "not hex";
}

TEST_F(CodeEditorTest, PaddingsFollowTheSizeAndTheGuttersSide) {
  InputSetValue(&input, base::Str("int a;\n"));
  struct Case {
    u8 size;
    bool right;
    f32 l, r, t, b;
  };
  // The smaller padding lies on the gutter's side, so size 4 gives 6 and 12 with the gutter on the
  // left and 12 and 6 with it on the right. Sizes 0 and 9 are outside the known range and take the
  // values of size 3.
  const Case cases[] = {{1, false, 4, 4, 0, 0}, {4, false, 6, 12, 10, 10}, {4, true, 12, 6, 10, 10},
                        {2, false, 6, 8, 2, 2}, {3, false, 6, 10, 8, 8},   {0, false, 6, 10, 8, 8},
                        {9, true, 10, 6, 8, 8}};
  for (const Case& c : cases) {
    // The gutter's side belongs to the input state, not to the builder, so it is set before the
    // frame is built.
    input.gutterOnRight = c.right;
    El* body = nullptr;
    Open([&](Ctx* ctx) {
      body = Editor::New(ctx, &input)->WithSize(UiSize{c.size, 0})->Searchable(false)->IntoEl();
      return Div(ctx->arena)->W(-2)->H(-2)->Child(body);
    });
    ASSERT_NE(body, nullptr);
    EXPECT_EQ(body->style.padL, c.l) << int(c.size) << (c.right ? " right" : " left");
    EXPECT_EQ(body->style.padR, c.r) << int(c.size);
    EXPECT_EQ(body->style.padT, c.t) << int(c.size);
    EXPECT_EQ(body->style.padB, c.b) << int(c.size);
  }
  // The rectangle reads left, right, top, bottom. The last case above left the gutter on the
  // right, yet 1 stays left and 2 stays right: explicit paddings are neither mirrored nor replaced
  // by the size's.
  InputSetEditorPaddings(&input, base::RectF{1, 2, 3, 4});
  El* body = nullptr;
  Open([&](Ctx* ctx) {
    body = Editor::New(ctx, &input)->WithSize(UiSize::Large())->Searchable(false)->IntoEl();
    return Div(ctx->arena)->W(-2)->H(-2)->Child(body);
  });
  EXPECT_EQ(body->style.padL, 1) << "the input's own paddings as they are";
  EXPECT_EQ(body->style.padR, 2);
  EXPECT_EQ(body->style.padT, 3);
  EXPECT_EQ(body->style.padB, 4);
}

TEST_F(CodeEditorTest, TheLookFollowsAppearanceBorderAndDisabled) {
  InputSetValue(&input, base::Str("int a;\n"));
  const Theme& t = *ThemeNow(app);
  struct Case {
    bool appearance, bordered, disabled;
  };
  // The rows vary the flags so that a border is seen to be independent of the background: the last
  // one has a background but neither border nor radius.
  const Case cases[] = {{true, true, false}, {false, false, false}, {true, false, true}};
  for (const Case& c : cases) {
    El* body = nullptr;
    Open([&](Ctx* ctx) {
      body = Editor::New(ctx, &input)->Appearance(c.appearance)->Bordered(c.bordered)->Disabled(c.disabled)->IntoEl();
      return Div(ctx->arena)->W(-2)->H(-2)->Child(body);
    });
    ASSERT_NE(body, nullptr);
    EXPECT_EQ(body->style.border, c.bordered ? 1 : 0);
    EXPECT_EQ(body->style.radius, c.bordered ? t.radius : 0);
    if (c.bordered) EXPECT_EQ(body->style.borderColor, t.input_border);
    // Compares two truths, so it also fails if the input background is painted while appearance is
    // off.
    EXPECT_EQ(body->style.bg.color == t.input_background, c.appearance) << c.appearance << c.bordered << c.disabled;
    EXPECT_EQ(body->style.opacity, c.disabled ? 0.5f : 1.0f);
    // The builder writes the flag through to the shared state, in both directions.
    EXPECT_EQ(input.disabled, c.disabled);
  }
}

TEST_F(CodeEditorTest, FillHeightFillsItsParentAndNaturalHeightFollowsTheText) {
  InputSetValue(&input, base::Str("a\nb\n"));
  El* body = nullptr;
  // As a height, -2 fills the parent and -1 follows the text. The lambda reads this by reference,
  // so assigning it changes the next frame.
  f32 fill = -2;
  Open(
      [&](Ctx* c) {
        body = Editor::New(c, &input)->H(fill)->Searchable(false)->IntoEl();
        El* parent = Div(c->arena)->FlexCol()->W(300)->H(800)->Child(body);
        // The window is 900 high, so the parent gets its full 800.
        return Div(c->arena)->FlexCol()->W(-2)->H(-2)->Child(parent);
      },
      640, 900);
  Draw();
  EXPECT_NEAR(body->bounds.h, 800, 0.5f);
  fill = -1;
  Draw();
  // Bounds are read after a second frame, so that a height resting on the previous frame's measure
  // has settled.
  Draw();
  // Copied as a number because the next build points body at a new element.
  f32 short_ = body->bounds.h;
  EXPECT_LT(short_, 800) << "three short lines, not the parent's height";
  std::string longer;
  for (int i = 0; i < 30; i++) longer += "line\n";
  InputSetValue(&input, base::Str(longer.data(), i32(longer.size())));
  Draw();
  Draw();
  EXPECT_GT(body->bounds.h, short_) << "it grows with its text";
}

TEST_F(CodeEditorTest, WithoutAnInputItIsAnEmptyElement) {
  El* body = nullptr;
  El* bare = nullptr;
  // Drawing is part of the check: both elements go through a whole frame with no state behind
  // them.
  Open([&](Ctx* c) {
    body = Editor::New(c, nullptr)->Language(base::Str("cpp"))->IntoEl();
    // The body alone still gives a text area over no state.
    bare = Highlighter::New(c, nullptr)->Language(base::Str("cpp"))->Folding(true)->IntoEl();
    return Div(c->arena)->Child(body)->Child(bare);
  });
  ASSERT_NE(body, nullptr);
  EXPECT_EQ(body->firstChild, nullptr);
  EXPECT_EQ(body->input, nullptr);
  EXPECT_NE(bare, nullptr);
}

TEST_F(CodeEditorTest, LanguagesInstallSwitchAndDropTheHighlighter) {
  InputSetValue(&input, base::Str("def f():\n    return 1\n"));
  // Null makes the build skip Language altogether, which is how a language is dropped further
  // down.
  const char* language = "python";
  Open([&](Ctx* c) {
    Editor* e = Editor::New(c, &input)->H(200);
    if (language) e->Language(base::Str(language));
    return Div(c->arena)->W(-2)->H(-2)->Child(e->IntoEl());
  });
  SynHlAdapter* adapter = SynHlAdapterOf(&input);
  ASSERT_NE(adapter, nullptr);
  ASSERT_GT(adapter->runs.len, 0);
  EXPECT_EQ(adapter->runs[0].kind, SyntaxTokKeyword);
  language = "sql";
  Draw();
  EXPECT_EQ(SynHlAdapterOf(&input), adapter) << "the adapter is kept";
  // The text starts with def, so a first run at 0 would mean that the Python colouring was still
  // there.
  EXPECT_NE(adapter->runs[0].start, 0) << "re-coloured: def is no SQL word";
  // Dropping the language also clears the update hook on the input. The adapter pointer taken
  // earlier is not read after this.
  language = nullptr;
  Draw();
  EXPECT_EQ(SynHlAdapterOf(&input), nullptr);
  EXPECT_EQ(input.highlighter.update, nullptr);
}

// Serves as a recognisable address: the test compares the pointer and pastes nothing.
bool TakePaste(void*, InputState*, App*, Window*, const ClipboardItem*) { return true; }

TEST_F(CodeEditorTest, AReadOnlyEditorColoursFoldsAndSearchesButTakesNoPaste) {
  InputSetValue(&input, base::Str("int main() {\n  return 0;\n  // done\n}\n"));
  bool readOnly = true;
  El* built = nullptr;
  Open([&](Ctx* c) {
    Editor* e =
        Editor::New(c, base::Str("clipboard-entry"), &input)->H(420)->Readonly(readOnly)->Language(base::Str("cpp"));
    // Set in both states, so it is the editor that withholds the handler from the input while
    // read-only.
    e->pasteHandler.fn = TakePaste;
    return built = Div(c->arena)->FlexCol()->W(-2)->H(-2)->Child(e->IntoEl());
  });
  EXPECT_TRUE(input.readOnly);
  EXPECT_EQ(input.pasteHandler.fn, nullptr) << "no paste handler while read-only";
  ASSERT_NE(SynHlAdapterOf(&input), nullptr);
  EXPECT_GT(SynHlAdapterOf(&input)->runs.len, 0) << "coloured";
  int folds = 0;
  const FoldRange* candidates = InputFoldCandidates(&input, &folds);
  ASSERT_EQ(folds, 1) << "folded";
  // Rows count from 0: the fold runs from the line with the opening brace to the one with the
  // closing brace, row 3.
  EXPECT_EQ(candidates[0].start, 0);
  EXPECT_EQ(candidates[0].end, 3);
  EXPECT_TRUE(input.searchEnabled) << "searchable";
  InputFocus(&input, app, w);
  EXPECT_TRUE(InputPerform(&input, app, w, InputAction::Search, false, false));
  // The search row exists only once a frame has been built with the search open, and built then
  // points at that newer tree.
  Draw();
  EXPECT_TRUE(input.search.open);
  // The search row is the editor's own: its id (and so its kept state) carries the editor's.
  EXPECT_NE(ComponentFindId(built, "clipboard-entry-search"), nullptr);
  readOnly = false;
  Draw();
  EXPECT_EQ(input.pasteHandler.fn, TakePaste) << "the next frame takes the change";
}

// --- Pictures ---

const char* kCppSample =
    "#include <vector>\n"
    "\n"
    "// Sums the even values.\n"
    "int SumEven(const std::vector<int>& values) {\n"
    "  int total = 0;\n"
    "  for (int v : values) {\n"
    "    if (v % 2 == 0) {\n"
    "      total += v;\n"
    "    }\n"
    "  }\n"
    "  return total;\n"
    "}\n";

TEST_F(CodeEditorTest, PaintsTheClipboardEntryViewerLightAndDark) {
  InputSetValue(&input, base::Str(kCppSample));
  // An empty selection is a caret. The first four lines take 18 + 1 + 25 + 46 = 90 bytes with
  // their line feeds, so it stands at the start of "  int total = 0;".
  input.selection = Selection{90, 90};
  for (ThemeMode mode : {ThemeModeLight, ThemeModeDark}) {
    // The theme is set before the window opens, so even its first frame has the right colours.
    ThemeSet(app, mode);
    Open(
        [&](Ctx* c) {
          El* e = Editor::New(c, base::Str("clipboard-entry"), &input)
                      ->H(420)
                      ->Readonly(true)
                      ->Language(base::Str("cpp"))
                      ->IntoEl();
          return Div(c->arena)
              ->FlexCol()
              ->W(-2)
              ->H(-2)
              ->Pad(10)
              ->Bg(BackgroundSolidOf(ThemeNow(app)->background))
              ->Child(e);
        },
        560, 440);
    // Each round has a new window, so focus is taken here and given up at the end of the round,
    // while w still names the window that holds it.
    InputFocus(&input, app, w);
    Draw();
    Draw();
    HeadlessFrame f(w, 560, 440);
    bool dark = mode == ThemeModeDark;
    EXPECT_TRUE(f.WritePng("code_editor", dark ? "clipboard_entry_dark.png" : "clipboard_entry_light.png"));
    Rgba keyword = SyntaxTokColor(SyntaxTokKeyword, mode, Rgba{});
    Rgba comment = SyntaxTokColor(SyntaxTokComment, mode, Rgba{});
    // The tolerance of 40 lets in glyph pixels that are blended a little with the background.
    EXPECT_GT(ComponentCountNear(f, Bounds{0, 0, 560, 440}, keyword, 40), 10) << "keywords coloured";
    EXPECT_GT(ComponentCountNear(f, Bounds{0, 0, 560, 440}, comment, 40), 10) << "the comment coloured";
    InputBlur(&input, app, w);
  }
}

TEST_F(CodeEditorTest, PaintsADiagnosticWithItsPopoverAndACompletionMenu) {
  InputSetValue(&input, base::Str("int main() {\n  retrun 0;\n}\n"));
  Diagnostic diagnostics[1];
  // The first line takes 13 bytes with its line feed and the indent 2 more, so the misspelt word
  // covers 15 up to but not including 21.
  diagnostics[0].start = 15;
  diagnostics[0].end = 21;
  diagnostics[0].severity = 1;
  diagnostics[0].message = base::Str("unknown name **retrun**; did you mean `return`?");
  // Diagnostics and items are declared outside the loop so that they outlast every frame drawn
  // from them.
  CompletionItem items[3];
  items[0].label = base::Str("return");
  items[0].detail = base::Str("keyword");
  items[1].label = base::Str("retval");
  items[2].label = base::Str("rethrow");
  for (ThemeMode mode : {ThemeModeLight, ThemeModeDark}) {
    ThemeSet(app, mode);
    Open(
        [&](Ctx* c) {
          El* e = Editor::New(c, &input)->H(300)->Language(base::Str("c"))->Diagnostics(diagnostics, 1)->IntoEl();
          return Div(c->arena)
              ->FlexCol()
              ->W(-2)
              ->H(-2)
              ->Pad(10)
              ->Bg(BackgroundSolidOf(ThemeNow(app)->background))
              ->Child(e);
        },
        640, 420);
    // No mouse moves in this test, so the hover state is filled in by hand: the popover is an
    // index into the diagnostics, and -1 means none.
    input.diagnosticPopover = 0;
    input.hoverAnchor = Bounds{60, 40, 48, 18};
    input.hoverDismissed = false;
    input.caretPointX = 120;
    input.caretBottom = 60;
    // The menu is anchored at 15, where the typed word begins, and "ret" is a prefix of all three
    // labels.
    InputPresentCompletionItems(&input, 15, base::Str("ret"), items, 3);
    Draw();
    Draw();
    HeadlessFrame f(w, 640, 420);
    bool dark = mode == ThemeModeDark;
    EXPECT_TRUE(f.WritePng("code_editor", dark ? "diagnostic_dark.png" : "diagnostic_light.png"));
    EXPECT_GT(ComponentCountNear(f, Bounds{0, 0, 640, 420}, ThemeNow(app)->base_red, 30), 4) << "the underline";
    // The input is shared by both rounds, so the menu and popover are closed before the next
    // window opens on it.
    InputDismissCompletion(&input);
    input.diagnosticPopover = -1;
  }
}

}  // namespace
}  // namespace vorn::component
