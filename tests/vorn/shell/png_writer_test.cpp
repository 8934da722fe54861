// The icon writer and scaler: exact chunk layout, a standard checker and gdk-pixbuf as readers.
#include <gdk-pixbuf/gdk-pixbuf.h>
#include <gtest/gtest.h>
#include <unistd.h>
#include <zlib.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "test_files.h"
#include "vorn/shell/archive_writers.h"
#include "vorn/shell/codecs.h"

#include "vorn/shell/shell_test_util.h"

// A namespace of its own: the using-directives stay here in a unity batch of several tests.
namespace png_writer_test {

using namespace shell_test;

// Reads four bytes, highest first, the order PNG and zlib use for lengths and checksums: 0, 0, 0,
// 13 gives 13. The caller must keep at + 4 within the string, as nothing is checked here.
u32 Be32(const std::string& s, size_t at) {
  // Plain char may be signed, and a checksum byte above 127 would then spread its sign over the
  // higher bits.
  const unsigned char* p = (const unsigned char*)s.data() + at;
  // The first byte is widened to u32 before its shift, since 128 or more shifted by 24 does not
  // fit an int.
  return ((u32)p[0] << 24) | (p[1] << 16) | (p[2] << 8) | p[3];
}

// Red follows x and green follows y, so swapped channels or a transposed picture change the bytes.
std::vector<unsigned char> Icon(int edge) {
  std::vector<unsigned char> px((size_t)edge * edge * 4);
  for (int y = 0; y < edge; y++)
    for (int x = 0; x < edge; x++) {
      unsigned char* p = &px[((size_t)y * edge + x) * 4];
      // The cast wraps from x = 16 on, where 256 becomes 0; only the edge of 33 gets that far.
      p[0] = (unsigned char)(x * 16);
      p[1] = (unsigned char)(y * 16);
      p[2] = (unsigned char)((x ^ y) * 9);
      // Alpha stays at 191 or more for an edge of 33 (255 - 32 - 32), so no pixel is fully
      // transparent.
      p[3] = (unsigned char)(255 - x - y);
    }
  return px;
}

TEST(ShellPng, SixteenPixelIconHasTheExactChunks) {
  std::vector<unsigned char> px = Icon(16);
  base::Str out, err;
  ASSERT_TRUE(vorn::shell::PngEncode(px.data(), 16, &out, &err)) << Take(err);
  std::string png = Take(out);
  ASSERT_EQ(png.substr(0, 8), std::string("\x89PNG\r\n\x1a\n", 8));
  EXPECT_EQ(Be32(png, 8), 13u);
  EXPECT_EQ(png.substr(12, 4), "IHDR");
  // The explicit length of 13 keeps the embedded zero bytes. Width and height are 16 each,
  // followed by 8 bits per channel and colour type 6, which is RGBA.
  EXPECT_EQ(png.substr(16, 13), std::string("\0\0\0\x10\0\0\0\x10\x08\x06\0\0\0", 13));
  // A chunk's checksum covers its type and data but not its length: 4 + 13 = 17 bytes from offset
  // 12. It is stored right behind them, at 16 + 13 = 29.
  EXPECT_EQ(Be32(png, 29), (u32)crc32(0, (const Bytef*)png.data() + 12, 17));
  // The signature takes 8 bytes and the IHDR chunk 4 + 4 + 13 + 4 = 25, so the next chunk starts
  // at 33.
  u32 idatLength = Be32(png, 33);
  EXPECT_EQ(png.substr(37, 4), "IDAT");
  std::string z = png.substr(41, idatLength);
  EXPECT_EQ(z.substr(0, 2), "\x78\x01");
  std::string lines;
  // Rebuilds what the encoder must have compressed: a filter byte of 0, meaning no filter, ahead
  // of the 64 bytes of each row, 16 * 65 = 1040 in total.
  for (int y = 0; y < 16; y++) {
    lines += '\0';
    lines.append((const char*)px.data() + y * 64, 64);
  }
  ASSERT_EQ(lines.size(), 16u * 65);
  // A zlib stream ends with the Adler-32 of its uncompressed bytes, so this compares the content
  // without inflating it. Any other row filter would change the sum.
  EXPECT_EQ(Be32(z, z.size() - 4), (u32)adler32(1, (const Bytef*)lines.data(), (uInt)lines.size()));
  // Steps over the compressed data and the four checksum bytes that close the IDAT chunk.
  size_t iend = 41 + idatLength + 4;
  // Taking the rest of the string also proves that nothing follows the IEND chunk.
  EXPECT_EQ(png.substr(iend), std::string("\0\0\0\0IEND\xae\x42\x60\x82", 12));
}

// Writes our PNG of the test icon of each edge into a temporary folder and calls check(path).
template <typename F>
void ForEachIconFile(F check) {
  TestDir dir;
  // A failed ASSERT returns from this helper alone, which is why it must return void; the calling
  // test goes on after it.
  ASSERT_FALSE(dir.path.empty());
  for (int edge : {1, 16, 33}) {
    std::vector<unsigned char> px = Icon(edge);
    base::Str out, err;
    ASSERT_TRUE(vorn::shell::PngEncode(px.data(), edge, &out, &err)) << Take(err);
    std::string png = Take(out);
    std::string path = dir / "icon.png";
    FILE* f = fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    fwrite(png.data(), 1, png.size(), f);
    // Closing flushes the buffered bytes, so the reader that check starts finds the whole file.
    fclose(f);
    // An ASSERT that fails inside check leaves only the lambda, so the file is still removed and
    // the next edge still runs.
    check(path, edge, px);
    unlink(path.c_str());
  }
}

TEST(ShellPng, PngcheckAcceptsOurIcons) {
  if (!HaveTool("pngcheck")) GTEST_SKIP() << "pngcheck is not installed (scripts/install-deps installs it)";
  ForEachIconFile([](const std::string& path, int edge, const std::vector<unsigned char>&) {
    // The result is 0 only if the command ran and exited with 0. The quotes keep a path with
    // spaces in one piece.
    EXPECT_EQ(system(("pngcheck -v '" + path + "' >/dev/null").c_str()), 0) << edge;
  });
}

TEST(ShellPng, GdkPixbufDecodesTheSamePixels) {
  ForEachIconFile([](const std::string& path, int edge, const std::vector<unsigned char>& px) {
    GError* gerr = nullptr;
    GdkPixbuf* pb = gdk_pixbuf_new_from_file(path.c_str(), &gerr);
    ASSERT_NE(pb, nullptr) << (gerr ? gerr->message : "");
    EXPECT_EQ(gdk_pixbuf_get_width(pb), edge);
    EXPECT_EQ(gdk_pixbuf_get_height(pb), edge);
    EXPECT_TRUE(gdk_pixbuf_get_has_alpha(pb));
    // Rows in the pixbuf may be padded beyond edge * 4 bytes, so they are found by the stride and
    // compared one at a time.
    int stride = gdk_pixbuf_get_rowstride(pb);
    const guint8* pixels = gdk_pixbuf_read_pixels(pb);
    // Without an alpha channel a pixel would take three bytes, and reading edge * 4 could run past
    // the last row; the loop is skipped then.
    for (int y = 0; y < edge && gdk_pixbuf_get_has_alpha(pb); y++)
      EXPECT_EQ(std::string((const char*)pixels + y * stride, (size_t)edge * 4),
                std::string((const char*)px.data() + (size_t)y * edge * 4, (size_t)edge * 4))
          << "edge " << edge << " row " << y;
    g_object_unref(pb);
  });
}

TEST(ShellPng, RefusesAnIconWithoutPixels) {
  base::Str out, err;
  EXPECT_FALSE(vorn::shell::PngEncode(nullptr, 16, &out, &err));
  EXPECT_EQ(Take(err), "allocating an icon failed");
  unsigned char px[4] = {};
  EXPECT_FALSE(vorn::shell::PngEncode(px, 0, &out, &err));
  EXPECT_EQ(Take(err), "allocating an icon failed");
  // Neither refusal may leave anything in the output string.
  EXPECT_EQ(out.s, nullptr);
}

TEST(ShellPng, BoxScaleAveragesTruncating) {
  // 4 -> 2: each 2 x 2 block; the red channel sums to 1 + 2 + 3 + 5 = 11 -> 2 (truncated).
  std::vector<unsigned char> four(4 * 4 * 4, 0);
  // Writes the red byte of pixel (x, y); green and blue stay 0.
  auto set = [&](int x, int y, int r) { four[(y * 4 + x) * 4] = (unsigned char)r; };
  set(0, 0, 1);
  set(1, 0, 2);
  set(0, 1, 3);
  set(1, 1, 5);
  set(2, 2, 200);
  set(3, 3, 255);
  // Sets the alpha byte of all 16 pixels, so the average must come out as 255 again.
  for (int i = 3; i < 64; i += 4) four[i] = 255;
  // The filler of 7 differs from the expected results, so a byte that was not written shows up.
  std::vector<unsigned char> two(2 * 2 * 4, 7);
  vorn::shell::BoxScale(four.data(), 4, two.data(), 2);
  EXPECT_EQ(two[0], 2);
  EXPECT_EQ(two[3], 255);
  EXPECT_EQ(two[4], 0);
  // The last block holds 200, 0, 0 and 255: 455 / 4 is 113.75 and becomes 113.
  EXPECT_EQ(two[(1 * 2 + 1) * 4], (200 + 255) / 4);
  // 3 -> 2: rows and columns {0} and {1, 2}.
  std::vector<unsigned char> three(3 * 3 * 4, 0);
  // Green counts 0, 10, 20 up to 80 row by row, so each sum below tells which source pixels went
  // into it.
  for (int y = 0; y < 3; y++)
    for (int x = 0; x < 3; x++) three[(y * 3 + x) * 4 + 1] = (unsigned char)(10 * (y * 3 + x));
  vorn::shell::BoxScale(three.data(), 3, two.data(), 2);
  EXPECT_EQ(two[1], 0);                             // {0} x {0}
  EXPECT_EQ(two[4 + 1], (10 + 20) / 2);             // {1, 2} x {0}
  EXPECT_EQ(two[8 + 1], (30 + 60) / 2);             // {0} x {1, 2}
  EXPECT_EQ(two[12 + 1], (40 + 50 + 70 + 80) / 4);  // {1, 2} x {1, 2}
  // 2 -> 4 repeats pixels; equal edges copy; an edge of 0 writes nothing.
  std::vector<unsigned char> up(4 * 4 * 4, 9);
  vorn::shell::BoxScale(two.data(), 2, up.data(), 4);
  // Pixels (3, 3) and (2, 2) both lie in the block that repeats the last source pixel, whose green
  // is 240 / 4 = 60.
  EXPECT_EQ(up[(3 * 4 + 3) * 4 + 1], two[12 + 1]);
  EXPECT_EQ(up[(2 * 4 + 2) * 4 + 1], two[12 + 1]);
  EXPECT_EQ(up[1], two[1]);
  std::vector<unsigned char> same(2 * 2 * 4, 9);
  vorn::shell::BoxScale(two.data(), 2, same.data(), 2);
  EXPECT_EQ(same, two);
  vorn::shell::BoxScale(two.data(), 2, same.data(), 0);
  EXPECT_EQ(same, two);
}

}  // namespace png_writer_test
