// The hex tab as a user sees it, drawn on the headless platform and kept as pictures among the
// test artefacts (folder "hex_view_png"), light and dark: a 1,000-byte file shown whole, its status
// "000 - 3E8 of 1,000 B", the blue header, a selected byte's wash, and the thumb of a longer file.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "build_view.h"
#include "el_tree.h"
#include "headless_frame.h"
#include "test_files.h"
#include "text_tab/hex_view.h"
#include "vorn/component/component_test.h"
#include "vorn/elements/element.h"
#include "vorn/platform/headless/test_platform.h"
#include "vorn/runtime/window.h"
#include "vorn/theme/theme.h"
#include "vorn/theme/theme_state.h"
#include "window/app_view.h"

namespace {

using vorn::component::ComponentCountNear;
using vorn::component::ComponentNear;
using vorn::component::ComponentPixel;

constexpr int kHexPngW = 1100, kHexPngH = 760;

std::string HexPngFile(const TestDir& dir, const char* name, int size) {
  std::string path = dir.path + "/" + name;
  std::string data;
  for (int i = 0; i < size; i++) data += char(i * 7 + 3);
  int fd = open(path.c_str(), O_CREAT | O_TRUNC | O_WRONLY, 0644);
  EXPECT_EQ(write(fd, data.data(), data.size()), ssize_t(data.size()));
  close(fd);
  return path;
}

class HexViewPngTest : public vorn::component::ComponentAppTest {
 protected:
  void SetUp() override {
    ComponentAppTest::SetUp();
    viewId = vorn::EntityNew<AppView>(app);
    view = vorn::EntityGet(app, viewId);
    view->entity = viewId.id;
    host = vorn::EntityNew<vorn::BuildView>(app);
    vorn::EntityGet(app, host)->build = [this](vorn::Ctx* c) {
      vorn::El* root = vorn::Div(c->arena)->SizeFull()->FlexCol();
      tab = RenderHexView(view, c, hex, 7);
      return root->Child(tab);
    };
  }
  void TearDown() override {
    HexViewFree(hex);
    ComponentAppTest::TearDown();
  }
  // Two frames: the bounds recorded by the first lay out the second.
  void Draw() {
    for (int i = 0; i < 2; i++) {
      w->redraw = true;
      vorn::TestDraw(w);
    }
  }
  std::vector<std::string> Texts() const {
    std::vector<std::string> out;
    vorn::ElTreeTexts(tab, &out);
    return out;
  }
  bool HasText(const std::string& s) const {
    for (const std::string& t : Texts()) {
      if (t == s) return true;
    }
    return false;
  }
  vorn::Rgba Bg() const { return vorn::ThemeNow(app)->background; }

  TestDir dir;
  vorn::Entity<AppView> viewId;
  AppView* view = nullptr;
  vorn::Entity<vorn::BuildView> host;
  vorn::Window* w = nullptr;
  vorn::El* tab = nullptr;
  HexView* hex = nullptr;
};

TEST_F(HexViewPngTest, AThousandByteFileWholeWithASelectedByteLightAndDark) {
  hex = HexViewOpen(base::Str(HexPngFile(dir, "k.bin", 1000).c_str()));
  ASSERT_NE(hex, nullptr);
  w = vorn::TestWindowOpen(app, host.id, kHexPngW, kHexPngH, 1);
  for (vorn::ThemeMode mode : {vorn::ThemeModeLight, vorn::ThemeModeDark}) {
    bool dark = mode == vorn::ThemeModeDark;
    SCOPED_TRACE(dark ? "dark" : "light");
    vorn::ThemeSet(app, mode);
    hex->hasSelection = false;
    Draw();
    ASSERT_GE(hex->bytesPerRow, 8);
    ASSERT_GE(u64(hex->bytesPerRow) * u64(hex->rows), 1000u) << "the window shows the whole file";
    EXPECT_EQ(hex->bytesPerRow % 8, 0);
    EXPECT_TRUE(HasText("000 - 3E8 of 1,000 B"));
    EXPECT_TRUE(HasText("Decoded text"));
    EXPECT_TRUE(HasText("3E0")) << "the last row's offset";
    EXPECT_FALSE(HasText("The file could not be read"));
    for (const char* label : {"View As Text", "Go To Offset", "Find"}) EXPECT_TRUE(HasText(label)) << label;
    EXPECT_FALSE(HasText("Next")) << "no search text yet";
    const vorn::Theme& t = *vorn::ThemeNow(app);
    vorn::Rgba wash = vorn::RgbaBlend(Bg(), vorn::RgbaOpacity(t.warning_background, 0.5f));
    vorn::Bounds all{0, 0, float(kHexPngW), float(kHexPngH)};
    {
      vorn::HeadlessFrame f(w, kHexPngW, kHexPngH);
      EXPECT_EQ(ComponentCountNear(f, all, wash, 2), 0) << "nothing selected";
      vorn::Bounds header{0, 4, float(kHexPngW), kHexRowH};
      EXPECT_GT(ComponentCountNear(f, header, t.base_blue, 60), 20) << "the header's blue digits";
      // No thumb: the track is the background all the way down.
      float tx = hex->track.x + 6;
      for (float y = hex->track.y + 2; y < hex->track.y + hex->track.h; y += 37)
        EXPECT_TRUE(ComponentNear(ComponentPixel(f, tx, y), Bg(), 2)) << y;
    }
    ASSERT_TRUE(HexViewGoTo(hex, 0x23));
    Draw();
    vorn::HeadlessFrame f(w, kHexPngW, kHexPngH);
    EXPECT_TRUE(f.WritePng("hex_view_png", dark ? "thousand_dark.png" : "thousand_light.png"));
    // The wash lies on the selected byte's row only: row 0x20 / n (under the header row).
    int row = int(0x23 / hex->bytesPerRow);
    float top = hex->content.y + kHexRowH * float(row + 1);
    EXPECT_GT(ComponentCountNear(f, vorn::Bounds{0, top, float(kHexPngW), kHexRowH}, wash, 2), 8)
        << "the selected byte's wash";
    EXPECT_EQ(ComponentCountNear(f, vorn::Bounds{0, top + kHexRowH, float(kHexPngW), kHexRowH * 3}, wash, 2), 0);
  }
}

TEST_F(HexViewPngTest, ALongerFileShowsTheThumbAtItsPlace) {
  hex = HexViewOpen(base::Str(HexPngFile(dir, "long.bin", 200000).c_str()));
  ASSERT_NE(hex, nullptr);
  w = vorn::TestWindowOpen(app, host.id, kHexPngW, kHexPngH, 1);
  Draw();
  hex->top = HexLastTopOffset(hex);
  Draw();
  vorn::HeadlessFrame f(w, kHexPngW, kHexPngH);
  EXPECT_TRUE(f.WritePng("hex_view_png", "long_end.png"));
  const vorn::Theme& t = *vorn::ThemeNow(app);
  vorn::Rgba thumb = vorn::RgbaBlend(Bg(), vorn::RgbaOpacity(t.muted_foreground, 0.4f));
  float x = hex->track.x + 6;
  // At the end the thumb's minimum 24 points sit at the track's bottom; the top stays clear.
  EXPECT_TRUE(ComponentNear(ComponentPixel(f, x, hex->track.y + hex->track.h - 8), thumb, 3));
  EXPECT_TRUE(ComponentNear(ComponentPixel(f, x, hex->track.y + 8), Bg(), 2));
  // The last row shown ends at the size.
  bool status = false;
  for (const std::string& text : Texts()) status = status || text.find(" - 30D40 of 195.3 kB") != std::string::npos;
  EXPECT_TRUE(status);
}

}  // namespace
