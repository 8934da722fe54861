// Gutter-mark and overview-ruler layout. Rows come from the decoration rows; the gutter places
// row r at top + row height * r, pushed down past the extra rows of an inline completion shown
// inside the text, while the ruler ignores those rows. Ruler marks get at least 6 points so that
// a one-row mark in a long document stays visible, and neighbours of one lane and colour merge.

#include "vorn/editor_view/mark_layout.h"

#include <algorithm>
#include <vector>

#include "vorn/editor_view/decoration_rows.h"
#include "vorn/editor_view/display_rows.h"
#include "vorn/editor_view/fold_lines.h"
#include "vorn/editor_view/text_services.h"
#include "vorn/text/input_state.h"

namespace vorn {

namespace {

constexpr f32 kMlBoundaryHalf = 4;  // a point's bar reaches this far above and below its edge
constexpr f32 kMlRulerMin = 6;      // the shortest ruler mark

// The inline completion's extra rows: the display row they are inserted at and their count.
struct MlCompletion {
  int row = 0, rows = 0;
};

// The extra rows go after the last display row of the completion's line. When that line has no
// display rows to report, the line after it stands in. With no extra rows the result is 0, 0,
// which shifts nothing.
MlCompletion MlCompletionRows(const InputState* s) {
  MlCompletion c;
  const InlineCompletion& ic = s->inlineCompletion;
  c.rows = std::max(ic.ghostRows, 0);
  if (c.rows == 0) return c;
  Selection r;
  c.row = InputBufferLineDisplayRows(InputDisplayMap(s), ic.ghostLine, &r) ? r.end : ic.ghostLine + 1;
  return c;
}

int MlDisplayRowCount(const InputState* s) {
  if (s->spacers) {
    int n = InputDisplayRowCount(InputDisplayMap(s));
    if (n > 0) return n;
  }
  return RowsBeforeLine(s, InputLinesLen(s));
}

// The bytes of the visible lines, or of the whole text without clipping.
Selection MlQueryRange(InputState* s, f64 top, f32 rh, f64 clipTop, f64 clipBottom, const MlCompletion& c) {
  // Works in f64 and inverts the y mapping of InputLayoutGutterMarks, so both must treat the
  // completion rows alike.
  int len = InputValue(s).len;
  if (clipBottom < clipTop) return Selection{0, len + 1};
  f64 n = MlDisplayRowCount(s);
  // Takes the completion rows back out of a y position. With c.row 5 and 2 extra rows, raw row 4.5
  // stays 4.5, raw 6 becomes 5 and raw 8 becomes 6; a y inside the extra rows lands on row 5.
  auto rowAt = [&](f64 y) {
    f64 r = (y - top) / rh;
    return r - std::clamp(r - c.row, 0.0, f64(c.rows));
  };
  // The row count caps the value before the cast, so a clip edge far below the text cannot
  // overflow int. Rows 2.3 to 7.9 give first 2 and last 8, an exclusive end.
  int first = int(std::min(rowAt(clipTop), n)), last = int(std::min(rowAt(clipBottom), n)) + 1;
  if (s->spacers || c.rows >= 1) {
    first = BufferLineAtDisplay(s, first);
    last = BufferLineAtDisplay(s, last) + 1;
  }
  first = std::max(first, 0);
  // The end is at least first + 1, so the span asked for is never empty, even when the view lies
  // past the last line.
  int end = std::min(std::max(last, first), InputLinesLen(s));
  Selection span = InputVisibleDecorationSpan(s, Selection{first, std::max(end, first + 1)});
  return Selection{span.start, span.end + 1};
}

// Collects bars for one layout call. The count keeps rising past the capacity, which is how a call
// without an array learns the size to allocate.
struct MlBars {
  GutterMark* out;
  int capacity;
  int count = 0;
  f32 x, width;
  f64 clipTop, clipBottom;
  bool clip;

  void Add(f64 y, f64 h, Rgba color, bool boundary) {
    // Tested in f64 before the narrowing to f32. A bar that only touches a clip edge is kept.
    if (clip && (y > clipBottom || y + h < clipTop)) return;
    if (out && count < capacity) out[count] = GutterMark{x, f32(y), width, f32(h), color, boundary};
    count++;
  }
};

}  // namespace

int InputLayoutGutterMarks(InputState* s, f32 x, f64 top, f32 rh, f64 clipTop, f64 clipBottom, GutterMark* out,
                           int capacity) {
  const GutterDecorationsState* st = s ? s->gutterDecorations : nullptr;
  // Written as !(rh > 0) so that a NaN row height is refused along with zero and negative ones; rh
  // is a divisor in the query.
  if (!st || !st->alive || !st->input || !(rh > 0) || st->collections.entries.len == 0) return 0;
  MlCompletion c = MlCompletionRows(s);
  Selection query = MlQueryRange(s, top, rh, clipTop, clipBottom, c);
  // The first call only counts and the second fills the array; the smaller of the two counts
  // bounds the loop.
  int n = st->collections.Intersecting(query, nullptr, 0);
  std::vector<const GutterDecoration*> marks(size_t(std::max(n, 0)));
  n = std::min(n, st->collections.Intersecting(query, marks.data(), n));
  MlBars bars{out, capacity, 0, x, std::max(s->gutterMarkWidth, 0.0f), clipTop, clipBottom, clipBottom >= clipTop};
  // Rows from c.row on move down by the extra rows. With c.row 5 and 2 extra rows, row 4 is at top
  // + 4 * rh and row 5 at top + 7 * rh.
  auto y = [&](int r) { return top + f64(rh) * (r + (r >= c.row ? c.rows : 0)); };
  for (int i = 0; i < n; i++) {
    const GutterDecoration& m = *marks[i];
    Rgba colour = m.has_color ? m.color : s->textColor;
    DecorationRowSpan span = InputDecorationRows(s, m.range);
    // A point covers no row, so its bar straddles the top edge of first_row: 4 points above and 4
    // below.
    if (span.boundary) {
      bars.Add(y(span.first_row) - kMlBoundaryHalf, 2 * kMlBoundaryHalf, colour, true);
      continue;
    }
    // The first row of a folded mark gets a bar of its own, in the folded colour if there is one.
    // For rows 3 to 6 (exclusive), row 3 is that bar and rows 4 and 5 share a second one in the
    // normal colour.
    if (span.folded) {
      bars.Add(y(span.first_row), rh, m.has_folded_color ? m.folded_color : colour, false);
      if (span.first_row + 1 < span.end_row)
        bars.Add(y(span.first_row + 1), y(span.end_row - 1) + rh - y(span.first_row + 1), colour, false);
      continue;
    }
    // The bottom is the last row's y plus rh, not y(end_row): if the completion is inserted at
    // end_row, the latter would stretch the bar over the extra rows below it. An empty row span
    // still gets one row.
    int lastRow = span.end_row > span.first_row ? span.end_row - 1 : span.first_row;
    bars.Add(y(span.first_row), y(lastRow) + rh - y(span.first_row), colour, false);
  }
  return bars.count;
}

// --- Overview ruler ---

u64 OverviewFoldHash(const InputState* s) {
  u64 hash = 0x14650FB0739D0383ull;
  if (!s) return hash;
  for (const FoldRange& r : s->foldMap.folded) {
    // Start and end are mixed in one after the other, so the order of the ranges and of their ends
    // counts. Going through u32 keeps a negative value from filling the upper half.
    hash = ((hash ^ u64(u32(r.start))) * 0x100000001B3ull ^ u64(u32(r.end))) * 0x100000001B3ull;
  }
  return hash;
}

namespace {

// What the cached rows depend on. Position, size and text colour are left out because they are
// applied to the cached rows on each layout.
struct MlRulerKey {
  u64 revision, text_version, fold_hash;
  i32 wrap_rows, row_count;
  f32 layout_width;
};

MlRulerKey MlKeyOf(const InputState* s, const OverviewRulerDecorationsState* st) {
  // The wrap total counts only while wrapping is on and its map valid; otherwise 0 stands for
  // unwrapped.
  bool wrapped = s->softWrap && s->wrapMap.valid;
  return MlRulerKey{st->collections.revision, s->version,
                    OverviewFoldHash(s),      wrapped ? s->wrapMap.rows_total : 0,
                    MlDisplayRowCount(s),     s->wrapMap.laid_out_width};
}

bool MlKeyHolds(const OverviewRulerDecorationsState* st, const MlRulerKey& k) {
  return st->cache_valid && st->cached_revision == k.revision && st->cached_text_version == k.text_version &&
         st->cached_fold_hash == k.fold_hash && st->cached_wrap_rows == k.wrap_rows &&
         st->cached_row_count == k.row_count && st->cached_layout_width == k.layout_width;
}

void MlRebuildRows(InputState* s, OverviewRulerDecorationsState* st, const MlRulerKey& k) {
  base::Vec<OverviewCachedRow>& rows = st->cached_rows;
  rows.len = 0;
  for (const MarkEntries<OverviewRulerDecoration>* e : st->collections.entries) {
    for (const OverviewRulerDecoration& m : e->items) {
      DecorationRowSpan span = InputDecorationRows(s, m.range);
      // A point is stored with end_row equal to first_row, so it has no height until the ruler's
      // minimum is applied. has_color is kept so that the text colour can be filled in at layout
      // time.
      OverviewCachedRow row{m.lane, m.color, m.has_color, span.first_row,
                            span.boundary ? span.first_row : span.end_row};
      rows.Append(row);
    }
  }
  // The merge in InputLayoutOverviewRuler compares a row only with the run before it, so it needs
  // lanes grouped and rows ascending. Colour is no sort key: a mark of another colour in between
  // ends a run.
  std::sort(rows.begin(), rows.end(), [](const OverviewCachedRow& a, const OverviewCachedRow& b) {
    return a.lane != b.lane ? u8(a.lane) < u8(b.lane) : a.first_row < b.first_row;
  });
  st->cache_valid = true;
  st->cached_revision = k.revision;
  st->cached_text_version = k.text_version;
  st->cached_fold_hash = k.fold_hash;
  st->cached_wrap_rows = k.wrap_rows;
  st->cached_row_count = k.row_count;
  st->cached_layout_width = k.layout_width;
}

void MlLane(OverviewRulerLane lane, f32 x, f32 width, OverviewRulerMark* m) {
  f32 third = width / 3;
  switch (lane) {
    case OverviewRulerLane::Center:
      m->x = x + third, m->width = third;
      break;
    case OverviewRulerLane::Right:
      m->x = x + 2 * third, m->width = third;
      break;
    case OverviewRulerLane::Full:
      m->x = x, m->width = width;
      break;
    default:
      m->x = x, m->width = third;
      break;
  }
}

}  // namespace

int InputLayoutOverviewRuler(InputState* s, f32 x, f32 y, f32 width, f32 height, f64 contentHeight, f32 contentTop,
                             f32 rh, OverviewRulerMark* out, int capacity) {
  OverviewRulerDecorationsState* st = s ? s->overviewRuler : nullptr;
  if (!st || !st->alive || !st->input || !(rh > 0) || !(height > 0) || !(contentHeight > 0)) return 0;
  MlRulerKey key = MlKeyOf(s, st);
  if (!MlKeyHolds(st, key)) MlRebuildRows(s, st, key);
  f64 scale = f64(height) / contentHeight;
  int count = 0;
  bool open = false;
  OverviewRulerMark merged;
  f32 bottom = 0;
  // The height is known only when a run ends, so a run is written when the next one starts, and
  // the last one by the call after the loop.
  auto flush = [&] {
    if (!open) return;
    merged.height = bottom - merged.y;
    if (out && count < capacity) out[count] = merged;
    count++;
  };
  for (const OverviewCachedRow& r : st->cached_rows) {
    // For height 200, content height 10000, rh 20 and contentTop 0, row 100 to 101 scales to 40
    // with a height of 0.4. Raised to 6 points about the same centre, it covers 37.2 to 43.2 from
    // y.
    f32 top = y + f32(scale * (f64(rh) * r.first_row + contentTop));
    f32 h = y + f32(scale * (f64(rh) * r.end_row + contentTop)) - top;
    f32 markH = std::max(h, kMlRulerMin);
    top = top + (h - markH) * 0.5f;
    // Keeps the enlarged mark inside the ruler. On a ruler shorter than the mark the outer max
    // wins and the mark starts at y.
    top = std::min(std::max(top, y), std::max(y, y + height - markH));
    Rgba colour = r.has_color ? r.color : s->textColor;
    // A gap of up to 1 point is bridged. The max is needed because a later mark may end inside the
    // run.
    if (open && merged.lane == r.lane && merged.color == colour && top <= bottom + 1) {
      bottom = std::max(bottom, top + markH);
      continue;
    }
    flush();
    open = true;
    merged = OverviewRulerMark{r.lane, colour, 0, top, 0, 0};
    MlLane(r.lane, x, width, &merged);
    bottom = top + markH;
  }
  flush();
  return count;
}

}  // namespace vorn
