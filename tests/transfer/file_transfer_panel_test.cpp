// The transfer panel and the question as built for a window: rows per transfer in list order
// with their bars, counters and names (scanning, item counts, bytes, nothing to count, a
// cancelled row), the sizes and local times of the question, its rows and buttons per kind, and
// the answers reaching a real copy worker ("Do this for all remaining files" over three
// conflicts).

#include <gtest/gtest.h>
#include <stdlib.h>
#include <time.h>

#include <filesystem>
#include <string>
#include <vector>

#include "build_view.h"
#include "el_tree.h"
#include "file_transfer_records.h"
#include "listed_view.h"
#include "test_files.h"
#include "test_str.h"
#include "transfer/file_transfer.h"
#include "vorn/base/arena.h"
#include "vorn/base/exec.h"
#include "vorn/base/kit_clock.h"
#include "vorn/component/component_test.h"
#include "vorn/platform/headless/input_sim.h"
#include "vorn/platform/headless/test_platform.h"
#include "vorn/runtime/app.h"
#include "vorn/runtime/window.h"
#include "window/app_view.h"
#include "window/notifications.h"

namespace {

const vorn::El* PanelFind(const vorn::El* el, const std::string& id) { return vorn::ElTreeFindId(el, id); }

// Depth-first search by pointer identity, so it also works for elements without an id. It returns
// null for a null `el`, for a child that isn't below `el`, and when `child` is `el` itself, since
// only children are compared.
const vorn::El* PanelParent(const vorn::El* el, const vorn::El* child) {
  for (const vorn::El* c = el ? el->firstChild : nullptr; c; c = c->next) {
    if (c == child) return el;
    if (const vorn::El* p = PanelParent(c, child)) return p;
  }
  return nullptr;
}

std::vector<std::string> PanelTexts(const vorn::El* el) {
  std::vector<std::string> out;
  vorn::ElTreeTexts(el, &out);
  return out;
}

// A listed view entity and a window that draws what `build` gives, beside the view.
class TransferPanelTest : public vorn::component::ComponentAppTest, protected ListedView {
 protected:
  void SetUp() override {
    ComponentAppTest::SetUp();
    vorn::TimeNowPin(1000);
    ListedViewOpen(app);
    host = vorn::EntityNew<vorn::BuildView>(app);
    // Runs on each build of the window and reads `question` at that moment, so a test picks the
    // view by setting the flag before it draws.
    vorn::EntityGet(app, host)->build = [this](vorn::Ctx* c) {
      vorn::El* root = vorn::Div(c->arena)->SizeFull()->FlexCol();
      // An empty growing element takes the height the panel leaves over, which pushes the panel
      // against the bottom edge of the window.
      root->Child(vorn::Div(c->arena)->Grow(1));
      // Assigned on every build, null included, so after a frame with nothing to show `built`
      // doesn't keep an element of an earlier one.
      built = question ? RenderTransferConflict(view, c) : RenderFileTransfer(view, c);
      if (built) root->Child(built);
      return root;
    };
    window = vorn::TestWindowOpen(app, host.id, 900, 500, 1);
    // The tests call the handlers directly with `ctx`, which therefore has to name the window they
    // belong to.
    ctx.window = window;
  }
  void TearDown() override {
    // The records are finished while the view that lists them is still open; closing the view
    // first would turn this order around.
    RecordsDoneAll(view);
    ListedViewClose();
    ComponentAppTest::TearDown();
  }
  // Builds and lays out one frame; `built` is what the render function gave.
  const vorn::El* Frame(bool conflict) {
    // Must come before the draw, because the build closure reads it. The returned tree was built
    // in the build context's arena, so tests look elements up again after each frame instead of
    // keeping pointers from an older one.
    question = conflict;
    window->redraw = true;
    vorn::TestDraw(window);
    return built;
  }
  void Tick() {
    // Drives the transfer's tick by hand. A tick is what moves a waiting conflict into
    // `view->conflictTransfer` and what takes a finished record off the list.
    vorn::TickEvent tick{100};
    FileTransferOnTick(view, &ctx, &tick);
  }

  vorn::Entity<vorn::BuildView> host;
  vorn::Window* window = nullptr;
  vorn::El* built = nullptr;
  bool question = false;
};

// --- Panel ---

TEST_F(TransferPanelTest, NoTransfersNoPanel) {
  EXPECT_EQ(RenderFileTransfer(view, &ctx), nullptr);
  EXPECT_EQ(RenderTransferConflict(view, &ctx), nullptr);
}

TEST_F(TransferPanelTest, OneRowPerTransferInListOrder) {
  // The two records get the ids 1 and 2, and the element ids looked up below are made from them,
  // as in file-transfer-cancel-2 for the delete.
  FileTransfer* copy = RecordAdd(view, TransferKindCopy);
  FileTransfer* del = RecordAdd(view, TransferKindDelete);
  const vorn::El* panel = Frame(false);
  ASSERT_NE(panel, nullptr);
  ASSERT_EQ(vorn::ElChildCount(panel), 2);
  // Both still scanning: a sweeping bar and the kind's noun.
  EXPECT_EQ(PanelTexts(panel),
            (std::vector<std::string>{"Cancel", "Scanning files to copy", "Cancel", "Scanning files to delete"}));
  const vorn::El* bar = PanelFind(panel, "file-transfer-1-items");
  ASSERT_NE(bar, nullptr);
  EXPECT_FLOAT_EQ(bar->bounds.w, 120);
  EXPECT_FLOAT_EQ(bar->bounds.h, 6);
  EXPECT_NE(PanelFind(panel, "file-transfer-cancel-2"), nullptr);
  const vorn::El* row = panel->firstChild;
  EXPECT_FLOAT_EQ(row->bounds.h, 22);
  EXPECT_FLOAT_EQ(row->bounds.w, 900);
  EXPECT_FLOAT_EQ(panel->bounds.y + panel->bounds.h, 500) << "docked at the bottom";

  // Total and file progress are given different ratios so that swapped bars would show: 512 of
  // 1024 kB is 50 percent, 100 of 400 kB is 25.
  RecordSet(copy, [](FileTransfer* r) {
    r->scanning = false;
    r->totalCount = 3;
    r->doneCount = 1;
    r->totalBytes = 1024 * 1024;
    r->doneBytes = 512 * 1024;
    r->fileBytes = 400 * 1024;
    r->fileDoneBytes = 100 * 1024;
    r->currentName = base::StrDup(base::Str("big.bin"));
  });
  // No byte counts here: a delete is measured in items, so its row has one bar, at 2 of 5 or 40
  // percent, and puts the count and the name into one text.
  RecordSet(del, [](FileTransfer* r) {
    r->scanning = false;
    r->totalCount = 5;
    r->doneCount = 2;
    r->currentName = base::StrDup(base::Str("notes.txt"));
  });
  panel = Frame(false);
  EXPECT_EQ(PanelTexts(panel), (std::vector<std::string>{"Cancel", "512.0 kB / 1.0 MB", "1 / 3", "100.0 kB / 400.0 kB",
                                                         "big.bin", "Cancel", "2 / 5  notes.txt"}));
  const vorn::El* total = PanelFind(panel, "file-transfer-1-total");
  const vorn::El* file = PanelFind(panel, "file-transfer-1-file");
  const vorn::El* items = PanelFind(panel, "file-transfer-2-items");
  ASSERT_TRUE(total && file && items);
  EXPECT_FLOAT_EQ(total->Aria().ariaNumericValue, 50);
  EXPECT_FLOAT_EQ(file->Aria().ariaNumericValue, 25);
  EXPECT_FLOAT_EQ(file->bounds.w, 80);
  EXPECT_FLOAT_EQ(items->Aria().ariaNumericValue, 40);
  EXPECT_LT(total->bounds.x, file->bounds.x);
}

TEST_F(TransferPanelTest, NothingToCountShowsEmptyBars) {
  FileTransfer* folders = RecordAdd(view, TransferKindCopy);           // only folders: no bytes
  FileTransfer* dups = RecordAdd(view, TransferKindDeleteDuplicates);  // counts no bytes
  for (FileTransfer* t : {folders, dups}) {
    RecordSet(t, [](FileTransfer* r) {
      r->scanning = false;
      r->totalCount = 2;
    });
  }
  const vorn::El* panel = Frame(false);
  for (const char* id :
       {"file-transfer-1-total", "file-transfer-1-file", "file-transfer-2-total", "file-transfer-2-file"}) {
    const vorn::El* bar = PanelFind(panel, id);
    ASSERT_NE(bar, nullptr) << id;
    // With a total of zero the share would be 0 / 0. The exact comparison also catches a NaN,
    // which equals nothing.
    EXPECT_EQ(bar->Aria().ariaNumericValue, 0) << id;
  }
  // Index 1 is the text after the first row's Cancel button, the total bytes of the copy.
  EXPECT_EQ(PanelTexts(panel)[1], "0.0 kB / 0.0 kB");
}

TEST_F(TransferPanelTest, ACancelledRowSaysSoUntilItIsFinished) {
  FileTransfer* t = RecordAdd(view, TransferKindCopy);
  RecordAdd(view, TransferKindCopy);
  FileTransferOnCancel(view, &ctx, nullptr, 99);  // no such transfer
  EXPECT_FALSE(TransferCancelled(t));
  FileTransferOnCancel(view, &ctx, nullptr, t->id);
  // Cancelling only marks the record. The row stays, without its Cancel button, until the record
  // is done and a tick has removed it.
  EXPECT_TRUE(TransferCancelled(t));
  const vorn::El* panel = Frame(false);
  EXPECT_EQ(PanelFind(panel, "file-transfer-cancel-1"), nullptr);
  EXPECT_NE(PanelFind(panel, "file-transfer-cancel-2"), nullptr);
  EXPECT_EQ(PanelTexts(panel)[0], "Cancelling…");
  RecordDone(t);
  Tick();
  ASSERT_FALSE(view->notifications.empty());
  EXPECT_EQ(Std(view->notifications.back().message), "Copy cancelled");
  EXPECT_EQ(vorn::ElChildCount(Frame(false)), 1);
}

// --- Question ---

// File time of a Unix time.
u64 PanelFileTime(i64 unixSeconds) { return u64(unixSeconds) * 10000000ull + 116444736000000000ull; }

TEST(ConflictDetails, SizesAndLocalTimes) {
  const char* was = getenv("TZ");
  // Copied before setenv, which may invalidate the pointer that getenv returned.
  std::string old = was ? was : "";
  // POSIX offsets count westward, hence the minus sign. The zone also moves the last case over
  // midnight: 22:13:20 on the 14th becomes 00:13:20 on the 15th.
  setenv("TZ", "XYZ-2", 1);  // two hours east of UTC
  tzset();
  struct {
    u64 size;
    u64 time;
    const char* want;
  } cases[] = {
      {0, 0, "0 bytes"},
      {1000, 0, "1,000 bytes"},
      {1023, 0, "1,023 bytes"},
      {1024, 0, "1.0 kB"},
      {1536 * 1024, 0, "1.5 MB"},
      {5ull << 30, 0, "5.0 GB"},
      {1023, PanelFileTime(1700000000), "1,023 bytes, 2023-11-15 00:13:20"},  // 22:13:20 UTC
  };
  // EXPECT, unlike ASSERT, doesn't leave the function on a failure, so the time zone is restored
  // below in either case.
  for (const auto& c : cases) EXPECT_EQ(Std(ConflictDetailsTemp(c.size, c.time)), c.want) << c.size;
  if (was) {
    setenv("TZ", old.c_str(), 1);
  } else {
    unsetenv("TZ");
  }
  tzset();
}

// Plays the worker's part in asking. All fields are filled under the record's lock, so a reader
// that takes it can't see the waiting flag without the path and sizes. The path isn't copied and
// must outlive the question, which string literals do.
void PanelAsk(FileTransfer* t, const char* path) {
  t->mu.Lock();
  t->conflictWaiting = true;
  t->conflictPath = base::Str(path);  // borrowed, as the worker lends it
  t->conflictDstSize = 2048;
  t->conflictSrcSize = 10;
  t->mu.Unlock();
}

TEST_F(TransferPanelTest, TheQuestionShowsTheKindsRowsAndButtons) {
  struct {
    TransferKind kind;
    std::vector<std::string> texts;
    bool forAll;
  } cases[] = {
      {TransferKindCopy,
       {"The file already exists", "/d/x.txt", "Existing", "2.0 kB", "Copying", "10 bytes",
        "Do this for all remaining files", "Cancel", "Esc", "Skip", "Keep Both", "Replace If Newer", "Replace"},
       true},
      {TransferKindMove,
       {"The file already exists", "/d/x.txt", "Existing", "2.0 kB", "Moving", "10 bytes",
        "Do this for all remaining files", "Cancel", "Esc", "Skip", "Keep Both", "Replace If Newer", "Replace"},
       true},
      {TransferKindChecksums,
       {"The file already exists", "/d/x.txt", "Existing", "2.0 kB", "Cancel", "Esc", "Skip", "Keep Both", "Replace"},
       false},
  };
  // Each pass finishes its record before the next is added, so the tick has just one question to
  // pick up.
  for (const auto& c : cases) {
    SCOPED_TRACE(int(c.kind));
    FileTransfer* t = RecordAdd(view, c.kind);
    PanelAsk(t, "/d/x.txt");
    Tick();
    ASSERT_EQ(view->conflictTransfer, t);
    const vorn::El* dialog = Frame(true);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(PanelTexts(dialog), c.texts);
    const vorn::El* surface = PanelFind(dialog, "dialog-transfer-conflict");
    ASSERT_NE(surface, nullptr);
    // The tolerance of 2 leaves room for a 1-point frame on both sides.
    EXPECT_NEAR(surface->bounds.w, 620, 2) << "inside the dialog's 1-point frame";
    EXPECT_EQ(PanelFind(dialog, "conflict-all") != nullptr, c.forAll);
    EXPECT_EQ(PanelFind(dialog, "conflict-newer") != nullptr, c.forAll);
    const vorn::El* skip = PanelFind(dialog, "conflict-skip");
    const vorn::El* replace = PanelFind(dialog, "conflict-replace");
    ASSERT_TRUE(skip && replace);
    // Five places in the footer, an output's Replace If Newer left empty.
    const vorn::El* footer = PanelParent(dialog, skip);
    ASSERT_NE(footer, nullptr);
    EXPECT_EQ(vorn::ElChildCount(footer), 5);
    EXPECT_EQ(PanelParent(dialog, replace), footer);
    // Cancelling the question cancels the whole transfer. The next frame is empty although the
    // record is still listed.
    ConflictOnCancel(view, &ctx, nullptr);
    EXPECT_TRUE(TransferCancelled(t));
    EXPECT_EQ(Frame(true), nullptr) << "the question closed";
    RecordDone(t);
    Tick();
  }
}

TEST_F(TransferPanelTest, TheCheckBoxFlipsAndIsClearedForTheNextQuestion) {
  FileTransfer* t = RecordAdd(view, TransferKindCopy);
  PanelAsk(t, "/d/a");
  Tick();
  const vorn::El* box = PanelFind(Frame(true), "conflict-all");
  ASSERT_NE(box, nullptr);
  // The click lands 6 points in from the left edge at half height, using the bounds laid out by
  // the frame just drawn.
  vorn::TestSimulateClick(window, base::PointF{box->bounds.x + 6, box->bounds.y + box->bounds.h / 2},
                          vorn::Modifiers{});
  vorn::ExecDrain();
  EXPECT_TRUE(view->conflictApplyAll);
  // With the box checked the answer is stored twice: once for this conflict and once for those
  // that follow.
  ConflictOnAnswer(view, &ctx, nullptr, 4);
  EXPECT_EQ(t->conflictAnswer, 4);
  EXPECT_EQ(t->conflictAnswerAll, 4) << "for all remaining files";
  PanelAsk(t, "/d/b");  // a worker that asks anyway (another transfer kind's output) starts unchecked
  Tick();
  EXPECT_FALSE(view->conflictApplyAll);
}

// --- Answers reaching the worker ---

TEST_F(TransferPanelTest, AnAnswerForAllSettlesEveryLaterConflictOfTheCopy) {
  struct {
    int answer;
    const char* want;
  } cases[] = {{3, "old"}, {1, "new"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.answer);
    // A fresh directory per case, so the files written by one answer can't affect the next.
    TestDir dir;
    std::string list;
    for (const char* name : {"a", "b", "c"}) {
      std::filesystem::create_directories(dir / "d");
      { std::ofstream(dir / name) << "new"; }
      { std::ofstream(dir / ("d/" + std::string(name))) << "old"; }
      // The slash binds tighter than the plus, so the NUL is appended to the joined path.
      list += dir / name + '\0';
    }
    // A second NUL ends the list, giving a, b and c each with its own terminator and then an empty
    // entry.
    list += '\0';
    ASSERT_TRUE(AppStartFileTransfer(view, list.data(), S(dir / "d"), false));
    int asked = 0;
    // Ends when the tick has removed the finished transfer. The bound, 1000 rounds with 5 ms of
    // sleep each, makes a stuck worker fail after about five seconds instead of hanging the run.
    for (int i = 0; i < 1000 && !view->transfers.IsEmpty(); i++) {
      Tick();
      if (view->conflictTransfer) {
        asked++;
        ASSERT_NE(PanelFind(Frame(true), "conflict-all"), nullptr);
        // This flips the box, so it relies on each question starting unchecked, and it must
        // precede the answer, which reads the box.
        ConflictOnToggleAll(view, &ctx, nullptr);
        ConflictOnAnswer(view, &ctx, nullptr, c.answer);
      }
      SleepInMs(5);
    }
    // Tells a finished copy from a loop that ran out of rounds; the files are compared only after
    // this.
    ASSERT_TRUE(view->transfers.IsEmpty());
    EXPECT_EQ(asked, 1) << "the later two were not asked";
    for (const char* name : {"a", "b", "c"}) EXPECT_EQ(ReadAll(dir / ("d/" + std::string(name))), c.want) << name;
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir / "d"), std::filesystem::directory_iterator{}), 3)
        << "no temporary left";
    EXPECT_TRUE(view->notifications.empty()) << "a copy without failures ends silently";
  }
}

}  // namespace
