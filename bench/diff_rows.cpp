// Row building of the diff state over one parsed file of 100,000 line pairs (a generated hunk: a
// changed pair, then 19 unchanged ones, over and over), beside its peer: filling a std::vector
// with the same 100,000 row records (kind, two line numbers, two text offsets) from the parsed
// file. Measured, with every pair shown and with unchanged lines folded (3 context lines):
// `Rebuild` in each mode keeping the place (a line in the middle at the top) and the measured
// heights, and a mode switch (`SetMode`) keeping the place. 5 warm-up runs, then 31 timed ones;
// prints the median and worst processor time of a run and the median's ratio to the peer's. The
// aim: every median under 16 ms (a frame). Each run checks its rows: their count and kinds, and
// that the row the view is sent to shows the line that was at the top.
//   taskset -c 2 build/release/bench_diff_rows

#include <cstdio>
#include <string>
#include <vector>

#include "file_list_names.h"
#include "vorn/data_view/diff_state.h"

using namespace vorn::component;

namespace {

constexpr int kPeriods = 5000;  // each a changed pair and 19 unchanged pairs
constexpr int kUnchanged = 19;
constexpr int kPairs = kPeriods * (kUnchanged + 1);
constexpr int kWarm = 5, kRuns = 31;
constexpr float kViewport = 600;
constexpr double kFrameMs = 16;

std::string Patch() {
  std::string text = "--- a/big.c\n+++ b/big.c\n@@ -1," + std::to_string(kPairs) + " +1," + std::to_string(kPairs) +
                     " @@ int main(void)\n";
  text.reserve(size_t(kPairs) * 48);
  int line = 1;
  for (int p = 0; p < kPeriods; p++) {
    text += "-\tcount = count + " + std::to_string(line) + ";  // old\n";
    text += "+\tcount = count * " + std::to_string(line) + ";  // new\n";
    line++;
    for (int k = 0; k < kUnchanged; k++, line++) text += " \tvalue_" + std::to_string(line) + " = next(value);\n";
  }
  return text;
}

// --- The peer ---

struct RowRecord {
  unsigned char kind;  // 1 changed, 0 unchanged
  u64 original_line, modified_line;
  int original_offset, modified_offset;
};

void FillRecords(const DiffFile* f, std::vector<RowRecord>* out) {
  out->clear();
  for (const DiffPair& pair : f->pairs) {
    RowRecord r{pair.changed, 0, 0, -1, -1};
    if (pair.original >= 0) {
      r.original_line = f->original.lines.els[pair.original].number;
      r.original_offset = f->original.lines.els[pair.original].start;
    }
    if (pair.modified >= 0) {
      r.modified_line = f->modified.lines.els[pair.modified].number;
      r.modified_offset = f->modified.lines.els[pair.modified].start;
    }
    out->push_back(r);
  }
}

// --- Our rows ---

// The rows a mode and folding give this file, counted from the pattern: the header and the
// hunk's separator; per period the changed pair (one row in split mode, a removed and an added
// row in unified mode) and its unchanged pairs; folded, each run of 19 unchanged pairs between
// two changes keeps 3 lines on each side and folds 13, and the last run keeps 3 and folds 16.
int ExpectedRows(DiffMode mode, bool folded) {
  int changed = mode == DiffMode::Split ? 1 : 2;
  int unchanged = folded ? (kPeriods - 1) * (3 + 1 + 3) + (3 + 1) : kPeriods * kUnchanged;
  return 2 + kPeriods * changed + unchanged;
}

bool RowsAsExpected(const DiffState& s, DiffMode mode, bool folded) {
  if (s.rows.len != ExpectedRows(mode, folded)) return false;
  int changed = 0, folds = 0;
  for (const DiffRow& r : s.rows) {
    changed += r.kind == DiffRowKind::Line && r.changed;
    folds += r.kind == DiffRowKind::Fold;
  }
  return changed == kPeriods * (mode == DiffMode::Split ? 1 : 2) && folds == (folded ? kPeriods : 0);
}

// The view as a viewer leaves it: every row measured, the pending request applied, and then
// scrolled to put a row of the middle at the top. The line shown there is the place to keep.
DiffLinePosition PlaceInMiddle(DiffState* s) {
  s->row_heights.Resize(s->rows.len);
  s->row_measure.Resize(s->rows.len);
  for (float& h : s->row_heights) h = kDiffRowHeight;
  for (unsigned char& m : s->row_measure) m = 0;
  s->scroll.pending = false;
  s->scroll.viewport = kViewport;
  int top = s->rows.len / 2;
  while (s->rows.els[top].kind != DiffRowKind::Line) top++;
  s->scroll.offset = float(top) * kDiffRowHeight;
  const DiffRow& row = s->rows.els[top];
  const DiffFile* f = s->files.els[0];
  DiffSide side = row.modified >= 0 ? DiffSide::Modified : DiffSide::Original;
  int index = row.modified >= 0 ? row.modified : row.original;
  return DiffLinePosition::New(f->path, side, f->LineNumber(side, index));
}

// The view is sent to the row that shows the line.
bool PlaceKept(const DiffState& s, const DiffLinePosition& place) {
  int row = SourceRow(&s, place);
  return row >= 0 && s.anchor_row == row && s.scroll.pending && s.scroll.pending_item == row &&
         s.scroll.pending_strategy == vorn::ScrollStart;
}

struct Figure {
  double median = 0, worst = 0;
};

// Runs `step` (timed) after `prepare` (untimed); every run must pass `check`.
template <typename Prepare, typename Step, typename Check>
Figure Measure(Prepare prepare, Step step, Check check, bool* ok) {
  std::vector<double> ms;
  for (int i = 0; i < kWarm + kRuns; i++) {
    prepare(i);
    double start = file_list_bench::ThreadCpuMs();
    step(i);
    double t = file_list_bench::ThreadCpuMs() - start;
    if (!check(i)) *ok = false;
    if (i >= kWarm) ms.push_back(t);
  }
  file_list_bench::FrameStats stats = file_list_bench::StatsOf(&ms);
  return Figure{stats.median, stats.worst};
}

void Print(const char* name, Figure f, double peer) {
  printf("  %-54s median %7.2f ms, worst %7.2f ms, %5.1fx the peer, %s\n", name, f.median, f.worst, f.median / peer,
         f.median < kFrameMs ? "within a frame" : "OVER 16 ms");
}

}  // namespace

int main() {
  std::string text = Patch();
  base::Vec<DiffFile*> files;
  DiffParseError error;
  if (!DiffFile::Parse(base::Str(text.data(), int(text.size())), &files, &error) || files.len != 1 ||
      files.els[0]->pairs.len != kPairs) {
    fprintf(stderr, "benchmark FAILED: the generated diff did not parse into %d pairs\n", kPairs);
    return 1;
  }
  DiffState s;
  s.SetFiles(files.els, files.len, nullptr);
  const DiffFile* f = s.files.els[0];
  bool ok = true;
  printf("diff rows of one file of %d line pairs (load %.2f), processor time of a run:\n", kPairs,
         file_list_bench::LoadAverage());

  std::vector<RowRecord> records;
  Figure peer =
      Measure([](int) {}, [&](int) { FillRecords(f, &records); },
              [&](int) { return records.size() == size_t(kPairs) && records.back().modified_line == kPairs; }, &ok);
  printf("  %-54s median %7.2f ms, worst %7.2f ms\n", "peer: std::vector of 100,000 row records", peer.median,
         peer.worst);

  for (bool folded : {false, true}) {
    printf("%s:\n", folded ? "unchanged lines folded, 3 context lines" : "every pair shown");
    s.WithContextLines(folded, 3);
    for (DiffMode mode : {DiffMode::Split, DiffMode::Unified}) {
      s.WithMode(mode);
      DiffLinePosition place;
      Figure rebuild =
          Measure([&](int) { place = PlaceInMiddle(&s); }, [&](int) { Rebuild(&s, false, true); },
                  [&](int) {
                    return RowsAsExpected(s, mode, folded) && PlaceKept(s, place) && s.row_heights.len == s.rows.len;
                  },
                  &ok);
      std::string name = std::string("Rebuild, ") + (mode == DiffMode::Split ? "split" : "unified") + ", " +
                         std::to_string(s.rows.len) + " rows, place and heights kept";
      Print(name.c_str(), rebuild, peer.median);
    }
    for (DiffMode to : {DiffMode::Split, DiffMode::Unified}) {
      DiffMode from = to == DiffMode::Split ? DiffMode::Unified : DiffMode::Split;
      DiffLinePosition place;
      Figure switched = Measure(
          [&](int) {
            s.WithMode(from);
            place = PlaceInMiddle(&s);
          },
          [&](int) { s.SetMode(to, nullptr); },
          [&](int) { return RowsAsExpected(s, to, folded) && PlaceKept(s, place); }, &ok);
      std::string name = std::string("SetMode to ") + (to == DiffMode::Split ? "split" : "unified") + ", " +
                         std::to_string(s.rows.len) + " rows, place kept";
      Print(name.c_str(), switched, peer.median);
    }
  }
  if (!ok) {
    fprintf(stderr, "benchmark FAILED: a run built other rows than the file gives, or lost the place\n");
    return 1;
  }
  return 0;
}
