// The compare window's line diff and patch writer: lines interned to ids, a divide-and-conquer
// diff over middle snakes whose search stops at a cost limit (a minimal diff traded for time on
// large, very different files), and a unified patch of one hunk holding every line of both texts.
// Memory is bounded by kCompareMaxLines: two id arrays, two diagonal arrays, two flag arrays and
// the interning table, all sized from the line counts.

#include <climits>
#include <cstdlib>
#include <cstring>

#include "tools/compare/compare.h"
#include "vorn/base/fmt.h"
#include "vorn/base/hash.h"

// --- Line identity ---

LineIds::~LineIds() { free(slots); }

bool LineIds::Init(int totalLines) {
  u32 size = 16;
  while (size < 2u * (u32)totalLines) size <<= 1;
  slots = (int*)calloc(size, sizeof(int));
  mask = size - 1;
  return slots != nullptr && lines.ReserveUnzeroed(totalLines > 0 ? totalLines : 1);
}

int LineIds::IdOf(base::Str line) {
  u32 at = base::Fnv1a32(base::kFnv32Offset, line.s, (size_t)line.len) & mask;
  for (;;) {
    int slot = slots[at];
    if (slot == 0) break;
    base::Str seen = lines[slot - 1];
    if (seen.len == line.len && memcmp(seen.s, line.s, (size_t)line.len) == 0) return slot - 1;
    at = (at + 1) & mask;
  }
  if (!lines.Append(line)) return -1;
  slots[at] = lines.len;
  return lines.len - 1;
}

// --- The middle snake ---

namespace {

// A box of the comparison still to be diffed.
struct DiffBox {
  int off1, lim1, off2, lim2;
};

// Where the box splits: the middle of a shortest edit path, or past the cost limit the point that
// reaches furthest. The diagonal arrays are addressed by diagonal (their pointers stand at 0).
void FindSplit(LineDiff* diff, const DiffBox& box, int* splitI, int* splitJ) {
  const int* a = diff->idsA;
  const int* b = diff->idsB;
  int* F = diff->forward;
  int* B = diff->backward;
  const int off1 = box.off1, lim1 = box.lim1, off2 = box.off2, lim2 = box.lim2;
  const int dmin = off1 - lim2, dmax = lim1 - off2;
  const int fmid = off1 - off2, bmid = lim1 - lim2;
  const bool odd = ((fmid - bmid) & 1) != 0;
  int fmin = fmid, fmax = fmid, bmin = bmid, bmax = bmid;
  F[fmid] = off1;
  B[bmid] = lim1;
  for (int ec = 1;; ec++) {
    if (fmin > dmin) {
      F[--fmin - 1] = -1;
    } else {
      ++fmin;
    }
    if (fmax < dmax) {
      F[++fmax + 1] = -1;
    } else {
      --fmax;
    }
    for (int d = fmax; d >= fmin; d -= 2) {
      int i = F[d - 1] + 1 > F[d + 1] ? F[d - 1] + 1 : F[d + 1];
      int j = i - d;
      while (i < lim1 && j < lim2 && a[i] == b[j]) i++, j++;
      F[d] = i;
      if (odd && bmin <= d && d <= bmax && B[d] <= i) {
        *splitI = i;
        *splitJ = j;
        return;
      }
    }
    if (bmin > dmin) {
      B[--bmin - 1] = INT_MAX;
    } else {
      ++bmin;
    }
    if (bmax < dmax) {
      B[++bmax + 1] = INT_MAX;
    } else {
      --bmax;
    }
    for (int d = bmax; d >= bmin; d -= 2) {
      int i = B[d - 1] < B[d + 1] - 1 ? B[d - 1] : B[d + 1] - 1;
      int j = i - d;
      while (i > off1 && j > off2 && a[i - 1] == b[j - 1]) i--, j--;
      B[d] = i;
      if (!odd && fmin <= d && d <= fmax && i <= F[d]) {
        *splitI = i;
        *splitJ = j;
        return;
      }
    }
    if (ec < diff->costLimit) continue;
    int fbest = -1, fi = off1;
    for (int d = fmax; d >= fmin; d -= 2) {
      int i = F[d] < lim1 ? F[d] : lim1;
      int j = i - d;
      if (j > lim2) i = lim2 + d, j = lim2;
      if (i + j > fbest) fbest = i + j, fi = i;
    }
    int bbest = INT_MAX, bi = lim1;
    for (int d = bmax; d >= bmin; d -= 2) {
      int i = B[d] > off1 ? B[d] : off1;
      int j = i - d;
      if (j < off2) i = off2 + d, j = off2;
      if (i + j < bbest) bbest = i + j, bi = i;
    }
    if ((lim1 + lim2) - bbest < fbest - (off1 + off2)) {
      *splitI = fi;
      *splitJ = fbest - fi;
    } else {
      *splitI = bi;
      *splitJ = bbest - bi;
    }
    return;
  }
}

void MarkBox(LineDiff* diff, const DiffBox& box) {
  if (box.lim1 > box.off1) memset(diff->changedA + box.off1, 1, (size_t)(box.lim1 - box.off1));
  if (box.lim2 > box.off2) memset(diff->changedB + box.off2, 1, (size_t)(box.lim2 - box.off2));
}

}  // namespace

void DiffRange(LineDiff* diff, int off1, int lim1, int off2, int lim2) {
  const int* a = diff->idsA;
  const int* b = diff->idsB;
  // The right halves still to do. Boxes are independent, so a list in place of recursion gives
  // the same flags without a stack as deep as the edit path is long.
  base::Vec<DiffBox> pending;
  DiffBox box{off1, lim1, off2, lim2};
  for (;;) {
    while (box.off1 < box.lim1 && box.off2 < box.lim2 && a[box.off1] == b[box.off2]) box.off1++, box.off2++;
    while (box.off1 < box.lim1 && box.off2 < box.lim2 && a[box.lim1 - 1] == b[box.lim2 - 1]) box.lim1--, box.lim2--;
    bool finished = box.off1 == box.lim1 || box.off2 == box.lim2;
    int si = 0, sj = 0;
    if (!finished) {
      FindSplit(diff, box, &si, &sj);
      // A split at a corner would give the same box again: the box is one change.
      finished = (si == box.off1 && sj == box.off2) || (si == box.lim1 && sj == box.lim2);
    }
    if (!finished) {
      DiffBox right{si, box.lim1, sj, box.lim2};
      // Out of memory for the list: the right half is taken as changed, which is still a patch.
      if (!pending.Append(right)) MarkBox(diff, right);
      box.lim1 = si;
      box.lim2 = sj;
      continue;
    }
    MarkBox(diff, box);
    if (pending.len == 0) return;
    box = pending.Last();
    pending.RemoveAt(pending.len - 1);
  }
}

// --- The patch ---

namespace {

// The number of lines of a text: runs up to and including a line feed, and a final run without.
i64 CountLines(base::Str text) {
  i64 n = 0;
  const char* p = text.s;
  const char* end = text.s + text.len;
  while (p < end) {
    const char* nl = (const char*)memchr(p, '\n', (size_t)(end - p));
    n++;
    p = nl ? nl + 1 : end;
  }
  return n;
}

// Fills starts[0..n] with the offset of each line and the text's length after the last; the
// number of lines found.
int SplitLines(base::Str text, int* starts, int max) {
  int n = 0;
  const char* p = text.s;
  const char* end = text.s + text.len;
  while (p < end && n < max) {
    starts[n++] = (int)(p - text.s);
    const char* nl = (const char*)memchr(p, '\n', (size_t)(end - p));
    p = nl ? nl + 1 : end;
  }
  starts[n] = (int)(p - text.s);
  return p < end ? -1 : n;
}

// Every array of one comparison, freed together.
struct PatchWork {
  int* startsA = nullptr;
  int* startsB = nullptr;
  int* idsA = nullptr;
  int* idsB = nullptr;
  u8* changedA = nullptr;
  u8* changedB = nullptr;
  int* forward = nullptr;
  int* backward = nullptr;
  ~PatchWork() {
    free(startsA);
    free(startsB);
    free(idsA);
    free(idsB);
    free(changedA);
    free(changedB);
    free(forward);
    free(backward);
  }
};

constexpr char kNoNewline[] = "\n\\ No newline at end of file\n";

base::Str LineAt(base::Str text, const int* starts, int i) {
  return base::Str(text.s + starts[i], starts[i + 1] - starts[i]);
}

i64 PatchLineBytes(base::Str line) {
  bool ended = line.len > 0 && line.s[line.len - 1] == '\n';
  return 1 + line.len + (ended ? 0 : (i64)sizeof kNoNewline - 1);
}

// Writes one patch line at out and returns the end; the room was counted by PatchLineBytes.
char* PutPatchLine(char* out, char mark, base::Str line) {
  *out++ = mark;
  memcpy(out, line.s, (size_t)line.len);
  out += line.len;
  if (line.len == 0 || line.s[line.len - 1] != '\n') {
    memcpy(out, kNoNewline, sizeof kNoNewline - 1);
    out += sizeof kNoNewline - 1;
  }
  return out;
}

// The patch text from the flags: every removed line of a change before its added lines, unchanged
// lines taken from A. Sized exactly first, so that a file of millions of lines is written into one
// block without growing or clearing it.
base::Str WritePatch(base::Str textA, base::Str textB, const PatchWork& w, int na, int nb) {
  base::Str header = base::fmt("--- a/file\n+++ b/file\n@@ -%d,%d +%d,%d @@\n", na > 0 ? 1 : 0, na, nb > 0 ? 1 : 0, nb);
  i64 need = header.len;
  for (int k = 0; k < na; k++) need += PatchLineBytes(LineAt(textA, w.startsA, k));
  for (int k = 0; k < nb; k++) {
    if (w.changedB[k]) need += PatchLineBytes(LineAt(textB, w.startsB, k));
  }
  if (need >= INT_MAX) return base::Str();
  char* text = (char*)malloc((size_t)need + 1);
  if (!text) return base::Str();
  memcpy(text, header.s, (size_t)header.len);
  char* out = text + header.len;
  int i = 0, j = 0;
  while (i < na || j < nb) {
    if (i < na && w.changedA[i]) {
      out = PutPatchLine(out, '-', LineAt(textA, w.startsA, i++));
    } else if (j < nb && w.changedB[j]) {
      out = PutPatchLine(out, '+', LineAt(textB, w.startsB, j++));
    } else {
      // An unchanged line, the same on both sides; only A's lines were counted for it.
      if (i < na) out = PutPatchLine(out, ' ', LineAt(textA, w.startsA, i));
      i++;
      j++;
    }
  }
  *out = 0;
  // Heap memory as base::StrFree releases it.
  return base::Str(text, (int)(out - text));
}

}  // namespace

base::Str CompareMakePatch(base::Str textA, base::Str textB, int* inserted, int* deleted, bool* tooMany) {
  *inserted = 0;
  *deleted = 0;
  *tooMany = true;
  if (textA.len < 0 || textB.len < 0) return base::Str();
  i64 countA = CountLines(textA), countB = CountLines(textB);
  if (countA + countB > kCompareMaxLines) return base::Str();
  int na = (int)countA, nb = (int)countB;
  PatchWork w;
  w.startsA = (int*)malloc(sizeof(int) * (size_t)(na + 1));
  w.startsB = (int*)malloc(sizeof(int) * (size_t)(nb + 1));
  w.idsA = (int*)malloc(sizeof(int) * (size_t)(na + 1));
  w.idsB = (int*)malloc(sizeof(int) * (size_t)(nb + 1));
  w.changedA = (u8*)calloc((size_t)na + 1, 1);
  w.changedB = (u8*)calloc((size_t)nb + 1, 1);
  if (!w.startsA || !w.startsB || !w.idsA || !w.idsB || !w.changedA || !w.changedB) return base::Str();
  if (SplitLines(textA, w.startsA, na) != na || SplitLines(textB, w.startsB, nb) != nb) return base::Str();
  LineIds ids;
  if (!ids.Init(na + nb)) return base::Str();
  for (int k = 0; k < na; k++) {
    if ((w.idsA[k] = ids.IdOf(LineAt(textA, w.startsA, k))) < 0) return base::Str();
  }
  for (int k = 0; k < nb; k++) {
    if ((w.idsB[k] = ids.IdOf(LineAt(textB, w.startsB, k))) < 0) return base::Str();
  }
  size_t diagonals = (size_t)na + (size_t)nb + 3;
  w.forward = (int*)malloc(sizeof(int) * diagonals);
  w.backward = (int*)malloc(sizeof(int) * diagonals);
  if (!w.forward || !w.backward) return base::Str();
  int limit = 1;
  while ((i64)limit * limit < (i64)diagonals) limit++;
  LineDiff diff;
  diff.idsA = w.idsA;
  diff.idsB = w.idsB;
  diff.changedA = w.changedA;
  diff.changedB = w.changedB;
  diff.forward = w.forward + nb + 1;
  diff.backward = w.backward + nb + 1;
  diff.costLimit = limit < 256 ? 256 : limit;
  DiffRange(&diff, 0, na, 0, nb);
  *tooMany = false;
  for (int k = 0; k < na; k++) *deleted += w.changedA[k];
  for (int k = 0; k < nb; k++) *inserted += w.changedB[k];
  if (*inserted == 0 && *deleted == 0) return base::Str();
  base::Str patch = WritePatch(textA, textB, w, na, nb);
  // The patch could not be held: reported as too large a comparison.
  if (!patch.s) *tooMany = true;
  return patch;
}
