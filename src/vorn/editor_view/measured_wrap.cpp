// The measured wrap search. A row costs O(log n) measurements of its break candidates; when the
// candidates lie more than 255 clusters ahead (a long word, a minified line) the row is cut by
// clusters instead, so no row ever measures the rest of a long line. Every fit decision narrows
// the line's valid width range, which lets the wrap map skip lines on a width change.

#include "vorn/editor_view/measured_wrap.h"

#include <algorithm>
#include <cmath>

#include "vorn/text/grapheme.h"

namespace vorn {

bool WidthRange::Fits(float measured, float available, float offset) {
  bool fits = measured <= available;
  float at = measured + offset;
  if (fits) {
    float v = std::nextafter(at, INFINITY);
    if (!std::isnan(v) && v > lo) lo = v;
  } else {
    float v = std::nextafter(at, -INFINITY);
    if (!std::isnan(v) && v < hi) hi = v;
  }
  return fits;
}

namespace {

constexpr int kMaxLeadingSpaces = 256;
// A row never measures more than this many clusters past its start while looking for a break
// candidate.
constexpr int kClusterLimit = 256;

int CodePointLen(base::Str line, int at) {
  u32 cp = 0;
  return std::max(base::Utf8At(line, at, &cp), 1);
}

// Whether a cluster ends between two bytes without asking the segmenter: between two ASCII bytes
// it always does, but inside CR LF (no ASCII byte extends, joins or prepends).
inline bool AsciiClusterEnd(u8 before, u8 after) {
  return after < 0x80 && before < 0x80 && !(before == '\r' && after == '\n');
}

void ClusterEnds(base::Str line, bool codepoints, base::Vec<int>* out) {
  // A line of megabytes has as many ends as bytes at most: one growth instead of a doubling per
  // power of two, each zeroing and copying what came before.
  (void)out->Reserve(out->len + line.len + 1);  // without it, Append grows as it goes
  for (int at = 0; at < line.len;) {
    u8 before = u8(line.s[at]);
    at += before < 0x80 ? 1 : CodePointLen(line, at);
    if (codepoints || at >= line.len || AsciiClusterEnd(before, u8(line.s[at])) || GraphemeBreakAt(line, at)) {
      out->Append(std::min(at, line.len));
    }
  }
  if (out->len == 0 || (*out)[out->len - 1] != line.len) out->Append(line.len);
}

// Keeps the candidates that are also cluster ends (both lists ascend).
void KeepClusterEnds(const base::Vec<int>& clusters, base::Vec<int>* breaks) {
  int kept = 0, c = 0;
  for (int i = 0; i < breaks->len; i++) {
    int b = (*breaks)[i];
    while (c < clusters.len && clusters[c] < b) c++;
    if (c < clusters.len && clusters[c] == b) (*breaks)[kept++] = b;
  }
  breaks->len = kept;
}

}  // namespace

int WrapLineScan(base::Str line, WrappingIndent indent, base::Vec<int>* cluster_ends, base::Vec<int>* breaks,
                 bool codepoints) {
  cluster_ends->Clear();
  breaks->Clear();
  int spaces = 0;
  if (indent == kWrappingIndentSame) {
    while (spaces < line.len && spaces < kMaxLeadingSpaces && line.s[spaces] == ' ') spaces++;
  }
  if (line.len <= 0) return spaces;
  ClusterEnds(line, codepoints, cluster_ends);
  LineBreakOpportunities(line, breaks);
  if (!codepoints) KeepClusterEnds(*cluster_ends, breaks);
  return spaces;
}

int FittingCount(const int* ends, int n, base::Str line, int row_start, int limit, bool use_limit, WidthRange* range,
                 float available, float offset, WrapMeasureFn measure, void* ctx) {
  if (n < 1) return 0;
  // 1 fits, 0 does not, -1 lies beyond the limit.
  auto probe = [&](int k) {
    int end = ends[k - 1];
    if (use_limit && end > limit) return -1;
    float w = measure(ctx, base::Str(line.s + row_start, end - row_start));
    return range->Fits(w, available, offset) ? 1 : 0;
  };
  int good = 0, bad = 0;
  for (int k = 1;;) {
    int r = probe(k);
    if (r < 0) return -1;
    if (r == 0) {
      bad = k;
      break;
    }
    good = k;
    if (k == n) return n;
    k = k <= n / 2 ? k * 2 : n;
  }
  while (bad - good > 1) {
    int mid = good + (bad - good) / 2;
    int r = probe(mid);
    if (r < 0) return -1;
    (r ? good : bad) = mid;
  }
  return good;
}

namespace {

struct RowWalk {
  base::Str line;
  float width;
  WrapMeasureFn measure;
  void* ctx;
  WidthRange* range;
  const base::Vec<int>& clusters;
  const base::Vec<int>& breaks;
  int leading;
  float indent_width;
};

// The end of the row starting at row_start (cluster cursor c, break cursor b); the line length
// ends the walk.
int RowEnd(const RowWalk& w, int row_start, int c, int* b, bool first) {
  float available = first ? w.width : w.width - w.indent_width;
  float offset = first ? 0 : w.indent_width;
  int limit = w.clusters.len - c > kClusterLimit - 1 ? w.clusters[c + kClusterLimit - 1] : w.line.len;
  while (*b < w.breaks.len && (w.breaks[*b] <= row_start || (first && w.breaks[*b] <= w.leading))) (*b)++;
  int k = FittingCount(w.breaks.els + *b, w.breaks.len - *b, w.line, row_start, limit, true, w.range, available, offset,
                       w.measure, w.ctx);
  if (k >= 1) return w.breaks[*b + k - 1];
  int k2 = FittingCount(w.clusters.els + c, w.clusters.len - c, w.line, row_start, 0, false, w.range, available, offset,
                        w.measure, w.ctx);
  int end = w.clusters[c + std::max(k2, 1) - 1];
  if (end == w.line.len) return end;
  int last = -1;
  for (int i = *b; i < w.breaks.len && w.breaks[i] <= end; i++) last = w.breaks[i];
  return last >= 0 ? last : end;
}

}  // namespace

void MeasuredWrap(base::Str line, float width, WrappingIndent indent, WrapMeasureFn measure, void* ctx,
                  base::Vec<WrapBoundary>* out, WidthRange* range, MeasuredWrapScratch* scratch, bool codepoints) {
  WidthRange local;
  if (range) *range = WidthRange{};
  else range = &local;
  if (!out || !measure || !line.s || line.len <= 0) return;
  MeasuredWrapScratch own;
  if (!scratch) scratch = &own;
  int leading = WrapLineScan(line, indent, &scratch->cluster_ends, &scratch->breaks, codepoints);
  float indent_width = leading > 0 ? measure(ctx, base::Str(line.s, leading)) : 0;
  RowWalk w{line, width, measure, ctx, range, scratch->cluster_ends, scratch->breaks, leading, indent_width};
  int row_start = 0, c = 0, b = 0;
  while (c < w.clusters.len) {
    int end = RowEnd(w, row_start, c, &b, row_start == 0);
    if (end >= line.len) return;
    out->Append(WrapBoundary{end, leading});
    row_start = end;
    while (c < w.clusters.len && w.clusters[c] <= end) c++;
  }
}

namespace {

// The count of clusters from c whose first code points' widths stay within the available width.
int EstimateClusters(const RowWalk& w, int row_start, int c, WrapCharWidthFn char_width, void* ctx2, float available) {
  if (!char_width) return 1;
  float sum = 0;
  int k = 0;
  for (int start = row_start; c + k < w.clusters.len; k++) {
    u32 cp = 0;
    base::Utf8At(w.line, start, &cp);
    sum += char_width(ctx2, cp);
    if (sum > available) break;
    start = w.clusters[c + k];
  }
  return std::max(k, 1);
}

// Corrects an estimated cluster count with whole-string measurements: gallops up while it fits,
// or down until it does, then bisects to the largest count that fits (at least 1).
int CorrectClusters(const RowWalk& w, int row_start, int c, int guess, float available) {
  int n = w.clusters.len - c;
  auto fits = [&](int k) {
    return w.measure(w.ctx, base::Str(w.line.s + row_start, w.clusters[c + k - 1] - row_start)) <= available;
  };
  int good = 0, bad = n + 1;
  if (fits(guess)) {
    good = guess;
    for (int step = 1; good < n; step *= 2) {
      int k = std::min(good + step, n);
      if (!fits(k)) {
        bad = k;
        break;
      }
      good = k;
    }
  } else {
    bad = guess;
    for (int step = 1; bad > 1; step *= 2) {
      int k = std::max(bad - step, 1);
      if (fits(k)) {
        good = k;
        break;
      }
      bad = k;
    }
  }
  while (bad - good > 1 && good < n) {
    int mid = good + (bad - good) / 2;
    (fits(mid) ? good : bad) = mid;
  }
  return std::max(good, 1);
}

}  // namespace

void MeasuredWrapBoundaries(base::Str line, float width, WrappingIndent indent, WrapMeasureFn measure, void* ctx,
                            base::Vec<WrapBoundary>* out, WrapCharWidthFn char_width, void* ctx2) {
  if (!out || !measure || !line.s || line.len <= 0) return;
  MeasuredWrapScratch scratch;
  int leading = WrapLineScan(line, indent, &scratch.cluster_ends, &scratch.breaks, false);
  float indent_width = leading > 0 ? measure(ctx, base::Str(line.s, leading)) : 0;
  WidthRange unused;
  RowWalk w{line, width, measure, ctx, &unused, scratch.cluster_ends, scratch.breaks, leading, indent_width};
  int row_start = 0, c = 0;
  while (c < w.clusters.len) {
    float available = row_start == 0 ? width : width - indent_width;
    int guess = std::min(EstimateClusters(w, row_start, c, char_width, ctx2, available), w.clusters.len - c);
    int end = w.clusters[c + CorrectClusters(w, row_start, c, guess, available) - 1];
    if (end >= line.len) return;
    int floor = row_start == 0 ? std::max(row_start, leading) : row_start;
    int last = -1;
    for (int i = 0; i < w.breaks.len && w.breaks[i] <= end; i++) {
      if (w.breaks[i] > floor) last = w.breaks[i];
    }
    if (last > 0) end = last;
    out->Append(WrapBoundary{end, leading});
    row_start = end;
    while (c < w.clusters.len && w.clusters[c] <= end) c++;
  }
}

void TextWrapperWrapItem(base::Str line, bool wrap, WrappingIndent indent, TextWrapFn wrap_fn, void* ctx,
                         base::Vec<int>* row_starts, int* continuation_indent, base::Vec<WrapBoundary>* scratch) {
  if (continuation_indent) *continuation_indent = 0;
  if (!row_starts) return;
  row_starts->Clear();
  row_starts->Append(0);
  if (!wrap || !wrap_fn || line.len <= 0) return;
  base::Vec<WrapBoundary> own;
  if (!scratch) scratch = &own;
  scratch->Clear();
  wrap_fn(ctx, line, 0, scratch);
  if (scratch->len == 0) return;
  if (indent == kWrappingIndentSame) {
    for (const WrapBoundary& b : *scratch) row_starts->Append(b.offset);
    if (continuation_indent) *continuation_indent = (*scratch)[scratch->len - 1].indent;
  } else {
    int b0 = (*scratch)[0].offset;
    row_starts->Append(b0);
    scratch->Clear();
    if (b0 > 0 && b0 < line.len) wrap_fn(ctx, base::Str(line.s + b0, line.len - b0), b0, scratch);
    for (const WrapBoundary& b : *scratch) row_starts->Append(b.offset + b0);
  }
  while (row_starts->len > 1 && (*row_starts)[row_starts->len - 1] >= line.len) row_starts->len--;
}

}  // namespace vorn
