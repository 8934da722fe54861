// Balanced line wrapping: splits n items into K lines (the fewest that fit, or the wanted count)
// with line lengths as even as possible, by a dynamic programme over line counts whose rows are
// filled by divide and conquer over monotone breaks. Invariants: every line holds at least one
// item; a line of two or more items never exceeds the limit; the break table is bounded in size
// (past the bound the items are wrapped greedily instead).
#include <float.h>
#include <math.h>

#include "vorn/layout/flex.h"

namespace taffy {

namespace {

// The (K - 1) x n break table above this many entries (16 MiB) is not built.
constexpr int64_t kMaxBreakEntries = 4 * 1024 * 1024;

float ClampSize(float v) {
  if (v != v) return v;  // NaN stays
  if (v < 0) return 0;
  if (v >= FLT_MAX) return FLT_MAX;
  return v;
}

struct Prefix {
  double sum;  // running sum of (size + gap) up to and including the item
  bool zero;
};

struct Lines {
  const Prefix* p;
  int n;
  double gap, limit;
  double Length(int i, int j) const { return p[j].sum - (i > 0 ? p[i - 1].sum : 0.0) - gap; }
  bool Fits(int i, int j) const { return Length(i, j) <= limit; }
  // Squared length; infinite for a line of two or more items that does not fit.
  double Cost(int i, int j) const {
    if (j > i && !Fits(i, j)) return INFINITY;
    double len = Length(i, j);
    return len * len;
  }
};

}  // namespace

struct FlexBalanceRow {
  const Lines* lines;
  const int* farthest;     // C: last index that fits from each start
  const double* previous;  // E: cost of the remaining lines from each start
  const int* breaks;       // D: allowed breaks, ascending
  int lastBreak;           // n - l: the largest break for the current line count
};

void FlexBalanceFillRow(const FlexBalanceRow& row, double* cost, uint32_t* breakRow, int lo, int hi, int optlo,
                        int opthi) {
  const Lines& L = *row.lines;
  while (lo <= hi) {
    int mid = (int)((unsigned)lo + ((unsigned)hi - (unsigned)lo) / 2u);
    double best = INFINITY;
    int bestBreak = -1, bestK = -1;
    for (int k = optlo; k < opthi; k++) {
      int e = row.breaks[k];
      if (e < mid) continue;
      if (e > mid && !L.Fits(mid, e)) break;
      double len = L.Length(mid, e);
      double sq = len * len;
      if (isinf(sq)) break;
      double c = sq + row.previous[e + 1];
      if (c <= best) {  // among equal costs the later break wins
        best = c;
        bestBreak = e;
        bestK = k;
      }
    }
    // A zero-size item after the farthest fit is kept on this line rather than starting one.
    int e = row.farthest[mid] < row.lastBreak ? row.farthest[mid] : row.lastBreak;
    if (e >= mid && e + 1 < L.n && L.p[e + 1].zero) {
      double c = L.Cost(mid, e);
      if (!isinf(c)) c += row.previous[e + 1];
      if (c < best || (c == best && e > bestBreak)) {
        best = c;
        bestBreak = e;
      }
    }
    cost[mid] = best;
    breakRow[mid] = (uint32_t)(bestBreak >= 0 ? bestBreak : mid);
    if (hi - lo >= 2) {
      FlexBalanceFillRow(row, cost, breakRow, lo, mid - 1, optlo, bestK >= 0 ? bestK + 1 : opthi);
    }
    if (bestK >= 0) {
      optlo = bestK;
    } else {
      while (optlo < opthi && row.breaks[optlo] < mid) optlo++;
    }
    lo = mid + 1;
  }
}

namespace {

int GreedyCounts(const Lines& L, int* out) {
  int lines = 0;
  for (int start = 0; start < L.n;) {
    int end = start;
    while (end + 1 < L.n && L.Fits(start, end + 1)) end++;
    out[lines++] = end - start + 1;
    start = end + 1;
  }
  return lines;
}

// B: the fewest lines the greedy fill needs from each start (B[n] = 0).
void MinLinesPerSuffix(const Lines& L, int* minLines) {
  int n = L.n;
  minLines[n] = 0;
  int end = n;
  for (int i = n - 1; i >= 0; i--) {
    int e = end < n ? end : n;
    while (e > i + 1 && !L.Fits(i, e - 1)) e--;
    minLines[i] = minLines[e] + 1;
    end = e;
  }
}

// C: the last index that still fits on a line starting at each item.
void FarthestFit(const Lines& L, int* farthest) {
  int m = 0;
  for (int i = 0; i < L.n; i++) {
    if (m < i) m = i;
    while (m + 1 < L.n && L.Fits(i, m + 1)) m++;
    farthest[i] = m;
  }
}

int ReadCounts(const uint32_t* table, int n, int lineCount, int* out) {
  int start = 0;
  for (int t = 0; t < lineCount - 1; t++) {
    int remaining = lineCount - t;
    int e = (int)table[(size_t)(remaining - 2) * (size_t)n + (size_t)start];
    if (e < start || e >= n - 1) e = start;  // defensive: keep every count at least 1
    out[t] = e - start + 1;
    start = e + 1;
  }
  out[lineCount - 1] = n - start;
  return lineCount;
}

}  // namespace

int BalancedLineItemCounts(const float* sizes, int n, float limit, float gap, int wanted, int* out) {
  if (n <= 0) return 0;
  base::Vec<Prefix> prefix;
  if (!prefix.Resize(n)) return 0;
  double g = (gap != gap) ? 0.0 : (double)ClampSize(gap);
  double running = 0;
  for (int i = 0; i < n; i++) {
    float s = ClampSize(sizes[i]);
    running += (double)s + g;
    prefix[i] = {running, s == 0};
  }
  Lines L{prefix.begin(), n, g, (double)limit};
  base::Vec<int> minLines, farthest, allowed;
  if (!minLines.Resize(n + 1) || !farthest.Resize(n)) return GreedyCounts(L, out);
  MinLinesPerSuffix(L, minLines.begin());
  int k = wanted < 1 ? 1 : wanted;
  if (k > n) k = n;
  if (k < minLines[0]) k = minLines[0];
  if (k == n) {
    for (int i = 0; i < n; i++) out[i] = 1;
    return n;
  }
  if (k == 1) {
    out[0] = n;
    return 1;
  }
  if ((int64_t)(k - 1) * n > kMaxBreakEntries) return GreedyCounts(L, out);
  FarthestFit(L, farthest.begin());
  for (int i = 0; i + 1 < n; i++) {
    if (!prefix[i + 1].zero) allowed.Append(i);
  }
  base::Vec<double> prev, cur;
  base::Vec<uint32_t> table;
  if (!prev.Resize(n + 1) || !cur.Resize(n + 1) || !table.Resize((k - 1) * n)) {
    return GreedyCounts(L, out);
  }
  for (int j = 0; j < n; j++) prev[j] = L.Cost(j, n - 1);
  prev[n] = INFINITY;
  for (int j = 0; j <= n; j++) cur[j] = INFINITY;
  for (int l = 2; l <= k; l++) {
    int last = n - l;
    int first = 0;
    while (first <= last && minLines[first] > l) first++;
    for (int s = 0; s < first; s++) cur[s] = INFINITY;
    int opthi = 0;
    while (opthi < allowed.len && allowed[opthi] <= last) opthi++;
    FlexBalanceRow row{&L, farthest.begin(), prev.begin(), allowed.begin(), last};
    if (first <= last) {
      FlexBalanceFillRow(row, cur.begin(), table.begin() + (size_t)(l - 2) * (size_t)n, first, last, 0, opthi);
    }
    for (int j = 0; j <= n; j++) prev[j] = cur[j];
  }
  return ReadCounts(table.begin(), n, k, out);
}

}  // namespace taffy
