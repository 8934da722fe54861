// The whole window with running transfers, drawn on the headless platform at 1000 x 640 in the
// light theme and the dark one and kept as pictures among the test artefacts (folder
// "transfer_png"): two panel rows docked above the status bar (a copy with its bars partly
// filled, a delete counting items), then the question "The file already exists" of the copy,
// 620 points wide over its scrim; Escape cancels the transfer. Regions of each picture are
// checked against the theme's colours.

#include <gtest/gtest.h>

#include <stdlib.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "dock_window.h"
#include "file_list_fixture.h"
#include "file_transfer_records.h"
#include "headless_frame.h"
#include "test_str.h"
#include "transfer/file_transfer.h"
#include "vorn/base/exec.h"
#include "vorn/base/kit_clock.h"
#include "vorn/component/component_test.h"
#include "vorn/elements/color.h"
#include "vorn/platform/headless/input_sim.h"
#include "vorn/theme/theme.h"
#include "window/file_list_pane.h"
#include "window/status_area.h"

namespace {

using vorn::component::ComponentHex;
using vorn::component::ComponentNear;
using vorn::component::ComponentPixel;

constexpr int kTransferW = 1000, kTransferH = 640;

// The lengths of the runs of at least minLen pixels along row y near a colour, left to right:
// bars, not the thin strokes of letters in the same colour.
std::vector<int> TransferRuns(const vorn::HeadlessFrame& f, float y, vorn::Rgba colour, int tolerance, int minLen) {
  std::vector<int> runs;
  int start = -1;
  for (int x = 0; x <= kTransferW; x++) {
    bool on = x < kTransferW && ComponentNear(ComponentPixel(f, float(x), y), colour, tolerance);
    if (on && start < 0) start = x;
    if (!on && start >= 0) {
      if (x - start >= minLen) runs.push_back(x - start);
      start = -1;
    }
  }
  return runs;
}

bool TransferNearRuns(const std::vector<int>& got, const std::vector<int>& want, int slack) {
  if (got.size() != want.size()) return false;
  for (size_t i = 0; i < got.size(); i++) {
    if (abs(got[i] - want[i]) > slack) return false;
  }
  return true;
}

std::string TransferRunsText(const std::vector<int>& runs) {
  std::string s;
  for (int r : runs) s += std::to_string(r) + " ";
  return s;
}

class TransferPngTest : public DockWindowTest {
 protected:
  void SetUp() override {
    DockWindowTest::SetUp();
    const char* was = getenv("HOME");
    if (was) oldHome = was;
    hadHome = was != nullptr;
    setenv("HOME", fx.home.c_str(), 1);
  }
  void TearDown() override {
    RecordsDoneAll(view);
    if (hadHome) {
      setenv("HOME", oldHome.c_str(), 1);
    } else {
      unsetenv("HOME");
    }
    DockWindowTest::TearDown();
  }
  const vorn::Theme& Theme() const { return *vorn::ThemeNow(app); }
  vorn::Rgba Token(const char* key) const { return vorn::ThemeTokenByKey(Theme(), key).color; }
  void Tick() {
    vorn::Ctx ctx{app, window, nullptr, viewId, 0};
    vorn::TickEvent tick{100};
    FileTransferOnTick(view, &ctx, &tick);
  }
  // Each step drawn and checked in both themes; glides settle before the picture is taken.
  void Both(const char* name, const std::function<void(const vorn::HeadlessFrame&)>& check) {
    for (bool dark : {false, true}) {
      SCOPED_TRACE(std::string(name) + (dark ? " dark" : " light"));
      vorn::ThemeSet(app, dark ? vorn::ThemeModeDark : vorn::ThemeModeLight);
      for (int i = 0; i < 3; i++) {
        vorn::TimeNowPin(clock += 1.0);
        Draw();
      }
      vorn::HeadlessFrame f(window, kTransferW, kTransferH);
      EXPECT_TRUE(f.WritePng("transfer_png", (std::string(name) + (dark ? "_dark.png" : "_light.png")).c_str()));
      check(f);
    }
  }

  FileListFixture fx;
  std::string oldHome;
  bool hadHome = false;
  double clock = 1000;
};

TEST_F(TransferPngTest, PanelRowsAboveTheStatusBarAndTheQuestionLightAndDark) {
  ASSERT_TRUE(AppGoDir(view, S(fx.home)));
  snprintf(view->clockText, sizeof view->clockText, "09:07");
  FileTransfer* copy = RecordAdd(view, TransferKindCopy);
  FileTransfer* del = RecordAdd(view, TransferKindDelete);
  RecordSet(copy, [](FileTransfer* r) {
    r->scanning = false;
    r->totalCount = 12;
    r->doneCount = 4;
    r->totalBytes = 1ull << 30;
    r->doneBytes = 400ull << 20;  // 39 %
    r->fileBytes = 200ull << 20;
    r->fileDoneBytes = 150ull << 20;  // 75 %
    r->currentName = base::StrDup(base::Str("big.bin"));
  });
  RecordSet(del, [](FileTransfer* r) {
    r->scanning = false;
    r->totalCount = 1234;
    r->doneCount = 617;
    r->currentName = base::StrDup(base::Str("notes.txt"));
  });
  OpenWindow(kTransferW, kTransferH);
  vorn::TimeNowPin(clock);

  // The status bar's top border, and the two 22-point rows above it, each with a top border.
  const float statusTop = kTransferH - kStatusBarH;
  const float rowTops[2] = {statusTop - 44, statusTop - 22};
  vorn::Rgba plain[2];  // an empty stretch of the list, light and dark, before the question

  // 1. Two rows, directly above the status bar, in the status bar's colour.
  Both("panel", [&](const vorn::HeadlessFrame& f) {
    vorn::Rgba rowBg = Token("status_bar.background");
    for (float y : {rowTops[0], rowTops[1], statusTop}) {
      vorn::Rgba border = ComponentPixel(f, float(kTransferW - 4), y);
      EXPECT_TRUE(ComponentNear(border, Theme().border, 2)) << y << " " << ComponentHex(border);
    }
    for (float top : rowTops) {
      vorn::Rgba bg = ComponentPixel(f, float(kTransferW - 4), top + 11);
      EXPECT_TRUE(ComponentNear(bg, rowBg, 2)) << top << " " << ComponentHex(bg);
    }
    vorn::Rgba above = ComponentPixel(f, float(kTransferW - 4), rowTops[0] - 3);
    EXPECT_FALSE(ComponentNear(above, rowBg, 1)) << "the pane's list above the rows " << ComponentHex(above);
    // The bars filled to their share: the copy's 120-point bar at 39 % and its 80-point file bar
    // at 75 %; the delete's count bar at 50 %. The rest of each is the faint track.
    vorn::Rgba fill = Token("progress.bar.background");
    vorn::Rgba track = vorn::RgbaBlend(rowBg, vorn::RgbaOpacity(fill, 0.2f));
    std::vector<int> fills = TransferRuns(f, rowTops[0] + 11, fill, 3, 8);
    std::vector<int> tracks = TransferRuns(f, rowTops[0] + 11, track, 3, 8);
    EXPECT_TRUE(TransferNearRuns(fills, {47, 60}, 3)) << TransferRunsText(fills);
    EXPECT_TRUE(TransferNearRuns(tracks, {73, 20}, 3)) << TransferRunsText(tracks);
    fills = TransferRuns(f, rowTops[1] + 11, fill, 3, 8);
    tracks = TransferRuns(f, rowTops[1] + 11, track, 3, 8);
    EXPECT_TRUE(TransferNearRuns(fills, {60}, 3)) << TransferRunsText(fills);
    EXPECT_TRUE(TransferNearRuns(tracks, {60}, 3)) << TransferRunsText(tracks);
    plain[vorn::ThemeGet(app) == vorn::ThemeModeDark] = ComponentPixel(f, 500, 450);
  });

  // 2. The copy asks: the question over its scrim, 620 points wide, centred.
  RecordSet(copy, [](FileTransfer* r) {
    r->conflictWaiting = true;
    r->conflictPath = base::Str("/home/user/target/big.bin");
    r->conflictDstSize = 1023;
    r->conflictSrcSize = 1ull << 30;
  });
  Tick();
  ASSERT_EQ(view->conflictTransfer, copy);
  Both("question", [&](const vorn::HeadlessFrame& f) {
    // The window behind is dimmed by the scrim: an empty stretch of the list is darker than it was.
    vorn::Rgba before = plain[vorn::ThemeGet(app) == vorn::ThemeModeDark];
    vorn::Rgba now = ComponentPixel(f, 500, 450);
    EXPECT_LE(int(now.r) + now.g + now.b, int(before.r) + before.g + before.b - 4)
        << ComponentHex(now) << " was " << ComponentHex(before);
    // The dialog's frame: two upright lines in the border colour, 620 points apart, centred.
    auto frameColumn = [&](float x0) {
      int best = -1, most = 0;
      for (int x = int(x0) - 3; x <= int(x0) + 3; x++) {
        int n = 0;
        for (int y = 40; y < kTransferH - 80; y++)
          n += ComponentNear(ComponentPixel(f, float(x), float(y)), Theme().border, 6);
        if (n > most) most = n, best = x;
      }
      return std::make_pair(best, most);
    };
    const float left = (kTransferW - 620) / 2.0f;
    std::pair<int, int> l = frameColumn(left), r = frameColumn(left + 619);
    EXPECT_GT(l.second, 150) << "left frame at " << l.first;
    EXPECT_GT(r.second, 150) << "right frame at " << r.first;
    EXPECT_NEAR(r.first - l.first + 1, 620, 1) << l.first << ".." << r.first;
  });

  // 3. Escape cancels the transfer and closes the question; the panel stays.
  vorn::TestSimulateKeystrokes(window, "escape");
  vorn::ExecDrain();
  EXPECT_TRUE(TransferCancelled(copy));
  EXPECT_EQ(view->conflictTransfer, nullptr);
}

}  // namespace
