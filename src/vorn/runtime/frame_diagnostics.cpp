// The frame driver's diagnostics: the layout dump, the interaction bench and the frame bench.
// Each reads its environment variable once per process (the first query decides), so a frame
// never pays for a getenv. The retained scene's figures read -1 in the lines that name them while
// the scene is off (or the window has none), and the scene-only lines of the frame bench are then
// not written.

#include <unistd.h>
#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>

#include "vorn/base/fmt.h"
#include "vorn/base/kit_clock.h"
#include "vorn/base/vec.h"
#include "vorn/elements/runtime_services.h"
#include "vorn/layout_pass/runtime_services.h"
#include "vorn/paint/runtime_services.h"
#include "vorn/runtime/frame_driver.h"

namespace vorn {

namespace {

constexpr int kBenchWarmFrames = 30;
constexpr int kBenchParseBytes = 15;
constexpr double kBenchWakeSeconds = 0.001;  // keep the loop drawing as fast as it can

bool gDumpRead = false;
FILE* gDumpFile = nullptr;
int gInteractionBench = -1;  // -1 not read yet

struct FrameBench {
  int want = -1;  // -1 not read yet
  int warm = 0;
  int seen = 0;
  base::Vec<float> total, build, layout, paint;
};
FrameBench gBench;

void LogLine(const char* format, ...) __attribute__((format(printf, 1, 2)));

void LogLine(const char* format, ...) {
  char line[512];
  va_list args;
  va_start(args, format);
  int n = std::vsnprintf(line, sizeof line, format, args);
  va_end(args);
  if (n < 0) return;
  base::log(base::Str(line, n < (int)sizeof line ? n : (int)sizeof line - 1));
}

// Resident bytes of the process (the physical footprint), 0 when it cannot be read.
unsigned long long PhysicalFootprint() {
  FILE* f = std::fopen("/proc/self/statm", "r");
  if (!f) return 0;
  unsigned long long size = 0, resident = 0;
  int got = std::fscanf(f, "%llu %llu", &size, &resident);
  std::fclose(f);
  long page = sysconf(_SC_PAGESIZE);
  return got == 2 && page > 0 ? resident * (unsigned long long)page : 0;
}

unsigned long long ArenaAllocs(base::Arena* a) { return a ? a->allocCount : 0; }

// The last pass's work on the window's cache: live nodes, slots and the pass statistics.
struct CacheFigures {
  int nodes, slots;
  LayoutCacheStats s;
};

CacheFigures CacheOf(const Window* w) {
  return {LayoutCacheNodeCount(w->layoutCache), LayoutCacheSlotCount(w->layoutCache),
          LayoutCacheLastStats(w->layoutCache)};
}

// The retained scene's figures of the last frame; on false (scene off or none) every one is -1.
struct SceneFigures {
  int prims = -1, presented = 1, changed = -1, pathHits = -1, pathMisses = -1;
  double damage = -1, pathBuildMs = -1;
  scene::SceneStats s;
};

bool SceneOf(Window* w, SceneFigures* f) {
  if (!SceneOn() || !w->paint.scene) return false;
  f->s = scene::Stats(&w->paint);
  bool skipped = scene::SkipPresent(&w->paint);
  f->prims = f->s.prims;
  f->presented = skipped ? 0 : 1;
  f->changed = skipped ? 0 : 1;
  f->damage = skipped ? 0 : f->s.damagedFraction;
  f->pathHits = f->s.pathHits;
  f->pathMisses = f->s.pathBuilds;
  f->pathBuildMs = f->s.pathBuildMs;
  return true;
}

void FrameBenchSceneReport(Window* w) {
  SceneFigures f;
  if (!SceneOf(w, &f)) return;
  const scene::SceneStats& s = f.s;
  LogLine("frame-bench scene prims=%d culled=%d layers=%d clipPushes=%d maskChanges=%d paths=%d verbs=%d changed=%d",
          s.prims, s.culled, s.layerRuns, s.clipSwitches, s.masksBuilt, s.pathPrims, s.verbs, f.changed);
  int lookups = s.pathHits + s.pathBuilds;
  LogLine(
      "frame-bench scene cache hits=%d misses=%d live=%d hitRate=%.1f%% unchanged=%d/%d partial=%d "
      "meanDamage=%.1f%%",
      s.pathHits, s.pathBuilds, s.pathCacheSize, lookups ? s.pathHits * 100.0 / lookups : 0.0, s.unchangedFrames,
      s.framesEnded, 0, 0.0);  // damage is always the whole viewport: no frame is partial
  LogLine("frame-bench scene scroll blits=%d rejects=%d", s.scrollReuses, 0);
}

float Mean(const base::Vec<float>& v) {
  double sum = 0;
  for (float x : v) sum += x;
  return v.len ? (float)(sum / v.len) : 0;
}

void FrameBenchReport(Window* w) {
  base::Vec<float> sorted = gBench.total;
  std::sort(sorted.begin(), sorted.end());
  int n = sorted.len;
  if (n == 0) return;
  LogLine("frame-bench n=%d mean=%.3fms median=%.3fms p95=%.3fms min=%.3fms max=%.3fms", n, Mean(sorted), sorted[n / 2],
          sorted[(int)(n * 0.95)], sorted[0], sorted[n - 1]);
  LogLine("frame-bench phases build=%.3fms layout=%.3fms paint=%.3fms", Mean(gBench.build), Mean(gBench.layout),
          Mean(gBench.paint));
  LogLine("frame-bench memory arena=%llu arenaAllocs=%llu El=%llu private=%llu",
          (unsigned long long)base::ArenaUsed(w->frameArena), ArenaAllocs(w->frameArena),
          (unsigned long long)sizeof(El), PhysicalFootprint());
  CacheFigures c = CacheOf(w);
  LogLine("frame-bench layout nodes=%d live=%d slots=%d made=%d dropped=%d restyled=%d remeasured=%d held=%d allocs=%d",
          c.nodes, c.s.visited, c.slots, c.s.built, c.s.dropped, c.s.restyled, c.s.remeasured, c.s.measureKept,
          c.s.allocated);
  FrameBenchSceneReport(w);
}

void FrameBenchFinish(Window* w) {
  FrameBenchReport(w);
  gBench.want = 0;  // once per process
  if (w->plat) {
    w->plat->nextWake = 0;
    WindowModalRelease(w);
    AppQuit(w);
  }
}

}  // namespace

// --- Switches ---

int FrameBenchParse(const char* text) {
  if (!text) return 0;
  int i = 0;
  auto at = [&](int k) { return k < kBenchParseBytes ? (signed char)text[k] : 0; };
  while (at(i) != 0 && at(i) <= 32) i++;  // blanks, control bytes and bytes of 128 and above
  bool negative = false;
  if (at(i) == '+' || at(i) == '-') negative = at(i++) == '-';
  long long value = 0;
  while (at(i) >= '0' && at(i) <= '9') value = value * 10 + (at(i++) - '0');  // 14 digits fit
  if (value > 0x7fffffff) value = 0x7fffffff;
  return (int)(negative ? -value : value);
}

bool InteractionBenchParse(const char* text) { return text && text[0] != 0 && text[0] != '0'; }

FILE* LayoutDumpFile() {
  if (gDumpRead) return gDumpFile;
  gDumpRead = true;
  const char* path = std::getenv("VORN_LAYOUT_DUMP");
  if (!path || !path[0]) return nullptr;
  gDumpFile = std::fopen(path, "wbe");
  if (gDumpFile) LogLine("layout: dumping every frame to %s (VORN_LAYOUT_DUMP)", path);
  return gDumpFile;
}

bool InteractionBenchOn() {
  if (gInteractionBench < 0) gInteractionBench = InteractionBenchParse(std::getenv("VORN_INTERACTION_BENCH")) ? 1 : 0;
  return gInteractionBench == 1;
}

int FrameBenchWant() {
  if (gBench.want < 0) gBench.want = FrameBenchParse(std::getenv("VORN_FRAME_BENCH"));
  return gBench.want;
}

void FrameDiagnosticsForget() {
  if (gDumpFile) std::fclose(gDumpFile);
  gDumpFile = nullptr;
  gDumpRead = false;
  gInteractionBench = -1;
  gBench.total.Free();
  gBench.build.Free();
  gBench.layout.Free();
  gBench.paint.Free();
  gBench = FrameBench{};
}

// --- Per frame ---

void LayoutDumpFrame(Window* w, El* root) {
  FILE* out = LayoutDumpFile();
  if (!out || !w || !root) return;
  CacheFigures c = CacheOf(w);
  SceneFigures f;
  SceneOf(w, &f);
  std::fprintf(out,
               "--- frame %llu t=%.3f view=%.0fx%.0f prims=%d presented=%d nodes=%d slots=%d made=%d dropped=%d "
               "restyled=%d remeasured=%d held=%d allocs=%d win=%llu\n",
               (unsigned long long)w->frame, TimeNow(), w->paint.viewportW, w->paint.viewportH, f.prims, f.presented,
               c.nodes, c.slots, c.s.built, c.s.dropped, c.s.restyled, c.s.remeasured, c.s.measureKept, c.s.allocated,
               (unsigned long long)w->serial);
  LayoutDumpEl(out, root, 0);
  // Where the keyboard focus sits, so that a reader can follow Tab through the window; the line is
  // missing while nothing has focus (the file list takes the keys then).
  for (const FocusEntry& e : w->focusList) {
    if (e.focusId == 0 || e.focusId != w->focusedId) continue;
    std::fprintf(out, "--- focus x=%.1f y=%.1f w=%.1f h=%.1f\n", e.x, e.y, e.w, e.h);
    break;
  }
  // A reader at the file's end tells a frame written whole from one still being written by this
  // line: without it the newest frame counts only once a later one begins, which an idle window
  // may not draw for a long time.
  std::fputs("--- end\n", out);
  std::fflush(out);
}

void LayoutDumpWindowClosed(Window* w) {
  // Only a dump already open: a program that never drew has nothing for a reader to forget.
  if (!w || !gDumpRead || !gDumpFile) return;
  // A reader keeps each window's newest frame, so it must learn when that frame stops being on
  // screen.
  std::fprintf(gDumpFile, "--- closed win=%llu\n", (unsigned long long)w->serial);
  std::fflush(gDumpFile);
}

void InteractionBenchFrame(Window* w, const FrameTiming& t) {
  if (!w || !InteractionBenchOn()) return;
  SceneFigures f;
  SceneOf(w, &f);
  LogLine(
      "interaction-bench frame=%llu draw=%.6f build=%.6f layout=%.6f paint=%.6f presented=%d invalidations=%llu "
      "prims=%d changed=%d damage=%.6f pathHits=%d pathMisses=%d pathBuild=%.6f arena=%llu arenaAllocs=%llu "
      "private=%llu",
      (unsigned long long)w->frame, t.duration * 1000.0, t.build * 1000.0, t.layout * 1000.0, t.paint * 1000.0,
      t.presented >= 0 ? 1 : 0, (unsigned long long)t.invalidations, f.prims, f.changed, f.damage, f.pathHits,
      f.pathMisses, f.pathBuildMs, (unsigned long long)base::ArenaUsed(w->frameArena), ArenaAllocs(w->frameArena),
      PhysicalFootprint());
}

void FrameBenchTick(Window* w, const FrameTiming& t) {
  if (!w || FrameBenchWant() <= 0) return;
  w->continuousAnimation = true;  // the live flag only; the stored options stay as opened
  AppInvalidate(w);
  if (w->plat) w->plat->nextWake = TimeNow() + kBenchWakeSeconds;
  if (gBench.warm < kBenchWarmFrames) {
    gBench.warm++;
    return;
  }
  gBench.total.Append(t.duration * 1000.0f);
  gBench.build.Append(t.build * 1000.0f);
  gBench.layout.Append(t.layout * 1000.0f);
  gBench.paint.Append(t.paint * 1000.0f);
  if (++gBench.seen >= gBench.want) FrameBenchFinish(w);
}

}  // namespace vorn
