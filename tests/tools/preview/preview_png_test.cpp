// Pictures of the preview panel as a person sees it, kept among the test artefacts in
// "preview_png": a text file's first lines, a picture beside its facts, and a file's facts in
// columns. Each picture is checked where it shows the fault: the panel holds the text's ink, the
// picture's own colour fills a square at the panel's left, and facts draw ink in more than one
// column.

#include <cairo.h>
#include <gtest/gtest.h>

#include <string>

#include "headless_frame.h"
#include "settings/settings.h"
#include "tools/preview/preview.h"
#include "transfer/view_window_fixture.h"

namespace {

class PreviewPngTest : public ViewWindowTest {
 protected:
  void SetUp() override {
    ViewWindowTest::SetUp();
    Reload();
    SettingsSetPreviewHeight(0);
    SettingsSetPreviewShown(1, true);
  }
  void TearDown() override {
    PreviewShutdown();
    ViewWindowTest::TearDown();
  }
  // The file shown with its row marked, drawn twice so the panel's bounds are final.
  void Show(const std::string& name) {
    ASSERT_TRUE(AppGoDir(view, S(work)));
    Select({name});
    view->cursor = FileListFindName(&view->list, S(name));
    Draw();
    Draw();
  }
  // Pixels of the panel's rectangle that differ from its background by more than a little.
  static int Ink(const vorn::HeadlessFrame& f, const vorn::Bounds& b, int x0, int x1) {
    const u8* bg = f.At(int(b.x) + 2, int(b.y + b.h) - 2);
    int ink = 0;
    for (int y = int(b.y) + 6; y < int(b.y + b.h) - 4; y++) {
      for (int x = x0; x < x1; x++) {
        const u8* p = f.At(x, y);
        if (std::abs(p[0] - bg[0]) + std::abs(p[1] - bg[1]) + std::abs(p[2] - bg[2]) > 60) ink++;
      }
    }
    return ink;
  }
};

TEST_F(PreviewPngTest, TextPictureAndFacts) {
  std::string lines;
  for (int i = 1; i <= 12; i++) lines += "line " + std::to_string(i) + " of the notes\n";
  ASSERT_TRUE(WriteText(work + "/notes.txt", lines));
  // A picture of one colour that nothing else in the window uses: blue (20, 90, 230).
  cairo_surface_t* img = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 160, 100);
  cairo_t* cr = cairo_create(img);
  cairo_set_source_rgb(cr, 20 / 255.0, 90 / 255.0, 230 / 255.0);
  cairo_paint(cr);
  cairo_destroy(cr);
  ASSERT_EQ(cairo_surface_write_to_png(img, (work + "/blue.png").c_str()), CAIRO_STATUS_SUCCESS);
  cairo_surface_destroy(img);

  Show("notes.txt");
  const vorn::Bounds panel = view->previewBounds;
  ASSERT_GT(panel.h, 100);
  {
    vorn::HeadlessFrame f(window, kW, kH);
    EXPECT_TRUE(f.WritePng("preview_png", "text.png"));
    EXPECT_GT(Ink(f, panel, int(panel.x) + 12, int(panel.x) + 200), 200) << "the lines are drawn";
  }

  Show("blue.png");
  {
    vorn::HeadlessFrame f(window, kW, kH);
    EXPECT_TRUE(f.WritePng("preview_png", "image.png"));
    // The picture is fitted into a square of 132 points at the panel's left, below its padding.
    int blue = 0, blueRight = 0;
    for (int y = int(panel.y); y < int(panel.y + panel.h); y++) {
      for (int x = int(panel.x); x < int(panel.x + panel.w); x++) {
        const u8* p = f.At(x, y);  // blue, green, red
        bool isBlue = std::abs(p[0] - 230) < 12 && std::abs(p[1] - 90) < 12 && std::abs(p[2] - 20) < 12;
        blue += isBlue;
        if (isBlue && x > panel.x + 12 + 132 + 2) blueRight++;
      }
    }
    // 160 x 100 fitted to 132 wide: 132 x 82.5 points.
    EXPECT_GT(blue, 132 * 80);
    EXPECT_LT(blue, 132 * 86);
    EXPECT_EQ(blueRight, 0) << "the picture stays in its square";
    EXPECT_GT(Ink(f, panel, int(panel.x) + 12 + 132 + 16, int(panel.x + panel.w) - 40), 100) << "its facts beside it";
  }

  Show("report.final.pdf");
  {
    vorn::HeadlessFrame f(window, kW, kH);
    EXPECT_TRUE(f.WritePng("preview_png", "facts.png"));
    // Three short facts in a 1000-point panel: three columns; the third column's third starts
    // past the middle of the panel.
    int right = Ink(f, panel, int(panel.x + panel.w / 2), int(panel.x + panel.w) - 40);
    EXPECT_GT(right, 50) << "facts reach the right half: laid out in columns";
  }
}

}  // namespace
