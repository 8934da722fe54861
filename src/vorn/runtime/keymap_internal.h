#pragma once
// The keymap's predicate store, shared by the keymap and its predicate parser and evaluator.

#include "vorn/base/str.h"
#include "vorn/base/types.h"
#include "vorn/elements/runtime_services.h"

namespace vorn {

enum PredKind : u8 {
  kPredIdent = 0,
  kPredEq = 1,
  kPredNe = 2,
  kPredNot = 3,
  kPredAnd = 4,
  kPredOr = 5,
  kPredChildOf = 6,  // left = outer context, right = inner context
};

struct PredNode {
  u8 kind;
  u32 a, b;
  int left, right;
};

// One level of a key-context stack: the context id and its registered record (null when the id
// was never registered, as for a context beyond the table's 128th).
struct CtxLevel {
  u32 id;
  const KeyContextRecord* rec;
};

struct PredParser {
  const char* text;
  int len;
  int pos;
  bool error;
};

// Parses an expression whose operators bind at least as tightly as minPrec; the root node's index.
int ParsePredExpr(PredParser* p, int minPrec);
int ParsePredPrimary(PredParser* p);
// True when the node holds at level k of a stack of n levels (innermost first).
bool PredEval(int node, const CtxLevel* levels, int k, int n);
// Appends a node to the shared store; -1 when it cannot grow.
int PredAppend(PredNode node);
void PredClearAll();
int PredCount();

}  // namespace vorn
