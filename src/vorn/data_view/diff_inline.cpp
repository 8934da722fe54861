// The intra-line diff: where a removed and an added line stand side by side, both are cut into
// tokens (words or grapheme clusters), compared with Myers' linear-space difference (middle snake,
// divide and conquer), the edit script is compacted so that like changes sit together, and the
// changed tokens become byte runs per line. Lines that share less than an eighth of their tokens
// get no runs: they read as wholly changed.
#include <cstring>

#include "vorn/data_view/diff_file.h"
#include "vorn/text/grapheme.h"
#include "vorn/text/text_word_break.h"

namespace vorn::component {

// Past this many tokens on both lines together, the diagonal vectors would not fit an int.
constexpr i64 kInlineMaxTokens = 1073741819;

// --- Tokens ---

bool DiffTokens(base::Str text, DiffInlineUnit unit, base::Vec<Tok>* out) {
  // Tokens tile the text without gaps, since a token starts where the one before it ended. The
  // matcher can therefore work on token indices, and a range of tokens maps back to one byte
  // range.
  out->Clear();
  int start = 0;
  while (start < text.len) {
    int end = start;
    if (unit == DiffInlineUnit::Word) {
      end = TextNextUnicodeWordBoundary(text, start);
    } else {
      // Tokens start where the previous one ended, always on a code point's first byte.
      do {
        u32 cp = 0;
        int n = base::Utf8At(text, end, &cp);
        // A byte that does not decode still moves the end on by one, so malformed text cannot
        // stall the loop.
        end += n > 0 ? n : 1;
      } while (end < text.len && !GraphemeBreakAt(text, end));
    }
    // The next two lines keep a token at least one byte long and inside the text, whatever the
    // boundary search returned.
    if (end <= start) end = start + 1;
    if (end > text.len) end = text.len;
    if (!out->Append(Tok{start, end})) return false;
    start = end;
  }
  return true;
}

// --- The matcher ---

bool InlineMatcher::Equal(int i, int j) const {
  const Tok& a = first_tokens->els[i];
  const Tok& b = second_tokens->els[j];
  int n = a.end - a.start;
  return n == b.end - b.start && std::memcmp(first.s + a.start, second.s + b.start, (size_t)n) == 0;
}

bool InlineMatcher::EqualSecond(int i, int j) const {
  const Tok& a = second_tokens->els[i];
  const Tok& b = second_tokens->els[j];
  int n = a.end - a.start;
  return n == b.end - b.start && std::memcmp(second.s + a.start, second.s + b.start, (size_t)n) == 0;
}

// Zero counts are accepted and dropped, so Match can pass an empty prefix or suffix untested. An
// edit that begins on both sides where the last one of its kind ended is folded into it: Equal {0,
// 0, 2} followed by Equal at 2, 2 of count 3 becomes {0, 0, 5}.
bool InlineMatcher::Emit(InlineEditKind kind, int first_pos, int second_pos, int count) {
  if (count <= 0) return true;
  if (edits.len > 0) {
    InlineEdit& last = edits.els[edits.len - 1];
    int first_end = last.first_pos + (last.kind == InlineEditKind::Insert ? 0 : last.count);
    int second_end = last.second_pos + (last.kind == InlineEditKind::Delete ? 0 : last.count);
    if (last.kind == kind && first_end == first_pos && second_end == second_pos) {
      last.count += count;
      return true;
    }
  }
  return edits.Append(InlineEdit{kind, first_pos, second_pos, count});
}

// Searches from both corners of the grid at once and returns a split point where the two searches
// meet. Match has already trimmed the common prefix and suffix, so both ranges are non-empty here.
// False also covers the case where no meeting point turns up: for two single, different tokens
// max_d is 1, the only round finds nothing, and Match writes a deletion and an insertion instead.
bool InlineMatcher::FindMiddle(int x0, int x1, int y0, int y1, int* x, int* y) {
  int n = x1 - x0, m = y1 - y0;
  int max_d = (n + m + 1) / 2;
  // Diagonal k lives at offset + k. With n = 3 and m = 2, max_d is 3 and length 8; k stays within
  // -2 to 2, so the neighbours read below lie at indices 0 to 6.
  int offset = max_d, length = 2 * max_d + 2;
  if (forward.len < length || backward.len < length) return false;
  // The vectors still hold values from an earlier range. The -1 marks diagonals not reached in
  // this search, and the meeting tests below rely on it.
  for (int i = 0; i < length; i++) forward.els[i] = backward.els[i] = -1;
  // A seed on diagonal 1 lets round 0 use the ordinary step rule: k = 0 takes the value above it
  // and starts at 0.
  forward.els[offset + 1] = 0;
  backward.els[offset + 1] = 0;
  int delta = n - m;
  // The forward and backward paths differ in length by one when delta is odd and are equally long
  // when it is even. So the meeting test belongs to the forward pass for odd delta and to the
  // backward pass for even delta.
  bool odd = (delta & 1) != 0;
  // Diagonals that ran off the grid are trimmed from either end of the next rounds.
  int k1_start = 0, k1_end = 0, k2_start = 0, k2_end = 0;
  int* vf = forward.els;
  int* vb = backward.els;
  for (int d = 0; d < max_d; d++) {
    for (int k = -d + k1_start; k <= d - k1_end; k += 2) {
      int ko = offset + k;
      // Coming from diagonal k + 1 keeps px and consumes a token of the second line; coming from k
      // - 1 adds one to px and consumes a token of the first. The further-reaching neighbour wins,
      // and at the outermost diagonals only one neighbour exists.
      int px = (k == -d || (k != d && vf[ko - 1] < vf[ko + 1])) ? vf[ko + 1] : vf[ko - 1] + 1;
      int py = px - k;
      int sx = px, sy = py;
      while (px < n && py < m && Equal(x0 + px, y0 + py)) px++, py++;
      vf[ko] = px;
      if (px > n) {
        k1_end += 2;
      } else if (py > m) {
        k1_start += 2;
      } else if (odd) {
        // The backward pass counts from the far corner, so forward diagonal k is its diagonal
        // delta - k. With n = 3 and m = 2, forward diagonal 1 meets backward diagonal 0.
        int kbo = offset + delta - k;
        if (kbo >= 0 && kbo < length && vb[kbo] != -1 && px >= n - vb[kbo]) {
          *x = x0 + sx;
          *y = y0 + sy;
          return true;
        }
      }
    }
    for (int k = -d + k2_start; k <= d - k2_end; k += 2) {
      int ko = offset + k;
      int px = (k == -d || (k != d && vb[ko - 1] < vb[ko + 1])) ? vb[ko + 1] : vb[ko - 1] + 1;
      int py = px - k;
      while (px < n && py < m && Equal(x1 - 1 - px, y1 - 1 - py)) px++, py++;
      vb[ko] = px;
      if (px > n) {
        k2_end += 2;
      } else if (py > m) {
        k2_start += 2;
      } else if (!odd) {
        int kfo = offset + delta - k;
        if (kfo >= 0 && kfo < length && vf[kfo] != -1 && vf[kfo] >= n - px) {
          // The reverse snake's far end is where the middle snake starts, read forwards.
          *x = x0 + n - px;
          *y = y0 + m - py;
          return true;
        }
      }
    }
  }
  return false;
}

// Appends the edits for the half-open ranges in text order: prefix, middle, suffix. Emit's folding
// and Shift's position arithmetic depend on that order. For A B C against A X C the script is
// Equal {0, 0, 1}, Delete {1, 1, 1}, Insert {2, 1, 1}, Equal {2, 2, 1}.
bool InlineMatcher::Match(int x0, int x1, int y0, int y1) {
  int prefix = 0;
  while (x0 + prefix < x1 && y0 + prefix < y1 && Equal(x0 + prefix, y0 + prefix)) prefix++;
  if (!Emit(InlineEditKind::Equal, x0, y0, prefix)) return false;
  x0 += prefix;
  y0 += prefix;
  int suffix = 0;
  while (x1 - suffix > x0 && y1 - suffix > y0 && Equal(x1 - 1 - suffix, y1 - 1 - suffix)) suffix++;
  x1 -= suffix;
  y1 -= suffix;
  if (x0 == x1 || y0 == y1) {
    // At most one of the two counts is above zero here. The insertion is placed at x1 because the
    // deletion before it has consumed the first line up to there.
    if (!Emit(InlineEditKind::Delete, x0, y0, x1 - x0) || !Emit(InlineEditKind::Insert, x1, y0, y1 - y0)) return false;
  } else {
    int x = 0, y = 0;
    if (FindMiddle(x0, x1, y0, y1, &x, &y)) {
      // The recursion reuses the same two vectors, which works because FindMiddle has finished
      // with them and its result is held in x and y.
      if (!Match(x0, x, y0, y) || !Match(x, x1, y, y1)) return false;
    } else if (!Emit(InlineEditKind::Delete, x0, y0, x1 - x0) || !Emit(InlineEditKind::Insert, x1, y0, y1 - y0)) {
      return false;
    }
  }
  return Emit(InlineEditKind::Equal, x1, y1, suffix);
}

// --- Compaction ---

namespace {

int InlineFirstCount(const InlineEdit& e) { return e.kind == InlineEditKind::Insert ? 0 : e.count; }
int InlineSecondCount(const InlineEdit& e) { return e.kind == InlineEditKind::Delete ? 0 : e.count; }

}  // namespace

// Moves one edit through its neighbours in one direction until nothing more gives way, and leaves
// its final index in position. Throughout, an edit must start on both sides where the one before
// it ends. False means an insertion into the list failed.
bool InlineMatcher::Shift(int* position, int direction) {
  for (;;) {
    int pos = *position, q = pos + direction;
    if (q < 0 || q >= edits.len) return true;
    InlineEdit e = edits.els[pos];
    InlineEdit nb = edits.els[q];
    if (nb.kind != InlineEditKind::Equal && nb.kind != e.kind) {
      // A change of the other kind: the two trade places.
      InlineEdit& lo = edits.els[direction < 0 ? q : pos];
      InlineEdit& hi = edits.els[direction < 0 ? pos : q];
      // Both are copied before either is overwritten, then renumbered for the new order. Delete
      // {1, 1, 1}, Insert {2, 1, 1} becomes Insert {1, 1, 1}, Delete {1, 2, 1}.
      InlineEdit a = lo, b = hi;
      b.first_pos = a.first_pos;
      b.second_pos = a.second_pos;
      a.first_pos = b.first_pos + InlineFirstCount(b);
      a.second_pos = b.second_pos + InlineSecondCount(b);
      lo = b;
      hi = a;
      *position = q;
      continue;
    }
    if (nb.kind == e.kind) {
      // The lower entry is kept in both directions because its positions are where the merged edit
      // starts.
      int keep = direction < 0 ? q : pos, drop = direction < 0 ? pos : q;
      edits.els[keep].count += edits.els[drop].count;
      edits.RemoveAt(drop);
      *position = keep;
      continue;
    }
    // The neighbour is an equal run from here on. Deletions stop at it; they only trade places and
    // merge.
    if (e.kind == InlineEditKind::Delete) return true;
    // An insertion beside an equal run slides into it as far as the tokens match.
    int limit = nb.count < e.count ? nb.count : e.count;
    int t = 0;
    if (direction < 0) {
      while (t < limit && EqualSecond(nb.second_pos + nb.count - 1 - t, e.second_pos + e.count - 1 - t)) t++;
    } else {
      while (t < limit && EqualSecond(nb.second_pos + t, e.second_pos + t)) t++;
    }
    if (t == 0) return true;
    // The tokens slid over become equal on the insertion's other side, either added to the equal
    // run there or as a new one. With a, b equal and c, b inserted, sliding left by one leaves a
    // equal, b, c inserted and b equal.
    int far = pos - direction;
    bool far_equal = far >= 0 && far < edits.len && edits.els[far].kind == InlineEditKind::Equal;
    if (direction < 0) {
      edits.els[q].count -= t;
      edits.els[pos].first_pos -= t;
      edits.els[pos].second_pos -= t;
      const InlineEdit& moved = edits.els[pos];
      if (far_equal) {
        edits.els[far].first_pos -= t;
        edits.els[far].second_pos -= t;
        edits.els[far].count += t;
      } else if (!edits.InsertAt(
                     pos + 1, InlineEdit{InlineEditKind::Equal, moved.first_pos, moved.second_pos + moved.count, t})) {
        return false;
      }
      // A used-up equal run is removed so that the next round sees the edit beyond it, which may
      // be a change to merge with.
      if (edits.els[q].count == 0) {
        edits.RemoveAt(q);
        *position = pos - 1;
      }
    } else {
      // The old start is needed after the shift, because the new equal run begins where the
      // insertion used to begin.
      InlineEdit old = edits.els[pos];
      edits.els[q].first_pos += t;
      edits.els[q].second_pos += t;
      edits.els[q].count -= t;
      edits.els[pos].first_pos += t;
      edits.els[pos].second_pos += t;
      if (far_equal) {
        edits.els[far].count += t;
      } else {
        if (!edits.InsertAt(pos, InlineEdit{InlineEditKind::Equal, old.first_pos, old.second_pos, t})) return false;
        pos++;
        q++;
        *position = pos;
      }
      // This entry lies after the insertion, so removing it leaves position valid.
      if (edits.els[q].count == 0) edits.RemoveAt(q);
    }
  }
}

bool InlineMatcher::Compact(InlineEditKind kind) {
  for (int i = 0; i < edits.len; i++) {
    if (edits.els[i].kind != kind) continue;
    int pos = i;
    // Going left first gathers the like changes on that side; going right then settles the result
    // as far along as it will move. Both steps can change the edit's index, so the loop resumes
    // from pos.
    if (!Shift(&pos, -1) || !Shift(&pos, +1)) return false;
    i = pos;
  }
  return true;
}

// --- Runs ---

bool PushRun(base::Vec<DiffRun>* runs, int start, int end, base::Str text, bool merge_whitespace) {
  // Runs must arrive in ascending order, since only the last one is considered for joining. With
  // whitespace merging, words changed at [0, 3) and [4, 7) with a space between them become [0,
  // 7).
  if (runs->len > 0) {
    DiffRun& prev = runs->els[runs->len - 1];
    bool joins = start <= prev.end;
    if (!joins && merge_whitespace) joins = base::StrTrim(base::Str(text.s + prev.end, start - prev.end)).len == 0;
    if (joins) {
      if (end > prev.end) prev.end = end;
      return true;
    }
  }
  return runs->Append(DiffRun{start, end});
}

void DiffChangedRuns(base::Str first, base::Str second, DiffInlineUnit unit, base::Vec<DiffRun>* first_runs,
                     base::Vec<DiffRun>* second_runs) {
  // Clearing first means that the early returns below, failures included, leave both lists empty.
  first_runs->Clear();
  second_runs->Clear();
  if (first.len == second.len && (first.len == 0 || std::memcmp(first.s, second.s, (size_t)first.len) == 0)) return;
  base::Vec<Tok> a, b;
  if (!DiffTokens(first, unit, &a) || !DiffTokens(second, unit, &b)) return;
  i64 total = (i64)a.len + b.len;
  if (total > kInlineMaxTokens) return;
  InlineMatcher m;
  m.first = first;
  m.second = second;
  m.first_tokens = &a;
  m.second_tokens = &b;
  // This is the length FindMiddle asks for on the full ranges, 8 for 5 tokens in total. Subranges
  // need no more, so one allocation serves the whole recursion.
  int size = (int)((total + 1) / 2) * 2 + 2;
  if (!m.forward.Resize(size) || !m.backward.Resize(size)) return;
  if (!m.Match(0, a.len, 0, b.len) || !m.Compact(InlineEditKind::Delete) || !m.Compact(InlineEditKind::Insert)) return;
  i64 equal = 0;
  for (const InlineEdit& e : m.edits) {
    if (e.kind == InlineEditKind::Equal) equal += e.count;
  }
  // An equal pair counts once while total counts both lines: two lines of 8 tokens keep their runs
  // with 2 equal pairs and lose them with 1.
  if (8 * equal < total) return;
  bool merge = unit == DiffInlineUnit::Word;
  for (const InlineEdit& e : m.edits) {
    bool ok = true;
    if (e.kind == InlineEditKind::Delete) {
      // Edits hold at least one token, so the index of the last one is valid.
      ok = PushRun(first_runs, a.els[e.first_pos].start, a.els[e.first_pos + e.count - 1].end, first, merge);
    } else if (e.kind == InlineEditKind::Insert) {
      ok = PushRun(second_runs, b.els[e.second_pos].start, b.els[e.second_pos + e.count - 1].end, second, merge);
    }
    // Half a result would show some changes and hide others, so both sides are dropped.
    if (!ok) {
      first_runs->Clear();
      second_runs->Clear();
      return;
    }
  }
}

// --- Per file ---

namespace {

// Every side's runs and starts, from the runs of each eligible pair computed once.
bool DiffLayOutInline(const DiffInlineInput& input, DiffInlineUnit unit, base::Vec<DiffRun> runs[2],
                      base::Vec<int> starts[2]) {
  int counts[2] = {input.original_count, input.modified_count};
  base::Vec<int> first_pair[2];
  for (int s = 0; s < 2; s++) {
    if (counts[s] < 0 || !first_pair[s].Resize(counts[s])) return false;
    for (int i = 0; i < counts[s]; i++) first_pair[s].els[i] = -1;
  }
  // Walking backwards lets the lowest pair index win when a line occurs in several pairs.
  for (int k = input.pairs.len - 1; k >= 0; k--) {
    const DiffInlinePair& p = input.pairs.els[k];
    if (p.original >= 0 && p.original < counts[0]) first_pair[0].els[p.original] = k;
    if (p.modified >= 0 && p.modified < counts[1]) first_pair[1].els[p.modified] = k;
  }
  // The runs of pair k on side s are pair_runs[s][pair_from[s][k] .. pair_from[s][k + 1]).
  base::Vec<DiffRun> pair_runs[2];
  base::Vec<int> pair_from[2];
  base::Vec<DiffRun> one[2];
  for (int s = 0; s < 2; s++) {
    if (!pair_from[s].Reserve(input.pairs.len + 1)) return false;
  }
  for (const DiffInlinePair& p : input.pairs) {
    DiffChangedRuns(p.original_text, p.modified_text, unit, &one[0], &one[1]);
    for (int s = 0; s < 2; s++) {
      if (!pair_from[s].Append(pair_runs[s].len) || !base::VecAppendVec(pair_runs[s], one[s])) return false;
    }
  }
  for (int s = 0; s < 2; s++) {
    if (!pair_from[s].Append(pair_runs[s].len) || !starts[s].Reserve(counts[s] + 1)) return false;
    for (int i = 0; i < counts[s]; i++) {
      if (!starts[s].Append(runs[s].len)) return false;
      int k = first_pair[s].els[i];
      if (k < 0) continue;
      for (int r = pair_from[s].els[k]; r < pair_from[s].els[k + 1]; r++) {
        if (!runs[s].Append(pair_runs[s].els[r])) return false;
      }
    }
    if (!starts[s].Append(runs[s].len)) return false;
  }
  return true;
}

}  // namespace

void PrepareDiffInline(const DiffInlineInput& input, DiffInlineUnit unit, base::Vec<DiffRun> runs[2],
                       base::Vec<int> starts[2]) {
  for (int s = 0; s < 2; s++) {
    runs[s].Clear();
    starts[s].Clear();
  }
  if (input.pairs.len == 0) return;
  // A partly filled starts would give wrong ranges, so failure falls back to empty vectors, which
  // InlineCount reads as no runs.
  if (!DiffLayOutInline(input, unit, runs, starts)) {
    for (int s = 0; s < 2; s++) {
      runs[s].Clear();
      starts[s].Clear();
    }
  }
}

// Lengths are compared in bytes. Without copy_into the texts point into the file's own memory, so
// the result must not outlive the file.
bool DiffInlinePairs(const DiffFile* file, int max_line_length, base::Arena* copy_into, DiffInlineInput* out) {
  out->original_count = file->original.lines.len;
  out->modified_count = file->modified.lines.len;
  out->pairs.Clear();
  for (const DiffPair& p : file->pairs) {
    if (!p.changed || p.original < 0 || p.modified < 0) continue;
    base::Str o = file->original.lines.els[p.original].text, m = file->modified.lines.els[p.modified].text;
    if (o.len > max_line_length || m.len > max_line_length) continue;
    if (copy_into) {
      o = ui_diff_Own(copy_into, o);
      m = ui_diff_Own(copy_into, m);
      if (!o.s || !m.s) {
        out->pairs.Clear();
        return false;
      }
    }
    if (!out->pairs.Append(DiffInlinePair{p.original, p.modified, o, m})) {
      out->pairs.Clear();
      return false;
    }
  }
  return true;
}

void DiffFile::PrepareInline(DiffInlineUnit unit, int max_line_length) {
  DiffInlineInput input;
  // The result can be ignored: on failure the pairs are empty, and the call below then just clears
  // the old runs.
  DiffInlinePairs(this, max_line_length, nullptr, &input);
  PrepareDiffInline(input, unit, inline_runs, inline_starts);
}

int DiffFile::InlineCount(DiffSide side, int index) const {
  const base::Vec<int>& s = inline_starts[(int)side];
  // The second test also covers an empty starts vector, so asking before PrepareInline has run
  // gives 0.
  if (index < 0 || index + 1 >= s.len) return 0;
  return s.els[index + 1] - s.els[index];
}

const DiffRun* DiffFile::InlineAt(DiffSide side, int index, int* count) const {
  int n = InlineCount(side, index);
  *count = n;
  return n > 0 ? inline_runs[(int)side].els + inline_starts[(int)side].els[index] : nullptr;
}

bool DiffHasLineEndingChange(const DiffFile* file, DiffSide side, int index, int other_index) {
  // A line's pair value can be passed straight in, as -1 for no counterpart gives false.
  if (!file || other_index < 0 || index < 0) return false;
  DiffSide other = side == DiffSide::Original ? DiffSide::Modified : DiffSide::Original;
  if (index >= file->LinesCount(side) || other_index >= file->LinesCount(other)) return false;
  const DiffSourceLine& a = file->Lines(side)[index];
  const DiffSourceLine& b = file->Lines(other)[other_index];
  // Only lines with identical text qualify; a difference in the text itself is not a line-ending
  // change.
  if (a.text.len != b.text.len || (a.text.len && std::memcmp(a.text.s, b.text.s, (size_t)a.text.len) != 0))
    return false;
  // The ending is what lies between content_end and end: two bytes for "\r\n", one for "\n", none
  // for a last line without a newline. Any two of these compare as different.
  base::Str ea(file->Source(side).s + a.content_end, a.end - a.content_end);
  base::Str eb(file->Source(other).s + b.content_end, b.end - b.content_end);
  return ea.len != eb.len || (ea.len && std::memcmp(ea.s, eb.s, (size_t)ea.len) != 0);
}

}  // namespace vorn::component
