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

// A position's line (0-based) and the offset where that line starts; line -1 is unset.
struct PythonFoldRow {
  i32 line = -1;
  i32 lineStart = 0;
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
  PythonFoldRow openerRow;
  i32 opener = 0;
  PythonFoldRow operandStartRow;
  i32 operandStart = 0;
  PythonFoldRow operandEndRow;
  i32 operandEnd = 0;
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
  void Add(PythonFoldRow start, i32 startOffset, PythonFoldRow end, i32 endOffset);
  // At the end of the text: the last logical line, then every open suite.
  void Finish();

 private:
  struct Suite {
    u8 kind = 0;
    u8 lastClause = 0;
    i32 headerIndent = 0;
    i32 bodyIndent = -1;
    PythonFoldRow header;
    i32 headerOffset = 0;
    PythonFoldRow decorator;
    i32 decoratorOffset = 0;
    PythonFoldRow clause;
    i32 clauseOffset = 0;
    PythonFoldRow bodyStart;
    i32 bodyStartOffset = 0;
    PythonFoldRow last;
    i32 lastOffset = 0;
  };
  struct Operator {
    PythonFoldRow row;
    i32 offset = 0;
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

  PythonFoldRow Row() const { return PythonFoldRow{line_, lineStart_}; }
  i32 IndentWidth(i32 lineStart, i32 upTo) const;
  const LineFacts& FactsOf(PythonFoldRow row);
  bool CloserLeadsEnd(PythonFoldRow start, i32 startOffset, PythonFoldRow end);
  void AddExpression(PythonFoldRow start, i32 startOffset, PythonFoldRow end);
  void CloseClause(const Suite& s);
  void FinishLine();
  void PopSuite();
  void Append(i32 start, i32 end);
  PythonFoldExpression* Level();
  void ExpressionToken(const SyntaxLexer* lexer, PythonFoldRow row, i32 start, PythonFoldRow endRow, i32 end);
  void Reduce(PythonFoldExpression* level, int p);
  void FinishExpression(PythonFoldExpression* level);
  void PushOperator(PythonFoldRow row, i32 offset, int p, bool conditional);
  bool FollowedByWord(i32 pos, const char* word, i32* wordEnd) const;

  base::Str text_;
  base::Vec<FoldRange>* out_;
  base::Vec<Suite> suites_;
  base::Vec<PythonFoldExpression> expressions_;
  i32 deepLevels_ = 0;  // bracket levels beyond the stored ones
  base::Vec<Operator> operators_;
  i32 skip_ = 0;
  PythonFoldRow lineStartRow_;
  i32 lineStartOffset_ = 0;
  PythonFoldRow lastRow_;
  i32 lastEnd_ = 0;
  PythonFoldRow decoratorRow_;
  i32 decoratorOffset_ = 0;
  i32 decoratorIndent_ = 0;
  PythonFoldRow partRow_;
  i32 partOffset_ = 0;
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
