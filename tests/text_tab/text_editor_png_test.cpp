// A text tab as a user sees it, drawn on the headless platform and kept as pictures among the
// test artefacts (folder "text_tab_png"), in the light theme and the dark one: a C source file in
// UTF-16 LE with CRLF line breaks, coloured by the syntax lexer, with the status line's buttons
// and position; and the "Unsaved changes" question over the window when it closes modified.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "app/windows.h"
#include "el_tree.h"
#include "headless_frame.h"
#include "settings/settings.h"
#include "settings_test_util.h"
#include "test_str.h"
#include "text_tab/text_editor.h"
#include "text_tab_fixture.h"
#include "vorn/base/arena.h"
#include "vorn/component/component_test.h"
#include "vorn/component/syntax.h"
#include "vorn/platform/headless/test_platform.h"
#include "vorn/runtime/window.h"
#include "vorn/theme/theme.h"
#include "vorn/theme/theme_state.h"
#include "window/app_view.h"

namespace {

using vorn::component::ComponentCountNear;

// "int main(void) {\r\n  return 0;\r\n}\r\n" as UTF-16 LE with its byte-order mark.
std::string Utf16CSource() {
  std::string text = "/* hello */\r\nint main(void) {\r\n  return 0;\r\n}\r\n";
  std::string bytes = "\xFF\xFE";
  for (char c : text) {
    bytes += c;
    bytes += '\0';
  }
  return bytes;
}

class TextTabPngTest : public TextTabFixture {
 protected:
  void SetUp() override {
    TextTabFixture::SetUp();
    vorn::ThemeStateOf(app);
    path = Write("main.c", Utf16CSource());
    editor = OpenPath(path);
    ASSERT_NE(editor, nullptr);
  }
  // The texts of an element built by hand.
  std::vector<std::string> Texts(vorn::El* (*build)(AppView*, vorn::Ctx*, TextEditorView*)) {
    vorn::Ctx ctx = Ctx();
    std::vector<std::string> out;
    vorn::ElTreeTexts(build(view, &ctx, editor), &out);
    return out;
  }

  std::string path;
  TextEditorView* editor = nullptr;
};

TEST_F(TextTabPngTest, ColouredCSourceWithItsStatusLineLightAndDark) {
  EXPECT_EQ((int)editor->encoding, 2);
  EXPECT_EQ((int)editor->lineEnding, 1);
  EXPECT_GE(width, 640);
  std::vector<std::string> texts = Texts(&RenderTextTab);
  EXPECT_TRUE(Has(texts, "Ln 1, Col 1  |  UTF-16 LE  |  CRLF"));
  for (const char* button : {"Save", "Hex", "Soft Wrap", "Whitespace"}) EXPECT_TRUE(Has(texts, button)) << button;
  EXPECT_EQ(std::count(texts.begin(), texts.end(), std::string("Edit")), 1)
      << "only the menu bar's Edit: edit mode offers Save";

  for (vorn::ThemeMode mode : {vorn::ThemeModeLight, vorn::ThemeModeDark}) {
    bool dark = mode == vorn::ThemeModeDark;
    SCOPED_TRACE(dark ? "dark" : "light");
    vorn::ThemeSet(app, mode);
    Draw();
    vorn::HeadlessFrame f(w, width, height);
    EXPECT_TRUE(f.WritePng("text_tab_png", dark ? "c_source_dark.png" : "c_source_light.png"));
    // The comment, the keywords and the number each paint in their kind's colour of this mode:
    // at least three kinds show in the editor.
    ASSERT_FALSE(editor->syntaxSpans.empty()) << "the lexer coloured the source";
    vorn::Bounds area = editor->editorBounds;
    ASSERT_GT(area.w, 0);
    int kinds = 0;
    for (int kind = 1; kind <= vorn::component::kSyntaxTokenKinds; kind++) {
      vorn::Rgba colour = vorn::component::SyntaxTokColor((vorn::component::SyntaxTok)kind, mode, vorn::Rgba{});
      kinds += ComponentCountNear(f, area, colour, 12) >= 6;
    }
    EXPECT_GE(kinds, 3);
    // The status line's background below the editor.
    const vorn::Theme* t = vorn::ThemeNow(app);
    vorn::Bounds status{0, area.y + area.h + 2, float(width), 10};
    EXPECT_GT(ComponentCountNear(f, status, vorn::ThemeTokenByKey(*t, "status_bar.background").color, 2), width)
        << "the status bar spans the window";
  }
}

TEST_F(TextTabPngTest, TheUnsavedChangesQuestionLightAndDark) {
  Draw();
  vorn::Selection at{0, 0};
  ASSERT_TRUE(vorn::InputReplaceTextInRange(&editor->state, app, w, &at, S("// edited\n")));
  ASSERT_TRUE(editor->modified);
  for (vorn::ThemeMode mode : {vorn::ThemeModeLight, vorn::ThemeModeDark}) {
    bool dark = mode == vorn::ThemeModeDark;
    SCOPED_TRACE(dark ? "dark" : "light");
    vorn::ThemeSet(app, mode);
    view->textConfirmState = 0;
    Draw();
    vorn::HeadlessFrame before(w, width, height);
    vorn::AppClose(w);
    ASSERT_EQ(view->textConfirmState, 2) << "the window asks instead of closing";
    ASSERT_EQ(AppFmViewAlive(view), view);
    vorn::Ctx ctx = Ctx();
    std::vector<std::string> texts;
    vorn::ElTreeTexts(RenderTextTabConfirm(view, &ctx), &texts);
    for (const char* s : {"Unsaved changes", "Save changes to main.c?", "Save", "Don't save", "Cancel"}) {
      EXPECT_TRUE(Has(texts, s)) << s;
    }
    Draw();
    vorn::TestAdvanceClock(app, 500);  // past the dialog's entrance
    Draw();
    vorn::HeadlessFrame f(w, width, height);
    EXPECT_TRUE(f.WritePng("text_tab_png", dark ? "unsaved_dark.png" : "unsaved_light.png"));
    // The dialog covers the middle of the window: most of its pixels changed.
    int changed = 0, total = 0;
    for (int y = height / 2 - 40; y < height / 2 + 40; y++) {
      for (int x = width / 2 - 120; x < width / 2 + 120; x++, total++) {
        changed += std::memcmp(before.At(x, y), f.At(x, y), 4) != 0;
      }
    }
    EXPECT_GT(changed, total / 2);
  }
}

}  // namespace
