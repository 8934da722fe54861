#pragma once
// The Python fold scanner: Python marks its blocks by indentation, so bracket matching alone does
// not find its foldable regions. Fed every token of a whole-text lex, it appends fold ranges for
// suites and each clause of if/elif/else, try/except/finally and loop/else chains, decorator
// groups with what they decorate, multi-line simple statements, multi-line strings and implicit
// string concatenations, and multi-line sub-expressions split at operator precedence. The lex
// also reports every multi-line bracket pair through Add.
//
//   SynHlLexInto ── Token (per token) ── logical lines ── FinishLine ── suites ── PopSuite
//                                    └── ExpressionToken ── levels per bracket ── Reduce ── Add
//   end of text ── FinishLine ── PopSuite until none (the caller sorts)
//
// Bounded on hostile text: at most 64 bracket levels and 4096 pending operators are stored
// (deeper ones are only counted or dropped, and their folds not reported), and the line facts Add
// needs are remembered per line, so a very long line is not scanned again for every fold on it.

#include "vorn/base/str.h"
#include "vorn/base/types.h"
#include "vorn/base/vec.h"
#include "vorn/component/syntax.h"
#include "vorn/text/fold_map.h"

namespace vorn::component {

// A position: its line (0-based), the offset where that line starts and its own offset; line -1
// is unset.
struct PythonFoldPos {
  i32 line = -1;
  i32 lineStart = 0;
  i32 offset = 0;
  bool Set() const { return line >= 0; }
};

// Header classes of a logical line's first word.
enum PythonHeader : u8 {
  PyHeaderNone = 0,
  PyHeaderAsync = 1,
  PyHeaderDecorator = 2,
  PyHeaderDef = 3,   // def, class
  PyHeaderWith = 4,  // with, case
  PyHeaderIf = 5,
  PyHeaderLoop = 6,  // for, while
  PyHeaderTry = 7,
  PyHeaderMatch = 8,
  PyHeaderElif = 9,
  PyHeaderElse = 10,
  PyHeaderExcept = 11,
  PyHeaderFinally = 12,
};

PythonHeader PythonHeaderOf(base::Str word);
// The binary precedence of an operator word ("or" 10 ... "**" 21); 0 for anything else.
int PythonFoldPrecedence(base::Str word);

struct PythonFoldExpression {
  PythonFoldPos opener;
  PythonFoldPos operandStart;
  PythonFoldPos operandEnd;
  u8 closer = 0;
  i32 operatorBase = 0;
  bool lastWasString = false;
  bool afterFor = false;
  bool comprehensionSeen = false;
};

inline constexpr int kPythonFoldLevels = 64;
inline constexpr int kPythonFoldOperators = 4096;

class PythonFoldScanner {
 public:
  PythonFoldScanner(base::Str text, base::Vec<FoldRange>* out);
  PythonFoldScanner(const PythonFoldScanner&) = delete;
  PythonFoldScanner& operator=(const PythonFoldScanner&) = delete;

  // Every token of the pass, in order (the lexer's last token).
  void Token(const SyntaxLexer* lexer);
  // A fold from the start position's line to the end position's line (bracket pairs, suites...).
  void Add(PythonFoldPos start, PythonFoldPos end);
  // At the end of the text: the last logical line, then every open suite.
  void Finish();

 private:
  struct Suite {
    u8 kind = 0;
    u8 lastClause = 0;
    i32 headerIndent = 0;
    i32 bodyIndent = -1;
    PythonFoldPos header;
    PythonFoldPos decorator;
    PythonFoldPos clause;
    PythonFoldPos bodyStart;
    PythonFoldPos last;
  };
  struct Operator {
    PythonFoldPos pos;
    i32 precedence = 0;
    bool conditional = false;
  };
  // What Add needs of a line, remembered per line.
  struct LineFacts {
    i32 line = -1;
    i32 lastNonSpace = -1;  // offset of the line's last non-white-space character, -1: none
    u32 lastChar = 0;
    u32 firstNonBlank = 0;  // the first byte that is neither space nor tab (0 at the end)
  };

  PythonFoldPos Pos(i32 offset) const { return PythonFoldPos{line_, lineStart_, offset}; }
  i32 IndentWidth(i32 lineStart, i32 upTo) const;
  const LineFacts& FactsOf(PythonFoldPos pos);
  bool CloserLeadsEnd(PythonFoldPos start, PythonFoldPos end);
  void AddExpression(PythonFoldPos start, PythonFoldPos end);
  void CloseClause(const Suite& s);
  void FinishLine();
  void PopSuite();
  PythonFoldExpression* Level();
  // The token from `first` to `last` (their lines differ for a multi-line string).
  void ExpressionToken(const SyntaxLexer* lexer, PythonFoldPos first, PythonFoldPos last);
  void Reduce(PythonFoldExpression* level, int p);
  void FinishExpression(PythonFoldExpression* level);
  void PushOperator(PythonFoldPos pos, int p, bool conditional);
  bool FollowedByWord(i32 pos, const char* word, i32* wordEnd) const;

  base::Str text_;
  base::Vec<FoldRange>* out_;
  base::Vec<Suite> suites_;
  base::Vec<PythonFoldExpression> expressions_;
  i32 deepLevels_ = 0;  // bracket levels beyond the stored ones
  base::Vec<Operator> operators_;
  i32 skip_ = 0;
  PythonFoldPos lineFirst_;  // the logical line's first token
  PythonFoldPos last_;       // the end of the last token
  PythonFoldPos decorator_;
  i32 decoratorIndent_ = 0;
  PythonFoldPos part_;  // the start of the simple statement in progress
  i32 indent_ = 0;
  i32 line_ = 0;
  i32 lineStart_ = 0;
  i32 depth_ = 0;
  u8 header_ = 0;
  bool asyncPrefix_ = false;
  bool asyncPending_ = false;
  bool colonSeen_ = false;
  bool codeAfterColon_ = false;
  LineFacts facts_[16];
  i32 codeAfterPos_ = -1;
  bool codeAfter_ = false;
};

}  // namespace vorn::component
