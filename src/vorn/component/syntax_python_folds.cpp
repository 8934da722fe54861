// The Python fold scanner. Logical lines start at their first significant token and end at a line
// feed outside brackets that no backslash escapes; a header line (a top-level ':' after if, def,
// for...) opens a suite that lines at its indentation or shallower close. Expressions keep one
// level per open bracket with a stack of pending operators, reduced by precedence so that a
// sub-expression spread over lines folds where it ends.

#include "vorn/component/syntax_python_folds.h"

#include <climits>
#include <cstring>

#include "vorn/component/syntax_highlight.h"

namespace vorn::component {

namespace {

// The length test comes first, so memcmp reads no byte outside w and a prefix such as "el" does
// not match "elif".
bool PyWordIs(base::Str w, const char* s) {
  i32 n = i32(std::strlen(s));
  return w.len == n && std::memcmp(w.s, s, size_t(n)) == 0;
}

// Bytes from 0x80 up count, so a name in UTF-8 is read as one word. Unlike the lexer's own name
// bytes, '$' is not among them.
bool PyNameByte(u8 c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c >= 0x80;
}

}  // namespace

// A match is only a candidate: FinishLine treats the line as a header only once a top-level ':'
// was seen, so "match = 3" opens nothing. Words that behave alike share a value, as class does
// with def and case with with.
PythonHeader PythonHeaderOf(base::Str w) {
  static const struct {
    const char* word;
    PythonHeader header;
  } kWords[] = {{"async", PyHeaderAsync}, {"@", PyHeaderDecorator},   {"def", PyHeaderDef},
                {"class", PyHeaderDef},   {"with", PyHeaderWith},     {"case", PyHeaderWith},
                {"if", PyHeaderIf},       {"for", PyHeaderLoop},      {"while", PyHeaderLoop},
                {"try", PyHeaderTry},     {"match", PyHeaderMatch},   {"elif", PyHeaderElif},
                {"else", PyHeaderElse},   {"except", PyHeaderExcept}, {"finally", PyHeaderFinally}};
  for (const auto& k : kWords) {
    if (PyWordIs(w, k.word)) return k.header;
  }
  return PyHeaderNone;
}

// A higher number binds tighter and 0 means the word is no operator. ExpressionToken also relies
// on the gaps in this scale: it pushes a conditional expression at 1, reduces down to 2 to stop
// short of it, and uses 22 to stay above "**".
int PythonFoldPrecedence(base::Str w) {
  static const struct {
    const char* word;
    int precedence;
  } kOps[] = {{"or", 10}, {"and", 11}, {"not", 12}, {"in", 13}, {"is", 13}, {"==", 13}, {"!=", 13},
              {"<>", 13}, {"<", 13},   {">", 13},   {"<=", 13}, {">=", 13}, {"|", 14},  {"^", 15},
              {"&", 16},  {"<<", 17},  {">>", 17},  {"+", 18},  {"-", 18},  {"*", 19},  {"/", 19},
              {"%", 19},  {"@", 19},   {"//", 19},  {"~", 20},  {"**", 21}};
  if (w.len < 1 || w.len > 3) return 0;
  for (const auto& k : kOps) {
    if (PyWordIs(w, k.word)) return k.precedence;
  }
  return 0;
}

PythonFoldScanner::PythonFoldScanner(base::Str text, base::Vec<FoldRange>* out) : text_(text), out_(out) {}

i32 PythonFoldScanner::IndentWidth(i32 lineStart, i32 upTo) const {
  i32 w = 0;
  for (i32 i = lineStart; i < upTo && i < text_.len; i++) {
    char c = text_.s[i];
    if (c == ' ') {
      w++;
    } else if (c == '\t') {
      // A tab moves on to the next multiple of 8: width 3 becomes 8, and width 8 becomes 16.
      w = (w / 8 + 1) * 8;
    } else if (c == '\f') {
      w = 0;
    } else {
      break;
    }
  }
  return w;
}

const PythonFoldScanner::LineFacts& PythonFoldScanner::FactsOf(PythonFoldPos pos) {
  LineFacts& f = facts_[u32(pos.line) % 16];
  if (f.line == pos.line) return f;
  f.line = pos.line;
  const char* t = text_.s;
  i32 n = text_.len;
  i32 start = pos.lineStart < n ? pos.lineStart : n;
  const void* lf = std::memchr(t + start, '\n', size_t(n - start));
  i32 lineEnd = lf ? i32(static_cast<const char*>(lf) - t) : n;
  i32 e = lineEnd;
  for (i32 w; e > start && (w = FoldWhitespaceBefore(base::Str(t, n), start, e)) > 0;) e -= w;
  // On a blank line -1 lies before any fold start, so CloserLeadsEnd finds no opener there.
  f.lastNonSpace = e > start ? e - 1 : -1;
  f.lastChar = e > start ? u8(t[e - 1]) : 0;
  i32 b = start;
  while (b < lineEnd && (t[b] == ' ' || t[b] == '\t')) b++;
  f.firstNonBlank = b < lineEnd ? u8(t[b]) : 0;
  return f;
}

// Whether the start line ends with an opener (at or after the fold's start) whose closer begins
// the end line: the fold then stops before that closing line.
bool PythonFoldScanner::CloserLeadsEnd(PythonFoldPos start, PythonFoldPos end) {
  LineFacts first = FactsOf(start);  // a copy: the next look-up may reuse its slot
  // An opener before the fold's start belongs to something outside the fold and does not count.
  // For a fold starting at "x" in "x = [", the '[' lies after the start, so an end line beginning
  // with ']' is left out of the fold.
  u8 closer = first.lastNonSpace >= start.offset ? FoldCloserOf(u8(first.lastChar)) : 0;
  return closer && FactsOf(end).firstNonBlank == closer;
}

void PythonFoldScanner::Add(PythonFoldPos start, PythonFoldPos end) {
  if (!(start.line >= 0 && start.line < end.line)) return;
  int e;
  if (CloserLeadsEnd(start, end)) {
    e = 0;
  } else {
    // One remembered answer is enough to help, because PopSuite and CloseClause ask about the same
    // end offset several times in a row.
    if (codeAfterPos_ != end.offset) {
      codeAfterPos_ = end.offset;
      codeAfter_ = HasCodeAfterFold(text_, end.offset);
    }
    e = codeAfter_ ? 0 : 1;
  }
  AppendFold(out_, start.line, end.line + e);
}

// A sub-expression's fold reaches over its last line: what follows it there (the operator that
// continues the enclosing expression, a closing bracket) belongs to the same multi-line whole.
void PythonFoldScanner::AddExpression(PythonFoldPos start, PythonFoldPos end) {
  if (!(start.line >= 0 && start.line < end.line)) return;
  AppendFold(out_, start.line, end.line + (CloserLeadsEnd(start, end) ? 0 : 1));
}

// The bottom level, for code outside brackets, is made on first use and stays at index 0, so a
// length of 1 means that no bracket is open. The pointer is into the vector and must not be used
// after an Append to it. Null means the level could not be added.
PythonFoldExpression* PythonFoldScanner::Level() {
  if (expressions_.len == 0) {
    PythonFoldExpression base;
    base.operatorBase = operators_.len;
    if (!expressions_.Append(base)) return nullptr;
  }
  return &expressions_.Last();
}

// pos is where the finished sub-expression will start: the left operand, or the operator itself
// when it is unary. conditional marks an "if" still waiting for its "else"; Reduce discards such
// an entry without a fold.
void PythonFoldScanner::PushOperator(PythonFoldPos pos, int p, bool conditional) {
  // Beyond this many pending operators (a line of ten thousand unary minus signs) the rest are
  // dropped: their folds are not reported, and memory stays bounded.
  if (operators_.len >= kPythonFoldOperators) return;
  Operator op;
  op.pos = pos;
  op.precedence = p;
  op.conditional = conditional;
  operators_.Append(op);
}

// Pops the operators that bind at least as tightly as p, each making a fold from its start to the
// current operand's end. For "a + b * c" the '*' gives b to c, then the '+' gives a to c. Popping
// equals makes "a - b - c" group from the left.
void PythonFoldScanner::Reduce(PythonFoldExpression* level, int p) {
  // operatorBase keeps a bracket's reduction away from the operators pending outside that bracket.
  while (operators_.len > level->operatorBase && operators_.Last().precedence >= p) {
    Operator op = operators_.Last();
    operators_.len--;
    if (!op.conditional && level->operandEnd.Set()) {
      AddExpression(op.pos, level->operandEnd);
      // The reduced whole becomes the operand, so an operator pushed next starts at its beginning:
      // in "a * b + c" the '+' starts at a.
      level->operandStart = op.pos;
      level->lastWasString = false;
    }
  }
}

// comprehensionSeen is left alone on purpose: it must outlast the parts of a comprehension, until
// the bracket closes or FinishLine clears it.
void PythonFoldScanner::FinishExpression(PythonFoldExpression* level) {
  Reduce(level, INT_MIN);
  level->operandStart = PythonFoldPos{};
  level->operandEnd = PythonFoldPos{};
  level->lastWasString = false;
  level->afterFor = false;
}

// Looks past spaces and tabs only, so a word on the next line is not found. The byte after the
// word must not continue a name: "not in" matches, "not inside" does not. wordEnd is written only
// on success.
bool PythonFoldScanner::FollowedByWord(i32 pos, const char* word, i32* wordEnd) const {
  const char* t = text_.s;
  i32 n = text_.len;
  while (pos < n && (t[pos] == ' ' || t[pos] == '\t')) pos++;
  i32 len = i32(std::strlen(word));
  if (pos + len > n || std::memcmp(t + pos, word, size_t(len)) != 0) return false;
  if (pos + len < n && PyNameByte(u8(t[pos + len]))) return false;
  *wordEnd = pos + len;
  return true;
}

void PythonFoldScanner::ExpressionToken(const SyntaxLexer* lx, PythonFoldPos first, PythonFoldPos last) {
  i32 start = first.offset, end = last.offset;
  // Skips tokens already taken as part of a longer operator. The lexer gives "**" as two tokens;
  // with the first at offset 10, skip_ becomes 12 and the token at 11 is ignored.
  if (start < skip_) return;
  PythonFoldExpression* level = Level();
  if (!level) return;
  base::Str tok = lx->tok;
  const char* t = text_.s;
  i32 n = text_.len;
  auto unsetOperand = [](PythonFoldExpression* l) {
    l->operandStart = PythonFoldPos{};
    l->operandEnd = PythonFoldPos{};
  };
  auto startOperand = [&](PythonFoldExpression* l) {
    if (!l->operandStart.Set()) l->operandStart = first;
  };
  // Inside brackets nested deeper than the levels kept, only the nesting is followed.
  if (deepLevels_ > 0) {
    if (tok.len == 1 && FoldCloserOf(u8(tok.s[0]))) deepLevels_++;
    if (tok.len == 1 && FoldIsCloser(u8(tok.s[0]))) deepLevels_--;
    return;
  }
  if (lx->kind == SyntaxTokString) {
    startOperand(level);
    // Adjacent strings are one operand, so each further one folds from the start of the first. A
    // single string that spans lines gets its fold from Token.
    if (level->lastWasString) AddExpression(level->operandStart, last);
    level->operandEnd = last;
    level->lastWasString = true;
    return;
  }
  base::Str word = tok;
  if (tok.len == 1) {
    u8 c = u8(tok.s[0]);
    if (u8 closer = FoldCloserOf(c)) {
      // The bottom level is counted in the length, so kPythonFoldLevels is the number of open
      // brackets kept. Deeper ones are merely counted in deepLevels_.
      if (expressions_.len > kPythonFoldLevels) {
        deepLevels_++;
        return;
      }
      PythonFoldExpression group;
      group.opener = first;
      group.closer = closer;
      group.operatorBase = operators_.len;
      expressions_.Append(group);
      return;
    }
    if (expressions_.len > 1 && c == level->closer) {
      FinishExpression(level);
      PythonFoldPos opener = level->opener;
      expressions_.len--;
      level = &expressions_.Last();
      // In "f(x)" the operand already starts at f and the call extends it; for a bare "(x)" it
      // starts at the bracket.
      if (!level->operandStart.Set()) level->operandStart = opener;
      level->operandEnd = last;
      level->lastWasString = false;
      return;
    }
    if (c == '\\') return;
    i32 len = 1;
    u8 d = start + 1 < n ? u8(t[start + 1]) : 0;
    // The lexer hands over punctuation a byte at a time, so longer operators are put together from
    // the text here: "//" has length 2 and "//=" length 3.
    if ((c == '*' || c == '/' || c == '<' || c == '>') && d == c) {
      len = start + 2 < n && t[start + 2] == '=' ? 3 : 2;
    } else if (d == '=' && c != 0 && std::strchr("=<>!:+-*/%@&^|", c)) {
      len = 2;
    } else if (c == '<' && d == '>') {
      len = 2;
    }
    skip_ = start + len;
    word = base::Str(t + start, len);
  }
  switch (word.len) {
    case 1:
      // strchr also finds the terminating zero, so a zero byte in the text has to be excluded
      // separately.
      if (std::strchr(",:;=", word.s[0]) && word.s[0]) {
        FinishExpression(level);
        return;
      }
      break;
    case 2:
      if (PyWordIs(word, "if")) {
        // For "a if c else b" an entry starting at a is pushed, and the "else" turns it into an
        // ordinary operator that folds a to b. Reducing only to 2 leaves earlier conditionals
        // pending, so chained ones group from the right. An "if" with no operand before it, or
        // inside a comprehension, just separates expressions.
        if (level->operandEnd.Set() && !level->comprehensionSeen) {
          Reduce(level, 2);
          PushOperator(level->operandStart, 1, true);
          unsetOperand(level);
        } else {
          FinishExpression(level);
        }
        return;
      }
      // After "for", "in" separates the target from the iterable; elsewhere it falls through to be
      // a comparison.
      if ((PyWordIs(word, "in") && level->afterFor) || PyWordIs(word, "as")) {
        FinishExpression(level);
        return;
      }
      break;
    case 3:
      if (PyWordIs(word, "for")) {
        FinishExpression(level);
        // Set after FinishExpression, which clears it.
        level->afterFor = true;
        level->comprehensionSeen = true;
        return;
      }
      break;
    case 4:
      if (PyWordIs(word, "else") && !level->comprehensionSeen) {
        Reduce(level, 2);
        level->lastWasString = false;
        // With no waiting "if" on this level, the "else" is a clause keyword and falls through to
        // end the expression.
        if (operators_.len > level->operatorBase && operators_.Last().conditional) {
          operators_.Last().conditional = false;
          unsetOperand(level);
          return;
        }
      }
      if (PyWordIs(word, "from") || PyWordIs(word, "elif") || PyWordIs(word, "else") || PyWordIs(word, "with") ||
          PyWordIs(word, "case")) {
        FinishExpression(level);
        return;
      }
      break;
    case 5:
      if (PyWordIs(word, "raise") || PyWordIs(word, "yield") || PyWordIs(word, "while") || PyWordIs(word, "match")) {
        FinishExpression(level);
        return;
      }
      break;
    case 6:
      if (PyWordIs(word, "return") || PyWordIs(word, "assert") || PyWordIs(word, "lambda")) {
        FinishExpression(level);
        return;
      }
      break;
    default:
      break;
  }
  int p = PythonFoldPrecedence(word);
  // Catches assignments such as "+=", "**=" and ":=". Comparisons like "==" and "<=" have a
  // precedence and go on as operators.
  if (word.len >= 2 && word.s[word.len - 1] == '=' && p == 0) {
    FinishExpression(level);
    return;
  }
  if (p > 0) {
    // With no left operand the operator is unary, and there is nothing to reduce before it. Others
    // in this place, such as the stars of "*args", are ignored.
    if (!level->operandEnd.Set()) {
      if (PyWordIs(word, "not")) {
        PushOperator(first, 12, false);
      } else if (PyWordIs(word, "+") || PyWordIs(word, "-") || PyWordIs(word, "~")) {
        PushOperator(first, 20, false);
      }
      return;
    }
    i32 pairEnd = 0;
    // "not in" and "is not" are single comparisons. Taken alone, the "not" of "a not in b" would
    // reduce and be pushed at 12 instead of 13, so the second word is skipped as well.
    if ((PyWordIs(word, "not") && FollowedByWord(start + 3, "in", &pairEnd)) ||
        (PyWordIs(word, "is") && FollowedByWord(start + 2, "not", &pairEnd))) {
      p = 13;
      skip_ = pairEnd;
    }
    // "**" groups from the right: 22 lies above its own 21, so in "a ** b ** c" the first stays
    // pending, and b to c folds before a to c.
    Reduce(level, PyWordIs(word, "**") ? 22 : p);
    PushOperator(level->operandStart, p, false);
    unsetOperand(level);
    return;
  }
  // A string prefix (f, rb...) starts the operand its string continues.
  if (tok.len <= 2 && end < n && (t[end] == '"' || t[end] == '\'')) {
    startOperand(level);
    return;
  }
  startOperand(level);
  level->operandEnd = last;
  level->lastWasString = false;
}

// Needs every token of the text in order, as line_ and lineStart_ advance by counting line feeds
// inside whitespace and string tokens. The lexer has already moved past the token, so its start is
// worked out from pos.
void PythonFoldScanner::Token(const SyntaxLexer* lx) {
  const char* t = text_.s;
  i32 end = lx->pos;
  i32 start = end - lx->tok.len;
  if (lx->tok.len <= 0) return;
  if (lx->kind == SyntaxTokComment) {
    // A comment line belongs to the innermost suite whose body it is indented into.
    if (lineFirst_.Set()) return;
    i32 indent = IndentWidth(lineStart_, start);
    // Searches from the innermost suite outwards; with bodies at 4 and 8, a comment at 4 extends
    // the outer one. A negative bodyIndent means that no body line has come yet.
    for (int i = suites_.len - 1; i >= 0; i--) {
      Suite& s = suites_[i];
      if (s.bodyIndent >= 0 && s.bodyIndent <= indent) {
        s.last = Pos(end);
        break;
      }
    }
    return;
  }
  if (lx->kind == SyntaxTokPlain && u8(t[start]) <= 32) {
    for (i32 i = start; i < end; i++) {
      if (t[i] != '\n') continue;
      if (depth_ == 0) {
        i32 b = i;
        if (b > lineStart_ && t[b - 1] == '\r') b--;
        // On an empty line the byte before b is not part of the line, so it must not be tested for
        // a backslash. b steps back over a carriage return so that a backslash before CR LF still
        // continues the line.
        if (i == lineStart_ || b == lineStart_ || t[b - 1] != '\\') FinishLine();
      }
      line_++;
      lineStart_ = i + 1;
    }
    return;
  }
  PythonFoldPos first = Pos(start);
  base::Str tok = lx->tok;
  if (!lineFirst_.Set()) {
    lineFirst_ = first;
    indent_ = IndentWidth(lineStart_, start);
    header_ = PythonHeaderOf(tok);
    asyncPrefix_ = header_ == PyHeaderAsync;
    asyncPending_ = asyncPrefix_;
  } else if (asyncPending_) {
    // After "async" the second token decides the kind of header.
    header_ = PythonHeaderOf(tok);
    asyncPending_ = false;
  }
  bool single = tok.len == 1 && lx->kind == SyntaxTokPlain;
  if (single && tok.s[0] == ';' && depth_ == 0) {
    // last_ still marks the token before the ';', so the fold covers just the statement that
    // ended. After a header's colon, statements on that line get no fold of their own.
    if (!colonSeen_) Add(part_, last_);
    part_ = PythonFoldPos{};
  } else if (!part_.Set()) {
    part_ = first;
  }
  if (lx->kind == SyntaxTokString) {
    // first was taken before line_ moves and last_ is taken after, which gives a string spanning
    // lines its two ends.
    for (i32 i = start; i < end; i++) {
      if (t[i] == '\n') {
        line_++;
        lineStart_ = i + 1;
      }
    }
    last_ = Pos(end);
    Add(first, last_);
  } else {
    if (single && FoldCloserOf(u8(tok.s[0]))) {
      depth_++;
    } else if (single && FoldIsCloser(u8(tok.s[0])) && depth_ > 0) {
      depth_--;
    }
    last_ = PythonFoldPos{first.line, first.lineStart, end};
  }
  ExpressionToken(lx, first, last_);
  // Runs after depth_ is updated, so the colons of slices and dictionaries inside brackets do not
  // count.
  if (single && tok.s[0] == ':' && depth_ == 0 && header_ != PyHeaderNone && header_ != PyHeaderDecorator) {
    colonSeen_ = true;
    codeAfterColon_ = false;
  } else if (colonSeen_) {
    codeAfterColon_ = true;
  }
}

// Ends a logical line in three steps: finish its expressions, close or continue the suites it
// ends, then open a suite if it is a header. It does nothing when no token has begun a line, so
// blank lines are harmless.
void PythonFoldScanner::FinishLine() {
  if (!lineFirst_.Set()) return;
  if (expressions_.len == 1 && deepLevels_ == 0) {
    FinishExpression(&expressions_[0]);
    expressions_[0].comprehensionSeen = false;
  }
  bool isHeader =
      colonSeen_ && (!asyncPrefix_ || header_ == PyHeaderDef || header_ == PyHeaderWith || header_ == PyHeaderLoop);
  u8 h = 0;
  if (isHeader) {
    h = header_;
  } else {
    Add(part_, last_);
  }
  bool joined = false;
  // Suites at this line's indentation or deeper are popped, unless the line continues one as a
  // further clause. With suites at 0 and 4, a plain line at 0 pops both; an "else:" at 0 pops the
  // inner one and may join the outer.
  while (suites_.len > 0) {
    Suite& s = suites_.Last();
    if (s.headerIndent < indent_) {
      // The first line deeper than the header fixes the body's start and the indentation that
      // comments are compared with.
      if (!s.bodyStart.Set()) {
        s.bodyStart = lineFirst_;
        s.bodyIndent = indent_;
      }
      if (last_.line >= s.last.line) s.last = last_;
      break;
    }
    bool continues = false;
    if (s.headerIndent == indent_) {
      switch (h) {
        case PyHeaderElif:
          continues = s.kind == PyHeaderIf && s.lastClause != PyHeaderElse;
          break;
        case PyHeaderElse:
          continues = (s.kind == PyHeaderIf || s.kind == PyHeaderLoop || s.kind == PyHeaderTry) &&
                      s.lastClause != PyHeaderElse && s.lastClause != PyHeaderFinally;
          break;
        case PyHeaderExcept:
          continues = s.kind == PyHeaderTry && (s.lastClause == PyHeaderTry || s.lastClause == PyHeaderExcept);
          break;
        case PyHeaderFinally:
          continues = s.kind == PyHeaderTry && s.lastClause != PyHeaderFinally;
          break;
        default:
          break;
      }
    }
    if (continues) {
      // Must run before the fields below are overwritten, as it folds the clause just ended.
      // s.header is kept, so PopSuite can still fold the whole chain from its first line.
      CloseClause(s);
      s.clause = lineFirst_;
      s.lastClause = h;
      s.bodyStart = PythonFoldPos{};
      s.bodyIndent = -1;
      s.last = last_;
      joined = true;
      break;
    }
    PopSuite();
  }
  if (!joined) {
    bool taken = decorator_.Set() && decoratorIndent_ == indent_;
    PythonFoldPos takenPos = taken ? decorator_ : PythonFoldPos{};
    if (header_ == PyHeaderDecorator) {
      // In a stack of decorators at one indentation the first is kept, so the fold starts at the
      // topmost.
      if (!taken) {
        decorator_ = lineFirst_;
        decoratorIndent_ = indent_;
      }
    } else {
      decorator_ = PythonFoldPos{};
    }
    // A def with its body on the same line opens no suite, so its decorator fold is added here
    // rather than in PopSuite.
    if (h == PyHeaderDef && taken && codeAfterColon_) Add(takenPos, last_);
    // "if x: y" still opens a suite, because an "else" on a later line may join it. A def, with or
    // match with code after its colon has no later clause to wait for.
    if (isHeader && (h == PyHeaderIf || h == PyHeaderLoop || h == PyHeaderTry || !codeAfterColon_)) {
      Suite s;
      s.kind = h;
      s.lastClause = h;
      s.headerIndent = indent_;
      s.header = lineFirst_;
      s.clause = lineFirst_;
      if (h == PyHeaderDef && taken) s.decorator = takenPos;
      s.last = last_;
      suites_.Append(s);
    }
  }
  lineFirst_ = PythonFoldPos{};
  part_ = PythonFoldPos{};
  colonSeen_ = false;
  codeAfterColon_ = false;
  asyncPrefix_ = false;
  asyncPending_ = false;
}

// The folds of a suite's current clause: the clause from its own line when it is a later one
// (elif, else, except...), and its body unless the clause is a match, whose cases fold instead.
void PythonFoldScanner::CloseClause(const Suite& s) {
  if (s.clause.line != s.header.line) Add(s.clause, s.last);
  if (s.lastClause != PyHeaderMatch) Add(s.bodyStart, s.last);
}

// Adds the folds from the inside out: last clause, whole statement, then decorators.
void PythonFoldScanner::PopSuite() {
  if (suites_.len == 0) return;
  Suite s = suites_.Last();
  suites_.len--;
  CloseClause(s);
  Add(s.header, s.last);
  Add(s.decorator, s.last);
  // FinishLine extends only the innermost suite that stays open, so a popped suite must hand its
  // end to its parent. For a def whose last statement is an "if" block, the def would otherwise
  // end at the "if" line.
  if (suites_.len > 0 && suites_.Last().last.line < s.last.line) suites_.Last().last = s.last;
}

// Call once after the last token: a text without a final line feed still has its last line
// pending, and the suites still open end with the text.
void PythonFoldScanner::Finish() {
  FinishLine();
  while (suites_.len > 0) PopSuite();
}

}  // namespace vorn::component
