// The text tab's decorations as a user sees them, drawn on the headless platform and kept as
// pictures among the test artefacts (folder "text_tab_png"), in the light theme and the dark one:
// bookmarked lines with the occurrences of a selected name, and bookmarked lines with the bracket
// pair matched at the caret.

#include <gtest/gtest.h>

#include <string>

#include "app/windows.h"
#include "headless_frame.h"
#include "settings/settings.h"
#include "settings_test_util.h"
#include "test_str.h"
#include "text_tab/text_editor.h"
#include "text_tab/text_editor_actions.h"
#include "text_tab_fixture.h"
#include "vorn/component/component_test.h"
#include "vorn/platform/headless/test_platform.h"
#include "vorn/runtime/window.h"
#include "vorn/text/input_selection.h"
#include "vorn/theme/theme.h"
#include "vorn/theme/theme_state.h"
#include "window/app_view.h"

namespace {

using vorn::component::ComponentCountNear;

const char kTaPngSource[] =
    "/* bookmarked */\n"
    "int main(void) {\n"
    "  int count = 0;\n"
    "  count = count + 1;\n"
    "  return count;\n"
    "}\n"
    "// bookmarked too\n";

// A wash of the colour (its alpha included) painted over the background.
vorn::Rgba TaOver(vorn::Rgba background, vorn::Rgba wash) {
  float a = wash.a / 255.0f;
  auto mix = [a](u8 under, u8 over) { return u8(under * (1 - a) + over * a + 0.5f); };
  return vorn::Rgba{mix(background.r, wash.r), mix(background.g, wash.g), mix(background.b, wash.b), 255};
}

class TextDecorationsPngTest : public TextTabFixture {
 protected:
  void SetUp() override {
    TextTabFixture::SetUp();
    SettingsSetTextPref(TextPrefWordWrap, false);
    SettingsSetTextPref(TextPrefHighlightLine, false);  // no band under the washes being measured
    SettingsSetTextPref(TextPrefMarkOccurrences, true);
    SettingsSetTextPref(TextPrefBraceMatch, true);
    vorn::ThemeStateOf(app);
    editor = NewTextEditor(S(kTaPngSource), false);
    ASSERT_NE(editor, nullptr);
    ASSERT_TRUE(ShowTextEditor(app, nullptr, editor, 640, false));
    Take(editor);
    editor->bookmarks = {0, 6};
  }
  int Offset(const char* needle, int from = 0) { return int(std::string(kTaPngSource).find(needle, size_t(from))); }
  // Pixels of the editor painted in the wash's colour over the editor's background.
  int Washed(const vorn::HeadlessFrame& f, vorn::Rgba wash) {
    const vorn::Theme* t = vorn::ThemeNow(app);
    return ComponentCountNear(f, editor->editorBounds, TaOver(t->background, wash), 3);
  }

  TextEditorView* editor = nullptr;
};

TEST_F(TextDecorationsPngTest, BookmarksOccurrencesAndBracketPairLightAndDark) {
  for (vorn::ThemeMode mode : {vorn::ThemeModeLight, vorn::ThemeModeDark}) {
    bool dark = mode == vorn::ThemeModeDark;
    SCOPED_TRACE(dark ? "dark" : "light");
    vorn::ThemeSet(app, mode);
    const vorn::Theme* t = vorn::ThemeNow(app);
    ASSERT_NE(t, nullptr);
    vorn::Rgba bookmark = vorn::RgbaOpacity(t->warning_background, 0.25f);
    vorn::Rgba occurrence = vorn::RgbaOpacity(t->primary_background, 0.14f);
    vorn::Rgba brace = vorn::RgbaOpacity(t->primary_background, 0.30f);

    // "count" selected on its first line: its three other occurrences are washed.
    int count = Offset("count");
    vorn::InputSetSelectedRange(&editor->state, app, w, count, count + 5);
    Draw();
    ASSERT_GT(editor->editorBounds.w, 0);
    {
      vorn::HeadlessFrame f(w, width, height);
      EXPECT_TRUE(f.WritePng("text_tab_png", dark ? "marks_dark.png" : "marks_light.png"));
      EXPECT_EQ(editor->occurrenceMarks.size(), 4u);
      // Two lines of 16 and 17 characters, at least 6 by 10 pixels a character.
      EXPECT_GT(Washed(f, bookmark), 2 * 16 * 60) << "both bookmarked lines";
      // Three words of five characters besides the selected one.
      EXPECT_GT(Washed(f, occurrence), 3 * 5 * 60) << "the other occurrences";
      // Edges of glyphs may come near a wash's colour here and there: a few dozen pixels.
      EXPECT_LT(Washed(f, brace), 100) << "no bracket pair while text is selected";
    }

    // The caret right after "{": the brace and its partner on the last line of the block.
    int open = Offset("{");
    vorn::InputSetSelectedRange(&editor->state, app, w, open + 1, open + 1);
    Draw();
    {
      vorn::HeadlessFrame f(w, width, height);
      EXPECT_TRUE(f.WritePng("text_tab_png", dark ? "brace_dark.png" : "brace_light.png"));
      int pair = Washed(f, brace);
      EXPECT_GT(pair, 150) << "both brackets";
      EXPECT_LT(pair, 2 * 12 * 20) << "and nothing else";
      EXPECT_GT(Washed(f, bookmark), 2 * 16 * 60) << "the bookmarks stay";
      EXPECT_LT(Washed(f, occurrence), 300) << "no occurrences without a selection";
    }
  }
}

}  // namespace
