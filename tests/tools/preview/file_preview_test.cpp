// The pieces of the file preview that need no window: the text of a file's head (byte-order mark,
// CRLF, tabs, binary content, a cut last line, a long line cut on a whole character, the line
// limit), reading a head (regular files only, a FIFO without waiting), the facts lines and their
// key and value pairs, the column plan of the key and value layout, and the four-entry cache.

#include "tools/preview/file_preview.h"

#include <cairo.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "file_list/file_list.h"
#include "file_list/path_names.h"
#include "fs/fs_test_util.h"
#include "test_files.h"
#include "test_str.h"
#include "tools/preview/preview.h"
#include "vorn/base/arena.h"
#include "vorn/elements/element.h"
#include "vorn/image/render_image.h"
#include "vorn/platform/headless/test_platform.h"
#include "vorn/runtime/app.h"
#include "vorn/theme/theme_state.h"
#include "window/app_view.h"

namespace {

std::string TextFrom(const std::string& head, bool complete) {
  base::Str text = PreviewTextFrom(S(head), complete);
  std::string out = text.s ? std::string(text.s, size_t(text.len)) : std::string("<binary>");
  base::StrFree(text);
  return out;
}

TEST(PreviewTextFrom, ShowsWholeLinesOfTheHead) {
  const std::string a399(399, 'a'), a400(400, 'a');
  struct Case {
    const char* what;
    std::string head;
    bool complete;
    std::string shown;
  } cases[] = {
      {"plain lines", "one\ntwo\n", true, "one\ntwo\n"},
      {"no final line feed in a whole file", "one\ntwo", true, "one\ntwo\n"},
      {"a byte-order mark and CRLF", "\xEF\xBB\xBFone\r\ntwo\r\n", true, "one\ntwo\n"},
      {"a tab is four spaces", "\tx\n", true, "    x\n"},
      {"empty lines stay", "a\n\nb\n", true, "a\n\nb\n"},
      {"a NUL byte is binary", std::string("ab\0cd\n", 6), true, "<binary>"},
      {"a NUL on a later line", std::string("ok\nb\0\n", 6), true, "<binary>"},
      {"the head cut a line: it is dropped", "one\ntwo\nthr", false, "one\ntwo\n"},
      {"the first line is kept even cut", "onlyline", false, "onlyline\n"},
      {"exactly 400 bytes is not cut", a400 + "\nb\n", true, a400 + "\nb\n"},
      {"cut after 400 bytes", a400 + "bbb\n", true, a400 + "\n"},
      {"the cut does not split a character", a399 + "\xC3\xA9zz\n", true, a399 + "\n"},
      {"a three-byte character at the cut", std::string(398, 'a') + "\xE2\x82\xAC" + "z\n", true,
       std::string(398, 'a') + "\n"},
      {"a one-line file larger than the head", a400 + a400, false, a400 + "\n"},
      {"an empty file", "", true, ""},
  };
  for (const Case& c : cases) EXPECT_EQ(TextFrom(c.head, c.complete), c.shown) << c.what;

  std::string many;
  for (int i = 0; i < 45; i++) many += "line " + std::to_string(i) + "\n";
  std::string shown = TextFrom(many, true);
  EXPECT_EQ(std::count(shown.begin(), shown.end(), '\n'), kPreviewMaxLines);
  EXPECT_EQ(shown.substr(shown.size() - 8), "line 39\n");
}

TEST(PreviewReadHead, ReadsRegularFilesOnlyAndNeverWaits) {
  TestDir dir;
  ASSERT_TRUE(WriteText(dir / "a.txt", "0123456789"));
  base::Str head = PreviewReadHead(S(dir / "a.txt"), 4);
  ASSERT_NE(head.s, nullptr);
  EXPECT_EQ(Std(head), "0123");
  EXPECT_EQ(head.s[4], 0) << "NUL-terminated";
  free(head.s);
  head = PreviewReadHead(S(dir / "a.txt"), 100);
  EXPECT_EQ(Std(head), "0123456789");
  free(head.s);

  // A FIFO named like a text file: nobody writes to it, so a blocking open would never return.
  ASSERT_EQ(mkfifo((dir / "pipe.txt").c_str(), 0600), 0);
  for (const std::string& name : {std::string("pipe.txt"), std::string("missing.txt"), std::string("")}) {
    head = PreviewReadHead(S(name.empty() ? dir.path : dir / name), 100);
    EXPECT_EQ(head.s, nullptr) << (name.empty() ? "a folder" : name);
  }
}

FileRow Row(const char* name, int isDir, u64 size, u64 modTime) {
  FileRow row{};
  row.name = base::Str(name);
  row.isDir = isDir;
  row.isFsItem = 1;
  row.size = size;
  row.modTime = modTime;
  return row;
}

TEST(FileInfoLines, FoldersHaveNoSizeAndUnknownTimesNoModifiedLine) {
  // 2021-01-01 00:00 UTC in 100 ns ticks since 1601.
  const u64 newYear2021 = (u64(1609459200) + 11644473600ull) * 10000000ull;
  const char* oldTz = getenv("TZ");
  const std::string savedTz = oldTz ? oldTz : "";
  setenv("TZ", "UTC", 1);
  tzset();
  FileRow file = Row("a.txt", 0, 2048, newYear2021), folder = Row("pics", 1, 0, newYear2021),
          undated = Row("b.bin", 0, 5, 0);
  // Sizes are written as the list's size column writes them.
  const std::string size2k = Std(FileSizeTemp(2048)), size5 = Std(FileSizeTemp(5));
  EXPECT_EQ(Std(FileInfoLinesTemp(&file, S("txt"), S("Extra: 1\n"))),
            "Type: txt\nSize: " + size2k + "\nModified: 2021-01-01 00:00\nExtra: 1\n");
  EXPECT_EQ(Std(FileInfoLinesTemp(&folder, S("Folder"), base::Str())), "Type: Folder\nModified: 2021-01-01 00:00\n");
  EXPECT_EQ(Std(FileInfoLinesTemp(&undated, base::Str(), base::Str())), "Size: " + size5 + "\n");
  if (oldTz) {
    setenv("TZ", savedTz.c_str(), 1);
  } else {
    unsetenv("TZ");
  }
  tzset();
}

TEST(PreviewPairs, ALineNeedsAKeyAColonAndMore) {
  int count = 0;
  KeyValue* pairs = PreviewPairsTemp(S("Type: txt\nno colon here\nEmpty:\nURL: http://x:8\nk:v\n"), &count);
  ASSERT_EQ(count, 3);
  EXPECT_EQ(Std(pairs[0].key), "Type");
  EXPECT_EQ(Std(pairs[0].value), "txt");
  EXPECT_EQ(Std(pairs[1].key), "URL") << "the first colon ends the key";
  EXPECT_EQ(Std(pairs[1].value), "http://x:8");
  EXPECT_EQ(Std(pairs[2].key), "k");
  EXPECT_EQ(Std(pairs[2].value), "") << "the value starts two bytes after the colon";
}

// The layout without a window: each byte is 7 points wide, the panel as wide as its bounds.
class KeyValuesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    app = vorn::TestAppNew();
    vorn::ThemeStateOf(app);
    arena = base::ArenaNew();
    ctx = vorn::Ctx{app, nullptr, arena, vorn::kNoEntity, 0};
  }
  void TearDown() override {
    base::ArenaDelete(arena);
    vorn::TestAppFree(app);
    delete view;
  }
  // The number of columns of the first row and the number of pairs on rows of their own.
  void Layout(float panelW, const std::vector<KeyValue>& pairs, int* columns, int* ownRows, std::string* copy) {
    view->previewBounds.w = panelW;
    base::Str copyText;
    vorn::El* root = PreviewKeyValuesEl(view, &ctx, pairs.data(), (int)pairs.size(), &copyText, 0);
    *copy = Std(copyText);
    *columns = 0;
    *ownRows = 0;
    vorn::El* first = root->firstChild;
    // The columns' row holds columns of pair rows; a row of its own holds a key and its value text.
    bool firstIsColumns =
        first && first->firstChild && first->firstChild->firstChild && first->firstChild->firstChild->firstChild;
    for (vorn::El* c = firstIsColumns ? first->firstChild : nullptr; c; c = c->next) (*columns)++;
    for (vorn::El* r = firstIsColumns ? first->next : first; r; r = r->next) (*ownRows)++;
  }
  vorn::App* app = nullptr;
  base::Arena* arena = nullptr;
  vorn::Ctx ctx;
  AppView* view = new AppView();
};

TEST_F(KeyValuesTest, ShortFactsShareUpToSixColumnsAndLongValuesGetARow) {
  // Keys "Type", "Size" (28 points) and "Modified" (56): every value is laid out after 56 + 12.
  const std::vector<KeyValue> facts = {
      {S("Type"), S("txt")}, {S("Size"), S("5 B")}, {S("Modified"), S("2021-01-01 00:00")}};
  const std::string lines = "Type: txt\nSize: 5 B\nModified: 2021-01-01 00:00\n";
  struct Case {
    float panelW;
    int columns, ownRows;
  } cases[] = {
      // 936 points of room: three columns of 293 fit all (68 + 112 = 180); more columns need no
      // fewer rows, and the smaller count wins the tie.
      {1000, 3, 0},
      // 236: two columns of 104 fit the short values (68 + 21); "Modified" goes below.
      {300, 2, 1},
      // 100: one column takes every pair.
      {164, 1, 0},
  };
  for (const Case& c : cases) {
    int columns = 0, ownRows = 0;
    std::string copy;
    Layout(c.panelW, facts, &columns, &ownRows, &copy);
    EXPECT_EQ(columns, c.columns) << c.panelW;
    EXPECT_EQ(ownRows, c.ownRows) << c.panelW;
    EXPECT_EQ(copy, lines);
  }
  // Six short facts in a very wide panel: six columns; a 300-byte value never fits one.
  std::vector<KeyValue> six;
  const char* keys[] = {"A", "B", "C", "D", "E", "F"};
  for (const char* k : keys) six.push_back({S(k), S("1")});
  const std::string longValue(300, 'v');
  six.push_back({S("Long"), S(longValue)});
  int columns = 0, ownRows = 0;
  std::string copy;
  Layout(3000, six, &columns, &ownRows, &copy);
  EXPECT_EQ(columns, 6);
  EXPECT_EQ(ownRows, 1);
}

TEST(PreviewCache, TheFifthKeyReplacesTheLeastRecentlyUsed) {
  const char* keys[] = {"/a", "/b", "/c", "/d"};
  for (const char* k : keys) PreviewCacheNew(S(k), nullptr)->size = 1;
  ASSERT_NE(PreviewCacheFind(S("/a")), nullptr);  // /a is used again: /b is now the oldest
  PreviewCacheEntry* e = PreviewCacheNew(S("/e"), nullptr);
  EXPECT_EQ(e->size, 0u) << "a new entry starts empty";
  EXPECT_EQ(PreviewCacheFind(S("/b")), nullptr);
  for (const char* k : {"/a", "/c", "/d", "/e"}) EXPECT_NE(PreviewCacheFind(S(k)), nullptr) << k;
  // Reusing a stale entry of the same key keeps the others.
  PreviewCacheEntry* c = PreviewCacheFind(S("/c"));
  EXPECT_EQ(PreviewCacheNew(S("/c"), c), c);
  for (const char* k : {"/a", "/d", "/e"}) EXPECT_NE(PreviewCacheFind(S(k)), nullptr) << k;
  PreviewShutdown();
  EXPECT_EQ(PreviewCacheFind(S("/a")), nullptr);
}

TEST(PreviewHeight, NotPositiveIsTheDefaultElseKeptInRange) {
  struct Case {
    int setting;
    float height;
  } cases[] = {{0, 152}, {-7, 152}, {50, 80}, {80, 80}, {300, 300}, {1000, 1000}, {5000, 1000}};
  for (const Case& c : cases) EXPECT_EQ(PreviewHeightRule(c.setting), c.height) << c.setting;
}

}  // namespace

namespace {

// A picture of the given size, red on the left half and blue on the right, as a PNG file.
std::string WriteHalvesPng(const std::string& folder, const char* name, int w, int h) {
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
  cairo_t* cr = cairo_create(s);
  cairo_set_source_rgb(cr, 1, 0, 0);
  cairo_rectangle(cr, 0, 0, w / 2, h);
  cairo_fill(cr);
  cairo_set_source_rgb(cr, 0, 0, 1);
  cairo_rectangle(cr, w / 2, 0, w - w / 2, h);
  cairo_fill(cr);
  cairo_destroy(cr);
  std::string path = folder + "/" + name;
  EXPECT_EQ(cairo_surface_write_to_png(s, path.c_str()), CAIRO_STATUS_SUCCESS);
  cairo_surface_destroy(s);
  return path;
}

// Premultiplied B, G, R, A of a pixel of the first frame.
const u8* PixelAt(vorn::RenderImage* image, int x, int y) {
  cairo_surface_t* s = image->frames[0].image;
  cairo_surface_flush(s);
  return cairo_image_surface_get_data(s) + y * cairo_image_surface_get_stride(s) + x * 4;
}

TEST(PreviewLoadImage, APictureIsKeptAtMostAtThePreviewSide) {
  TestDir dir;
  struct Case {
    int w, h;
    int keptW, keptH;
  } cases[] = {
      {1200, 600, 512, 256},  // wider than the side: scaled, aspect kept
      {300, 2048, 75, 512},   // taller
      {100, 40, 100, 40},     // within: as decoded
  };
  for (const Case& c : cases) {
    std::string path = WriteHalvesPng(dir.path, ("p" + std::to_string(c.w) + ".png").c_str(), c.w, c.h);
    vorn::RenderImage* image = nullptr;
    base::Str facts;
    ASSERT_TRUE(PreviewLoadImage(S(path), kPreviewImageSide, &image, &facts)) << c.w;
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->frames[0].widthPx, c.keptW) << c.w;
    EXPECT_EQ(image->frames[0].heightPx, c.keptH) << c.w;
    EXPECT_EQ(Text(facts), "Dimensions: " + std::to_string(c.w) + " x " + std::to_string(c.h) + "\n");
    // The picture is the same picture: red at the left edge, blue at the right.
    const u8* left = PixelAt(image, 0, c.keptH / 2);
    const u8* right = PixelAt(image, c.keptW - 1, c.keptH / 2);
    EXPECT_GT(left[2], 200) << c.w;
    EXPECT_LT(left[0], 50) << c.w;
    EXPECT_GT(right[0], 200) << c.w;
    EXPECT_LT(right[2], 50) << c.w;
    EXPECT_EQ(image->refs, 1) << "the caller holds the only reference";
    vorn::RenderImageRelease(image);
    base::StrFree(facts);
  }
}

}  // namespace
