// Image viewer windows on the headless platform: fitting, the JPEG header walk and the half-size
// path of large baseline JPEGs, headers refused before decoding, opening and sizing a window,
// the title's zoom, stepping through a folder past undecodable neighbours, keys, and closing.

#include "tools/image_view/image_view.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <string>
#include <vector>

#include "app/windows.h"
#include "commands/commands.h"
#include "el_tree.h"
#include "file_list/file_list.h"
#include "file_list/path_names.h"
#include "fs/archive/archive_index.h"
#include "image_view_test_util.h"
#include "settings/settings.h"
#include "settings_test_util.h"
#include "test_str.h"
#include "text_tab/text_editor.h"
#include "vorn/base/arena.h"
#include "vorn/image/render_image.h"
#include "vorn/platform/headless/headless.h"
#include "vorn/platform/headless/input_sim.h"
#include "vorn/platform/headless/test_platform.h"
#include "vorn/runtime/key_records.h"
#include "vorn/runtime/window.h"
#include "vorn/runtime/window_native.h"
#include "vorn/theme/theme_state.h"
#include "window/app_view.h"
#include "window/file_list_pane.h"

#if defined(MVX_ADDRESS_SANITIZER)
// The sanitizer runtime's allocation hooks (its header does not come with every compiler).
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*malloc_hook)(const volatile void*, size_t),
                                                         void (*free_hook)(const volatile void*));
#endif

namespace {

// --- Pure rules ---

TEST(ImageViewFit, ScalesDownKeepingTheAspectAndRounding) {
  // Where both sides are too large, the smaller ratio decides. For 10000 x 8000 in 2880 x 1800 the
  // ratios are 0.288 and 0.225, so the height binds and the width becomes 10000 * 0.225 = 2250. In
  // the last case 65000 * 60000 is 3,900,000,000, more than a signed 32-bit int holds, and 65000 *
  // 1000 / 60000 = 1083.3 gives 1083.
  struct Case {
    ImageSize image, box, want;
  } cases[] = {
      {{200, 100}, {360, 160}, {200, 100}},           // fits: unchanged
      {{4000, 1000}, {2000, 2000}, {2000, 500}},      // wider than the box
      {{1000, 4000}, {2000, 2000}, {500, 2000}},      // taller
      {{10000, 8000}, {2880, 1800}, {2250, 1800}},    // height bound
      {{3, 1000}, {1000, 10}, {1, 10}},               // never below 1
      {{1001, 3}, {100, 100}, {100, 1}},              // 0.3 rounds to 0, kept at 1
      {{300, 200}, {0, 500}, {300, 200}},             // an empty box leaves the size alone
      {{300, 201}, {150, 100}, {149, 100}},           // 150 x 100.5: height bound, 149.25 rounds down
      {{65000, 60000}, {60000, 1000}, {1083, 1000}},  // products beyond 32 bits
  };
  for (const Case& c : cases) {
    ImageSize got = FitImageInside(c.image, c.box);
    EXPECT_EQ(got.w, c.want.w) << c.image.w << "x" << c.image.h << " in " << c.box.w << "x" << c.box.h;
    EXPECT_EQ(got.h, c.want.h) << c.image.w << "x" << c.image.h << " in " << c.box.w << "x" << c.box.h;
  }
}

// A JPEG start and one frame segment: marker, length, precision, height, width and components.
std::string JpegWithFrame(unsigned char marker, int length, int precision, int h, int w, int components,
                          const std::string& before = "") {
  // The bytes in before go between the start marker and the frame, so a case can make the header
  // walk pass other segments first.
  std::string b = std::string("\xFF\xD8", 2) + before;
  b += char(0xFF);
  b += char(marker);
  // Two-byte numbers are stored high byte first: a height of 8000 is 0x1F40 and goes out as 0x1F,
  // 0x40.
  b += char(length >> 8);
  b += char(length & 0xFF);
  b += char(precision);
  b += char(h >> 8);
  b += char(h & 0xFF);
  b += char(w >> 8);
  b += char(w & 0xFF);
  b += char(components);
  // The length counts its own two bytes and the six written after it, eight in all, so 17 leaves
  // nine filler bytes. A length below 8 adds none instead of wrapping round to a huge size_t.
  b.append(size_t(length > 8 ? length - 8 : 0), '\x11');
  return b;
}

// The rows differ from the accepted baseline frame in one respect each, so a failure names the
// rule that broke. The cut row keeps 15 of 21 bytes, too few for the 17 its length claims; the
// scan row holds a frame that would pass if the walk went on beyond the scan marker.
TEST(ImageViewJpegHeader, OnlyAnEightBitThreeComponentBaselineFrameGivesASize) {
  // The explicit length keeps the zero bytes, where a plain literal would end at the first one.
  // The segment's length of 4 covers its own two bytes and two more, so the walk lands exactly on
  // what follows.
  std::string app0 = std::string("\xFF\xE0\x00\x04\x00\x00", 6);
  struct Case {
    const char* what;
    std::string bytes;
    bool sized;
  } cases[] = {
      {"baseline", JpegWithFrame(0xC0, 17, 8, 8000, 10000, 3), true},
      {"after an APP0 segment and fill bytes", JpegWithFrame(0xC0, 17, 8, 8000, 10000, 3, app0 + "\xFF\xFF"), true},
      {"progressive", JpegWithFrame(0xC2, 17, 8, 8000, 10000, 3), false},
      {"12-bit", JpegWithFrame(0xC0, 17, 12, 8000, 10000, 3), false},
      {"greyscale", JpegWithFrame(0xC0, 11, 8, 8000, 10000, 1), false},
      {"a length other than 17", JpegWithFrame(0xC0, 18, 8, 8000, 10000, 3), false},
      {"a length past the data", JpegWithFrame(0xC0, 17, 8, 8000, 10000, 3).substr(0, 15), false},
      {"scan data first", std::string("\xFF\xD8\xFF\xDA\x00\x02", 6) + JpegWithFrame(0xC0, 17, 8, 1, 1, 3).substr(2),
       false},
      {"no JPEG start", JpegWithFrame(0xC0, 17, 8, 8000, 10000, 3).substr(1), false},
  };
  for (const Case& c : cases) {
    ImageSize size;
    bool got = JpegBaselineSize((const u8*)c.bytes.data(), int(c.bytes.size()), &size);
    // The size is looked at only after a true result; a refused header promises nothing about it.
    // Width and height differ, so reading them in the wrong order would show.
    EXPECT_EQ(got, c.sized) << c.what;
    if (got) {
      EXPECT_EQ(size.w, 10000) << c.what;
      EXPECT_EQ(size.h, 8000) << c.what;
    }
  }
}

// ImageHeaderDeclared reads what a file claims without decoding pixels. Unlike JpegBaselineSize it
// also accepts the 0xC2 frame, since here only the declared size matters and not how the image
// would be decoded.
TEST(ImageViewHeaders, DeclaredSizesAndFrameCounts) {
  std::string gif = std::string("GIF89a\x01\x00\x01\x00\x00\x00\x00", 13);
  std::string frame = std::string("\x2C\x00\x00\x00\x00\x01\x00\x01\x00\x00\x02\x02\x4C\x01\x00", 15);
  std::string gif3 = gif;
  for (int i = 0; i < 3; i++) gif3 += frame;
  gif3 += ';';
  std::string tiff = std::string("II*\x00\x08\x00\x00\x00\x02\x00", 10);
  // Values are little-endian: the bytes 60 EA read as 0xEA60, which is 60,000, and in the next
  // entry 30 75 read as 0x7530, which is 30,000. The two entries use different value widths, and
  // both have to be understood.
  tiff += std::string("\x00\x01\x04\x00\x01\x00\x00\x00\x60\xEA\x00\x00", 12);  // width 60,000 (LONG)
  tiff += std::string("\x01\x01\x03\x00\x01\x00\x00\x00\x30\x75\x00\x00", 12);  // length 30,000 (SHORT)
  tiff += std::string("\x00\x00\x00\x00", 4);
  std::string png = PngHeaderDeclaring(60000, 60000);
  struct Case {
    const char* what;
    std::string bytes;
    int w, h;
    long long frames;
  } cases[] = {
      {"PNG", png, 60000, 60000, 1},
      {"JPEG", JpegWithFrame(0xC2, 17, 8, 300, 500, 3), 500, 300, 1},
      {"GIF with three frames", gif3, 1, 1, 3},
      {"TIFF", tiff, 60000, 30000, 1},
  };
  for (const Case& c : cases) {
    ImageSize size;
    // Starting from 0 proves that the call itself writes the count, even the 1 of formats with a
    // single image here.
    i64 frames = 0;
    ASSERT_TRUE(ImageHeaderDeclared((const u8*)c.bytes.data(), int(c.bytes.size()), &size, &frames)) << c.what;
    EXPECT_EQ(size.w, c.w) << c.what;
    EXPECT_EQ(size.h, c.h) << c.what;
    EXPECT_EQ(frames, c.frames) << c.what;
  }
}

// --- Reading files ---

class ImageViewFiles : public ::testing::Test {
 protected:
  TestDir dir;
  // The temporary stream is destroyed at the end of its statement, so the bytes are flushed and
  // the file is closed before the path is handed to a loader.
  std::string Write(const std::string& name, const std::string& bytes) {
    std::ofstream(dir / name, std::ios::binary) << bytes;
    return dir / name;
  }
};

#if defined(MVX_ADDRESS_SANITIZER)
// Both are atomic because the allocation hook runs on whichever thread allocates, not only on the
// one that started the watch.
std::atomic<bool> gImageViewWatching{false};
std::atomic<size_t> gImageViewLargest{0};

// This runs inside the allocator, so it must not allocate itself. When another thread changes the
// maximum first, the failed exchange reloads seen and the loop tests again: with size 500 and a
// newly stored 800 it ends without lowering the maximum.
void ImageViewMallocHook(const volatile void*, size_t size) {
  if (!gImageViewWatching.load(std::memory_order_relaxed)) return;
  size_t seen = gImageViewLargest.load(std::memory_order_relaxed);
  while (size > seen && !gImageViewLargest.compare_exchange_weak(seen, size)) {}
}
// The installer takes a pair of hooks. Frees do not matter here, because the largest single
// request is measured and not the memory in use.
void ImageViewFreeHook(const volatile void*) {}
#endif

// The largest single allocation made while fn runs; -1 when it cannot be watched in this build.
template <class Fn>
long long LargestAllocationDuring(Fn fn) {
#if defined(MVX_ADDRESS_SANITIZER)
  // A static in a template exists once per type of fn, so the calls a loop makes with the same
  // lambda install the hooks a single time.
  static bool installed = __sanitizer_install_malloc_and_free_hooks(&ImageViewMallocHook, &ImageViewFreeHook) != 0;
  if (!installed) {
    // The work is still done when nothing can be watched, because callers need its result as well
    // as the measurement.
    fn();
    return -1;
  }
  // The old maximum is cleared before watching starts and watching stops before the value is read,
  // so allocations outside fn do not count.
  gImageViewLargest = 0;
  gImageViewWatching = true;
  fn();
  gImageViewWatching = false;
  return (long long)gImageViewLargest.load();
#else
  fn();
  return -1;
#endif
}

// A little-endian TIFF whose first directory describes a w x h 8-bit grey image in one
// uncompressed strip, of which only a few bytes follow.
std::string TiffDeclaring(unsigned w, unsigned h) {
  // Writes the low byte first: 30000 is 0x7530, so four bytes become 30 75 00 00.
  auto le = [](std::string* s, unsigned v, int bytes) {
    for (int i = 0; i < bytes; i++) s->push_back(char((v >> (8 * i)) & 0xFF));
  };
  // The offset 8 + 2 + 9 * 12 + 4 = 122 is where the pixel bytes begin: after the header, the
  // entry count, nine entries of 12 bytes and the closing zero. Adding an entry means changing the
  // 9 here and the count written below.
  struct Entry {
    unsigned tag, type, value;
  } entries[] = {{256, 4, w}, {257, 4, h}, {258, 3, 8},    {259, 3, 1}, {262, 3, 1}, {273, 4, 8 + 2 + 9 * 12 + 4},
                 {277, 3, 1}, {278, 4, h}, {279, 4, w * h}};
  std::string t = std::string("II*\0", 4);
  le(&t, 8, 4);
  le(&t, 9, 2);
  for (const Entry& e : entries) {
    // Two bytes, two bytes, four and four make the 12 bytes that the offset above reckons with.
    // Low byte first also puts a value narrower than four bytes at the front of its field, where a
    // reader expects it.
    le(&t, e.tag, 2);
    le(&t, e.type, 2);
    le(&t, 1, 4);
    le(&t, e.value, 4);
  }
  le(&t, 0, 4);
  // For 30000 x 30000 the directory promises 900,000,000 bytes of pixels and 4,096 follow, so a
  // loader that believed the header would reserve far more than the file holds.
  return t + std::string(4096, '\x80');
}

// A GIF of n frames of one pixel each, with a two-colour table: a file any decoder reads.
std::string GifOfFrames(int n) {
  std::string gif = std::string("GIF89a\x01\x00\x01\x00\x80\x00\x00\x00\x00\x00\xFF\xFF\xFF", 19);
  // Clear, pixel 0, end of information, in 3-bit codes.
  std::string frame = std::string("\x2C\x00\x00\x00\x00\x01\x00\x01\x00\x00\x02\x02\x44\x01\x00", 15);
  // A frame takes 15 bytes, so even 10,001 of them make a file of 150,035 bytes. The file's own
  // size therefore gives no hint of the work it asks for.
  for (int i = 0; i < n; i++) gif += frame;
  return gif + ";";
}

TEST_F(ImageViewFiles, HeadersDeclaringTooMuchAreRefusedWithoutALargeAllocation) {
  std::string many = GifOfFrames(10001);
  // Comes first to show that these frames decode. Without it, a null result for many.gif below
  // could mean malformed frames instead of too many.
  ImageData* three = LoadDecodedImage(S(Write("three.gif", GifOfFrames(3))), ImageSize{});
  ASSERT_NE(three, nullptr) << "the frames are decodable";
  EXPECT_EQ(vorn::RenderImageFrameCount(three->image), 3);
  // The caller owns what LoadDecodedImage returns and has to delete it.
  delete three;
  struct Case {
    const char* name;
    std::string bytes;
  } cases[] = {
      {"huge.png", PngHeaderDeclaring(60000, 60000) + std::string(4096, '\0')},
      {"huge.tif", TiffDeclaring(30000, 30000)},
      {"huge.jpg", JpegWithFrame(0xC0, 17, 8, 65000, 65000, 3) + std::string(4096, '\0')},
      {"many.gif", many},
  };
  for (const Case& c : cases) {
    std::string path = Write(c.name, c.bytes);
    // Declared outside the lambda so that the result outlives the measurement. The delete below
    // does nothing for the expected null and frees the image if one is returned after all.
    ImageData* data = nullptr;
    long long largest = LargestAllocationDuring([&] { data = LoadDecodedImage(S(path), ImageSize{1440, 900}); });
    EXPECT_EQ(data, nullptr) << c.name;
    delete data;
    // A result of -1 means the build cannot watch allocations; then only the refusal is checked.
    if (largest >= 0) {
      // The bound is 16,777,216 bytes, far above what reading these small files takes and far
      // below a bitmap of the declared size, which needs 900,000,000 bytes for the TIFF at one
      // byte per pixel.
      EXPECT_LT(largest, 16 << 20) << c.name << ": no bitmap of the declared size is made";
    }
  }
  // The frame limit itself: 10,000 frames are within it.
  ImageSize size;
  i64 frames = 0;
  // The header reader reports 10,001 frames and still succeeds: it only states what is declared,
  // and turning the file down is left to LoadDecodedImage.
  ASSERT_TRUE(ImageHeaderDeclared((const u8*)many.data(), int(many.size()), &size, &frames));
  EXPECT_EQ(frames, 10001);
}

// Null is the one answer for all that cannot be shown, whether the path, the kind of file or the
// content is at fault. The valid PNG at the end guards against a loader that refuses everything.
TEST_F(ImageViewFiles, EmptyMissingAndUndecodableFilesGiveNothing) {
  EXPECT_EQ(LoadDecodedImage(S(Write("empty.png", "")), ImageSize{}), nullptr);
  EXPECT_EQ(LoadDecodedImage(S(dir / "missing.png"), ImageSize{}), nullptr);
  EXPECT_EQ(LoadDecodedImage(S(Write("text.png", "not an image at all")), ImageSize{}), nullptr);
  // A FIFO named like an image: opening it for reading would wait for a writer for ever.
  std::string fifo = dir / "pipe.png";
  // A loader that opened the pipe in the ordinary blocking way would hang the test run here
  // instead of failing an expectation.
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  EXPECT_EQ(LoadDecodedImage(S(fifo), ImageSize{}), nullptr);
  EXPECT_EQ(LoadDecodedImage(S(dir.path), ImageSize{}), nullptr) << "a folder";
  std::string ok = dir / "ok.png";
  ASSERT_TRUE(WriteTestPng(ok, 20, 10, 1, 0, 0));
  ImageData* data = LoadDecodedImage(S(ok), ImageSize{});
  ASSERT_NE(data, nullptr);
  EXPECT_EQ(data->size.w, 20);
  EXPECT_EQ(data->size.h, 10);
  EXPECT_EQ(data->fileSize, ReadAll(ok).size());
  // An image decoded in full at once keeps no bytes for a later full decode.
  EXPECT_EQ(data->fullBytes.len, 0);
  delete data;
  std::vector<u8> buffer;
  EXPECT_TRUE(AppendImageBytes("abc", 3, &buffer));
  EXPECT_EQ(buffer.size(), 3u);
  // Two bytes below the limit, three more would end one past it and are refused, while two more
  // land exactly on it and are taken. The last call succeeds only if the refused one left the
  // buffer as it was.
  buffer.resize(size_t(kImageMaxFileBytes) - 2);
  EXPECT_FALSE(AppendImageBytes("abc", 3, &buffer)) << "past 256 MiB the read stops";
  EXPECT_TRUE(AppendImageBytes("ab", 2, &buffer));
}

// --- Windows ---

class ImageViewTest : public SettingsTest {
 protected:
  vorn::App* app = nullptr;
  std::string pics;

  // The base fixture is set up first, and the close callback is registered before a window opens,
  // because tests look at gImageWindows right after closing one. The 1440 x 900 screen is the
  // basis of the positions and sizes expected below.
  void SetUp() override {
    SettingsTest::SetUp();
    FavoritesInit();
    app = vorn::TestAppNew();
    vorn::ThemeStateOf(app);
    vorn::HeadlessSetScreen(1440, 900);
    vorn::AppOnWindowClosed(app, &AppImageWindowClosed, nullptr);
    pics = root + "/pics";
    mkdir(pics.c_str(), 0755);
  }
  // Viewers are shut down while the app they belong to still exists. The screen size and the JPEG
  // threshold outlive a test's app, so they are reset here, which also happens when a test stops
  // early at a failed ASSERT.
  void TearDown() override {
    AppImageViewShutdown();
    vorn::TestAppFree(app);
    vorn::HeadlessSetScreen(1440, 900);
    ImageSetLargeJpegPixelsForTest(0);
    SettingsTest::TearDown();
  }
  std::string Png(const std::string& name, int w, int h, size_t fileSize = 0) {
    std::string path = pics + "/" + name;
    // EXPECT instead of ASSERT, because googletest's ASSERT macros return without a value and
    // cannot be used in a function that returns one.
    EXPECT_TRUE(WriteTestPng(path, w, h, 0.2, 0.4, 0.8, 1, fileSize));
    return path;
  }
  // The signature is right and everything after it is missing, so a check of the first bytes alone
  // would take the file for an image and only decoding finds out.
  std::string Junk(const std::string& name) {
    std::string path = pics + "/" + name;
    std::ofstream(path, std::ios::binary) << "\x89PNG\r\n\x1a\n but nothing after the signature";
    return path;
  }
  // The final true asks for closing on Escape. Null is returned when no window is there, so
  // callers assert on the result before using it.
  ImageView* Open(const std::string& path) {
    EXPECT_TRUE(AppOpenImagePath(app, nullptr, S(path), base::Str(), true)) << path;
    vorn::TestRunUntilParked(app);  // the sibling listing arrives, the frame is drawn
    return gImageWindows.empty() ? nullptr : gImageWindows.back();
  }
  std::string Title(ImageView* v) { return Std(vorn::HeadlessNativeOf(v->window)->title); }
  // Renders the view afresh into an arena of its own. The texts are copied into std::string before
  // the arena goes, so the result does not depend on it.
  std::vector<std::string> Texts(ImageView* v) {
    base::Arena* arena = base::ArenaNew();
    vorn::Ctx ctx{app, v->window, arena, v->entity, 0};
    std::vector<std::string> out;
    vorn::ElTreeTexts(ImageView::Render(v, &ctx), &out);
    base::ArenaDelete(arena);
    return out;
  }
  // Calls the key handler directly and then runs the app until it is idle, so a neighbour that the
  // key started to load is already shown, or given up, when this returns.
  void Key(ImageView* v, int key, bool ctrl = false) {
    vorn::KeyEvent e;
    e.key = key;
    e.down = true;
    e.ctrl = ctrl;
    vorn::Ctx ctx{app, v->window, nullptr, v->entity, 0};
    ImageOnKey(v, &ctx, &e);
    vorn::TestRunUntilParked(app);
  }
  std::string Shown(ImageView* v) { return Std(PathBaseName(v->name)); }
};

TEST_F(ImageViewTest, ASmallImageGetsTheLeastWindowWithItsBarAndATitleWithoutZoom) {
  ImageView* v = Open(Png("small.png", 200, 100));
  ASSERT_NE(v, nullptr);
  vorn::ScreenBounds content = vorn::WindowContentBounds(v->window);
  // The image would fit into less, so the smallest window size applies: 360 wide and 160 + 26 =
  // 186 high.
  EXPECT_EQ(content.w, 360);
  EXPECT_EQ(content.h, 186) << "160 points of image area and the 26-point bar";
  vorn::ScreenBounds frame = vorn::WindowFrameBounds(v->window);
  EXPECT_EQ(frame.x, (1440 - frame.w) / 2) << "centred on the screen without a calling window";
  EXPECT_EQ(frame.y, (900 - frame.h) / 2);
  // The title's dash and multiplication sign are spelled as UTF-8 bytes. The literal is split
  // before the digits because a hex escape takes every hex digit that follows, and would swallow
  // the 100.
  EXPECT_EQ(Title(v),
            "small.png \xE2\x80\x94 200\xC3\x97"
            "100");
}

TEST_F(ImageViewTest, TheTitleShowsTheZoomOfAnImageShownSmaller) {
  ImageView* v = Open(Png("wide.png", 4000, 1000));
  ASSERT_NE(v, nullptr);
  vorn::ScreenBounds frame = vorn::WindowFrameBounds(v->window);
  EXPECT_EQ(frame.w, 1440) << "as wide as the screen allows";
  // 2000 points of content at scale 1 show the 4,000-pixel image 2,000 pixels wide.
  vorn::WindowSetFrameBounds(v->window, vorn::ScreenBounds{0, 0, 2000, 1000 + 26 + vorn::kHeadlessTitleBar});
  // The frame includes the title bar and the content does not, which is why the two heights
  // differ. The resize is then simulated so that the view learns of its new content size.
  vorn::TestSimulateResize(v->window, 2000, 1000 + 26);
  vorn::TestRunUntilParked(app);
  // 2000 of 4000 pixels across gives 50%. The image of the test before, shown at its full size,
  // has no such suffix.
  EXPECT_EQ(Title(v),
            "wide.png \xE2\x80\x94 4000\xC3\x97"
            "1000 (50%)");
}

TEST_F(ImageViewTest, StepsThroughTheFolderSkippingWhatCannotBeDecoded) {
  std::string a = Png("a.png", 30, 20);
  Junk("b.png");
  Png("C.png", 40, 20);
  Png("d.jpe", 10, 10);  // a PNG under a JPEG extension decodes by its content
  std::ofstream(pics + "/notes.txt") << "not an image";
  mkdir((pics + "/e.png").c_str(), 0755);  // a folder with an image's name
  ImageView* v = Open(a);
  ASSERT_NE(v, nullptr);
  ASSERT_NE(v->siblings, nullptr);
  std::vector<std::string> names;
  for (base::Str n : v->siblings->names) names.push_back(Std(n));
  // In plain byte order C.png would come before a.png. The undecodable b.png is listed too,
  // because the listing goes by name and extension and does not open the files.
  EXPECT_EQ(names, (std::vector<std::string>{"a.png", "b.png", "C.png", "d.jpe"})) << "images only, case folded";
  EXPECT_EQ(v->siblings->index, 0);
  // The index counts from 0 and the bar from 1. The total includes b.png although it can never be
  // shown.
  std::vector<std::string> texts = Texts(v);
  EXPECT_NE(std::find(texts.begin(), texts.end(), "1/4"), texts.end());

  Key(v, 37);  // Left on the first: nothing
  EXPECT_EQ(Shown(v), "a.png");
  Key(v, 39);  // Right: b.png cannot be decoded, C.png is shown
  EXPECT_EQ(Shown(v), "C.png");
  // The index moves from 0 to 2, so the place shown in the bar keeps matching the folder listing
  // after a skip.
  EXPECT_EQ(v->siblings->index, 2);
  EXPECT_EQ(v->localPath.len, 0);
  EXPECT_EQ(Title(v),
            "C.png \xE2\x80\x94 40\xC3\x97"
            "20");
  Key(v, 39);
  EXPECT_EQ(Shown(v), "d.jpe");
  Key(v, 39);  // the last: nothing
  EXPECT_EQ(Shown(v), "d.jpe");
  // Pressing on at the end of the list is not a failure; the flag is for neighbours that exist and
  // could not be opened.
  EXPECT_FALSE(v->navigationFailed);
  texts = Texts(v);
  EXPECT_NE(std::find(texts.begin(), texts.end(), "4/4"), texts.end());
  Key(v, 37);
  Key(v, 37);  // back past b.png to a.png
  EXPECT_EQ(Shown(v), "a.png");
  EXPECT_EQ(v->siblings->index, 0);
}

TEST_F(ImageViewTest, WhenNoNeighbourCanBeOpenedTheFailureShowsUntilTheNextStep) {
  Junk("a.png");
  Junk("b.png");
  std::string c = Png("c.png", 30, 20);
  ImageView* v = Open(c);
  ASSERT_NE(v, nullptr);
  // Going left tries b.png, then a.png, and runs out of candidates. The image shown stays in place
  // and the message is drawn with it.
  Key(v, 37);
  EXPECT_TRUE(v->navigationFailed);
  EXPECT_EQ(Shown(v), "c.png");
  std::vector<std::string> texts = Texts(v);
  EXPECT_NE(std::find(texts.begin(), texts.end(), "Could not open another image in this direction"), texts.end());
}

TEST_F(ImageViewTest, TheShownFileCountsEvenWithAnotherExtension) {
  Png("a.png", 10, 10);
  std::string odd = Png("photo.data", 12, 12);
  ImageView* v = Open(odd);
  ASSERT_NE(v, nullptr);
  ASSERT_NE(v->siblings, nullptr);
  // The file on show is listed whatever its extension, so that it has a place to step from; an
  // unopened file such as notes.txt in the stepping test is not.
  ASSERT_EQ(v->siblings->names.size(), 2u);
  EXPECT_EQ(v->siblings->index, 1);
  std::vector<std::string> texts = Texts(v);
  EXPECT_NE(std::find(texts.begin(), texts.end(), "2/2"), texts.end());
}

TEST_F(ImageViewTest, OpeningAShownImageAgainBringsItsWindowForward) {
  std::string a = Png("a.png", 10, 10);
  ImageView* v = Open(a);
  ASSERT_NE(v, nullptr);
  // A second open of the same path succeeds without a new viewer: the list still holds one window
  // and that window has the keyboard.
  ASSERT_TRUE(AppOpenImagePath(app, nullptr, S(a), base::Str(), true));
  EXPECT_EQ(gImageWindows.size(), 1u);
  EXPECT_EQ(vorn::HeadlessKeyWindow(), v->window);
}

TEST_F(ImageViewTest, EscapeAndCtrlWCloseAndTheViewIsReleased) {
  std::string a = Png("a.png", 10, 10), b = Png("b.png", 10, 10);
  ImageView* v = Open(a);
  ASSERT_NE(v, nullptr);
  // Both are saved beforehand because closing releases the view, after which v must not be used.
  // The window record can still be read, and a null plat tells that it is closed.
  vorn::Window* w = v->window;
  vorn::EntityId id = v->entity;
  Key(v, 27);
  EXPECT_EQ(w->plat, nullptr) << "Escape closes a viewer opened to close on Escape";
  EXPECT_TRUE(gImageWindows.empty());
  EXPECT_EQ(vorn::EntityGet(app, vorn::Entity<ImageView>{id}), nullptr);

  // Opened with false, so Escape has to leave this viewer alone while Ctrl+W still closes it.
  ASSERT_TRUE(AppOpenImagePath(app, nullptr, S(b), base::Str(), false));
  v = gImageWindows.back();
  w = v->window;
  Key(v, 27);
  EXPECT_NE(w->plat, nullptr) << "without close on Escape only Ctrl+W closes";
  Key(v, 'W', true);
  EXPECT_EQ(w->plat, nullptr);
  EXPECT_TRUE(gImageWindows.empty());
}

TEST_F(ImageViewTest, ClosingWhileANeighbourLoadsDropsItsResult) {
  std::string a = Png("a.png", 10, 10);
  Png("b.png", 500, 500);
  ImageView* v = Open(a);
  ASSERT_NE(v, nullptr);
  vorn::Window* w = v->window;
  vorn::KeyEvent e;
  e.key = 39;
  e.down = true;
  vorn::Ctx ctx{app, w, nullptr, v->entity, 0};
  // The handler is called without the Key helper, which would run the app until idle and let the
  // load finish. This way the window closes while its job is still pending.
  ImageOnKey(v, &ctx, &e);
  EXPECT_NE(v->job, 0);
  vorn::AppClose(w);
  EXPECT_TRUE(gImageWindows.empty());
  vorn::TestRunUntilParked(app);  // a job that already ran finds no view: only it is freed
  EXPECT_TRUE(gImageWindows.empty());
}

// Whether the row of a menu element shows the check mark.
bool ImageMenuRowChecked(const vorn::El* menu, const char* row) {
  // Works in two passes over an explicit stack: the first finds the row by its id, the second
  // looks for the check icon in that row's subtree only. The answer is false too when no row has
  // the id, so an expected false does not prove that the row exists.
  const vorn::El* r = nullptr;
  std::vector<const vorn::El*> todo{menu};
  while (!todo.empty() && !r) {
    const vorn::El* el = todo.back();
    todo.pop_back();
    if (el->id.len == (int)std::strlen(row) && !std::memcmp(el->id.s, row, std::strlen(row))) r = el;
    for (const vorn::El* c = el->firstChild; c; c = c->next) todo.push_back(c);
  }
  // With no row found the stack holds a null pointer; testing r first keeps the loop from
  // following it.
  for (todo = {r}; r && !todo.empty();) {
    const vorn::El* el = todo.back();
    todo.pop_back();
    if (Std(ElIconPath(el)) == "icons/check.svg") return true;
    for (const vorn::El* c = el->firstChild; c; c = c->next) todo.push_back(c);
  }
  return false;
}

const vorn::El* ImageFindId(const vorn::El* el, const char* id) {
  // A null root gives null, so a missing element can be searched in without a check by the caller.
  // Otherwise the first match wins, a parent before its children.
  if (!el) return nullptr;
  if (Std(el->id) == id) return el;
  for (const vorn::El* c = el->firstChild; c; c = c->next) {
    if (const vorn::El* f = ImageFindId(c, id)) return f;
  }
  return nullptr;
}

TEST_F(ImageViewTest, TheContextMenuStoresTheChosenBackground) {
  ImageView* v = Open(Png("a.png", 10, 10));
  ASSERT_NE(v, nullptr);
  // The setting is a hex colour and not a preset's word, so the check mark on row 1 shows that the
  // colours are compared and not their spelling.
  SettingsSetImageViewerBackground(S("#fff"));
  // A right press opens the in-window menu; the keys reach "Change background" and its presets.
  vorn::TestSimulateMouseDown(v->window, base::PointF{20, 20}, vorn::MouseRight, vorn::Modifiers{}, 1);
  vorn::TestSimulateMouseUp(v->window, base::PointF{20, 20}, vorn::MouseRight, vorn::Modifiers{}, 1);
  vorn::TestSimulateKeystrokes(v->window, "down right");
  // The elements found below live in this arena, so it may go only after the last check that reads
  // them.
  base::Arena* arena = base::ArenaNew();
  vorn::Ctx ctx{app, v->window, arena, v->entity, 0};
  const vorn::El* root = ImageView::Render(v, &ctx);
  const vorn::El* menu = ImageFindId(root, "image-menu");
  const vorn::El* presets = ImageFindId(root, "image-background-presets");
  ASSERT_NE(menu, nullptr) << "the menu is open in the window";
  ASSERT_NE(presets, nullptr) << "its submenu is open";
  std::vector<std::string> texts;
  vorn::ElTreeTexts(menu, &texts);
  EXPECT_NE(std::find(texts.begin(), texts.end(), "Change background"), texts.end());
  EXPECT_FALSE(ImageMenuRowChecked(presets, "0"));
  EXPECT_TRUE(ImageMenuRowChecked(presets, "1")) << "white is checked for #fff";
  EXPECT_FALSE(ImageMenuRowChecked(presets, "2"));
  base::ArenaDelete(arena);
  // Enter chooses the first preset, "Black", and closes the menus.
  vorn::TestSimulateKeystrokes(v->window, "enter");
  EXPECT_EQ(Std(SettingsImageViewerBackground()), "black");
  arena = base::ArenaNew();
  // The first arena is gone, so the reused context needs the new one before it renders again.
  ctx.arena = arena;
  EXPECT_EQ(ImageFindId(ImageView::Render(v, &ctx), "image-menu"), nullptr);
  base::ArenaDelete(arena);
}

}  // namespace

namespace {

// A 1,280 x 1,080 baseline JPEG at the size where the half-size decode starts (lowered from its
// 32 megapixels, which take seconds to decode under the sanitizers) on a 576 x 360 screen is
// shown from its 640 x 540 decode; once the window shows more than 640 pixels across, the full
// image takes its place. A progressive JPEG of the same size is decoded in full at once.
TEST_F(ImageViewTest, ALargeBaselineJpegStartsFromAHalfSizeDecodeAProgressiveOneDoesNot) {
  ASSERT_TRUE(CjpegAvailable()) << "cjpeg (libjpeg-turbo-progs) makes the test's JPEGs";
  // The threshold becomes 1,382,400 pixels, just what 1280 x 1080 has. The third file, one line
  // lower at 1,381,120, stays under it, which tests the limit from both sides.
  ImageSetLargeJpegPixelsForTest(i64(1280) * 1080);
  vorn::HeadlessSetScreen(576, 360);
  std::string baseline = pics + "/large.jpg", progressive = pics + "/large-progressive.jpg",
              below = pics + "/below.jpg";
  ASSERT_TRUE(WriteTestJpeg(baseline, 1280, 1080, false));
  ASSERT_TRUE(WriteTestJpeg(progressive, 1280, 1080, true));
  ASSERT_TRUE(WriteTestJpeg(below, 1280, 1079, false));

  vorn::Window* caller = vorn::WindowOpen(app, S("caller"), 400, 300, vorn::WinOpts{});
  ASSERT_NE(caller, nullptr);
  ASSERT_TRUE(AppOpenImagePath(app, caller, S(baseline), base::Str(), true));
  ImageView* v = gImageWindows.back();
  vorn::TestRunUntilParked(app);
  vorn::RenderImageSize shown = vorn::RenderImageSizePx(v->image->image, 0);
  EXPECT_EQ(shown.w, 640);
  EXPECT_EQ(shown.h, 540);
  EXPECT_EQ(v->image->size.w, 1280) << "the bar and title tell the full size";
  EXPECT_EQ(v->image->size.h, 1080);
  // While only the half-size decode is on show, fullBytes is not empty; it is empty again once the
  // full image has replaced it, as checked after the resize.
  EXPECT_GT(v->image->fullBytes.len, 0);
  EXPECT_NE(Title(v).find("1280\xC3\x97"
                          "1080"),
            std::string::npos)
      << Title(v);

  // 768 x 648 keeps the 1280 : 1080 aspect, so the image fills the area and is shown 768 pixels
  // wide, more than the 640 of the half-size decode.
  vorn::WindowSetFrameBounds(v->window, vorn::ScreenBounds{0, 0, 768, 648 + 26 + vorn::kHeadlessTitleBar});
  vorn::TestSimulateResize(v->window, 768, 648 + 26);
  vorn::TestRunUntilParked(app);
  shown = vorn::RenderImageSizePx(v->image->image, 0);
  EXPECT_EQ(shown.w, 1280) << "shown 768 pixels wide, the full image is used";
  EXPECT_EQ(shown.h, 1080);
  EXPECT_EQ(v->image->fullBytes.len, 0);
  vorn::AppClose(v->window);

  for (const std::string& path : {progressive, below}) {
    // Loaded without a window, with the screen's 576 x 360 as the box, so the choice between a
    // half and a full decode is seen right at the loader.
    ImageData* data = LoadDecodedImage(S(path), ImageSize{576, 360});
    ASSERT_NE(data, nullptr) << path;
    shown = vorn::RenderImageSizePx(data->image, 0);
    EXPECT_EQ(shown.w, 1280) << path << ": decoded normally (a progressive one, one line below the size)";
    EXPECT_EQ(shown.h, int(data->size.h)) << path;
    EXPECT_EQ(data->fullBytes.len, 0) << path;
    delete data;
  }
}

}  // namespace

namespace {

// Stepping to a larger image grows the window (moved back into the screen where it would
// stick out); stepping back to a smaller one never shrinks it.
TEST_F(ImageViewTest, SteppingGrowsTheWindowButNeverShrinksIt) {
  std::string a = Png("a.png", 50, 50);
  Png("b.png", 800, 600);
  ImageView* v = Open(a);
  ASSERT_NE(v, nullptr);
  vorn::ScreenBounds before = vorn::WindowFrameBounds(v->window);
  EXPECT_EQ(before.w, 360);
  EXPECT_EQ(before.h, 186 + vorn::kHeadlessTitleBar);
  Key(v, 39);
  ASSERT_EQ(Shown(v), "b.png");
  vorn::ScreenBounds grown = vorn::WindowFrameBounds(v->window);
  EXPECT_EQ(grown.w, 800);
  EXPECT_EQ(grown.h, 600 + 26 + vorn::kHeadlessTitleBar);
  // The first window is centred, so its left edge is at (1440 - 360) / 2 = 540, and 540 + 800 =
  // 1340 still fits. Its top is near the middle of the screen, where a further 626 points and the
  // title bar would pass the lower edge at 900.
  EXPECT_EQ(grown.x, before.x) << "the left edge stays where the window fits";
  EXPECT_EQ(grown.y, 900 - grown.h) << "moved up to stay on the screen";
  Key(v, 37);
  ASSERT_EQ(Shown(v), "a.png");
  vorn::ScreenBounds after = vorn::WindowFrameBounds(v->window);
  EXPECT_EQ(after.w, grown.w);
  EXPECT_EQ(after.h, grown.h);
}

TEST_F(ImageViewTest, CenteringOverAnotherWindowStaysOnItsScreen) {
  vorn::Window* other = vorn::WindowOpen(app, S("other"), 800, 600, vorn::WinOpts{});
  vorn::Window* w = vorn::WindowOpen(app, S("w"), 200, 100, vorn::WinOpts{});
  ASSERT_NE(other, nullptr);
  ASSERT_NE(w, nullptr);
  // The centred place is worked out first and then limited to the screen: 100 + (800 - 200) / 2 =
  // 400 and 100 + (600 - 100) / 2 = 350. In the second row 1300 + 300 = 1600 is cut to 1240, and
  // in the third -400 and -250 both become 0.
  struct Case {
    vorn::ScreenBounds other;
    int x, y;
  } cases[] = {
      {{100, 100, 800, 600}, 400, 350},
      {{1300, 100, 800, 600}, 1440 - 200, 350},  // half off the right edge: pulled back in
      {{-700, -500, 800, 600}, 0, 0},
  };
  for (const Case& c : cases) {
    vorn::WindowSetFrameBounds(other, c.other);
    // Puts the window back to the origin so that a case cannot pass on the position left by the
    // one before.
    vorn::WindowSetFrameBounds(w, vorn::ScreenBounds{0, 0, 200, 100});
    AppCenterWindowOver(w, other);
    vorn::ScreenBounds got = vorn::WindowFrameBounds(w);
    EXPECT_EQ(got.x, c.x) << c.other.x;
    EXPECT_EQ(got.y, c.y) << c.other.x;
    EXPECT_EQ(got.w, 200);
  }
  EXPECT_FLOAT_EQ(AppDipToScreen(nullptr, 12), 12) << "no window: unchanged";
}

}  // namespace

namespace {

// An image inside an archive is read through the archive's file system, titled by its whole
// path, and its neighbours in the archive's folder are listed and stepped to.
TEST_F(ImageViewTest, ImagesInsideAnArchiveAreShownAndStepped) {
  Png("a.png", 12, 10);
  Png("b.png", 14, 10);
  std::string tar = root + "/pack.tar";
  // With -C the members are stored as pics/..., relative to root, which is the part that follows
  // the "!" in the path below.
  ASSERT_EQ(system(("bsdtar -cf '" + tar + "' -C '" + root + "' pics").c_str()), 0);
  std::string inside = "archive://" + tar + "!/pics/a.png";
  ASSERT_TRUE(AppOpenImagePath(app, nullptr, S(inside), base::Str(), true));
  ImageView* v = gImageWindows.back();
  vorn::TestRunUntilParked(app);
  EXPECT_EQ(Title(v), inside +
                          " \xE2\x80\x94 12\xC3\x97"
                          "10")
      << "an archive path is shown whole";
  ASSERT_NE(v->siblings, nullptr);
  ASSERT_EQ(v->siblings->names.size(), 2u);
  Key(v, 39);
  // A step replaces only the last part of the name; the archive prefix stays, so the neighbour is
  // read from the archive and not from the folder it was packed from.
  EXPECT_EQ(Std(v->name), "archive://" + tar + "!/pics/b.png");
  EXPECT_EQ(v->image->size.w, 14);
  vorn::AppClose(v->window);
  // The archive index is cached beyond the window's life, so it is dropped here and not left for
  // the tests that follow.
  ArchiveForgetCached();
}

}  // namespace

namespace {

// View File (F3) on the file list: an image opens in a viewer window; a file with an image's
// name that cannot be decoded falls back to a text tab, as it did before there was a viewer.
class ImageViewFromListTest : public SettingsTest {
 protected:
  void SetUp() override {
    SettingsTest::SetUp();
    FavoritesInit();
    app = vorn::TestAppNew();
    vorn::AppOnWindowClosed(app, &AppImageWindowClosed, nullptr);
    vorn::Entity<AppView> e = vorn::EntityNew<AppView>(app);
    view = vorn::EntityGet(app, e);
    InitView(view);
    ASSERT_NE(OpenViewWindow(app, e.id, kFmWindowWidth, kFmWindowHeight), nullptr);
  }
  // Viewers close before the app is freed, the text editors are shut down after it, and the base
  // fixture goes last.
  void TearDown() override {
    AppImageViewShutdown();
    vorn::TestAppFree(app);
    AppTextEditorShutdown();
    SettingsTest::TearDown();
  }
  // The folder is listed again on each call, so files written just before are found. Each row's
  // selection is set, not only the wanted one's, so the command acts on that single file even
  // after an earlier call chose another.
  void ViewFile(const std::string& name) {
    ASSERT_TRUE(AppGoDir(view, S(dir.path)));
    for (int i = 0; i < view->list.count; i++)
      FileRowSetSelected(view->list.rows[i], Std(view->list.rows[i]->name) == name);
    vorn::Ctx c{app, AppWindowForView(view), nullptr, view->entity, 0};
    CmdRun(view, &c, kCmdViewFile);
    vorn::TestRunUntilParked(app);
  }
  vorn::App* app = nullptr;
  AppView* view = nullptr;
  TestDir dir;
};

TEST_F(ImageViewFromListTest, F3OpensImagesInTheViewerAndUndecodableOnesAsText) {
  ASSERT_TRUE(WriteTestPng(dir / "photo.PNG", 40, 30, 0, 0.5, 0));
  std::ofstream(dir / "broken.png", std::ios::binary) << "plain words, no picture\n";
  ViewFile("photo.PNG");
  ASSERT_EQ(gImageWindows.size(), 1u) << "an upper-case extension is an image's too";
  EXPECT_EQ(Std(gImageWindows[0]->name), dir / "photo.PNG");
  // No editor holds the path, so the image went to the viewer alone and was not opened as text as
  // well.
  EXPECT_EQ(FindEditor(S(dir / "photo.PNG")), nullptr);
  ViewFile("broken.png");
  // The count stays at the one window of photo.PNG: the failed decode leaves no empty viewer
  // behind.
  EXPECT_EQ(gImageWindows.size(), 1u);
  EXPECT_NE(FindEditor(S(dir / "broken.png")), nullptr) << "shown as text instead";
}

}  // namespace
