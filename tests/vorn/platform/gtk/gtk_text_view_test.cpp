// The repository's README shown by a text view in a real window on a private X server: the
// screenshot shows the title's ink, the table's border and header fill and the code block's
// background where the laid-out elements put them. The screenshot is kept among the test artefacts
// in text_view_smoke/.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "el_tree.h"
#include "gtk_fixture.h"
#include "headless_frame.h"
#include "test_files.h"
#include "vorn/elements/element.h"
#include "vorn/text_view/text_view_inline.h"

namespace vorn {
namespace {

constexpr ScreenBounds kTextViewFrame{40, 10, 1200, 780};

struct ReadmeView {
  std::string source;
  El* shown = nullptr;  // of the last frame
  TextViewStyle style;
  int frames = 0;
  static El* Render(ReadmeView* h, Ctx* ctx) {
    h->frames++;
    TextView* v = TextView::New(ctx, base::Str(h->source.data(), int(h->source.size())))->Font(14);
    h->shown = v->IntoEl();
    h->style = v->style;
    return Div(ctx->arena)->SizeFull()->Pad(12)->ClipY()->Child(h->shown);
  }
};

bool DarkInk(Rgb p, Rgb) { return p.r < 110 && p.g < 110 && p.b < 110; }

Rgb RgbOfColour(Rgba c) { return Rgb{c.r, c.g, c.b}; }

class GtkTextViewTest : public GtkTest {};

TEST_F(GtkTextViewTest, TheReadmeShowsItsHeadingTableAndCode) {
  Entity<ReadmeView> view = EntityNew<ReadmeView>(app);
  EntityGet(app, view)->source = ReadAll(MVX_SOURCE_DIR "/README.md");
  ASSERT_NE(EntityGet(app, view)->source, "<missing>");
  Window* w = Open(view.id, kTextViewFrame);
  ASSERT_NE(w, nullptr);
  Bounds title{}, table{}, code{}, headerCell{};
  TextViewStyle style;
  int titleInk = 0, sw = 0;
  std::string shot;
  double shownAt = -1;
  int code_ = RunScript([&](double t) {
    ReadmeView* h = EntityGet(app, view);
    if (h->frames == 0) return true;
    if (shownAt < 0) shownAt = t;
    if (t - shownAt < 0.4) return true;  // let the server settle on the painted frame
    std::vector<El*> all;
    ElTreeAll(h->shown, &all);
    for (El* e : all) {
      std::string text = e->text.s ? std::string(e->text.s, size_t(e->text.len)) : "";
      if (e->kind == ElText && text == "Morvane File Manager" && title.w == 0) title = e->bounds;
      if (e->style.border == 1 && e->style.overflowX == 1 && table.w == 0) table = e->bounds;
      if (e->style.padL == 16 && e->style.border == 1 && code.w == 0) code = e->bounds;
      if (e->kind == ElText && text == "Folder" && headerCell.w == 0) headerCell = e->bounds;
    }
    style = h->style;
    titleInk = CountInBox(kTextViewFrame, title, &DarkInk, Rgb{0, 0, 0});
    int shotH = 0;
    shot = Screenshot(&sw, &shotH);
    std::string keep = "import -window root png:" + ArtefactPath("text_view_smoke", "readme.png") + " 2>/dev/null";
    EXPECT_EQ(std::system(keep.c_str()), 0);
    return false;
  });
  EXPECT_EQ(code_, 0);
  ASSERT_GT(title.w, 0);
  ASSERT_GT(table.w, 0);
  ASSERT_GT(code.w, 0);
  ASSERT_GT(headerCell.w, 0);
  ASSERT_FALSE(shot.empty());
  // The title is large and inked.
  EXPECT_GT(title.h, 28);
  EXPECT_GT(titleInk, 400);
  auto at = [&](f32 x, f32 y) { return PixelAt(shot, sw, kTextViewFrame.x + int(x), kTextViewFrame.y + int(y)); };
  // The table's left border, beside the header cell, and the header row's fill inside it.
  EXPECT_TRUE(RgbNear(at(table.x, headerCell.y + headerCell.h / 2), RgbOfColour(style.border)));
  EXPECT_TRUE(RgbNear(at(table.x + 4, headerCell.y + 1), RgbOfColour(style.code_background)));
  // The code block's background, between its border and its text, read in its top padding: the
  // block is the README's first, right below its table.
  ASSERT_LT(code.y + 10, kTextViewFrame.h) << "the code block is not in the frame";
  EXPECT_TRUE(RgbNear(at(code.x + 6, code.y + 10), RgbOfColour(style.code_background)));
  EXPECT_TRUE(RgbNear(at(code.x, code.y + 10), RgbOfColour(style.border)));
}

}  // namespace
}  // namespace vorn
