// The HTML tokenizer: a hand-written scanner that cuts source bytes into text, comments,
// doctypes, start and end tags and hands each to a sink. It works over one buffer that may grow
// between runs: a construct that might still be incomplete is left unconsumed (and makes no
// strings) until more input comes or the input is declared final, and the terminator searches
// of comments, declarations, end tags and raw text resume where the last run stopped.
#include <cstring>

#include "vorn/html/html_internal.h"

namespace html5ever {

namespace {

enum class Step { Continue, Wait };

const char kErrUnexpectedByte[] = "unexpected byte in tag";
const char kErrDuplicateAttribute[] = "duplicate attribute";
const char kErrEofInComment[] = "eof in comment";

char LowerAscii(char c) { return c >= 'A' && c <= 'Z' ? (char)(c + 32) : c; }

bool IsNameByte(char c) { return HtmlIsAlnum(c) || c == '-' || c == ':' || c == '_'; }

i32 Remaining(const Scanner* s) { return s->input.len - s->pos; }

// Moves pos forward, counting the line feeds passed; the terminator search starts afresh.
void AdvanceTo(Scanner* s, i32 to) {
  for (const char* p = s->input.s + s->pos; p < s->input.s + to; p++) {
    p = (const char*)memchr(p, '\n', (size_t)(s->input.s + to - p));
    if (!p) break;
    s->line++;
  }
  s->pos = to;
  s->resume = 0;
}

// Where a search for a terminator of width bytes may start: the construct's own start, or a
// little before where the last run's search stopped (a terminator may straddle the old end).
i32 SearchFrom(const Scanner* s, i32 start, i32 width) {
  i32 from = s->resume - width + 1;
  return from > start ? from : start;
}

void Deliver(Scanner* s, Token* t) { s->sink(s->user, t); }

void DeliverError(Scanner* s, const char* message) {
  if (!s->options.errors) return;
  Token t = {};
  t.kind = kTokenError;
  t.line = s->line;
  t.data = base::ArenaStrDup(s->arena, base::Str(message));
  Deliver(s, &t);
}

u32 DupLower(base::Arena* arena, base::Str text) {
  u32 pos = base::ArenaStrDup(arena, text);
  base::Str stored = base::ArenaStrGet(arena, pos);
  for (int i = 0; i < stored.len; i++) stored.s[i] = LowerAscii(stored.s[i]);
  return pos;
}

i32 SkipSpace(const Scanner* s, i32 i) {
  while (i < s->input.len && HtmlIsSpace(s->input.s[i])) i++;
  return i;
}

i32 FindByte(const Scanner* s, i32 from, char c) {
  if (from >= s->input.len) return -1;
  const char* p = (const char*)memchr(s->input.s + from, c, (size_t)(s->input.len - from));
  return p ? (i32)(p - s->input.s) : -1;
}

// --- Text ---

// A text run that reaches the end of non-final input waits for its end (the next "<" or the
// end of the input): delivered bit by bit, its references, line ends, whitespace test and
// fostering could differ from a parse of the whole source.
Step ScanText(Scanner* s) {
  i32 end = FindByte(s, SearchFrom(s, s->pos, 1), '<');
  if (end < 0) {
    if (!s->final) {
      s->resume = s->input.len;
      return Step::Wait;
    }
    end = s->input.len;
  }
  i32 start = s->pos;
  AdvanceTo(s, end);
  Token t = {};
  t.kind = kTokenText;
  t.line = s->line;
  t.data = html5ever_html5ever_Decode(s->arena, base::Str(s->input.s + start, end - start), false);
  Deliver(s, &t);
  return Step::Continue;
}

void DeliverLoneLessThan(Scanner* s) {
  Token t = {};
  t.kind = kTokenText;
  t.line = s->line;
  t.data = base::ArenaStrDup(s->arena, base::Str("<", 1));
  AdvanceTo(s, s->pos + 1);
  Deliver(s, &t);
}

// --- Comments and declarations ---

Step ScanComment(Scanner* s) {
  i32 bodyStart = s->pos + 4;
  i32 from = SearchFrom(s, bodyStart, 3);
  const char* hit = nullptr;
  if (from < s->input.len) {
    hit = (const char*)memmem(s->input.s + from, (size_t)(s->input.len - from), "-->", 3);
  }
  Token t = {};
  t.kind = kTokenComment;
  t.line = s->line;
  i32 bodyEnd = hit ? (i32)(hit - s->input.s) : s->input.len;
  if (!hit) {
    if (!s->final) {
      s->resume = s->input.len;
      return Step::Wait;
    }
    DeliverError(s, kErrEofInComment);
  }
  t.data = base::ArenaStrDup(s->arena, base::Str(s->input.s + bodyStart, bodyEnd - bodyStart));
  AdvanceTo(s, hit ? bodyEnd + 3 : bodyEnd);
  Deliver(s, &t);
  return Step::Continue;
}

Step ScanDeclaration(Scanner* s) {
  i32 close = FindByte(s, SearchFrom(s, s->pos + 2, 1), '>');
  if (close < 0 && !s->final) {
    s->resume = s->input.len;
    return Step::Wait;
  }
  i32 end = close < 0 ? s->input.len : close;
  base::Str content = base::StrTrimAscii(base::Str(s->input.s + s->pos + 2, end - s->pos - 2));
  Token t = {};
  t.line = s->line;
  if (content.len > 6 && base::StrStartsWithI(content, "doctype")) {
    i32 i = 7;
    while (i < content.len && HtmlIsSpace(content.s[i])) i++;
    i32 j = i;
    while (j < content.len && !HtmlIsSpace(content.s[j])) j++;
    t.kind = kTokenDoctype;
    t.name = DupLower(s->arena, base::Str(content.s + i, j - i));
    t.force_quirks = base::StrEq(base::ArenaStrGet(s->arena, t.name), "html") ? 0 : 1;
  } else {
    t.kind = kTokenComment;
    t.data = base::ArenaStrDup(s->arena, content);
  }
  AdvanceTo(s, close < 0 ? end : close + 1);
  Deliver(s, &t);
  return Step::Continue;
}

// --- Tags ---

Step ScanEndTag(Scanner* s) {
  i32 close = FindByte(s, SearchFrom(s, s->pos + 2, 1), '>');
  if (close < 0 && !s->final) {
    s->resume = s->input.len;
    return Step::Wait;
  }
  Token t = {};
  t.kind = kTokenEndTag;
  t.line = s->line;
  AdvanceTo(s, SkipSpace(s, s->pos + 2));
  t.name = ScanName(s);
  AdvanceTo(s, close < 0 ? s->input.len : close + 1);
  Deliver(s, &t);
  return Step::Continue;
}

// The attributes of one start tag as they are read: the list's tail and, past a few
// attributes, a set of their names so duplicate checks stay linear.
struct AttrList {
  Attribute* first;
  Attribute* last;
  int count;
  NameSet names;
};

constexpr int kLinearDuplicateCheck = 8;

bool HasAttribute(base::Arena* arena, AttrList* list, base::Str name) {
  if (list->count < kLinearDuplicateCheck) {
    for (Attribute* a = list->first; a; a = AttributeAt(arena, a->next)) {
      base::Str n = base::ArenaStrGet(arena, a->name);
      if (n.len == name.len && base::StrEqRest(n, name)) return true;
    }
    return false;
  }
  if (list->names.cap == 0) {
    for (Attribute* a = list->first; a; a = AttributeAt(arena, a->next)) {
      NameSetInsert(arena, &list->names, base::ArenaStrGet(arena, a->name));
    }
  }
  return NameSetContains(&list->names, name);
}

void AddAttribute(Scanner* s, AttrList* list, u32 name, u32 value) {
  base::Str n = base::ArenaStrGet(s->arena, name);
  if (HasAttribute(s->arena, list, n)) {
    DeliverError(s, kErrDuplicateAttribute);
    return;
  }
  Attribute* a = (Attribute*)s->arena->Push(sizeof(Attribute), 8, true);
  if (!a) return;
  a->name = name;
  a->value = value;
  if (list->last) list->last->next = base::ArenaOffsetOf(s->arena, a);
  else list->first = a;
  list->last = a;
  list->count++;
  if (list->names.cap) NameSetInsert(s->arena, &list->names, n);
}

// One attribute value at i (just past "=" and any whitespace); returns where scanning goes on
// and sets *value to the bytes of the value.
i32 ReadValue(const Scanner* s, i32 i, base::Str* value) {
  const char* in = s->input.s;
  i32 len = s->input.len;
  if (i < len && (in[i] == '"' || in[i] == '\'')) {
    i32 close = FindByte(s, i + 1, in[i]);
    i32 end = close < 0 ? len : close;
    *value = base::Str(in + i + 1, end - i - 1);
    return close < 0 ? len : close + 1;
  }
  i32 j = i;
  while (j < len && !HtmlIsSpace(in[j]) && in[j] != '>') j++;
  *value = base::Str(in + i, j - i);
  return j;
}

// Reads the attributes after the tag name, from i; with build clear only finds where the tag
// ends, making no strings. Returns the position after the tag.
i32 ScanAttributes(Scanner* s, i32 i, bool build, AttrList* list, bool* selfClosing) {
  const char* in = s->input.s;
  i32 len = s->input.len;
  for (;;) {
    i = SkipSpace(s, i);
    if (i >= len) return i;
    if (in[i] == '/' && i + 1 < len && in[i + 1] == '>') {
      *selfClosing = true;
      return i + 2;
    }
    if (in[i] == '>') return i + 1;
    i32 nameEnd = i;
    while (nameEnd < len && !HtmlIsSpace(in[nameEnd]) && in[nameEnd] != '/' && in[nameEnd] != '=' &&
           in[nameEnd] != '>') {
      nameEnd++;
    }
    if (nameEnd == i) {
      if (build) DeliverError(s, kErrUnexpectedByte);
      i++;
      continue;
    }
    base::Str name(in + i, nameEnd - i);
    base::Str value;
    bool hasValue = false;
    i = SkipSpace(s, nameEnd);
    if (i < len && in[i] == '=') {
      i = ReadValue(s, SkipSpace(s, i + 1), &value);
      hasValue = true;
    }
    if (build) {
      u32 v = hasValue ? html5ever_html5ever_Decode(s->arena, value, true) : 0;
      AddAttribute(s, list, DupLower(s->arena, name), v);
    }
  }
}

Step ScanStartTag(Scanner* s) {
  i32 i = s->pos + 1;
  while (i < s->input.len && IsNameByte(s->input.s[i])) i++;
  bool selfClosing = false;
  AttrList list = {};
  i32 end = ScanAttributes(s, i, false, &list, &selfClosing);
  if (end >= s->input.len && !s->final) return Step::Wait;
  Token t = {};
  t.kind = kTokenStartTag;
  t.line = s->line;
  AdvanceTo(s, s->pos + 1);
  t.name = ScanName(s);
  selfClosing = false;
  ScanAttributes(s, s->pos, true, &list, &selfClosing);
  t.attrs = base::ArenaOffsetOf(s->arena, list.first);
  t.self_closing = selfClosing ? 1 : 0;
  AdvanceTo(s, end);
  Deliver(s, &t);
  bool stopped = s->stop && (*s->stop & 1);
  base::Str name = base::ArenaStrGet(s->arena, t.name);
  if (!stopped && !selfClosing && (IsRawText(name) || IsEscapableRawText(name))) {
    s->raw_name = name;
    s->raw_decode = IsEscapableRawText(name);
  }
  return Step::Continue;
}

Step ScanMarkup(Scanner* s) {
  i32 left = Remaining(s);
  const char* p = s->input.s + s->pos;
  if (!s->final && (left == 1 || (left < 4 && p[1] == '!'))) return Step::Wait;
  if (left >= 4 && memcmp(p, "<!--", 4) == 0) return ScanComment(s);
  if (left >= 3 && p[1] == '!') return ScanDeclaration(s);
  if (left >= 2 && p[1] == '/') return ScanEndTag(s);
  if (left >= 2 && HtmlIsAlpha(p[1])) return ScanStartTag(s);
  DeliverLoneLessThan(s);
  return Step::Continue;
}

// --- Raw text ---

// Whether the bytes from lt to the end of the input may still grow into "</" + raw_name and a
// terminator.
bool RawEndMayFollow(const Scanner* s, i32 lt) {
  i32 have = s->input.len - lt - 1;
  if (have <= 0) return true;
  if (s->input.s[lt + 1] != '/') return false;
  i32 n = have - 1 < s->raw_name.len ? have - 1 : s->raw_name.len;
  return base::StrEqIRest(base::Str(s->input.s + lt + 2, n), base::Str(s->raw_name.s, n));
}

// The first "</" + raw_name followed by whitespace, ">" or the end of final input, at or after
// from; -1 when there is none (yet). *undecided is where a later search must look again.
i32 FindRawEnd(const Scanner* s, i32 from, i32* undecided) {
  const char* in = s->input.s;
  i32 len = s->input.len;
  i32 n = s->raw_name.len;
  for (i32 i = from;;) {
    i32 lt = FindByte(s, i, '<');
    if (lt < 0) {
      *undecided = len;
      return -1;
    }
    i32 after = lt + 2 + n;
    if (after > len || (after == len && !s->final)) {
      if (!s->final && RawEndMayFollow(s, lt)) {
        *undecided = lt;
        return -1;
      }
      if (after > len) {
        i = lt + 1;
        continue;
      }
    }
    if (in[lt + 1] == '/' && base::StrEqIRest(base::Str(in + lt + 2, n), s->raw_name) &&
        (after == len || HtmlIsSpace(in[after]) || in[after] == '>')) {
      return lt;
    }
    i = lt + 1;
  }
}

void LeaveRawText(Scanner* s) {
  s->raw_name = base::Str();
  s->raw_decode = false;
  s->resume = 0;
}

Step ScanRawText(Scanner* s) {
  i32 undecided = 0;
  i32 match = FindRawEnd(s, SearchFrom(s, s->pos, 1), &undecided);
  if (match < 0 && !s->final) {
    s->resume = undecided > s->pos ? undecided : s->pos;
    return Step::Wait;
  }
  i32 end = match < 0 ? s->input.len : match;
  if (end == s->pos) {
    LeaveRawText(s);
    return ScanMarkup(s);
  }
  base::Str content(s->input.s + s->pos, end - s->pos);
  Token t = {};
  t.kind = kTokenText;
  t.line = s->line;
  t.data = s->raw_decode ? html5ever_html5ever_Decode(s->arena, content, false) : base::ArenaStrDup(s->arena, content);
  AdvanceTo(s, end);
  Deliver(s, &t);
  return Step::Continue;
}

bool StopRequested(const Scanner* s) { return s->stop && (*s->stop & 1); }

// A byte-order mark is skipped only at the very start; a non-final buffer that is a prefix of one
// waits for the rest.
bool SkipByteOrderMark(Scanner* s) {
  if (s->pos != 0 || !s->options.skip_bom) return true;
  static const char bom[3] = {'\xEF', '\xBB', '\xBF'};
  if (s->input.len >= 3) {
    if (memcmp(s->input.s, bom, 3) == 0) s->pos = 3;
    return true;
  }
  return s->final || s->input.len == 0 || memcmp(s->input.s, bom, (size_t)s->input.len) != 0;
}

}  // namespace

u32 ScanName(Scanner* scanner) {
  i32 start = scanner->pos;
  i32 i = start;
  while (i < scanner->input.len && IsNameByte(scanner->input.s[i])) i++;
  scanner->pos = i;
  return i > start ? DupLower(scanner->arena, base::Str(scanner->input.s + start, i - start)) : 0;
}

void TokenizeRun(Scanner* scanner) {
  Scanner* s = scanner;
  if (!s || !s->arena || !s->sink || s->input.len < 0) return;
  if (!SkipByteOrderMark(s)) return;
  for (;;) {
    if (s->pos >= s->input.len) {
      if (!s->final) return;
      Token t = {};
      t.kind = kTokenEof;
      t.line = s->line;
      Deliver(s, &t);
      return;
    }
    Step step;
    if (s->raw_name.s) step = ScanRawText(s);
    else if (s->input.s[s->pos] != '<') step = ScanText(s);
    else step = ScanMarkup(s);
    if (step == Step::Wait || StopRequested(s)) return;
  }
}

void Tokenize(base::Arena* arena, base::Str input, TokenSink sink, void* user, TokenizerOptions options) {
  if (!arena || !sink) return;
  Scanner s = {};
  s.arena = arena;
  s.input = input;
  s.line = 1;
  s.sink = sink;
  s.user = user;
  s.options = options;
  s.final = true;
  TokenizeRun(&s);
}

}  // namespace html5ever
