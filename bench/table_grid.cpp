// The data table state and the tile grid engine under load:
//   bench_table_grid [FRAMES]
// On 1,000,000 generated file names: per frame, a jump to a random row with TableScrollToRow,
// TableVisibleRowsChanged and collecting the visible rows' ids (µs per frame); TablePerformSort
// through a delegate that sorts an index permutation ignoring ASCII case, beside
// `LC_ALL=C sort -f` of the same names written to a file. Then GridReflowed of 100 tiles and
// GridMoveItem on 200 tiles. Every line is printed; nothing is compared automatically.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "bench_temp.h"
#include "vorn/headless_components/grid_engine.h"
#include "vorn/headless_components/table_state.h"

namespace {

using Clock = std::chrono::steady_clock;

// Wall time in seconds, so around a child process it also counts that process's start and its
// waiting.
double Since(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

// The fixed seed gives the same names in the same order on every run. Names can repeat, and the
// stems mix cases so that the case folding matters. The moduli 10 and 8 must match the lengths of
// the two arrays.
std::vector<std::string> MakeNames(int n) {
  const char* stems[] = {"Report", "photo", "IMG_", "invoice", "Backup", "notes", "draft", "Video", "data", "scan"};
  const char* exts[] = {".txt", ".JPG", ".pdf", ".mp4", ".tar.gz", ".md", ".png", ".docx"};
  std::mt19937 rng(39);
  std::vector<std::string> names;
  names.reserve(size_t(n));
  for (int i = 0; i < n; i++) {
    std::string s = stems[rng() % 10];
    s += std::to_string(rng() % 1000000);
    s += exts[rng() % 8];
    names.push_back(s);
  }
  return names;
}

// Folds a-z to upper case and compares unsigned bytes; when one name is a prefix of the other, the
// shorter comes first. "photo1.md" precedes "Photo10.md" because '.' (46) is below '0' (48). Names
// differing only in case are equal: neither is less.
bool LessIgnoringCase(const std::string& a, const std::string& b) {
  size_t n = std::min(a.size(), b.size());
  for (size_t i = 0; i < n; i++) {
    unsigned char x = (unsigned char)a[i], y = (unsigned char)b[i];
    if (x >= 'a' && x <= 'z') x = u8(x - 32);
    if (y >= 'a' && y <= 'z') y = u8(y - 32);
    if (x != y) return x < y;
  }
  return a.size() < b.size();
}

// Borrows the names, which must outlive it; sorting permutes only the indices and never moves a
// string.
struct Rows {
  const std::vector<std::string>* names;
  std::vector<int> order;  // display row → name index
};

// The table's sort delegate: user is the Rows that main stored in delegate_user. With no sort it
// restores the generated order.
void SortRows(vorn::Ctx*, void* user, int, vorn::ColumnSort sort) {
  Rows* r = static_cast<Rows*>(user);
  const std::vector<std::string>& names = *r->names;
  if (sort == vorn::ColumnSortNone) {
    for (size_t i = 0; i < r->order.size(); i++) r->order[i] = int(i);
    return;
  }
  bool descending = sort == vorn::ColumnSortDescending;
  // Descending swaps the operands instead of negating the result, which would call equal names
  // less than each other and break the ordering stable_sort requires. Equal names keep their
  // previous relative order both ways.
  std::stable_sort(r->order.begin(), r->order.end(), [&](int a, int b) {
    return descending ? LessIgnoringCase(names[size_t(b)], names[size_t(a)])
                      : LessIgnoringCase(names[size_t(a)], names[size_t(b)]);
  });
}

bool gWrong = false;  // a figure measured less than it names; the program ends with status 1

void Fail(const char* why) {
  std::fprintf(stderr, "benchmark FAILED: %s\n", why);
  gWrong = true;
}

// Needs at least one row, for the modulo, and one frame, for the average. Reseeding with 7 makes
// each call draw the same sequence of target rows.
void BenchFrames(vorn::TableState* s, const Rows& rows, int frames) {
  std::mt19937 rng(7);
  std::vector<const std::string*> visible;
  size_t touched = 0;
  auto start = Clock::now();
  for (int f = 0; f < frames; f++) {
    vorn::TableScrollToRow(s, int(rng() % unsigned(s->rows)), vorn::ScrollStart);
    // Half-open range: a scroll_y of 2400 gives first 100 and end 3120 / 24 + 1 = 131. The loop
    // below indexes by the range the state holds after the call, not by these two values.
    int first = int(s->scroll_y / s->row_height);
    int end = int((s->scroll_y + s->viewport_height) / s->row_height) + 1;
    vorn::TableVisibleRowsChanged(s, first, end, s->rows);
    visible.clear();
    for (int r = s->visible_rows_first; r < s->visible_rows_end; r++)
      visible.push_back(&(*rows.names)[size_t(rows.order[size_t(r)])]);
    touched += visible.size();
    // A viewport of 720 over rows of 24 always shows 30 rows or more.
    if (visible.size() < 30 && !gWrong) Fail("a frame's visible range held fewer rows than its viewport shows");
  }
  double secs = Since(start);
  std::printf("table frame (jump, visible range, %zu row ids): %.3f us/frame over %d frames\n",
              frames ? touched / size_t(frames) : 0, secs * 1e6 / frames, frames);
}

void BenchSort(vorn::TableState* s, const std::vector<std::string>& names) {
  auto start = Clock::now();
  // The null context is enough for SortRows, which ignores it. The check below relies on this
  // first call for column 0 choosing descending order.
  vorn::TablePerformSort(s, nullptr, 0);
  std::printf("TablePerformSort (descending, ignoring ASCII case, %zu names): %.1f ms\n", names.size(),
              Since(start) * 1e3);
  const std::vector<int>& order = static_cast<Rows*>(s->delegate_user)->order;
  for (size_t i = 1; i < order.size(); i++) {
    // Only a strictly smaller predecessor is an error, so neighbouring equal names pass.
    if (LessIgnoringCase(names[size_t(order[i - 1])], names[size_t(order[i])])) {
      Fail("the sort left the rows out of descending order");
      break;
    }
  }
  std::string path = BenchRunDir() + "/names.txt";
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) {
    std::printf("sort -f: could not write %s\n", path.c_str());
    return;
  }
  for (const std::string& n : names) std::fprintf(f, "%s\n", n.c_str());
  std::fclose(f);
  std::string cmd = "LC_ALL=C sort -f '" + path + "' > /dev/null";
  // Restarted after the file is written, so the figure covers the shell, reading the file and
  // sorting, but not creating it.
  start = Clock::now();
  int rc = std::system(cmd.c_str());
  std::printf("LC_ALL=C sort -f (same names, from a file): %.1f ms (exit %d)\n", Since(start) * 1e3, rc);
  if (rc != 0) Fail("sort -f failed");
  std::remove(path.c_str());
}

void BenchGrid() {
  std::mt19937 rng(11);
  std::vector<std::string> ids;
  // All ids are built before any c_str() is taken, so growth of the vector cannot move the strings
  // under those pointers.
  for (int i = 0; i < 200; i++) ids.push_back("tile" + std::to_string(i));
  base::Vec<vorn::GridArea> areas;
  for (int i = 0; i < 200; i++)
    areas.Append(vorn::GridArea::New(base::Str(ids[size_t(i)].c_str()))
                     .Col(int(rng() % 12))
                     .Row(int(rng() % 60))
                     .ColSpan(1 + int(rng() % 4))
                     .RowSpan(1 + int(rng() % 3)));
  vorn::GridLayoutRules rules;
  // Random tiles may overlap, and column 11 with a span of 4 would reach column 15, so the layout
  // is normalized before timing starts.
  vorn::GridNormalize(areas.els, areas.Size(), rules);
  base::Vec<vorn::GridArea> out;
  const int reps = 200;
  auto start = Clock::now();
  for (int i = 0; i < reps; i++) vorn::GridReflowed(areas.els, 100, 4, &out);
  std::printf("GridReflowed (100 tiles, 12 -> 4 columns): %.1f us\n", Since(start) * 1e6 / reps);
  start = Clock::now();
  // Each move starts from areas and writes to out, so moves do not build on one another.
  for (int i = 0; i < reps; i++)
    vorn::GridMoveItem(areas.els, areas.Size(), areas[int(rng() % 200)].id, int(rng() % 12), int(rng() % 60), rules,
                       &out);
  std::printf("GridMoveItem (200 tiles, vertical compaction): %.1f us\n", Since(start) * 1e6 / reps);
}

}  // namespace

int main(int argc, char** argv) {
  int frames = argc > 1 ? std::atoi(argv[1]) : 100000;
  // atoi gives 0 for text that is not a number; that and negative counts become one frame.
  frames = frames > 0 ? frames : 1;
  std::vector<std::string> names = MakeNames(1000000);
  Rows rows{&names, {}};
  rows.order.resize(names.size());
  for (size_t i = 0; i < names.size(); i++) rows.order[i] = int(i);
  vorn::TableState* s = new vorn::TableState();
  s->rows = int(names.size());
  s->cols = 1;
  s->row_height = 24;
  s->viewport_height = 720;
  s->delegate_user = &rows;
  s->sort_fn = &SortRows;
  BenchFrames(s, rows, frames);
  BenchSort(s, names);
  // Repeated after the sort, when neighbouring rows point to names scattered through memory
  // instead of consecutive ones.
  BenchFrames(s, rows, frames);
  BenchGrid();
  delete s;
  return gWrong ? 1 : 0;
}
