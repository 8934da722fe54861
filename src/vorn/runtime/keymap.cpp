// The process-wide keymap: bindings in registration order (newer ones win), the pending strokes
// of an open chord sequence, and the generation that tells modules to bind again after a clear.
// Matching makes one pass per context level (innermost first) over the bindings whose predicate
// holds there, then one over unconditioned bindings; each pass contributes at most one action.

#include <climits>

#include "vorn/base/vec.h"
#include "vorn/runtime/keymap.h"
#include "vorn/runtime/keymap_internal.h"

namespace vorn {

namespace {

constexpr int kMaxStrokes = 3;

struct StoredBinding {
  KeyChord chords[kMaxStrokes];
  int chordCount;
  u32 action;
  i64 arg;
  int pred;  // -1: applies everywhere
};

base::Vec<StoredBinding> gBindings;
KeyChord gPending[kMaxStrokes];
int gNPending = 0;
u32 gGeneration = 1;

bool IsKeymapSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// Parses a predicate text whole; -1 with *ok false when it fails or leaves text behind.
int ParseWholePredicate(const char* text, bool* ok) {
  PredParser p{text, int(base::Str(text).len), 0, false};
  int root = ParsePredExpr(&p, 1);
  while (p.pos < p.len && IsKeymapSpace(p.text[p.pos])) p.pos++;
  *ok = !p.error && p.pos == p.len && root >= 0;
  return *ok ? root : -1;
}

int BuildLevels(const u32* contexts, int count, CtxLevel* levels) {
  int n = 0;
  for (int i = 0; contexts && i < count && n < kKeyContextLevels; i++) {
    levels[n++] = CtxLevel{contexts[i], KeyContextFind(contexts[i])};
  }
  return n;
}

bool StrokesMatch(const StoredBinding& b) {
  if (b.chordCount < gNPending) return false;
  for (int i = 0; i < gNPending; i++) {
    if (!KeyChordEq(b.chords[i], gPending[i])) return false;
  }
  return true;
}

void AppendResult(KeyMatchList* r, const StoredBinding& b) {
  if (r->count >= kKeyMatchMax) return;
  for (int i = 0; i < r->count; i++) {
    if (r->actions[i] == b.action && r->args[i] == b.arg) return;
  }
  r->actions[r->count] = b.action;
  r->args[r->count] = b.arg;
  r->count++;
}

// One pass, newest first: bindings with a predicate holding at `level`, or (level < 0) bindings
// without one. Notes longer candidates in *longer; appends the first exact one.
void MatchRecord(KeyMatchList* r, const CtxLevel* levels, int n, int level, bool* longer) {
  for (int i = gBindings.len - 1; i >= 0; i--) {
    const StoredBinding& b = gBindings[i];
    if ((level < 0) != (b.pred < 0)) continue;
    if (!StrokesMatch(b)) continue;
    if (level >= 0 && !PredEval(b.pred, levels, level, n)) continue;
    if (b.chordCount > gNPending) {
      *longer = true;
      continue;
    }
    AppendResult(r, b);
    return;
  }
}

bool BindOne(const KeyBinding& item) {
  if (!item.chords || item.action == 0) return true;
  StoredBinding b{};
  b.chordCount = KeyChordsParse(base::Str(item.chords), b.chords, kMaxStrokes);
  if (b.chordCount == 0) return true;
  b.pred = -1;
  if (item.predicate) {
    bool ok = false;
    b.pred = ParseWholePredicate(item.predicate, &ok);
    if (!ok) return true;
  }
  b.action = item.action;
  b.arg = item.arg;
  return gBindings.Append(b);
}

}  // namespace

void KeymapBind(const KeyBinding* items, int count) {
  for (int i = 0; items && i < count; i++) {
    if (!BindOne(items[i])) return;  // out of memory: stop registering
  }
}

void KeymapClear() {
  gBindings.Clear();
  PredClearAll();
  gNPending = 0;
  gGeneration = (gGeneration == 0 || gGeneration == UINT_MAX) ? 1 : gGeneration + 1;
}

u32 KeymapGeneration() { return gGeneration; }
bool KeymapPending() { return gNPending > 0; }
void KeymapClearPending() { gNPending = 0; }
int KeymapBindingCount() { return gBindings.len; }
int KeymapPredicateNodeCount() { return PredCount(); }

KeyMatchList KeymapMatchAll(const KeyChord& chord, const u32* contexts, int count) {
  KeyMatchList r{};
  if (gNPending >= kMaxStrokes) gNPending = 0;
  gPending[gNPending++] = chord;
  CtxLevel levels[kKeyContextLevels];
  int n = BuildLevels(contexts, count, levels);
  bool longer = false;
  for (int k = 0; k < n; k++) MatchRecord(&r, levels, n, k, &longer);
  MatchRecord(&r, levels, n, -1, &longer);
  if (r.count == 0 && longer) {
    r.pending = true;
  } else {
    gNPending = 0;
  }
  return r;
}

KeyMatch KeymapMatch(const KeyChord& chord, const u32* contexts, int count) {
  KeyMatchList r = KeymapMatchAll(chord, contexts, count);
  if (r.count == 0) return KeyMatch{0, 0, r.pending};
  return KeyMatch{r.actions[0], r.args[0], r.pending};
}

bool KeymapBindingForAction(u32 action, const u32* contexts, int count, KeyChord* out) {
  if (action == 0 || !out) return false;
  CtxLevel levels[kKeyContextLevels];
  int n = BuildLevels(contexts, count, levels);
  for (int k = 0; k < n; k++) {
    for (int i = gBindings.len - 1; i >= 0; i--) {
      const StoredBinding& b = gBindings[i];
      if (b.action != action || b.chordCount < 1 || b.pred < 0) continue;
      if (!PredEval(b.pred, levels, k, n)) continue;
      *out = b.chords[0];
      return true;
    }
  }
  for (int i = gBindings.len - 1; i >= 0; i--) {
    const StoredBinding& b = gBindings[i];
    if (b.action == action && b.chordCount >= 1 && b.pred < 0) {
      *out = b.chords[0];
      return true;
    }
  }
  return false;
}

bool KeymapAnyBindingForAction(u32 action, KeyChord* out) {
  if (action == 0 || !out) return false;
  for (int i = gBindings.len - 1; i >= 0; i--) {
    if (gBindings[i].action == action) {
      *out = gBindings[i].chords[0];
      return true;
    }
  }
  return false;
}

bool KeymapAnyBindingForActionArg(u32 action, i64 arg, KeyChord* out) {
  if (action == 0 || !out) return false;
  for (int i = gBindings.len - 1; i >= 0; i--) {
    if (gBindings[i].action == action && gBindings[i].arg == arg) {
      *out = gBindings[i].chords[0];
      return true;
    }
  }
  return false;
}

}  // namespace vorn
