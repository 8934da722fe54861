// The text tab's File menu as a user sees it, drawn on the headless platform and kept as pictures
// among the test artefacts (folder "text_menu_png") in the light and dark themes: pulled down under
// its button, with the "Encoding" submenu open beside it, "UTF-8" checked and the chords "F6"
// and "Ctrl+F6" in the shortcut column.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "el_tree.h"
#include "headless_frame.h"
#include "settings/settings.h"
#include "settings_test_util.h"
#include "test_files.h"
#include "test_str.h"
#include "text_tab/text_editor.h"
#include "text_tab/text_menu.h"
#include "text_tab_fixture.h"
#include "vorn/base/arena.h"
#include "vorn/component/component_test.h"
#include "vorn/component/popup_menu.h"
#include "vorn/headless_components/popup_menu.h"
#include "vorn/platform/headless/test_platform.h"
#include "vorn/runtime/window.h"
#include "vorn/theme/theme.h"
#include "vorn/theme/theme_state.h"
#include "window/app_view.h"

namespace {

using vorn::component::ComponentCountNear;

class TextMenuPngTest : public TextTabFixture {
 protected:
  void SetUp() override {
    TextTabFixture::SetUp();
    vorn::ThemeStateOf(app);
    editor = OpenPath(Write("letter.txt", "Dear reader,\nthe menu is open.\n"));
    ASSERT_NE(editor, nullptr);
  }
  vorn::PopupMenuState* State(const char* id) {
    vorn::Ctx c = Ctx();
    return vorn::PopupMenuOf(app, vorn::component::PopupMenuStateFor(&c, base::Str(id)).id);
  }

  TextEditorView* editor = nullptr;
};

TEST_F(TextMenuPngTest, FileMenuWithEncodingOpenLightAndDark) {
  for (vorn::ThemeMode mode : {vorn::ThemeModeLight, vorn::ThemeModeDark}) {
    bool dark = mode == vorn::ThemeModeDark;
    SCOPED_TRACE(dark ? "dark" : "light");
    vorn::ThemeSet(app, mode);
    Draw(3);
    vorn::Ctx c = Ctx();
    OpenMenuAt(view, &c, 0, true);
    Draw(3);
    vorn::PopupMenuState* menu = State("text-menu");
    ASSERT_NE(menu, nullptr);
    ASSERT_TRUE(menu->open);
    EXPECT_EQ(menu->highlighted, 0) << "opened by keyboard: the first item, Save";
    // Open "Encoding" as the pointer would.
    vorn::component::PopupMenu* file = TextMenuBuild(view, &c, editor, 0);
    ASSERT_NE(file, nullptr);
    int row = -1;
    for (int i = 0; i < file->items.Size(); i++) {
      if (Text(file->items[i].label) == "Encoding") row = i;
    }
    ASSERT_GE(row, 0);
    vorn::PopupMenuEnterSubmenu(menu, &c, row);
    Draw(3);
    vorn::TestAdvanceClock(app, 400);  // past any appear motion
    Draw(3);
    vorn::PopupMenuState* enc = State("text-menu-enc");
    ASSERT_NE(enc, nullptr);
    ASSERT_TRUE(enc->open);

    vorn::HeadlessFrame f(w, width, height);
    EXPECT_TRUE(f.WritePng("text_menu_png", dark ? "file_menu_encoding_dark.png" : "file_menu_encoding_light.png"));

    // Under the File button, the submenu to its right, beside the Encoding row.
    const vorn::Bounds& button = editor->menuButtonBounds[0];
    EXPECT_NEAR(menu->bounds.x, button.x, 1);
    EXPECT_NEAR(menu->bounds.y, button.y + button.h, 1);
    EXPECT_GT(enc->bounds.x, menu->bounds.x + menu->bounds.w / 2);
    EXPECT_GT(enc->bounds.y, menu->bounds.y + 100) << "Encoding is the eighth row";
    EXPECT_LT(enc->bounds.x + enc->bounds.w, float(width) + 1) << "inside the window";

    std::vector<std::string> texts;
    vorn::ElTreeTexts(RenderTextMenu(view, &c), &texts);
    for (const char* s : {"Save As...", "F6", "Save a Copy...", "Ctrl+F6", "F3 / F4", "Encoding", "UTF-8",
                          "UTF-8 with Signature", "Ctrl+W"}) {
      EXPECT_NE(std::find(texts.begin(), texts.end(), std::string(s)), texts.end()) << s;
    }

    // The check mark sits in the leading column of "UTF-8" and of no other encoding row.
    const vorn::Theme* t = vorn::ThemeNow(app);
    ASSERT_NE(t, nullptr);
    float rowH = (enc->bounds.h - 8) / 5;
    auto leading = [&](int i) {
      return vorn::Bounds{enc->bounds.x + 4, enc->bounds.y + 4 + rowH * float(i), 26, rowH};
    };
    int checked = ComponentCountNear(f, leading(0), t->foreground, 60);
    EXPECT_GE(checked, 6) << "UTF-8 is checked";
    for (int i = 1; i < 5; i++) EXPECT_LE(ComponentCountNear(f, leading(i), t->foreground, 60), 1) << i;

    TextMenuClose(view, &c);
    Draw(3);
    EXPECT_FALSE(enc->open) << "the submenu closes with its menu";
  }
}

}  // namespace
