// Custom cursor images: what CursorImageNew accepts and copies, the hot-spot clamp, the native
// cursor made once per backing scale, and freeing an image that windows still show.

#include <gtest/gtest.h>

#include <vector>

#include "pointer_fixture.h"
#include "vorn/platform/headless/headless.h"
#include "vorn/runtime/cursor.h"

namespace vorn {
namespace {

// Checks custom cursor images from creation to release, using the headless platform's counts of
// native cursors made and released. The first tests call CursorImageNew directly; the last one
// hangs an image on a hit rectangle and moves the pointer on and off it, so that the window itself
// makes, reuses and replaces the native cursor.
class CursorImageTest : public PointerFixture {
 protected:
  HeadlessNative& N() { return *HeadlessNativeOf(w); }
  std::vector<u8> Pixels(int width, int height) {
    std::vector<u8> px(size_t(width) * height * 4);
    // The bytes run through i * 7 modulo 256, so neighbours differ and a shifted or cleared copy
    // would not compare equal.
    for (size_t i = 0; i < px.size(); i++) px[i] = u8(i * 7);
    return px;
  }
};

struct CursorNewCase {
  const char* name;
  int width, height, hotX, hotY;
  bool made;
  int wantX, wantY;
};

TEST_F(CursorImageTest, SizesAreCheckedAndTheHotSpotClamped) {
  // The hot spot is clamped to 0 through size - 1 on each axis: 40 in a width of 32 becomes 31,
  // and -3 becomes 0. In the last row the size would be 2^20 * 2^20 * 4 = 2^42 bytes, which does
  // not fit in 32 bits.
  const CursorNewCase cases[] = {
      {"hot spot past the right and above the top", 32, 32, 40, -3, true, 31, 0},
      {"hot spot inside stays", 16, 8, 3, 5, true, 3, 5},
      {"negative x", 4, 4, -9, 9, true, 0, 3},
      {"zero width", 0, 4, 0, 0, false, 0, 0},
      {"negative height", 4, -1, 0, 0, false, 0, 0},
      {"exactly 1024 x 1024", 1024, 1024, 0, 0, true, 0, 0},
      {"one pixel more than 1024 x 1024", 1025, 1024, 0, 0, false, 0, 0},
      {"byte count that would overflow", 1 << 20, 1 << 20, 0, 0, false, 0, 0},
  };
  // One buffer of the largest accepted size serves every row. The bigger sizes have to be refused
  // before any pixels are read, as the buffer does not hold that many.
  std::vector<u8> px = Pixels(1024, 1024);
  for (const CursorNewCase& c : cases) {
    SCOPED_TRACE(c.name);
    CursorImage* image = CursorImageNew(app, px.data(), c.width, c.height, c.hotX, c.hotY);
    ASSERT_EQ(image != nullptr, c.made);
    if (!image) continue;
    EXPECT_EQ(image->hotX, c.wantX);
    EXPECT_EQ(image->hotY, c.wantY);
    CursorImageFree(image);
  }
  EXPECT_EQ(CursorImageNew(nullptr, px.data(), 4, 4, 0, 0), nullptr);
  EXPECT_EQ(CursorImageNew(app, nullptr, 4, 4, 0, 0), nullptr);
}

TEST_F(CursorImageTest, PixelsAreCopied) {
  std::vector<u8> px = Pixels(3, 2);
  CursorImage* image = CursorImageNew(app, px.data(), 3, 2, 1, 1);
  ASSERT_NE(image, nullptr);
  std::vector<u8> original = px;
  // Same length, so the zeros go into the very storage the image was made from; an image that only
  // kept the pointer would now read zeros.
  px.assign(px.size(), 0);
  EXPECT_EQ(std::vector<u8>(image->rgba, image->rgba + original.size()), original);
  CursorImageFree(image);
}

TEST_F(CursorImageTest, TheNativeCursorIsMadeOncePerScale) {
  std::vector<u8> px = Pixels(8, 8);
  CursorImage* image = CursorImageNew(app, px.data(), 8, 8, 0, 0);
  int a = Hit(1, Bounds{0, 0, 100, 100});
  H(a).customCursor = image;
  Hit(2, Bounds{100, 0, 100, 100});
  Move(10, 10, false);
  EXPECT_EQ(w->cursorCustom, image);
  EXPECT_EQ(HeadlessCursorMakes(), 1);
  ASSERT_NE(N().customCursor, nullptr);
  EXPECT_EQ(static_cast<const HeadlessNativeCursor*>(N().customCursor)->scale, 1.0f);
  Move(150, 10, false);  // off the image: the arrow
  EXPECT_EQ(w->cursorCustom, nullptr);
  Move(10, 10, false);  // back: the cached cursor is shown again
  EXPECT_EQ(HeadlessCursorMakes(), 1);

  N().scale = 2;
  // The pointer leaves and comes back so that the window applies the image again and finds its
  // cached cursor was made for scale 1. That one is released and another made, hence two makes and
  // one release.
  Move(150, 10, false);
  Move(10, 10, false);
  EXPECT_EQ(HeadlessCursorMakes(), 2);
  EXPECT_EQ(HeadlessCursorReleases(), 1);
  EXPECT_EQ(static_cast<const HeadlessNativeCursor*>(N().customCursor)->scale, 2.0f);

  int setsBefore = N().cursorSets;
  // The pointer is still over the image here. Freeing it has to clear both the window's pointer
  // and the one in the hit record, or the next move would use freed memory.
  CursorImageFree(image);
  EXPECT_EQ(HeadlessCursorReleases(), 2);
  EXPECT_EQ(w->cursorCustom, nullptr);
  EXPECT_EQ(H(a).customCursor, nullptr);
  EXPECT_GT(N().cursorSets, setsBefore);  // the window's kind was applied again
  EXPECT_EQ(N().cursor, CursorDefault);
}

}  // namespace
}  // namespace vorn
