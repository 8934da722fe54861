// libFuzzer target: any bytes read as a program of fold-map operations (candidates, folds by
// line and by list, toggles, edit adjustments, rebuilds, hidden runs given directly) with lines
// that are mostly small but may be negative or near the int limits. After every operation the
// lists stay sorted with unique starts; after every rebuild the hidden runs are sorted, inside
// [0, line_count), neither overlapping nor touching, and their lengths sum to hidden_total; the
// row conversions agree both ways and every query answers inside its range.
// Built with clang and -DMVX_FUZZ=ON (README.md here); ./test replays the seed corpus
// (corpus/fold_map) through fuzz/replay.
#include <climits>
#include <cstddef>
#include <cstdint>

#include "vorn/base/arena.h"
#include "vorn/text/fold_map.h"

namespace {

struct Reader {
  const uint8_t* data;
  size_t size;
  size_t at = 0;
  bool More() const { return at < size; }
  uint8_t Byte() { return at < size ? data[at++] : 0; }
  // Mostly lines near the text, sometimes anything.
  int Line() {
    uint8_t kind = Byte();
    if (kind < 200) return int(kind % 72) - 4;
    static const int kEdges[] = {INT_MIN, INT_MIN + 1, -1000000, INT_MAX - 1, INT_MAX, 1 << 30, -(1 << 30)};
    if (kind < 240) return kEdges[kind % 7];
    int v = 0;
    for (int i = 0; i < 4; i++) v = int(unsigned(v) << 8 | Byte());
    return v;
  }
};

void CheckSorted(const base::Vec<vorn::FoldRange>& list) {
  for (int i = 0; i < list.len; i++) {
    if (list[i].end < list[i].start) __builtin_trap();
    if (i > 0 && list[i].start <= list[i - 1].start) __builtin_trap();
  }
}

void CheckIndex(const vorn::FoldMap& m) {
  int total = 0;
  for (int i = 0; i < m.hidden.len; i++) {
    const vorn::FoldHiddenRun& r = m.hidden[i];
    if (r.start < 0 || r.end > m.line_count || r.start >= r.end) __builtin_trap();
    if (i > 0 && r.start <= m.hidden[i - 1].end) __builtin_trap();
    if (r.hidden_before != total) __builtin_trap();
    total += r.end - r.start;
  }
  if (total != m.hidden_total) __builtin_trap();
}

void CheckQueries(const vorn::FoldMap& m, Reader* in) {
  int rows = m.folded.IsEmpty() ? m.line_count : m.line_count - m.hidden_total;
  for (int i = 0; i < 8; i++) {
    int line = in->Line();
    int row = vorn::FoldMapDisplayRow(&m, line);
    if (row < -1 || row >= rows) __builtin_trap();
    if (row >= 0 && vorn::FoldMapLineAt(&m, row) != line) __builtin_trap();
    if (row >= 0 && vorn::FoldMapLineHidden(&m, line)) __builtin_trap();
    int at = vorn::FoldMapLineAt(&m, line);
    if (at != -1 && (at < 0 || at >= m.line_count || vorn::FoldMapDisplayRow(&m, at) != line)) __builtin_trap();
    int nearest = vorn::FoldMapNearestVisibleLine(&m, line);
    bool inText = nearest >= 0 && nearest < m.line_count && (line < 0 || nearest <= line);
    if (!m.folded.IsEmpty() && m.line_count > 0 && !inText) __builtin_trap();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > (1 << 16)) return 0;
  Reader in{data, size};
  vorn::FoldMap map;
  bool built = false;
  while (in.More()) {
    uint8_t op = in.Byte();
    switch (op % 10) {
      case 0: {
        vorn::FoldRange ranges[32];
        int n = in.Byte() % 33;
        for (int i = 0; i < n; i++) ranges[i] = vorn::FoldRange{in.Line(), in.Line()};
        vorn::FoldMapSetCandidates(&map, ranges, n);
        break;
      }
      case 1: {
        int lines[32];
        int n = in.Byte() % 33;
        for (int i = 0; i < n; i++) lines[i] = in.Line();
        vorn::FoldMapSetFoldedLines(&map, lines, n);
        break;
      }
      case 2:
        vorn::FoldMapSetFolded(&map, in.Line(), in.Byte() & 1);
        break;
      case 3:
        vorn::FoldMapToggle(&map, in.Line());
        break;
      case 4:
        vorn::FoldMapClearFolds(&map);
        break;
      case 5: {
        int start = in.Line(), end = in.Line(), delta = in.Line();
        vorn::FoldMapAdjustForEdit(&map, start, end, delta);
        built = false;
        break;
      }
      case 6:
      case 7: {
        vorn::FoldMapRebuild(&map, in.Line());
        built = true;
        break;
      }
      case 8: {
        vorn::Selection runs[32];
        int n = in.Byte() % 33;
        for (int i = 0; i < n; i++) runs[i] = vorn::Selection{in.Line(), in.Line()};
        vorn::FoldMapSetHiddenRows(&map, in.Line(), runs, n);
        built = true;
        break;
      }
      default:
        if (built) CheckQueries(map, &in);
        break;
    }
    CheckSorted(map.candidates);
    CheckSorted(map.folded);
    CheckIndex(map);
    // Any change to the folded set leaves the index stale until the next rebuild.
    if (map.dirty) built = false;
  }
  base::ResetTempArena();
  return 0;
}
