// Key-context predicates: a small boolean language over the contexts that enclose the focused
// element ("Editor > Input", "mode == editor", "!Popover && Input"). Nodes are appended to one
// shared store and never removed until the keymap is cleared; a failed parse leaves the nodes it
// built behind, which is harmless because nothing points at them.

#include "vorn/base/vec.h"
#include "vorn/runtime/keymap_internal.h"

namespace vorn {

namespace {

base::Vec<PredNode> gPreds;

bool IsPredicateSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

bool IsIdentChar(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '.' || c == '_';
}

void SkipSpace(PredParser* p) {
  while (p->pos < p->len && IsPredicateSpace(p->text[p->pos])) p->pos++;
}

char Peek(const PredParser* p, int ahead = 0) { return p->pos + ahead < p->len ? p->text[p->pos + ahead] : 0; }

// The operator at the parser's position (after white space): its kind and precedence, 0 for none.
int PeekOperator(PredParser* p, u8* kind) {
  SkipSpace(p);
  char c = Peek(p), d = Peek(p, 1);
  if (c == '>') {
    *kind = kPredChildOf;
    return 1;
  }
  if (c == '|' && d == '|') {
    *kind = kPredOr;
    return 2;
  }
  if (c == '&' && d == '&') {
    *kind = kPredAnd;
    return 3;
  }
  if (c == '=' && d == '=') {
    *kind = kPredEq;
    return 4;
  }
  if (c == '!' && d == '=') {
    *kind = kPredNe;
    return 4;
  }
  return 0;
}

int Fail(PredParser* p) {
  p->error = true;
  return -1;
}

int Combine(PredParser* p, u8 kind, int left, int right) {
  if (kind == kPredEq || kind == kPredNe) {
    // Both sides must be bare identifiers: the node compares an attribute's key and value.
    if (gPreds[left].kind != kPredIdent || gPreds[right].kind != kPredIdent) return Fail(p);
    return PredAppend(PredNode{kind, gPreds[left].a, gPreds[right].a, -1, -1});
  }
  return PredAppend(PredNode{kind, 0, 0, left, right});
}

bool HasName(const KeyContextRecord* r, u32 h) {
  for (int i = 0; i < r->tagCount; i++) {
    if (r->tags[i] == h) return true;
  }
  return false;
}

// The index of the attribute with that key, -1 when none.
int AttributeIndex(const KeyContextRecord* r, u32 key) {
  for (int i = 0; i < r->pairCount; i++) {
    if (r->keys[i] == key) return i;
  }
  return -1;
}

}  // namespace

int PredAppend(PredNode node) {
  if (!gPreds.Append(node)) return -1;
  return gPreds.len - 1;
}

void PredClearAll() { gPreds.Clear(); }
int PredCount() { return gPreds.len; }

int ParsePredPrimary(PredParser* p) {
  SkipSpace(p);
  char c = Peek(p);
  if (c == '(') {
    p->pos++;
    int inner = ParsePredExpr(p, 1);
    if (p->error) return -1;
    SkipSpace(p);
    if (Peek(p) != ')') return Fail(p);
    p->pos++;
    return inner;
  }
  if (c == '!' && Peek(p, 1) != '=') {
    p->pos++;
    int operand = ParsePredPrimary(p);
    if (p->error) return -1;
    int node = PredAppend(PredNode{kPredNot, 0, 0, operand, -1});
    return node < 0 ? Fail(p) : node;
  }
  int start = p->pos;
  while (p->pos < p->len && IsIdentChar(p->text[p->pos])) p->pos++;
  if (p->pos == start) return Fail(p);
  int node = PredAppend(PredNode{kPredIdent, ActionOf(base::Str(p->text + start, p->pos - start)), 0, -1, -1});
  return node < 0 ? Fail(p) : node;
}

int ParsePredExpr(PredParser* p, int minPrec) {
  int left = ParsePredPrimary(p);
  while (!p->error) {
    u8 kind = 0;
    int prec = PeekOperator(p, &kind);
    if (prec == 0 || prec < minPrec) break;
    p->pos += kind == kPredChildOf ? 1 : 2;
    int right = ParsePredExpr(p, prec + 1);
    if (p->error) return -1;
    left = Combine(p, kind, left, right);
    if (left < 0) return Fail(p);
  }
  return p->error ? -1 : left;
}

bool PredEval(int node, const CtxLevel* levels, int k, int n) {
  if (n <= 0 || node < 0 || node >= gPreds.len || k >= n) return false;
  const PredNode& pn = gPreds[node];
  const CtxLevel& lv = levels[k];
  switch (pn.kind) {
    case kPredIdent:
      return lv.rec ? HasName(lv.rec, pn.a) : lv.id == pn.a;
    case kPredEq: {
      if (!lv.rec) return false;
      int i = AttributeIndex(lv.rec, pn.a);
      return i >= 0 && lv.rec->values[i] == pn.b;
    }
    case kPredNe: {
      if (!lv.rec) return true;
      int i = AttributeIndex(lv.rec, pn.a);
      return i < 0 || lv.rec->values[i] != pn.b;
    }
    case kPredNot:
      // "!X" holds only when X holds nowhere on the stack.
      for (int j = 0; j < n; j++) {
        if (PredEval(pn.left, levels, j, n)) return false;
      }
      return true;
    case kPredAnd:
      return PredEval(pn.left, levels, k, n) && PredEval(pn.right, levels, k, n);
    case kPredOr:
      return PredEval(pn.left, levels, k, n) || PredEval(pn.right, levels, k, n);
    case kPredChildOf:
      return k + 1 < n && PredEval(pn.right, levels, k, n) && PredEval(pn.left, levels, k + 1, n);
    default:
      return false;
  }
}

}  // namespace vorn
