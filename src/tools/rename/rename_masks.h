#pragma once
// The multi-rename tool's name engine: the mask language that builds a name from parts of the old
// one, a counter, the folder and the file's time; the plain find-and-replace; and a small
// backtracking regular-expression language (literals, '.', classes, anchors, groups 1 to 9,
// '?', '*', '+', '|') with $0 to $9 in the replacement. All of it works on UTF-8 bytes and runs on
// the main thread while the tool's preview is recomputed.
//
//   ApplyMask(name mask) + ApplyMask(extension mask) ── RenameReplacePlainTemp | RxCompile
//       ── RenameReplaceRxTemp (RxStep per start offset, one step budget for the whole recompute)

#include "vorn/base/str.h"
#include "vorn/base/types.h"
#include "vorn/base/vec.h"

// --- Masks ---

// What the masks of one item read.
struct RenameInput {
  base::Str base;    // the name before its last '.'
  base::Str ext;     // after it, without the dot; empty for folders and names without a dot
  base::Str folder;  // the folder the item lies in
  u64 time = 0;      // file time as the list shows it; 0 when unknown
  int index = 0;     // 0-based position among the tool's items
};

// Expands [N], [E], [Na-b], [Ea-], [C...], [P], [Y] [M] [D] [h] [m] [s]; anything else is copied,
// unrecognised tokens with their brackets. Temp arena.
base::Str ApplyMask(base::Str mask, const RenameInput& in);

// Every non-overlapping occurrence of find (ASCII letters folded unless matchCase) replaced by
// replacement, scanning from the left. Temp arena.
base::Str RenameReplacePlainTemp(base::Str name, base::Str find, base::Str replacement, bool matchCase);

// --- Regular expressions ---

enum RxOp : u8 {
  RxLiteral = 0,
  RxAny = 1,
  RxClass = 2,
  RxStart = 3,
  RxEnd = 4,
  RxSplit = 5,
  RxJump = 6,
  RxSave = 7,
  RxMatch = 8,
};

struct RxInst {
  u8 op;
  int x;  // literal byte, class index, slot, or the first relative jump
  int y;  // negated flag of a class, or the second relative jump
};

struct RxByteSet {
  u64 bits[4];
};

// A compiled pattern (heap vectors; RxProgramFree).
struct RxProgram {
  base::Vec<RxInst> code;
  base::Vec<RxByteSet> sets;
  bool caseInsensitive = false;
  bool valid = false;
};

struct RxParser {
  const char* text;
  int len;
  int pos;
  int* groups;  // the shared capture-group counter, from 0
  bool error;
  RxProgram* program;
};

// Compiles an alternation from the parser's position into out, leaving the position where it
// stopped. The caller appends the match instruction.
void RxParseAlt(RxParser* p, base::Vec<RxInst>* out);
// Compiles the whole pattern; valid when nothing was flagged and every byte was consumed.
bool RxCompile(base::Str pattern, bool caseInsensitive, RxProgram* out);
void RxProgramFree(RxProgram* program);

// The steps a whole recompute of the preview may take across all items and start offsets: a
// pathological pattern then ends the recompute instead of freezing the window.
constexpr i64 kRxRecomputeBudget = 4000000;
// The recursion depth of one match attempt.
constexpr int kRxMaxDepth = 800;

struct RxRun {
  const RxProgram* program;
  const char* subject;
  int len;
  int slots[20];  // start and end of groups 0 to 9; -1 when unset
  i64* budget;    // steps left for the whole recompute; shared by every run of it
  int depth;
};

// Backtracking match from instruction pc at offset off; false also once the budget is spent.
bool RxStep(RxRun* run, int pc, int off);

// Replaces every match of the program in name (an empty match also copies the next character) by
// replacement with $0 to $9. False, with nothing in *out, when the budget ran out on the way.
// Temp arena.
bool RenameReplaceRxTemp(base::Str name, const RxProgram* program, base::Str replacement, i64* budget, base::Str* out);
