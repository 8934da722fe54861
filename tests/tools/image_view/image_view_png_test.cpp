// The viewer as a person sees it, drawn on the headless platform and kept as pictures among the
// test artefacts (folder "image_view_png"): a 16 x 16 image over the checkerboard with its bar
// "img.png  1.2 KB  16x16  1/3", a half-transparent colour over the theme background, and a
// word that is no colour leaving the theme background.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <string>
#include <vector>

#include "el_tree.h"
#include "headless_frame.h"
#include "image_view_test_util.h"
#include "settings/settings.h"
#include "settings_test_util.h"
#include "test_str.h"
#include "tools/image_view/image_view.h"
#include "vorn/base/arena.h"
#include "vorn/platform/headless/headless.h"
#include "vorn/platform/headless/test_platform.h"
#include "vorn/runtime/window.h"
#include "vorn/theme/theme.h"
#include "vorn/theme/theme_state.h"

namespace {

class ImageViewPngTest : public SettingsTest {
 protected:
  vorn::App* app = nullptr;
  ImageView* view = nullptr;

  void SetUp() override {
    SettingsTest::SetUp();
    FavoritesInit();
    app = vorn::TestAppNew();
    vorn::ThemeStateOf(app);
    vorn::HeadlessSetScreen(1440, 900);
    vorn::AppOnWindowClosed(app, &AppImageWindowClosed, nullptr);
    std::string pics = root + "/pics";
    mkdir(pics.c_str(), 0755);
    // 1,234 bytes: 1 KiB and a fifth.
    ASSERT_TRUE(WriteTestPng(pics + "/img.png", 16, 16, 0.8, 0.1, 0.1, 1, 1234));
    ASSERT_TRUE(WriteTestPng(pics + "/j.png", 8, 8, 0, 0, 1));
    ASSERT_TRUE(WriteTestPng(pics + "/k.png", 8, 8, 0, 1, 0));
    ASSERT_TRUE(AppOpenImagePath(app, nullptr, S(pics + "/img.png"), base::Str(), true));
    view = gImageWindows.back();
    vorn::TestRunUntilParked(app);
  }
  void TearDown() override {
    AppImageViewShutdown();
    vorn::TestAppFree(app);
    SettingsTest::TearDown();
  }
  std::vector<std::string> Texts() {
    base::Arena* arena = base::ArenaNew();
    vorn::Ctx ctx{app, view->window, arena, view->entity, 0};
    std::vector<std::string> out;
    vorn::ElTreeTexts(ImageView::Render(view, &ctx), &out);
    base::ArenaDelete(arena);
    return out;
  }
  static void ExpectPixel(const vorn::HeadlessFrame& f, int x, int y, int r, int g, int b, const char* what) {
    const u8* p = f.At(x, y);
    EXPECT_NEAR(p[2], r, 1) << what << " at " << x << "," << y;
    EXPECT_NEAR(p[1], g, 1) << what << " at " << x << "," << y;
    EXPECT_NEAR(p[0], b, 1) << what << " at " << x << "," << y;
  }
};

TEST_F(ImageViewPngTest, CheckeredBackgroundWithTheImageCentredAndTheBar) {
  SettingsSetImageViewerBackground(S(" Checkered "));
  std::vector<std::string> texts = Texts();
  EXPECT_EQ(texts, (std::vector<std::string>{"img.png", "1.2 KB", "16x16", "1/3"}));
  vorn::HeadlessFrame f(view->window, 360, 186);
  f.WritePng("image_view_png", "checkered.png");
  ExpectPixel(f, 4, 4, 0xDA, 0xDA, 0xDA, "the first square of an even row is grey");
  ExpectPixel(f, 20, 4, 255, 255, 255, "then white");
  ExpectPixel(f, 4, 20, 255, 255, 255, "odd rows start white");
  ExpectPixel(f, 20, 20, 0xDA, 0xDA, 0xDA, "and turn grey at 16");
  // The 16 x 16 image sits in the middle of the 360 x 160 area.
  ExpectPixel(f, 180, 80, 204, 26, 26, "the image");
  ExpectPixel(f, 171, 80, 255, 255, 255, "left of the image");
  ExpectPixel(f, 188, 80, 0xDA, 0xDA, 0xDA, "right of the image, in a grey square of an odd row");
}

TEST_F(ImageViewPngTest, ColourAndNoColourBackgrounds) {
  vorn::Rgba bg = vorn::ThemeNow(app)->background;
  SettingsSetImageViewerBackground(S("#00000080"));
  {
    vorn::HeadlessFrame f(view->window, 360, 186);
    f.WritePng("image_view_png", "half_black.png");
    // Alpha 0x80 of black over the theme background.
    auto half = [](int c) { return (c * (255 - 128) + 127) / 255; };
    ExpectPixel(f, 10, 10, half(bg.r), half(bg.g), half(bg.b), "half-transparent black");
  }
  SettingsSetImageViewerBackground(S("no-such-colour"));
  {
    vorn::HeadlessFrame f(view->window, 360, 186);
    f.WritePng("image_view_png", "theme_background.png");
    ExpectPixel(f, 10, 10, bg.r, bg.g, bg.b, "the theme background");
  }
}

}  // namespace
