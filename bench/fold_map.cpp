// Fold queries of one frame on a text of 1 million lines with 10,000 folds, some nested (printed,
// not run by tests): a frame is a viewport of 60 rows at a random scroll position, each row
// converted to its buffer line, back to its row, and asked whether the next line is hidden and
// which visible line is nearest to it. Beside it the same answers from a linear scan of the
// hidden runs, the way a map without the index would answer (no desktop peer keeps folds to
// compare with). Also the cost of installing the candidates, folding them all and rebuilding the
// index. Microseconds per frame, averaged over many frames.
//   build/release/bench_fold_map [frames]   (default 20000)

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <vector>

#include "vorn/text/fold_map.h"

namespace {

using Clock = std::chrono::steady_clock;

double UsSince(Clock::time_point t0) { return std::chrono::duration<double, std::micro>(Clock::now() - t0).count(); }

constexpr int kLines = 1000000, kFolds = 10000, kViewportRows = 60;

// The answers of the index, by walking every run from the first.
struct LinearFolds {
  const vorn::FoldMap* m;
  bool Hidden(int line) const {
    if (line < 0 || line >= m->line_count) return true;
    for (const vorn::FoldHiddenRun& r : m->hidden) {
      if (line < r.start) return false;
      if (line < r.end) return true;
    }
    return false;
  }
  int DisplayRow(int line) const {
    if (line < 0 || line >= m->line_count) return -1;
    int before = 0;
    for (const vorn::FoldHiddenRun& r : m->hidden) {
      if (line < r.start) break;
      if (line < r.end) return -1;
      before += r.end - r.start;
    }
    return line - before;
  }
  int LineAt(int row) const {
    if (row < 0 || row >= m->line_count - m->hidden_total) return -1;
    int line = row;
    for (const vorn::FoldHiddenRun& r : m->hidden) {
      if (line < r.start) break;
      line += r.end - r.start;
    }
    return line;
  }
  int NearestVisible(int line) const {
    if (line < 0) return 0;
    if (line >= m->line_count) line = m->line_count - 1;
    for (const vorn::FoldHiddenRun& r : m->hidden) {
      if (line < r.start) break;
      if (line < r.end) return r.start > 0 ? r.start - 1 : 0;
    }
    return line;
  }
};

struct Indexed {
  const vorn::FoldMap* m;
  bool Hidden(int line) const { return vorn::FoldMapLineHidden(m, line); }
  int DisplayRow(int line) const { return vorn::FoldMapDisplayRow(m, line); }
  int LineAt(int row) const { return vorn::FoldMapLineAt(m, row); }
  int NearestVisible(int line) const { return vorn::FoldMapNearestVisibleLine(m, line); }
};

template <typename Folds>
long long Frame(const Folds& f, int top) {
  long long sum = 0;
  for (int row = top; row < top + kViewportRows; row++) {
    int line = f.LineAt(row);
    sum += line + f.DisplayRow(line) + f.Hidden(line + 1) + f.NearestVisible(line + 1);
  }
  return sum;
}

template <typename Folds>
double FrameMicros(const Folds& f, const std::vector<int>& tops, long long* check) {
  auto t0 = Clock::now();
  long long sum = 0;
  for (int top : tops) sum += Frame(f, top);
  *check = sum;
  return UsSince(t0) / double(tops.size());
}

}  // namespace

int main(int argc, char** argv) {
  int frames = argc > 1 ? std::atoi(argv[1]) : 20000;
  if (frames <= 0) frames = 20000;
  std::mt19937 rng(11);
  // One block every 100 lines, 3 to 60 lines long; every fifth holds a nested block.
  std::vector<vorn::FoldRange> candidates;
  for (int i = 0; i < kFolds; i++) {
    int start = i * (kLines / kFolds);
    int end = start + 3 + int(rng() % 58);
    candidates.push_back(vorn::FoldRange{start, end});
    if (i % 5 == 0) candidates.push_back(vorn::FoldRange{start + 1, start + 3});
  }
  std::vector<int> lines;
  for (int i = 0; i < kFolds; i++) lines.push_back(i * (kLines / kFolds));
  vorn::FoldMap map;
  auto t0 = Clock::now();
  vorn::FoldMapSetCandidates(&map, candidates.data(), int(candidates.size()));
  double setCandidates = UsSince(t0);
  t0 = Clock::now();
  vorn::FoldMapSetFoldedLines(&map, lines.data(), int(lines.size()));
  double foldAll = UsSince(t0);
  t0 = Clock::now();
  vorn::FoldMapRebuild(&map, kLines);
  double rebuild = UsSince(t0);
  int rows = kLines - map.hidden_total;
  std::vector<int> tops;
  for (int i = 0; i < frames; i++) tops.push_back(int(rng() % unsigned(rows - kViewportRows)));
  long long indexedSum = 0, linearSum = 0;
  double indexed = FrameMicros(Indexed{&map}, tops, &indexedSum);
  int linearFrames = frames < 200 ? frames : 200;  // the scan is slow: fewer frames say enough
  std::vector<int> linearTops(tops.begin(), tops.begin() + linearFrames);
  double linear = FrameMicros(LinearFolds{&map}, linearTops, &linearSum);
  long long indexedCheck = 0;
  FrameMicros(Indexed{&map}, linearTops, &indexedCheck);
  printf("%d lines, %d folds (%d hidden runs, %d hidden lines, %d rows)\n", kLines, map.folded.len, map.hidden.len,
         map.hidden_total, rows);
  printf("set %zu candidates %9.1f us   fold all %9.1f us   rebuild index %9.1f us\n", candidates.size(), setCandidates,
         foldAll, rebuild);
  printf("frame of %d rows x 4 queries: index %8.3f us   linear scan of runs %10.3f us   (%s)\n", kViewportRows,
         indexed, linear, indexedCheck == linearSum ? "same answers" : "ANSWERS DIFFER");
  return indexedCheck == linearSum && indexedSum != 0 ? 0 : 1;
}
