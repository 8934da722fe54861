// libFuzzer target: any bytes made into a code editor's text, fold candidates and folds, soft
// wrap (estimated widths) and spacer items, then display-row queries with any arguments. Every
// answer stays inside the rows and lines it speaks of (no query reads outside its arrays), the
// row total fits an int, and rows above a line never fall as the line grows.
// Built with clang and -DMVX_FUZZ=ON (README.md here).
#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "vorn/editor_view/display_rows.h"
#include "vorn/editor_view/wrap_map.h"
#include "vorn/text/input_state.h"

namespace {

// Hands out the fuzz input front to back. Once the input is used up, U8 gives 0 without moving the
// pointer, so setup code can ask for more bytes than there are and still get defined values.
struct Bytes {
  const uint8_t* p;
  size_t n;
  uint8_t U8() { return n ? (n--, *p++) : 0; }
  // The first byte read becomes the highest. The shifts are done unsigned so that a set top bit
  // cannot overflow a signed int.
  int32_t I32() {
    uint32_t v = 0;
    for (int i = 0; i < 4; i++) v = v << 8 | U8();
    return int32_t(v);
  }
  // Mostly small values near the text, sometimes anything.
  int Near(int lines) {  // lines >= 0
    uint8_t b = U8();
    // With lines = 1 the modulus is 9, so byte 10 gives 10 % 9 - 4 = -3 and results span -4 to 4,
    // past both ends of the text. The sum is 64-bit because callers also pass the row count, which
    // may be close to the int limit.
    return b == 255 ? I32() : int(int64_t(b) % (int64_t(lines) + 8)) - 4;
  }
};

struct Items {
  std::vector<vorn::SpacerItem> items;
  static void Provide(const vorn::InputState*, int, int, vorn::App*, base::Arena* arena,
                      base::ArenaVec<vorn::SpacerItem>* out, void* context) {
    // Every item is offered whatever the two int arguments say, so items on lines outside the text
    // get through too.
    for (const vorn::SpacerItem& it : static_cast<Items*>(context)->items) out->Append(arena, it);
  }
};

void Check(bool ok) {
  if (!ok) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Bytes in{data, size};
  uint8_t flags = in.U8();
  int lines = 1 + in.U8() % 48;
  std::string text;
  for (int l = 0; l < lines; l++) {
    // A newline goes only between lines and no piece below holds one, so the text has exactly
    // `lines` lines, which the later checks rely on.
    if (l) text += '\n';
    for (int k = in.U8() % 24; k > 0; k--) {
      // The two-byte character makes byte columns differ from character counts.
      uint8_t c = in.U8() % 4;
      text += c == 0 ? " " : c == 1 ? "\xC3\xA9" : c == 2 ? "word" : "x";
    }
  }
  vorn::InputState s;
  s.mode = vorn::InputCodeEditor;
  s.layoutMode.kind = vorn::LayoutModeCodeEditor;
  s.layoutMode.folding = flags & 1;
  vorn::InputSetValue(&s, base::Str(text.data(), int(text.size())));
  if (flags & 2) s.screenBounds = vorn::Bounds{0, 0, 300, 200};
  std::vector<vorn::FoldRange> candidates(in.U8() % 12);
  // Start and end are drawn separately, so a range may be reversed or lie outside the text.
  for (vorn::FoldRange& r : candidates) r.start = in.Near(lines), r.end = in.Near(lines);
  vorn::FoldMapSetCandidates(&s.foldMap, candidates.data(), int(candidates.size()));
  std::vector<int> folded(in.U8() % 12);
  for (int& l : folded) l = in.Near(lines);
  vorn::FoldMapSetFoldedLines(&s.foldMap, folded.data(), int(folded.size()));
  if (flags & 4) {
    s.softWrap = 1;
    vorn::InputUpdateWrapMap(&s, nullptr, float(1 + in.U8() % 80), 10, 0);
  }
  Items items;
  items.items.resize(in.U8() % 12);
  for (vorn::SpacerItem& it : items.items) {
    it.line = in.Near(lines);
    // Half of the items take any 32-bit row count, negative or huge, which strains the row total;
    // the others take 0 to 3.
    it.rows = in.U8() & 1 ? in.I32() : in.U8() % 4;
    it.above = in.U8() & 1;
  }
  if (flags & 8) vorn::InputSetSpacerProvider(&s, vorn::SpacerProvider{Items::Provide, &items}, nullptr, nullptr);
  vorn::PrepareEditorSpacers(&s, nullptr, nullptr);

  auto map = vorn::InputDisplayMap(&s);
  int count = vorn::InputDisplayRowCount(map);
  Check(count >= 0);
  int above = 0;
  // Runs to `lines` inclusive, so the position just past the last line is asked for as well.
  for (int l = 0; l <= lines; l++) {
    int a = vorn::InputTextRowsAbove(&s, l);
    Check(a >= above);
    above = a;
  }
  // Each pass takes at least one byte, so the loop ends; a pass cut short reads zeros.
  while (in.n > 0) {
    int row = in.U8() & 1 ? in.I32() : in.Near(count);
    int line = in.U8() & 1 ? in.I32() : in.Near(lines);
    int column = in.I32();
    int l = vorn::InputDisplayRowBufferLine(map, row);
    Check(l >= 0 && l < lines);
    // Starts at -1 so that a true result with the range left unset fails the check.
    vorn::Selection r{-1, -1};
    if (vorn::InputBufferLineDisplayRows(map, line, &r)) {
      Check(line >= 0 && line < lines && r.start >= 0 && r.start < r.end && r.end <= count);
    }
    int first = vorn::InputBufferLineDisplayRow(map, line);
    // With no rows there is no valid index, so only the lower bound is held then.
    Check(first >= 0 && (count == 0 || first < count));
    base::Str slice = vorn::InputSliceLine(&s, line);
    Check(slice.len >= 0 && slice.len <= int(text.size()));
    vorn::DisplayPoint d = vorn::InputBufferToDisplayPoint(map, vorn::BufferPoint{line, column});
    Check(d.row >= 0 && (count == 0 || d.row < count) && d.column >= 0);
    vorn::BufferPoint b = vorn::InputDisplayToBufferPoint(map, vorn::DisplayPoint{row, column});
    Check(b.line >= 0 && b.line < lines && b.column >= 0 && b.column <= vorn::InputSliceLine(&s, b.line).len);
    const vorn::SpacerRun* run = vorn::SpacerRunAtRow(&s, row);
    // The end is computed in 64 bits because first_row + rows could pass the int limit.
    Check(!run || (run->first_row <= row && int64_t(row) < int64_t(run->first_row) + run->rows));
    Check(vorn::InputIsSpacerRow(map, row) == (run != nullptr));
  }
  return 0;
}
