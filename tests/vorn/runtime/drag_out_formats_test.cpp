/*
 * Checks the helpers that prepare data for dragging out of a window, from extension lists and file
 * names to the preview, the formats on offer and the one result reported at the end. Each test
 * feeds literal values straight to free functions, so no application or window is created.
 * Returned strings go through Std before they are compared with plain literals.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "test_str.h"
#include "vorn/base/arena.h"
#include "vorn/runtime/drag_out.h"

namespace vorn {
namespace {

// The list starts with "kept" so that each case also shows what happens to entries already there:
// new extensions go after it, and a list that means any file is cut back to it, not emptied. The
// strings are copied out before Free releases the list.
std::vector<std::string> Exts(const char* patterns, bool* ok) {
  base::Vec<base::Str> out;
  out.Append(base::Str("kept"));
  *ok = PathPatternExts(base::Str(patterns), &out);
  std::vector<std::string> v;
  for (const base::Str& s : out) v.push_back(Std(s));
  out.Free();
  return v;
}

TEST(DragOutFileNames, PatternListsGiveTheirExtensionsOrMeanAnyFile) {
  bool ok = false;
  // "README" has no extension to give; it adds nothing, yet the list still counts as usable.
  EXPECT_EQ(Exts("*.png;*.jpeg;README", &ok), (std::vector<std::string>{"kept", "png", "jpeg"}));
  EXPECT_TRUE(ok);
  // txt and md are read before "*.*" turns up, so the false result has to take both out again.
  EXPECT_EQ(Exts(" *.txt ; \t*.md\n;*.*", &ok), (std::vector<std::string>{"kept"}));  // cut back
  EXPECT_FALSE(ok);
  EXPECT_EQ(Exts("*.a;*", &ok), (std::vector<std::string>{"kept"}));
  EXPECT_FALSE(ok);
  EXPECT_EQ(Exts("*.;x.y", &ok), (std::vector<std::string>{"kept"}));  // "*." alone says nothing
  EXPECT_TRUE(ok);
}

TEST(DragOutFileNames, DefaultAndRepeatedExtensions) {
  struct Case {
    const char* path;
    const char* ext;
    const char* want;
  } defaults[] = {
      {"photo", ".png", "photo.png"},          {"photo.jpg", "png", "photo.jpg"},
      {".profile", "png", ".profile.png"},     {"dir/", "png", "dir/"},
      {"a.b/photo", "png", "a.b/photo.png"},   {"photo", "", "photo"},
      {"c:\\x.y\\z", "txt", "c:\\x.y\\z.txt"},
  };
  for (const Case& c : defaults) {
    // Only a dot inside the last path component counts, and not a leading one: "a.b/photo" and
    // ".profile" both gain ".png", while "dir/" has no name to extend. The extension may be given
    // with or without its dot.
    EXPECT_EQ(Std(PathWithDefaultExtTemp(base::Str(c.path), base::Str(c.ext))), c.want) << c.path;
  }
  struct Repeat {
    const char* path;
    const char* want;
  } repeats[] = {
      {"shot.png.png", "shot.png"}, {"a.tar.gz", "a.tar.gz"}, {"a.b.c.d", "a.b.c.d"},
      {"x.jpeg.jp", "x.jpeg"},      {"x.png.", "x.png"},      {"d.d/shot.png.png", "d.d/shot.png"},
  };
  // The last extension goes when it repeats the one before it, is only the start of it ("jp" after
  // "jpeg") or is empty ("x.png.").
  for (const Repeat& r : repeats) EXPECT_EQ(Std(PathDropRepeatedExtTemp(base::Str(r.path))), r.want) << r.path;
}

TEST(DragOutPreview, SizeScalesDownToThePreviewAndPlacesTheHotSpot) {
  DragOutData d;
  d.previewSize = 100;
  d.hotX = 0.5f;
  d.hotY = 2.0f;  // clamped to the bottom row
  // A preview size of 100 at scale 2 allows 200 pixels, so the longer side of 400 is halved and
  // the result is 200 by 100. The hot spot is a fraction of that: 0.5 * 200 = 100, while 2.0 lands
  // on the last row, 99.
  DragOutPreview p = DragOutPreviewSize(d, 400, 200, 2);
  EXPECT_EQ(p.width, 200);
  EXPECT_EQ(p.height, 100);
  EXPECT_EQ(p.hotX, 100);
  EXPECT_EQ(p.hotY, 99);
  d.previewSize = 15;
  p = DragOutPreviewSize(d, 400, 200, 1);
  EXPECT_EQ(p.width, 0);
  EXPECT_EQ(p.height, 0);
  d.previewSize = 500;  // never scaled up
  // A scale of 0 must not be multiplied in as it is, since 500 * 0 would leave no room for the
  // image.
  p = DragOutPreviewSize(d, 40, 20, 0);
  EXPECT_EQ(p.width, 40);
  EXPECT_EQ(p.height, 20);
  d.previewSize = 20;  // a thin image keeps at least one pixel
  // The factor is 20 / 1000, which makes the height 10 * 0.02 = 0.2; without the lower limit it
  // would vanish.
  p = DragOutPreviewSize(d, 1000, 10, 1);
  EXPECT_EQ(p.width, 20);
  EXPECT_EQ(p.height, 1);
}

TEST(DragOutPreview, FrameDrawsABorderAndCompositesTheInsideOverWhite) {
  const int w = 3, h = 3, stride = w * 4 + 4;  // a padded row
  std::vector<u8> px((size_t)stride * h, 0);
  // Row 1, column 1 is the only pixel of a 3 by 3 image that is not on the border.
  u8* mid = &px[(size_t)stride + 4];
  mid[0] = 100;
  mid[1] = 0;
  mid[2] = 250;
  mid[3] = 128;  // premultiplied, half transparent
  DragOutPreviewFrame(px.data(), w, h, stride);
  // White shows through by 255 - 128 = 127, which is added to each premultiplied channel: 100 +
  // 127 = 227, 0 + 127 = 127, and 250 + 127 = 377 stops at 255.
  EXPECT_EQ(mid[0], 227);
  EXPECT_EQ(mid[1], 127);
  EXPECT_EQ(mid[2], 255);  // capped
  EXPECT_EQ(mid[3], 255);
  for (int i : {0, 1, 2}) EXPECT_EQ(px[(size_t)i * 4], 60);  // top row
  EXPECT_EQ(px[3], 255);
  EXPECT_EQ(px[(size_t)stride * 2 + 8], 60);  // bottom-right corner
  EXPECT_EQ(px[(size_t)w * 4], 0);            // the padding is left alone
}

TEST(DragOutFormatsTest, FormatsInOrderAndTheDefaultImageName) {
  DragOutData d;
  DragOutFormat f[3];
  EXPECT_EQ(DragOutFormats(d, f), 0);
  const u8 png[] = {1, 2, 3};
  d.image = png;
  d.imageLen = 3;
  d.paths = base::Str("/a");
  d.text = base::Str("t");
  // The image was set first, yet the order of the result is fixed: text, files, image.
  ASSERT_EQ(DragOutFormats(d, f), 3);
  EXPECT_EQ(f[0], kDragOutText);
  EXPECT_EQ(f[1], kDragOutFiles);
  EXPECT_EQ(f[2], kDragOutImage);
  EXPECT_EQ(Std(DragOutImageName(d)), "image.png");
  d.imageName = base::Str("shot.png");
  EXPECT_EQ(Std(DragOutImageName(d)), "shot.png");
  EXPECT_FALSE(AppCanDragOut(nullptr));
}

TEST(DragOutResults, TheTargetsOperationsGiveOneResult) {
  struct Case {
    bool moved, copied, linked, allowMove;
    u8 want;
  } cases[] = {
      {true, false, false, true, kDragOutMoved},       // to the trash, moving allowed
      {true, true, false, false, kDragOutCopied},      // a move not allowed falls back to the copy
      {true, false, false, false, kDragOutCancelled},  // nothing else was offered
      {true, false, true, false, kDragOutLinked},     {false, true, true, true, kDragOutCopied},
      {false, false, true, true, kDragOutLinked},     {false, false, false, true, kDragOutCancelled},
  };
  for (const Case& c : cases) {
    // An allowed move wins over a copy, and a copy over a link. A move that is not allowed is
    // passed over as if it had not been reported.
    EXPECT_EQ(DragOutResultOf(c.moved, c.copied, c.linked, c.allowMove), c.want)
        << c.moved << c.copied << c.linked << c.allowMove;
  }
}

}  // namespace
}  // namespace vorn
