// Fold queries of one frame on a text of 1 million lines with 10,000 folds, some nested (printed,
// not run by tests): a frame is a viewport of 60 rows at a random scroll position, each row
// converted to its buffer line, back to its row, and asked whether the next line is hidden and
// which visible line is nearest to it. Beside it the same answers from a linear scan of the
// hidden runs, the way a map without the index would answer (no desktop peer keeps folds to
// compare with). Also the cost of installing the candidates, folding them all and rebuilding the
// index (best of nine). Then display rows over a code editor of as many lines with 10,000 folds,
// soft wrap (every seventh line wraps; widths estimated from the font size) and spacer rows every
// 97 lines: for every row of the viewport the line of the row, the rows of that line, whether the
// row is a spacer, and a point converted each way; beside it the line of each row and that line's
// rows found by linear scans of the spacer runs, the hidden runs and the folded ranges.
// Microseconds per frame, averaged over many frames.
//   build/release/bench_fold_map [frames]   (default 20000)

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "vorn/editor_view/display_rows.h"
#include "vorn/editor_view/wrap_map.h"
#include "vorn/text/fold_map.h"
#include "vorn/text/input_state.h"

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

constexpr int kRowFrames = 2000, kRowScanFrames = 5;

void Spacers(const vorn::InputState*, int start, int end, vorn::App*, base::Arena* arena,
             base::ArenaVec<vorn::SpacerItem>* out, void*) {
  for (int line = start; line < end; line += 97) {
    vorn::SpacerItem item;
    item.line = line;
    item.rows = 2;
    item.above = u8(line % 2);
    out->Append(arena, item);
  }
}

// Rows above a line by walking every folded range before it.
int ScanRowsAbove(const vorn::InputState* s, int line) {
  const vorn::InputWrapTree& tree = s->wrapMap.tree;
  int rows = tree.RowsAbove(line), prevEnd = 0;
  for (const vorn::FoldRange& r : s->foldMap.folded) {
    if (r.start >= line - 1) break;
    int a = std::max(r.start + 1, prevEnd), b = std::min(r.end, line);
    if (a >= b) continue;
    rows -= tree.RowsAbove(b) - tree.RowsAbove(a);
    prevEnd = r.end;
  }
  return rows;
}

// The line of a row by walking the spacer runs and then the hidden runs from the top.
int ScanRowLine(const vorn::InputState* s, int row) {
  long long spacers = 0;
  for (const vorn::SpacerRun& r : s->spacers->runs) {
    if (r.first_row > row) break;
    if (row < r.first_row + r.rows) return r.line;
    spacers += r.rows;
  }
  const vorn::InputWrapTree& tree = s->wrapMap.tree;
  long long text = row - spacers, hidden = 0;
  for (const vorn::FoldHiddenRun& h : s->foldMap.hidden) {
    long long start = tree.RowsAbove(h.start);
    if (start - hidden > text) break;
    hidden += tree.RowsAbove(h.end) - start;
  }
  return tree.LineAtRow(int(text + hidden));
}

// Display rows over the same kind of text with soft wrap and spacer rows on top of the folds.
void DisplayRowFigures(int lines) {
  std::string text;
  text.reserve(size_t(lines) * 40);
  for (int i = 0; i < lines; i++) {
    if (i) text += '\n';
    text += "    line " + std::to_string(i);
    if (i % 7 == 0) text += " with enough further words that it wraps onto more than one row at the width";
  }
  auto* s = new vorn::InputState();
  s->mode = vorn::InputCodeEditor;
  s->layoutMode.kind = vorn::LayoutModeCodeEditor;
  s->layoutMode.folding = true;
  s->softWrap = 1;
  s->screenBounds = vorn::Bounds{0, 0, 800, 1200};
  vorn::InputSetValue(s, base::Str(text.data(), int(text.size())));
  auto t0 = Clock::now();
  // Widths estimated from the font size: the queries, not the shaping, are measured here.
  vorn::InputUpdateWrapMap(s, nullptr, 400, 14, 0);
  double wrapMs = UsSince(t0) / 1000;
  std::vector<vorn::FoldRange> candidates;
  std::vector<int> folded;
  int step = std::max(lines / kFolds, 2);
  for (int start = 0; start + 1 < lines && int(candidates.size()) < kFolds; start += step) {
    candidates.push_back(vorn::FoldRange{start, std::min(start + step / 2 + 1, lines)});
    folded.push_back(start);
  }
  vorn::FoldMapSetCandidates(&s->foldMap, candidates.data(), int(candidates.size()));
  vorn::FoldMapSetFoldedLines(&s->foldMap, folded.data(), int(folded.size()));
  vorn::InputSetSpacerProvider(s, vorn::SpacerProvider{Spacers, nullptr}, nullptr, nullptr);
  t0 = Clock::now();
  vorn::PrepareEditorSpacers(s, nullptr, nullptr);
  double spacerMs = UsSince(t0) / 1000;
  auto map = vorn::InputDisplayMap(s);
  int total = vorn::InputDisplayRowCount(map);
  printf("%d lines, %d rows wrapped (%.0f ms), %d folded ranges, %d spacer runs (%.1f ms), %d display rows\n", lines,
         s->wrapMap.rows_total, wrapMs, s->foldMap.folded.len, s->spacers->runs.len, spacerMs, total);

  std::mt19937 rng(125);
  std::vector<int> tops(kRowFrames);
  for (int& t : tops) t = int(rng() % unsigned(std::max(total - kViewportRows, 1)));
  long long sink = 0;
  // The first query of a frame sums the wrap rows the folds hide once; later ones reuse it.
  sink += vorn::InputDisplayRowBufferLine(map, 0);
  t0 = Clock::now();
  for (int top : tops) {
    for (int row = top; row < top + kViewportRows; row++) {
      int line = vorn::InputDisplayRowBufferLine(map, row);
      vorn::Selection r;
      if (vorn::InputBufferLineDisplayRows(map, line, &r)) sink += r.start;
      sink += vorn::InputIsSpacerRow(map, row);
      vorn::BufferPoint b = vorn::InputDisplayToBufferPoint(map, vorn::DisplayPoint{row, 5});
      sink += vorn::InputBufferToDisplayPoint(map, b).row;
    }
  }
  double perFrame = UsSince(t0) / kRowFrames;
  t0 = Clock::now();
  for (int f = 0; f < kRowScanFrames; f++) {
    int top = tops[size_t(f)];
    for (int row = top; row < top + kViewportRows; row++) {
      int line = ScanRowLine(s, row);
      sink += ScanRowsAbove(s, line) + ScanRowsAbove(s, line + 1);
    }
  }
  double scanPerFrame = UsSince(t0) / kRowScanFrames;
  printf("display rows, frame of %d rows x 5 queries %10.1f us   linear scans (line of each row, its rows) %10.1f us\n",
         kViewportRows, perFrame, scanPerFrame);
  if (sink == 42) printf("\n");  // keeps the answers alive
  delete s;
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
  // Setting up is timed on fresh maps, best of several runs (the first touches fresh pages).
  double setCandidates = 1e30, foldAll = 1e30, rebuild = 1e30;
  for (int run = 0; run < 9; run++) {
    vorn::FoldMap fresh;
    auto t0 = Clock::now();
    vorn::FoldMapSetCandidates(&fresh, candidates.data(), int(candidates.size()));
    setCandidates = std::min(setCandidates, UsSince(t0));
    t0 = Clock::now();
    vorn::FoldMapSetFoldedLines(&fresh, lines.data(), int(lines.size()));
    foldAll = std::min(foldAll, UsSince(t0));
    t0 = Clock::now();
    vorn::FoldMapRebuild(&fresh, kLines);
    rebuild = std::min(rebuild, UsSince(t0));
  }
  vorn::FoldMap map;
  vorn::FoldMapSetCandidates(&map, candidates.data(), int(candidates.size()));
  vorn::FoldMapSetFoldedLines(&map, lines.data(), int(lines.size()));
  vorn::FoldMapRebuild(&map, kLines);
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
  DisplayRowFigures(kLines);
  return indexedCheck == linearSum && indexedSum != 0 ? 0 : 1;
}
