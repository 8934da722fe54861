// The hex view: offset and needle parsing, the offset, byte and character texts, clamping,
// scrolling keys, go-to, paging, the status text, and searches on their thread (case rules,
// byte needles, matches across the 1 MiB chunk boundary both ways, next and previous, cancel).

#include "text_tab/hex_view.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "base/temp_arena_scope.h"
#include "listed_view.h"
#include "test_files.h"
#include "text_tab/text_editor.h"
#include "vorn/base/arena.h"
#include "vorn/component/component_test.h"
#include "vorn/runtime/key_records.h"
#include "window/app_view.h"
#include "window/notifications.h"

namespace {

std::string HexText(base::Str s) { return std::string(s.s ? s.s : "", size_t(s.len > 0 ? s.len : 0)); }
base::Str HexS(const std::string& s) { return base::Str(s.data(), int(s.size())); }

// A file of the given size (sparse: zeros) with pieces written at their offsets.
std::string HexMakeFile(const TestDir& dir, const char* name, u64 size,
                        const std::vector<std::pair<u64, std::string>>& pieces = {}) {
  std::string path = dir.path + "/" + name;
  int fd = open(path.c_str(), O_CREAT | O_TRUNC | O_WRONLY, 0644);
  EXPECT_GE(fd, 0);
  EXPECT_EQ(ftruncate(fd, off_t(size)), 0);
  for (const auto& p : pieces) {
    EXPECT_EQ(pwrite(fd, p.second.data(), p.second.size(), off_t(p.first)), ssize_t(p.second.size()));
  }
  close(fd);
  return path;
}

// Waits for the view's search to finish and takes it (no messages without a context).
bool HexWaitTake(HexView* hex, vorn::Ctx* ctx = nullptr) {
  for (int i = 0; i < 20000; i++) {
    if (HexViewTakeSearch(ctx, hex)) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return false;
}

bool HexRecordsGone() {
  for (int i = 0; i < 20000 && HexSearchRecordsLive() > 0; i++)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  return HexSearchRecordsLive() == 0;
}

vorn::KeyEvent HexKey(int key, bool ctrl = false, bool shift = false) {
  vorn::KeyEvent e;
  e.key = key;
  e.down = true;
  e.ctrl = ctrl;
  e.shift = shift;
  return e;
}

TEST(HexParseOffset, TheFormsOfAnOffset) {
  struct Case {
    const char* text;
    bool ok;
    u64 value;
  } cases[] = {
      {"0x1F", true, 31},
      {"0X1f", true, 31},
      {"1Fh", true, 31},
      {"1fH", true, 31},
      {"1f", true, 31},
      {"31", true, 31},
      {" 31 ", true, 31},
      {"  0x1F  ", true, 31},
      {"10", true, 10},  // digits alone are decimal
      {"10h", true, 16},
      {"0", true, 0},
      {"ffffffffffffffff", true, ~0ull},
      {"18446744073709551615", true, ~0ull},
      {"18446744073709551616", false, 0},  // one past 64 bits
      {"0x10000000000000000", false, 0},
      {"3 1", false, 0},
      {"0x", false, 0},  // decimal, and "x" is no digit
      {"h", false, 0},
      {"", false, 0},
      {"   ", false, 0},
      {"0xg", false, 0},
      {"-1", false, 0},
      {"1\t", false, 0},  // only spaces are trimmed
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    u64 v = 12345;
    EXPECT_EQ(HexParseOffset(base::Str(c.text), &v), c.ok);
    if (c.ok) {
      EXPECT_EQ(v, c.value);
    }
  }
}

TEST(HexParseNeedle, TextQuotedTextAndBytes) {
  struct Case {
    std::string text;
    bool ok;
    std::string bytes;
    bool ignoreCase;
  } cases[] = {
      {"MZ", true, "MZ", true},
      {"\"MZ\"", true, "MZ", false},
      {"\"a b\"", true, "a b", false},
      {"\"\"", false, "", false},
      {"\"", true, "\"", true},  // a lone quote is plain text
      {"0x4D 5A", true, "\x4D\x5A", false},
      {"0x4D5A", true, "\x4D\x5A", false},
      {"0x4d,5a", true, "\x4D\x5A", false},
      {"0x4d, 5a", true, "\x4D\x5A", false},
      {"0xABC", true, std::string("\xAB\x0C", 2), false},
      {"0xA B", true, std::string("\x0A\x0B", 2), false},
      {"0x00", true, std::string("\0", 1), false},
      {"0x4G", false, "", false},
      {"0x ,", false, "", false},  // no byte at all
      {"0x", true, "0x", true},    // two characters: plain text
      {"", false, "", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    u8 buf[kHexNeedleMax];
    int len = -1;
    bool ignore = !c.ignoreCase;
    EXPECT_EQ(HexParseNeedle(HexS(c.text), buf, kHexNeedleMax, &len, &ignore), c.ok);
    if (!c.ok) continue;
    EXPECT_EQ(std::string(reinterpret_cast<char*>(buf), size_t(len)), c.bytes);
    EXPECT_EQ(ignore, c.ignoreCase);
  }
  // The buffer's size is the limit, for text and for bytes.
  u8 buf[kHexNeedleMax];
  int len = 0;
  bool ignore = false;
  EXPECT_TRUE(HexParseNeedle(HexS(std::string(kHexNeedleMax, 'a')), buf, kHexNeedleMax, &len, &ignore));
  EXPECT_FALSE(HexParseNeedle(HexS(std::string(kHexNeedleMax + 1, 'a')), buf, kHexNeedleMax, &len, &ignore));
  EXPECT_FALSE(
      HexParseNeedle(HexS("\"" + std::string(kHexNeedleMax + 1, 'a') + "\""), buf, kHexNeedleMax, &len, &ignore));
  std::string bytes = "0x";
  for (int i = 0; i <= kHexNeedleMax; i++) bytes += "41";
  EXPECT_FALSE(HexParseNeedle(HexS(bytes), buf, kHexNeedleMax, &len, &ignore));
}

TEST(HexFormat, OffsetDigitsBytesAndCharacters) {
  TempArenaScope scope;
  EXPECT_EQ(HexOffsetDigits(0), 1);
  EXPECT_EQ(HexOffsetDigits(1), 1);
  EXPECT_EQ(HexOffsetDigits(256), 2);
  EXPECT_EQ(HexOffsetDigits(257), 3);
  EXPECT_EQ(HexOffsetDigits(1000), 3);
  EXPECT_EQ(HexText(HexOffsetTemp(0, 1000)), "000");
  EXPECT_EQ(HexText(HexOffsetTemp(1000, 1000)), "3E8");
  EXPECT_EQ(HexText(HexOffsetTemp(0xF0, 256)), "F0");
  EXPECT_EQ(HexText(HexOffsetTemp(0x100, 256)), "100") << "an offset wider than the size's digits";
  EXPECT_EQ(HexText(HexOffsetTemp(~0ull, ~0ull)), "FFFFFFFFFFFFFFFF");

  const u8 row[] = {0x00, 0x41, 0x7E, 0x7F, 0x20, 0xFF, 0x1F, 0x61};
  EXPECT_EQ(HexText(HexBytesTemp(row, 8, 8)), "00 41 7E 7F 20 FF 1F 61");
  EXPECT_EQ(HexText(HexBytesTemp(row, 3, 8)), "00 41 7E               ") << "short rows keep the columns";
  EXPECT_EQ(HexText(HexBytesTemp(row, 3, 8)).size(), HexText(HexBytesTemp(row, 8, 8)).size());
  EXPECT_EQ(HexText(HexCharsTemp(row, 8)), ".A~. ..a");
  EXPECT_EQ(HexText(HexCharsTemp(row, 0)), "");
}

class HexViewTest : public ::testing::Test {
 protected:
  void TearDown() override {
    HexViewFree(hex);
    EXPECT_TRUE(HexRecordsGone());
  }
  HexView* Open(const std::string& path) {
    HexViewFree(hex);
    hex = HexViewOpen(HexS(path));
    return hex;
  }
  TempArenaScope scope;
  TestDir dir;
  HexView* hex = nullptr;
};

TEST_F(HexViewTest, OpeningAMissingFileGivesNoView) {
  EXPECT_EQ(HexViewOpen(HexS(dir.path + "/missing")), nullptr);
  ASSERT_NE(Open(HexMakeFile(dir, "a", 10)), nullptr);
  EXPECT_EQ(hex->size, 10u);
  EXPECT_EQ(hex->rows, 40);
  EXPECT_EQ(hex->bytesPerRow, 16);
  EXPECT_EQ(hex->selLen, 1);
  EXPECT_EQ(HexText(hex->path), dir.path + "/a");
}

TEST_F(HexViewTest, AThousandBytesShownWhole) {
  std::string data;
  for (int i = 0; i < 1000; i++) data += char(i);
  ASSERT_NE(Open(HexMakeFile(dir, "k", 1000, {{0, data}})), nullptr);
  hex->content = vorn::Bounds{0, 0, 0, 64 * kHexRowH};  // 64 rows: 63 data rows of 16 bytes
  int visible = 0;
  const u8* bytes = HexLayout(hex, 0, &visible);
  EXPECT_EQ(hex->rows, 63);
  ASSERT_EQ(visible, 1000);
  EXPECT_EQ(bytes[999], u8(999 & 255));
  EXPECT_EQ(HexText(HexStatusTemp(hex)), "000 - 3E8 of 1,000 B");
}

TEST_F(HexViewTest, BytesPerRowFollowTheWidthInStepsOfEight) {
  ASSERT_NE(Open(HexMakeFile(dir, "w", 100000)), nullptr);
  int visible = 0;
  // d = 5 digits, c = 8: n = trunc(trunc((W - 54 - 32) / 32) / 8) * 8.
  struct Case {
    float width;
    int n;
  } cases[] = {{86 + 32 * 16, 16}, {86 + 32 * 23, 16}, {86 + 32 * 24, 24}, {100, 8}, {10, 8}, {100000, 256}};
  for (const Case& c : cases) {
    hex->content = vorn::Bounds{0, 0, c.width, 200};
    HexLayout(hex, 8, &visible);
    EXPECT_EQ(hex->bytesPerRow, c.n) << c.width;
  }
  hex->content = vorn::Bounds{0, 0, 1000, 200};
  HexLayout(hex, 0, &visible);
  EXPECT_EQ(hex->bytesPerRow, 16) << "no character width: 16";
  // Rows: trunc(H / 20) - 1, but 1 below three.
  for (auto [h, rows] : {std::pair{200.f, 9}, {59.f, 1}, {60.f, 2}, {10.f, 1}}) {
    hex->content = vorn::Bounds{0, 0, 1000, h};
    HexLayout(hex, 0, &visible);
    EXPECT_EQ(hex->rows, rows) << h;
  }
}

TEST_F(HexViewTest, ScrollingKeysClampToTheLastPage) {
  ASSERT_NE(Open(HexMakeFile(dir, "s", 1000)), nullptr);  // 63 rows of 16
  hex->rows = 10;
  vorn::KeyEvent end = HexKey(35), home = HexKey(36), down = HexKey(40), up = HexKey(38);
  vorn::KeyEvent pgdn = HexKey(34), pgup = HexKey(33), ctrlDown = HexKey(40, true);
  EXPECT_TRUE(HexViewKey(nullptr, nullptr, hex, &end));
  EXPECT_EQ(hex->top, 53u * 16) << "63 rows, 10 shown";
  EXPECT_EQ(hex->top, HexLastTopOffset(hex));
  EXPECT_TRUE(HexViewKey(nullptr, nullptr, hex, &down));
  EXPECT_EQ(hex->top, 53u * 16);
  EXPECT_TRUE(HexViewKey(nullptr, nullptr, hex, &home));
  EXPECT_EQ(hex->top, 0u);
  EXPECT_TRUE(HexViewKey(nullptr, nullptr, hex, &up));
  EXPECT_EQ(hex->top, 0u);
  EXPECT_TRUE(HexViewKey(nullptr, nullptr, hex, &pgdn));
  EXPECT_EQ(hex->top, 9u * 16) << "a page is rows - 1";
  EXPECT_TRUE(HexViewKey(nullptr, nullptr, hex, &ctrlDown));
  EXPECT_EQ(hex->top, 10u * 16) << "Control does not change the scrolling keys";
  EXPECT_TRUE(HexViewKey(nullptr, nullptr, hex, &pgup));
  EXPECT_EQ(hex->top, 1u * 16);
  // Not taken: Shift or Option held, typed characters, other keys, Escape without a search.
  vorn::KeyEvent shiftDown = HexKey(40, false, true), esc = HexKey(27), other = HexKey('Q');
  vorn::KeyEvent typed;
  typed.character = 'a';
  vorn::KeyEvent alt = HexKey(40);
  alt.alt = true;
  for (vorn::KeyEvent* e : {&shiftDown, &esc, &other, &typed, &alt}) EXPECT_FALSE(HexViewKey(nullptr, nullptr, hex, e));
  EXPECT_EQ(hex->top, 1u * 16);
  // One row only: a page is still one row.
  hex->rows = 1;
  EXPECT_TRUE(HexViewKey(nullptr, nullptr, hex, &pgdn));
  EXPECT_EQ(hex->top, 2u * 16);
  // Scrolling far past either end stops there.
  HexScrollRows(hex, 1000000);
  EXPECT_EQ(hex->top, HexLastTopOffset(hex));
  HexScrollRows(hex, -1000000);
  EXPECT_EQ(hex->top, 0u);
}

TEST_F(HexViewTest, GoToAcceptsOffsetsBelowTheSize) {
  ASSERT_NE(Open(HexMakeFile(dir, "g", 1000)), nullptr);
  hex->rows = 10;
  EXPECT_FALSE(HexViewGoTo(hex, 1000)) << "the size itself is past the last byte";
  EXPECT_FALSE(hex->hasSelection);
  EXPECT_TRUE(HexViewGoTo(hex, 0x123));
  EXPECT_TRUE(hex->hasSelection);
  EXPECT_EQ(hex->selStart, 0x123u);
  EXPECT_EQ(hex->selLen, 1);
  EXPECT_EQ(hex->top, 0x120u) << "the offset's row becomes the top";
  EXPECT_TRUE(HexViewGoTo(hex, 999));
  EXPECT_EQ(hex->top, HexLastTopOffset(hex)) << "clamped to the last page";

  ASSERT_NE(Open(HexMakeFile(dir, "empty", 0)), nullptr);
  EXPECT_TRUE(HexViewGoTo(hex, 0));
  EXPECT_FALSE(HexViewGoTo(hex, 1));
  int visible = 1;
  HexLayout(hex, 0, &visible);
  EXPECT_EQ(visible, 0);
  EXPECT_EQ(HexText(HexStatusTemp(hex)), "0 - 0 of 0 B");
}

TEST_F(HexViewTest, PagesAreReadAroundTheTopAndTheSizeIsRefreshed) {
  const u64 size = 3u << 20;
  std::string path = HexMakeFile(dir, "p", size, {{0, "first"}, {(2u << 20) + 16, "later"}});
  ASSERT_NE(Open(path), nullptr);
  int visible = 0;
  const u8* at = HexLayout(hex, 0, &visible);
  ASSERT_EQ(visible, 16 * 40);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(at), 5), "first");
  EXPECT_EQ(hex->pageStart, 0u);
  EXPECT_EQ(hex->pageLen, kHexPageBytes);
  ASSERT_TRUE(HexViewGoTo(hex, (2u << 20) + 16));
  at = HexLayout(hex, 0, &visible);
  EXPECT_EQ(hex->pageStart, (2u << 20) + 16 - 65536) << "the page starts 64 KiB before the top";
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(at), 5), "later");
  // The file shrinks under the view: the next page read learns the new size and clamps the top,
  // and the frame after reads the page there.
  ASSERT_EQ(truncate(path.c_str(), 100), 0);
  hex->top = size - 16;
  HexLayout(hex, 0, &visible);
  EXPECT_EQ(hex->size, 100u);
  EXPECT_EQ(hex->top, 0u);
  at = HexLayout(hex, 0, &visible);
  EXPECT_EQ(visible, 100);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(at), 5), "first");
}

// Runs a fresh forward search for the text and takes its result.
bool HexFind(HexView* hex, const std::string& text, u64* at) {
  HexViewFind(hex, nullptr, HexS(text));
  EXPECT_TRUE(HexWaitTake(hex));
  *at = hex->selStart;
  return hex->hasSelection;
}

TEST_F(HexViewTest, TextFindsAnyCaseQuotesExactCaseBytesExactBytes) {
  ASSERT_NE(Open(HexMakeFile(dir, "mz", 64, {{10, "mz"}, {20, "Mz"}, {30, "MZ"}})), nullptr);
  struct Case {
    const char* text;
    std::vector<u64> matches;  // in order, by Next after the first
  } cases[] = {
      {"MZ", {10, 20, 30}}, {"mz", {10, 20, 30}}, {"\"MZ\"", {30}}, {"\"mz\"", {10}}, {"0x4D 5A", {30}}, {"0x6d5a", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    hex->hasSelection = false;
    hex->top = 0;
    HexViewFind(hex, nullptr, base::Str(c.text));
    for (u64 want : c.matches) {
      ASSERT_TRUE(HexWaitTake(hex));
      ASSERT_TRUE(hex->hasSelection);
      EXPECT_EQ(hex->selStart, want);
      EXPECT_EQ(hex->selLen, 2);
      HexFindStart(hex, nullptr, true, false);  // Next
    }
    ASSERT_TRUE(HexWaitTake(hex));
    u64 last = hex->selStart;
    if (!c.matches.empty()) {
      EXPECT_EQ(last, c.matches.back()) << "no further match: the selection stays";
    }
  }
}

TEST_F(HexViewTest, NextContinuesOneByteAfterTheMatchSoOverlapsAreFound) {
  ASSERT_NE(Open(HexMakeFile(dir, "aaa", 16, {{4, "aaaa"}})), nullptr);
  u64 at = 0;
  ASSERT_TRUE(HexFind(hex, "aa", &at));
  EXPECT_EQ(at, 4u);
  for (u64 want : {5u, 6u}) {
    HexFindStart(hex, nullptr, true, false);
    ASSERT_TRUE(HexWaitTake(hex));
    EXPECT_EQ(hex->selStart, want);
  }
  // And back again with Previous.
  for (u64 want : {5u, 4u}) {
    HexFindStart(hex, nullptr, false, false);
    ASSERT_TRUE(HexWaitTake(hex));
    EXPECT_EQ(hex->selStart, want);
  }
}

// A match that straddles a chunk's edge, forward from the start and backward from the end. The
// forward chunks hold 1,048,576 candidates from offset 0; the backward ones end at the last
// candidate and reach 1,048,575 below it.
TEST_F(HexViewTest, AMatchAcrossAChunkBoundaryIsFoundBothWays) {
  const u64 size = 3u << 20;
  const std::string needle = "NEEDLE";
  const u64 last = size - needle.size();
  const u64 backEdge = last - 1048575;  // the first backward chunk's start
  for (u64 at : {u64(1048576 - 3), u64(1048576), u64(1048575), u64(2 * 1048576 - 1), backEdge - 3, backEdge,
                 backEdge - 1, last}) {
    SCOPED_TRACE(at);
    ASSERT_NE(Open(HexMakeFile(dir, "big", size, {{at, needle}})), nullptr);
    hex->rows = 4;
    u64 found = 0;
    ASSERT_TRUE(HexFind(hex, needle, &found));
    EXPECT_EQ(found, at);
    // Backward from the last byte.
    hex->hasSelection = true;
    hex->selStart = size - 1 + 1;  // Previous starts one below: the last byte
    HexFindStart(hex, nullptr, false, false);
    ASSERT_TRUE(HexWaitTake(hex));
    EXPECT_EQ(hex->selStart, at);
    EXPECT_EQ(hex->selLen, int(needle.size()));
    // The match is brought into view a quarter page below the top.
    EXPECT_LE(hex->top, at);
    EXPECT_LT(at, hex->top + u64(hex->bytesPerRow) * u64(hex->rows));
  }
}

class HexMessagesTest : public vorn::component::ComponentAppTest, protected ListedView {
 protected:
  void SetUp() override {
    ComponentAppTest::SetUp();
    ListedViewOpen(app);
  }
  void TearDown() override {
    HexViewFree(hex);
    EXPECT_TRUE(HexRecordsGone());
    NotificationsFreeView(view);
    ListedViewClose();
    ComponentAppTest::TearDown();
  }
  std::vector<std::string> Messages() const {
    std::vector<std::string> out;
    for (const AppNotification& n : view->notifications) out.push_back(HexText(n.message));
    return out;
  }
  TestDir dir;
  HexView* hex = nullptr;
};

TEST_F(HexMessagesTest, NoMoreMatchesAboveAndBelowAndTheRejectedNeedle) {
  hex = HexViewOpen(HexS(HexMakeFile(dir, "m", 100, {{0, "MZ"}, {50, "MZ"}})));
  ASSERT_NE(hex, nullptr);
  HexViewFind(hex, &ctx, base::Str("mz"));
  ASSERT_TRUE(HexWaitTake(hex, &ctx));
  EXPECT_EQ(hex->selStart, 0u);
  EXPECT_TRUE(Messages().empty());
  HexFindStart(hex, &ctx, false, false);  // Previous from a match at offset 0
  ASSERT_TRUE(HexWaitTake(hex, &ctx));
  EXPECT_EQ(Messages(), std::vector<std::string>{"No more matches above"});
  EXPECT_EQ(hex->selStart, 0u);
  HexFindStart(hex, &ctx, true, false);
  ASSERT_TRUE(HexWaitTake(hex, &ctx));
  EXPECT_EQ(hex->selStart, 50u);
  HexFindStart(hex, &ctx, true, false);
  ASSERT_TRUE(HexWaitTake(hex, &ctx));
  EXPECT_EQ(hex->selStart, 50u);
  EXPECT_EQ(Messages(), (std::vector<std::string>{"No more matches above", "No more matches below"}));
  HexViewFind(hex, &ctx, base::Str("0xZZ"));
  EXPECT_EQ(hex->search, nullptr) << "nothing runs";
  EXPECT_EQ(Messages().back(), "That can't be searched for");
  EXPECT_EQ(HexText(hex->searchText), "0xZZ") << "the text is kept for the prompt";
}

// Escape stops a running search without a message, and the status returns to the offsets.
TEST_F(HexMessagesTest, EscapeStopsASearchQuietly) {
  const u64 size = 256u << 20;  // sparse: a long search with nothing to find
  hex = HexViewOpen(HexS(HexMakeFile(dir, "long", size)));
  ASSERT_NE(hex, nullptr);
  hex->rows = 4;
  HexViewFind(hex, &ctx, base::Str("absent"));
  ASSERT_NE(hex->search, nullptr);
  EXPECT_EQ(HexText(HexStatusTemp(hex)).rfind("Searching, ", 0), 0u) << HexText(HexStatusTemp(hex));
  vorn::KeyEvent esc = HexKey(27);
  esc.shift = true;  // Escape works with any modifier
  EXPECT_TRUE(HexViewKey(view, &ctx, hex, &esc));
  EXPECT_EQ(hex->search, nullptr);
  EXPECT_FALSE(HexViewKey(view, &ctx, hex, &esc)) << "nothing left to stop";
  int visible = 0;
  HexLayout(hex, 0, &visible);
  EXPECT_EQ(HexText(HexStatusTemp(hex)), "0000000 - 0000040 of 256.0 MB");
  EXPECT_TRUE(HexRecordsGone()) << "the thread freed the abandoned record";
  EXPECT_TRUE(Messages().empty());
}

TEST_F(HexViewTest, TheWheelScrollsByWholeStepsOfTwenty) {
  ASSERT_NE(Open(HexMakeFile(dir, "wheel", 1600)), nullptr);  // 100 rows of 16
  hex->rows = 10;
  hex->top = 90 * 16;
  vorn::ScrollWheelEvent wheel{};
  wheel.dy = 50;
  EXPECT_TRUE(HexViewWheel(hex, nullptr, &wheel));
  EXPECT_EQ(hex->top, 88u * 16) << "a positive delta goes towards the start";
  EXPECT_FLOAT_EQ(hex->wheelRemainder, 10);
  wheel.dy = -45;
  EXPECT_TRUE(HexViewWheel(hex, nullptr, &wheel));
  EXPECT_EQ(hex->top, 89u * 16);
  EXPECT_FLOAT_EQ(hex->wheelRemainder, -15);
  wheel.dy = 10;
  EXPECT_TRUE(HexViewWheel(hex, nullptr, &wheel));
  EXPECT_EQ(hex->top, 89u * 16) << "less than a step moves nothing";
  EXPECT_FLOAT_EQ(hex->wheelRemainder, -5);
}

TEST_F(HexViewTest, DraggingTheThumbFollowsThePointer) {
  ASSERT_NE(Open(HexMakeFile(dir, "drag", 16000)), nullptr);  // 1,000 rows of 16
  hex->rows = 10;
  hex->track = vorn::Bounds{500, 100, 12, 400};
  // The thumb is 24 points (the minimum): its centre runs from 112 to 488.
  HexViewTrackPress(hex, nullptr, 300);
  EXPECT_TRUE(hex->dragging);
  EXPECT_EQ(hex->top, 990u / 2 * 16) << "the middle of 990 top rows";
  vorn::MouseMoveEvent move{};
  move.buttonHeld = true;
  move.button = vorn::MouseLeft;
  move.y = 90;
  EXPECT_TRUE(HexViewPointerMove(hex, nullptr, &move));
  EXPECT_EQ(hex->top, 0u);
  move.y = 1000;
  EXPECT_TRUE(HexViewPointerMove(hex, nullptr, &move));
  EXPECT_EQ(hex->top, 990u * 16);
  EXPECT_EQ(hex->top, HexLastTopOffset(hex));
  // A move without the button ends the drag and is not taken; so does the release.
  move.buttonHeld = false;
  move.y = 300;
  EXPECT_FALSE(HexViewPointerMove(hex, nullptr, &move));
  EXPECT_FALSE(hex->dragging);
  EXPECT_EQ(hex->top, 990u * 16);
  HexViewTrackPress(hex, nullptr, 300);
  HexViewPointerUp(hex);
  EXPECT_FALSE(hex->dragging);
  move.buttonHeld = true;
  EXPECT_FALSE(HexViewPointerMove(hex, nullptr, &move)) << "no drag, no move taken";
  // A track no taller than the thumb moves nothing.
  hex->track.h = 20;
  hex->top = 16;
  HexViewTrackPress(hex, nullptr, 300);
  EXPECT_EQ(hex->top, 16u);
}

// The status bar's and the scroll track's listeners act on the active text tab's hex view, and
// only when the listener's uid is that tab's.
class HexTabTest : public HexMessagesTest {
 protected:
  void SetUp() override {
    HexMessagesTest::SetUp();
    editor = NewTextEditor(base::Str(""), true);
    ASSERT_NE(editor, nullptr);
    view->textEditor = editor;
    view->textTabActive = true;
  }
  void TearDown() override {
    view->textEditor = nullptr;
    view->textTabActive = false;
    TextTabFree(editor);  // frees its hex view
    HexMessagesTest::TearDown();
  }
  void OpenHex(u64 size, const std::vector<std::pair<u64, std::string>>& pieces = {}) {
    editor->hex = HexViewOpen(HexS(HexMakeFile(dir, "tab", size, pieces)));
    ASSERT_NE(editor->hex, nullptr);
  }
  u64 Uid() const { return u64(i64(editor->uid)); }
  TextEditorView* editor = nullptr;
};

TEST_F(HexTabTest, StatusButtonsAndTheTrackActOnlyForTheActiveTab) {
  OpenHex(16000, {{100, "MZ"}, {200, "MZ"}});
  HexView* h = editor->hex;
  vorn::ClickEvent click{};
  HexOnFindNext(view, &ctx, &click, Uid());
  EXPECT_EQ(h->search, nullptr) << "no search text: the Find prompt instead";
  HexViewFind(h, &ctx, base::Str("mz"));
  ASSERT_TRUE(HexWaitTake(h, &ctx));
  EXPECT_EQ(h->selStart, 100u);
  HexOnFindNext(view, &ctx, &click, Uid() + 1);
  EXPECT_EQ(h->search, nullptr) << "another tab's button";
  HexOnFindNext(view, &ctx, &click, Uid());
  ASSERT_TRUE(HexWaitTake(h, &ctx));
  EXPECT_EQ(h->selStart, 200u);
  HexOnFindPrev(view, &ctx, &click, Uid());
  ASSERT_TRUE(HexWaitTake(h, &ctx));
  EXPECT_EQ(h->selStart, 100u);
  HexFindStart(h, &ctx, true, true);
  ASSERT_NE(h->search, nullptr);
  HexOnFindCancel(view, &ctx, &click, Uid() + 1);
  EXPECT_NE(h->search, nullptr);
  HexOnFindCancel(view, &ctx, &click, Uid());
  EXPECT_EQ(h->search, nullptr);
  EXPECT_TRUE(Messages().empty());
  // The track: a press of another tab's listener does nothing, this tab's starts the drag.
  h->rows = 10;
  h->top = 0;
  h->track = vorn::Bounds{500, 100, 12, 400};
  vorn::MouseDownEvent down{};
  down.y = 1000;
  HexOnTrackDown(view, &ctx, &down, Uid() + 1);
  EXPECT_FALSE(h->dragging);
  EXPECT_EQ(h->top, 0u);
  HexOnTrackDown(view, &ctx, &down, Uid());
  EXPECT_TRUE(h->dragging);
  EXPECT_EQ(h->top, HexLastTopOffset(h));
  // Not the active tab: nothing acts.
  view->textTabActive = false;
  h->dragging = false;
  HexOnTrackDown(view, &ctx, &down, Uid());
  EXPECT_FALSE(h->dragging);
}

}  // namespace
