// A run of flow bands shared between the painting thread and a pool job, under ThreadSanitizer:
// the two threads write the columns of their own strips of one image, and the painting thread
// waits for the job before it returns. Which thread draws which strip is made certain through the
// strip seam, never left to timing: both draw strips while the other does (each holds at its
// first strip until the other has one), or the job waits behind held workers and is taken back,
// the painting thread drawing every strip, or the pool's shutdown drops it from the queue while
// the painting thread draws. Either way the pixels are those of one thread drawing the bands one
// by one.

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <thread>
#include <vector>

#include "vorn/base/exec.h"
#include "vorn/paint/band_fixture.h"

namespace vorn {
namespace {

constexpr auto kDeadline = std::chrono::seconds(60);  // a loaded two-core machine under the sanitizer
constexpr int kW = 512, kH = 96, kBands = 120;
constexpr int kStrips = 16;  // a run across the whole width is cut into 16 strips of 32 columns

// Who took which strip, and each thread held at its first strip until the other has one. A
// thread takes its strip before the seam sees it, so neither can take the last strip while the
// other is held: both are certain to draw, whichever starts first and however fast it runs.
struct StripLog {
  std::mutex lock;
  std::condition_variable changed;
  int taken[2] = {0, 0};
  bool holdFirst = false;
  bool heldInVain[2] = {false, false};
  bool shutDownFirst = false;  // the painting thread shuts the pool down at its first strip
};
StripLog* gLog = nullptr;

void LogStrip(int drawer, int) {
  std::unique_lock<std::mutex> hold(gLog->lock);
  gLog->taken[drawer]++;
  gLog->changed.notify_all();
  if (gLog->taken[drawer] == 1 && gLog->holdFirst) {
    int other = 1 - drawer;
    if (!gLog->changed.wait_for(hold, kDeadline, [other] { return gLog->taken[other] > 0; }))
      gLog->heldInVain[drawer] = true;
  }
  if (drawer == 0 && gLog->taken[0] == 1 && gLog->shutDownFirst) {
    hold.unlock();
    ExecShutdown();  // discards the run's job, still queued behind the held workers
  }
}

struct StripSeam {
  StripLog log;
  explicit StripSeam(bool holdFirst) {
    log.holdFirst = holdFirst;
    gLog = &log;
    PaintBackendSetFlowBandStripHook(&LogStrip);
    PaintBackendSetFlowBandThreads(2);
  }
  ~StripSeam() {
    PaintBackendSetFlowBandThreads(0);
    PaintBackendSetFlowBandStripHook(nullptr);
    gLog = nullptr;
  }
};

// Holds every worker the pool may start inside jobs that wait for the gate to open.
struct PoolGate {
  std::mutex lock;
  std::condition_variable changed;
  int spawned = 0, entered = 0, left = 0;
  bool open = false;
  static void Hold(PoolGate* g) {
    std::unique_lock<std::mutex> hold(g->lock);
    g->entered++;
    g->changed.notify_all();
    g->changed.wait(hold, [g] { return g->open; });
    g->left++;
    g->changed.notify_all();
  }
  bool HoldEveryWorker() {
    for (int i = 0; i < kExecMaxWorkers; i++) {
      if (ExecSpawn(base::MakeFunc0(&PoolGate::Hold, this), base::Func0{}) == 0) return false;
      std::lock_guard<std::mutex> hold(lock);
      spawned++;
    }
    std::unique_lock<std::mutex> hold(lock);
    return changed.wait_for(hold, kDeadline, [this] { return entered == kExecMaxWorkers; });
  }
  ~PoolGate() {
    std::unique_lock<std::mutex> hold(lock);
    open = true;
    changed.notify_all();
    changed.wait_for(hold, kDeadline, [this] { return left == spawned; });
  }
};

// Random bands, the first across the whole target so that the run spans all its columns.
std::vector<FlowBandDraw> Bands(u32 seed) {
  std::vector<FlowBandDraw> bands = RandomBands(kBands, kW, kH, seed);
  bands[0].band = FlowBand{-4, 10, 30, kW + 4, 50, 70};
  bands[0].clip = Bounds{0, 0, kW, kH};
  return bands;
}

std::vector<u8> OneThreadOneByOne(const std::vector<FlowBandDraw>& bands) {
  PaintBackendSetFlowBandThreads(1);
  std::vector<u8> pixels = BandRunPaint(bands, kW, kH, false);
  PaintBackendSetFlowBandThreads(0);
  return pixels;
}

TEST(FlowBandRunTsan, BothThreadsDrawStripsOfOneImage) {
  std::vector<FlowBandDraw> bands = Bands(41);
  std::vector<u8> expected = OneThreadOneByOne(bands);
  for (int round = 0; round < 3; round++) {
    SCOPED_TRACE(round);
    StripSeam seam(true);
    int taken = 0;
    std::vector<u8> shared = BandRunPaint(bands, kW, kH, true, &taken);
    EXPECT_EQ(taken, kBands);
    EXPECT_FALSE(seam.log.heldInVain[0]) << "the pool's job took no strip within the deadline";
    EXPECT_FALSE(seam.log.heldInVain[1]) << "the painting thread took no strip within the deadline";
    EXPECT_GE(seam.log.taken[1], 1);
    EXPECT_GE(seam.log.taken[0], 1);
    EXPECT_EQ(seam.log.taken[0] + seam.log.taken[1], kStrips);
    EXPECT_TRUE(shared == expected);
  }
}

TEST(FlowBandRunTsan, AJobWaitingBehindBusyWorkersIsTakenBack) {
  std::vector<FlowBandDraw> bands = Bands(43);
  std::vector<u8> expected = OneThreadOneByOne(bands);
  PoolGate busy;
  ASSERT_TRUE(busy.HoldEveryWorker()) << "the workers did not all start";
  StripSeam seam(false);
  int taken = 0;
  std::vector<u8> alone = BandRunPaint(bands, kW, kH, true, &taken);
  EXPECT_EQ(taken, kBands);
  EXPECT_EQ(seam.log.taken[1], 0) << "the queued job drew";
  EXPECT_EQ(seam.log.taken[0], kStrips) << "the painting thread drew every strip";
  EXPECT_EQ(ExecPending(), kExecMaxWorkers) << "the run's job left the queue";
  EXPECT_TRUE(alone == expected);
}

TEST(FlowBandRunTsan, AJobTheShutdownDropsEndsThePaintersWait) {
  std::vector<FlowBandDraw> bands = Bands(47);
  std::vector<u8> expected = OneThreadOneByOne(bands);
  {
    PoolGate busy;
    ASSERT_TRUE(busy.HoldEveryWorker()) << "the workers did not all start";
    StripSeam seam(false);
    seam.log.shutDownFirst = true;
    // Painted on a thread of its own, as a painter that is not the one shutting the pool down.
    std::mutex lock;
    std::condition_variable changed;
    bool painted = false;
    int taken = 0;
    std::vector<u8> alone;
    std::thread painter([&] {
      std::vector<u8> pixels = BandRunPaint(bands, kW, kH, true, &taken);
      std::lock_guard<std::mutex> hold(lock);
      alone = std::move(pixels);
      painted = true;
      changed.notify_all();
    });
    std::unique_lock<std::mutex> hold(lock);
    if (!changed.wait_for(hold, kDeadline, [&] { return painted; })) {
      // The painter waits for good on a job that will never run: no way back for this process.
      ADD_FAILURE() << "the painting thread still waits for the job the shutdown dropped";
      std::_Exit(1);
    }
    hold.unlock();
    painter.join();
    EXPECT_EQ(taken, kBands);
    EXPECT_EQ(seam.log.taken[1], 0) << "the dropped job drew";
    EXPECT_EQ(seam.log.taken[0], kStrips) << "the painting thread drew every strip";
    EXPECT_TRUE(alone == expected);
  }
  ExecInit();  // the pool takes jobs again for the tests after this one
}

}  // namespace
}  // namespace vorn
