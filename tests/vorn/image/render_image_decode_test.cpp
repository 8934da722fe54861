/*
 * Feeds encoded pictures to RenderImageDecode and checks the frame count, sizes, durations and
 * pixels that come back, or that the answer is null. Pixel checks run from Decode through PixelOf,
 * which reads a frame's surface as premultiplied BGRA bytes, to ExpectNear, whose tolerance is
 * above zero just for lossy formats. A non-null result carries one reference, which the test gives
 * back with RenderImageRelease. The caps are tested with input that would be valid if it were
 * smaller, and the last test calls the GIF delay walk directly.
 */
#include <gtest/gtest.h>

#include <cairo.h>

#include <cstdlib>
#include <random>

#include "image_fixtures.h"
#include "vorn/image/render_image_decode.h"

namespace vorn {
namespace {

using namespace fixtures;

// Channels in the byte order of a 32-bit Cairo pixel on a little-endian machine, so opaque red is
// {0, 0, 255, 255}.
struct Px {
  int b, g, r, a;
};

// Nothing is range-checked here: the image must be non-null and frame, x and y must lie inside it,
// which is why callers assert on the image first.
Px PixelOf(RenderImage* image, int frame, int x, int y) {
  cairo_surface_t* s = image->frames[frame].image;
  // Cairo asks for a flush before its pixel memory is read directly, since drawing may still be
  // pending.
  cairo_surface_flush(s);
  // Rows are a stride apart, which may be more than width x 4. With a stride of 12, pixel (2, 1)
  // starts at byte 1 x 12 + 2 x 4 = 20.
  const u8* p = cairo_image_surface_get_data(s) + y * cairo_image_surface_get_stride(s) + x * 4;
  return {p[0], p[1], p[2], p[3]};
}

void ExpectNear(Px got, Px want, int tolerance, const char* what) {
  EXPECT_NEAR(got.b, want.b, tolerance) << what;
  EXPECT_NEAR(got.g, want.g, tolerance) << what;
  EXPECT_NEAR(got.r, want.r, tolerance) << what;
  EXPECT_NEAR(got.a, want.a, tolerance) << what;
}

// The first argument is null throughout these tests, so decoding has to work without it. The
// caller owns the returned reference.
RenderImage* Decode(const Bytes& b) { return RenderImageDecode(nullptr, b.data(), (int)b.size()); }

TEST(RenderImageDecode, PngKeepsAlphaAndPremultiplies) {
  // Row 0: opaque red, green at alpha 128, transparent blue; row 1: white, black, grey 100 at alpha 51.
  const Rgba8 colours[2][3] = {{{255, 0, 0, 255}, {0, 255, 0, 128}, {0, 0, 255, 0}},
                               {{255, 255, 255, 255}, {0, 0, 0, 255}, {100, 100, 100, 51}}};
  GdkPixbuf* pb = PixbufOf(3, 2, true, [&](int x, int y) { return colours[y][x]; });
  Bytes png = Encode(pb, "png");
  g_object_unref(pb);
  RenderImage* image = Decode(png);
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(RenderImageStatusGet(image), RenderImageReady);
  // The caller's reference is the sole one, so the single release at the end frees the image.
  EXPECT_EQ(image->refs, 1);
  EXPECT_NE(RenderImageGeneration(image), 0u);
  ASSERT_EQ(RenderImageFrameCount(image), 1);
  EXPECT_EQ(RenderImageSizePx(image, 0).w, 3);
  EXPECT_EQ(RenderImageSizePx(image, 0).h, 2);
  // A PNG still has no delay of its own and gets the default of 100 ms.
  EXPECT_EQ(RenderImageFrameDurationMs(image, 0), 100);
  // Premultiplied channel = (c x a + 127) / 255: 255 x 128 -> 128, 100 x 51 -> 20.
  ExpectNear(PixelOf(image, 0, 0, 0), {0, 0, 255, 255}, 0, "red");
  ExpectNear(PixelOf(image, 0, 1, 0), {0, 128, 0, 128}, 0, "half green");
  // At alpha 0 the blue is lost: (255 x 0 + 127) / 255 = 0, so all four bytes are zero.
  ExpectNear(PixelOf(image, 0, 2, 0), {0, 0, 0, 0}, 0, "transparent");
  ExpectNear(PixelOf(image, 0, 0, 1), {255, 255, 255, 255}, 0, "white");
  ExpectNear(PixelOf(image, 0, 2, 1), {20, 20, 20, 51}, 0, "faint grey");
  RenderImageRelease(image);
}

TEST(RenderImageDecode, EveryAcceptedStillFormat) {
  // Opaque 16 x 16: left half (200, 40, 10), right half (20, 60, 220). Lossy formats come close.
  auto pixel = [](int x, int) { return x < 8 ? Rgba8{200, 40, 10, 255} : Rgba8{20, 60, 220, 255}; };
  GdkPixbuf* pb = PixbufOf(16, 16, false, pixel);
  GdkPixbuf* pbAlpha = PixbufOf(16, 16, true, pixel);
  struct Case {
    const char* type;
    GdkPixbuf* source;
    int tolerance;
  } cases[] = {{"png", pb, 0},       {"jpeg", pb, 12},    {"bmp", pb, 0},
               {"tiff", pbAlpha, 0}, {"ico", pbAlpha, 0}, {"webp", pb, 16}};
  for (const Case& c : cases) {
    Bytes bytes = Encode(c.source, c.type);
    ASSERT_FALSE(bytes.empty()) << c.type;
    // The same string names the format to encode and the type the detector must report.
    EXPECT_STREQ(ImageDecoderTypeOf(bytes.data(), (int)bytes.size()), c.type);
    RenderImage* image = Decode(bytes);
    ASSERT_NE(image, nullptr) << c.type;
    EXPECT_EQ(RenderImageFrameCount(image), 1) << c.type;
    EXPECT_EQ(RenderImageSizePx(image, 0).w, 16) << c.type;
    EXPECT_EQ(RenderImageSizePx(image, 0).h, 16) << c.type;
    // Columns 2 and 13 lie well inside their halves, away from the edge at x = 8 where lossy
    // encoding can mix the colours. The wanted values are in BGRA order: (200, 40, 10) reads as
    // 10, 40, 200.
    ExpectNear(PixelOf(image, 0, 2, 8), {10, 40, 200, 255}, c.tolerance, c.type);
    ExpectNear(PixelOf(image, 0, 13, 8), {220, 60, 20, 255}, c.tolerance, c.type);
    RenderImageRelease(image);
  }
  g_object_unref(pb);
  g_object_unref(pbAlpha);
}

TEST(RenderImageDecode, AnimatedGifTakesItsOwnDelays) {
  // 5 cs stays 50 ms; 0 and a missing block become 100 ms; 1 cs (10 ms) is kept.
  Bytes gif = Gif(2, 2, {{2, 2, 0, 5}, {2, 2, 1, 0}, {2, 2, 2, -1}, {2, 2, 3, 1}});
  RenderImage* image = Decode(gif);
  ASSERT_NE(image, nullptr);
  ASSERT_EQ(RenderImageFrameCount(image), 4);
  const int wantMs[4] = {50, 100, 100, 10};
  // Colour indices 0 to 3 give red, blue, green and white, so each frame shows by its colour that
  // it landed in the right place.
  const Px wantPx[4] = {{0, 0, 255, 255}, {255, 0, 0, 255}, {0, 255, 0, 255}, {255, 255, 255, 255}};
  for (int i = 0; i < 4; i++) {
    EXPECT_EQ(RenderImageFrameDurationMs(image, i), wantMs[i]) << "frame " << i;
    ExpectNear(PixelOf(image, i, 1, 1), wantPx[i], 0, "frame colour");
  }
  RenderImageRelease(image);
}

TEST(RenderImageDecode, SingleFrameGifKeepsItsDelay) {
  RenderImage* image = Decode(Gif(1, 1, {{1, 1, 1, 7}}));
  ASSERT_NE(image, nullptr);
  ASSERT_EQ(RenderImageFrameCount(image), 1);
  // The 7 cs delay gives 70 ms: having just one frame does not bring in the 100 ms default of a
  // still.
  EXPECT_EQ(RenderImageFrameDurationMs(image, 0), 70);
  ExpectNear(PixelOf(image, 0, 0, 0), {255, 0, 0, 255}, 0, "blue");
  RenderImageRelease(image);
}

TEST(RenderImageDecode, AnimatedWebpTakesItsFrameDurations) {
  Bytes red = Encode(PixbufOf(4, 4, false, [](int, int) { return Rgba8{250, 0, 0, 255}; }), "webp");
  Bytes blue = Encode(PixbufOf(4, 4, false, [](int, int) { return Rgba8{0, 0, 250, 255}; }), "webp");
  // Durations pair with the frames by position: red lasts 80 ms, blue is given 5 ms.
  Bytes webp = WebpAnimated(4, 4, {WebpFrameChunk(red), WebpFrameChunk(blue)}, {80, 5});
  RenderImage* image = Decode(webp);
  ASSERT_NE(image, nullptr);
  ASSERT_EQ(RenderImageFrameCount(image), 2);
  EXPECT_EQ(RenderImageFrameDurationMs(image, 0), 80);
  EXPECT_EQ(RenderImageFrameDurationMs(image, 1), 100);  // under 10 ms
  ExpectNear(PixelOf(image, 0, 2, 2), {0, 0, 250, 255}, 16, "red frame");
  ExpectNear(PixelOf(image, 1, 2, 2), {250, 0, 0, 255}, 16, "blue frame");
  RenderImageRelease(image);
}

TEST(RenderImageDecode, FormatsOutsideTheListAreRefusedThoughALoaderExists) {
  Bytes pnm;
  Append(&pnm, "P1\n2 2\n1 0\n0 1\n");
  Bytes xpm;
  Append(&xpm, "/* XPM */\nstatic char *x[] = {\"1 1 1 1\", \"a c #FF0000\", \"a\"};\n");
  for (const Bytes* b : {&pnm, &xpm}) {
    // gdk-pixbuf on its own would decode it...
    GdkPixbufLoader* loader = gdk_pixbuf_loader_new();
    gdk_pixbuf_loader_write(loader, b->data(), b->size(), nullptr);
    // The pixbuf belongs to the loader, so it is only tested for presence here, before the loader
    // is released.
    bool libraryDecodes = gdk_pixbuf_loader_close(loader, nullptr) && gdk_pixbuf_loader_get_pixbuf(loader);
    g_object_unref(loader);
    // Without this, a null from Decode could simply mean that the library has no loader for the
    // format.
    EXPECT_TRUE(libraryDecodes);
    // ...but only the accepted formats reach it.
    EXPECT_EQ(ImageDecoderTypeOf(b->data(), (int)b->size()), nullptr);
    EXPECT_EQ(Decode(*b), nullptr);
  }
}

TEST(RenderImageDecode, FrameCountIsCapped) {
  std::vector<GifFrame> frames(kDecodeMaxFrames + 1, GifFrame{1, 1, 0, 2});
  // Colours alternate, so the colour of the last kept frame tells which one it is. It is blue,
  // index 1, as long as the cap is even.
  for (size_t i = 0; i < frames.size(); i++) frames[i].index = u8(i % 2);
  RenderImage* image = Decode(Gif(1, 1, frames));
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(RenderImageFrameCount(image), kDecodeMaxFrames);
  ExpectNear(PixelOf(image, kDecodeMaxFrames - 1, 0, 0), {255, 0, 0, 255}, 0, "last kept frame is blue");
  RenderImageRelease(image);
}

TEST(RenderImageDecode, TotalDecodedSizeIsCapped) {
  // Each frame of a 4096 x 4096 screen decodes to 64 MiB; the fifth would pass 256 MiB.
  RenderImage* image = Decode(Gif(4096, 4096, std::vector<GifFrame>(5, GifFrame{1, 1, 0, 2})));
  ASSERT_NE(image, nullptr);
  // Four frames make exactly 256 MiB, so the limit itself is allowed. Passing it drops the
  // remaining frames and keeps the earlier ones; the 1 x 1 patches still cost a whole screen each.
  EXPECT_EQ(RenderImageFrameCount(image), 4);
  RenderImageRelease(image);
}

TEST(RenderImageDecode, PixelAndSideCaps) {
  // Small and valid: decodes (so the refusals below come from the caps, not the encoder).
  RenderImage* small = Decode(PngBlackBits(300, 200));
  ASSERT_NE(small, nullptr);
  // The far corner is read to show that the picture was decoded to its last row and column.
  ExpectNear(PixelOf(small, 0, 299, 199), {0, 0, 0, 255}, 0, "black");
  RenderImageRelease(small);
  // 12,000 x 12,000 pixels passes the per-frame pixel cap; 40,000 x 1 passes Cairo's side.
  EXPECT_EQ(Decode(PngBlackBits(12000, 12000)), nullptr);
  // This has fewer pixels than the 300 x 200 picture that decoded (40,000 against 60,000), so the
  // side length alone causes the refusal.
  EXPECT_EQ(Decode(PngBlackBits(40000, 1)), nullptr);
}

TEST(RenderImageDecode, InputByteCap) {
  Bytes gif = Gif(1, 1, {{1, 1, 0, -1}});
  // Bytes after the trailer are ignored by the decoder: padded below the cap it still decodes.
  Bytes padded = gif;
  padded.resize(1000, 0);
  RenderImage* ok = Decode(padded);
  ASSERT_NE(ok, nullptr);
  RenderImageRelease(ok);
  // One byte over the limit, with the same valid GIF in front, so only the length can be the
  // reason for null.
  padded.resize((size_t)kDecodeMaxInputBytes + 1, 0);
  EXPECT_EQ(Decode(padded), nullptr);
}

TEST(RenderImageDecode, TruncatedAndRandomInputNeverCrashes) {
  // A fixed seed gives the same inputs on each run, so a failure can be repeated.
  std::mt19937 rng(1234);
  // Accepts null or a well-formed image, whose first frame has a width and a surface. It also
  // releases the image, after reading it, so the loops need no cleanup.
  auto valid = [](RenderImage* image) {
    if (!image) return true;
    bool ok = image->frames.len > 0 && image->frames[0].widthPx > 0 && image->frames[0].image;
    RenderImageRelease(image);
    return ok;
  };
  // Pure noise carries no accepted magic number: always null.
  for (int i = 0; i < 300; i++) {
    Bytes b(rng() % 2048);
    for (u8& x : b) x = u8(rng());
    // Noise can start with an accepted magic number by chance; such input is left to the next
    // loop, which does not insist on null.
    if (ImageDecoderTypeOf(b.data(), (int)b.size())) continue;
    EXPECT_EQ(Decode(b), nullptr);
  }
  // Noise behind each magic number, and every prefix of real files, reach the decoders.
  const char* magics[] = {"\x89PNG\r\n\x1a\n", "\xFF\xD8\xFF", "GIF89a", "RIFF\x10\0\0\0WEBP", "BM", "II*", "MM"};
  for (const char* m : magics)
    for (int i = 0; i < 60; i++) {
      Bytes b;
      Append(&b, m);
      // The added zero completes the little-endian TIFF mark, which is II* followed by a zero
      // byte.
      if (b.size() < 4) b.push_back(0);
      for (int n = rng() % 1024; n > 0; n--) b.push_back(u8(rng()));
      EXPECT_TRUE(valid(Decode(b)));
    }
  Bytes gif = Gif(3, 3, {{3, 3, 1, 4}, {3, 3, 2, 4}});
  Bytes png = PngBlackBits(20, 20);
  // Prefixes run from empty to one byte short of the file. A cut GIF may still yield its complete
  // first frame, so null is not required.
  for (const Bytes* file : {&gif, &png})
    for (size_t n = 0; n < file->size(); n++) EXPECT_TRUE(valid(Decode(Bytes(file->begin(), file->begin() + n))));
}

TEST(FrameTiming, GifWalkCountsOnlyCompleteFrames) {
  Bytes gif = Gif(2, 2, {{2, 2, 0, 3}, {2, 2, 1, -1}});
  base::Vec<i32> ms;
  ASSERT_TRUE(GifFrameDelaysMs(gif.data(), (int)gif.size(), &ms));
  ASSERT_EQ(ms.len, 2);
  EXPECT_EQ(ms[0], 30);
  // The walk reports a missing delay block as -1 and leaves the 100 ms default to the decoder.
  EXPECT_EQ(ms[1], -1);
  ASSERT_TRUE(GifFrameDelaysMs(gif.data(), (int)gif.size() - 3, &ms));  // the second frame is cut
  // The list held two entries before this call, so the walk replaces its contents and does not
  // append.
  EXPECT_EQ(ms.len, 1);
  // Thirteen bytes are a full GIF header and screen descriptor, so the refusal comes from the
  // signature 88a and not from the length.
  Bytes notGif = {'G', 'I', 'F', '8', '8', 'a', 0, 0, 0, 0, 0, 0, 0};
  EXPECT_FALSE(GifFrameDelaysMs(notGif.data(), (int)notGif.size(), &ms));
}

}  // namespace
}  // namespace vorn
