// Text operations: TextOpApply computes each of the forty-two transformations as a pure function
// from a string to a new temp-arena string, and RunTextOp applies one to a text tab as one
// undoable edit. Lines are the pieces between "\n"s (n newlines make n+1 lines); "blank" means
// space or tab only. Every size is counted in 64 bits and checked against kTextOpMaxResult before
// it is written, so a large selection never wraps a length around.

#include "text_tab/text_ops.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "base/case_map.h"
#include "text_tab/text_editor.h"
#include "text_tab/text_editor_actions.h"
#include "text_tab/text_encoding.h"
#include "vorn/base/arena.h"
#include "vorn/base/fmt.h"
#include "vorn/base/log.h"
#include "vorn/base/random.h"
#include "vorn/component/notification_type.h"
#include "vorn/runtime/app.h"
#include "vorn/text/input_selection.h"
#include "vorn/text/input_state.h"
#include "vorn/text/input_view.h"
#include "window/notifications.h"

namespace {

constexpr int kTextOpMsgMs = 4000;
// Stands in for a tab width below 1. The column arithmetic computes column % tab, so a width of 0
// would divide by zero there.
constexpr int kTextOpDefaultTab = 4;

bool OpsIsBlank(char c) { return c == ' ' || c == '\t'; }

// --- Result writer ---

// A result growing in the temp arena. Once a size past kTextOpMaxResult or an allocation fails,
// the writer stays failed and Take gives the null Str.
struct OpWriter {
  // buf stays null until the first successful Reserve. cap counts usable bytes only; the buffer
  // holds one more for the terminator that Take writes.
  char* buf = nullptr;
  i64 len = 0;
  i64 cap = 0;
  bool failed = false;

  // Makes room for need bytes in total, not need more bytes. Capacity at least doubles, so
  // appending one character at a time costs few copies: with cap 100, a need of 101 gives 200. The
  // result is clamped to kTextOpMaxResult, so a need at or under the limit can still succeed when
  // doubling would overshoot it.
  bool Reserve(i64 need) {
    if (failed) return false;
    if (need <= cap) return true;
    if (need > kTextOpMaxResult) {
      failed = true;
      return false;
    }
    i64 grown = cap * 2 > need ? cap * 2 : need;
    if (grown > kTextOpMaxResult) grown = kTextOpMaxResult;
    // Growth takes a fresh block and copies the written bytes over. The old block is not released
    // here; it stays in the temp arena, which is why callers pass a good first estimate to
    // Reserve.
    base::Arena* temp = base::GetTempArena();
    char* fresh = temp ? (char*)temp->Push(u64(grown) + 1, 1, false) : nullptr;
    if (!fresh) {
      failed = true;
      return false;
    }
    if (len > 0) std::memcpy(fresh, buf, size_t(len));
    buf = fresh;
    cap = grown;
    return true;
  }
  void Put(const char* p, i64 n) {
    if (n <= 0 || !Reserve(len + n)) return;
    std::memcpy(buf + len, p, size_t(n));
    len += n;
  }
  void Put(base::Str s) { Put(s.s, s.len); }
  // With room left this writes without asking Reserve, so it may still store a character after the
  // writer has failed. That does no harm, because Take looks at the failed flag before anything
  // else.
  void PutChar(char c) {
    if (len >= cap && !Reserve(len + 1)) return;
    buf[len++] = c;
  }
  void PutRepeat(char c, i64 n) {
    if (n <= 0 || !Reserve(len + n)) return;
    std::memset(buf + len, c, size_t(n));
    len += n;
  }
  void PutRune(u32 cp) {
    if (cp < 0x80) {
      PutChar(char(cp));
      return;
    }
    char enc[4];
    Put(enc, base::Utf8Encode(enc, cp));
  }
  // Null means failure and a non-null pointer with length 0 means an empty result; TextOpApply
  // tells the two apart by the pointer alone. An empty result can come from a writer that never
  // allocated, so it returns a literal instead of touching buf. The cast to int relies on
  // kTextOpMaxResult fitting in an int.
  base::Str Take() {
    if (failed) return base::Str();
    if (len == 0) return base::Str("", 0);
    buf[len] = 0;
    return base::Str(buf, int(len));
  }
};

// The length of the code point at i (an invalid byte is one character).
int OpsRuneLen(base::Str s, i64 i) {
  if (u8(s.s[i]) < 0x80) return 1;
  u32 cp;
  int n = base::Utf8At(s, int(i), &cp);
  return n > 0 ? n : 1;
}

i64 OpsRuneCount(base::Str s) {
  i64 n = 0;
  for (i64 i = 0; i < s.len; i += OpsRuneLen(s, i)) n++;
  return n;
}

// Calls f(line, first) for every line of the text; f returns false to stop.
template <class F>
void OpsForEachLine(base::Str text, F f) {
  const char* p = text.len > 0 ? text.s : "";
  i64 n = text.len;
  i64 pos = 0;
  for (bool first = true;; first = false) {
    const void* nl = pos < n ? std::memchr(p + pos, '\n', size_t(n - pos)) : nullptr;
    i64 end = nl ? (const char*)nl - p : n;
    if (!f(base::Str(p + pos, int(end - pos)), first)) return;
    if (!nl) return;
    pos = end + 1;
  }
}

// Has to agree with OpsForEachLine: OpsSplitLines allocates by this count and then fills by that
// walk, so a difference would write past the array. After a newline in the last byte, p equals the
// end, memchr gets length 0 and the loop stops.
i64 OpsLineCount(base::Str text) {
  i64 n = 1;
  for (const char* p = text.s; text.len > 0 && (p = (const char*)std::memchr(p, '\n', size_t(text.s + text.len - p)));
       p++)
    n++;
  return n;
}

bool OpsLineIsBlank(base::Str line) {
  for (int i = 0; i < line.len; i++)
    if (!OpsIsBlank(line.s[i])) return false;
  return true;
}

int OpsLeadingBlanks(base::Str line) {
  int i = 0;
  while (i < line.len && OpsIsBlank(line.s[i])) i++;
  return i;
}

// Works on its own copy of the Str, so shortening len leaves the caller's line and the bytes as
// they are.
base::Str OpsStripTrailing(base::Str line) {
  while (line.len > 0 && OpsIsBlank(line.s[line.len - 1])) line.len--;
  return line;
}

// --- Case ---

u32 OpsCaseMapRune(TextOp op, u32 cp, bool capitalise) {
  switch (op) {
    case TextOpUpperCase:
      return RuneToUpper(cp);
    case TextOpLowerCase:
      return RuneToLower(cp);
    case TextOpInvertCase: {
      // A code point that upper-casing changes was lower case, so it takes the upper form;
      // otherwise it gets the lower form. Digits and signs come out unchanged both ways.
      u32 up = RuneToUpper(cp);
      return up == cp ? RuneToLower(cp) : up;
    }
    default:
      return capitalise ? RuneToUpper(cp) : RuneToLower(cp);
  }
}

base::Str OpsCaseTemp(TextOp op, base::Str text) {
  OpWriter w;
  // The slack of one eighth covers code points whose other case takes more UTF-8 bytes; the writer
  // still grows if that is not enough.
  w.Reserve(i64(text.len) + text.len / 8 + 16);
  bool capitalise = true;
  for (i64 i = 0; i < text.len && !w.failed;) {
    u32 cp = u8(text.s[i]);
    int n = 1;
    if (cp >= 0x80) n = base::Utf8At(text, int(i), &cp);
    if (n < 1) n = 1;
    w.PutRune(OpsCaseMapRune(op, cp, capitalise));
    // In title case the apostrophe does not end a word, so "don't" becomes "Don't" and not
    // "Don'T". Any other character that is not alphanumeric makes the next one a capital.
    if (op == TextOpTitleCase) {
      capitalise = !RuneIsAlnum(cp) && cp != '\'';
    } else if (op == TextOpSentenceCase) {
      // The flag stays up across spaces and quotes until a letter or digit uses it: in "hello.
      // WORLD" the dot raises it, the space leaves it, "W" is written as a capital and lowers it,
      // and the rest turns to lower case. A newline also starts a sentence.
      if (cp == '\n' || cp == '!' || cp == '.' || cp == '?') capitalise = true;
      else if (RuneIsAlnum(cp)) capitalise = false;
    }
    i += n;
  }
  return w.Take();
}

// --- Sorting ---

int OpsCompareIndex(const TextLine* a, const TextLine* b) { return (a->index > b->index) - (a->index < b->index); }

// memcmp compares bytes as unsigned, which for valid UTF-8 is code point order, not a language's
// alphabet. When one line is a prefix of the other, the shorter comes first.
int OpsCompareBytes(const TextLine* a, const TextLine* b) {
  i64 n = a->len < b->len ? a->len : b->len;
  int c = n > 0 ? std::memcmp(a->s, b->s, size_t(n)) : 0;
  if (c) return c;
  return (a->len > b->len) - (a->len < b->len);
}

u8 OpsFoldAscii(u8 c) { return c >= 'A' && c <= 'Z' ? u8(c + 32) : c; }

// Only the letters A to Z are folded; bytes of 0x80 and above are compared as they are, so
// accented letters remain case-sensitive. Lines that differ only in ASCII case return 0 here and
// fall to the index.
int OpsCompareBytesI(const TextLine* a, const TextLine* b) {
  i64 n = a->len < b->len ? a->len : b->len;
  for (i64 i = 0; i < n; i++) {
    u8 x = OpsFoldAscii(u8(a->s[i])), y = OpsFoldAscii(u8(b->s[i]));
    if (x != y) return x < y ? -1 : 1;
  }
  return (a->len > b->len) - (a->len < b->len);
}

// The lines of the text as records in input order (heap, the caller frees); null when memory runs out.
TextLine* OpsSplitLines(base::Str text, i64* count) {
  i64 n = OpsLineCount(text);
  auto* lines = (TextLine*)std::malloc(size_t(n) * sizeof(TextLine));
  if (!lines) return nullptr;
  i64 k = 0;
  OpsForEachLine(text, [&](base::Str line, bool) {
    lines[k] = TextLine{line.s, line.len, k};
    k++;
    return true;
  });
  *count = n;
  return lines;
}

// Records joined with "\n" in their order, skipping those marked dropped; the text's own length
// bounds the result.
base::Str OpsJoinRecords(const TextLine* lines, i64 count, const bool* dropped, i64 bound) {
  OpWriter w;
  w.Reserve(bound);
  bool first = true;
  for (i64 i = 0; i < count; i++) {
    // first tracks written records, not the loop index, so dropping the leading record leaves no
    // stray newline at the start.
    if (dropped && dropped[lines[i].index]) continue;
    if (!first) w.PutChar('\n');
    w.Put(lines[i].s, lines[i].len);
    first = false;
  }
  return w.Take();
}

template <class Less>
void OpsSortRecords(TextLine* lines, i64 count, Less less) {
  std::sort(lines, lines + count, less);
}

// Sorts with the comparator; the common comparators are inlined into the sort.
void OpsSortBy(TextLine* lines, i64 count, TextLineCompare compare) {
  if (compare == CompareAsc) {
    OpsSortRecords(lines, count, [](const TextLine& a, const TextLine& b) { return CompareAsc(&a, &b) < 0; });
  } else if (compare == CompareDesc) {
    OpsSortRecords(lines, count, [](const TextLine& a, const TextLine& b) { return CompareDesc(&a, &b) < 0; });
  } else {
    OpsSortRecords(lines, count, [compare](const TextLine& a, const TextLine& b) { return compare(&a, &b) < 0; });
  }
}

// Keeps the first occurrence of every distinct line: a sorted copy puts equal lines next to each
// other with the earliest first, and every later one is marked.
base::Str RemoveDuplicatesTemp(base::Str text) {
  i64 count = 0;
  TextLine* lines = OpsSplitLines(text, &count);
  // Each allocation runs only if the one before it worked, so a non-null dropped means all three
  // exist. On failure out stays the null Str, and free accepts the null pointers.
  TextLine* sorted = lines ? (TextLine*)std::malloc(size_t(count) * sizeof(TextLine)) : nullptr;
  bool* dropped = sorted ? (bool*)std::calloc(size_t(count), 1) : nullptr;
  base::Str out;
  if (dropped) {
    std::memcpy(sorted, lines, size_t(count) * sizeof(TextLine));
    OpsSortBy(sorted, count, CompareAsc);
    for (i64 i = 1; i < count; i++) {
      if (OpsCompareBytes(&sorted[i], &sorted[i - 1]) == 0) dropped[sorted[i].index] = true;
    }
    out = OpsJoinRecords(lines, count, dropped, text.len);
  }
  std::free(dropped);
  std::free(sorted);
  std::free(lines);
  return out;
}

// A final "\n" counts as an empty last line and ends up in front: "a\nb\n" becomes "\nb\na".
base::Str ReverseLinesTemp(base::Str text) {
  i64 count = 0;
  TextLine* lines = OpsSplitLines(text, &count);
  if (!lines) return base::Str();
  std::reverse(lines, lines + count);
  base::Str out = OpsJoinRecords(lines, count, nullptr, text.len);
  std::free(lines);
  return out;
}

// --- Line filters and per-line edits ---

// Writes the lines that keep(line, previous) accepts, joined with "\n"; previous is the input
// line before (the empty Str with a null pointer for the first).
template <class Keep>
base::Str OpsFilterLinesTemp(base::Str text, Keep keep) {
  OpWriter w;
  w.Reserve(text.len);
  bool any = false;
  base::Str previous;
  OpsForEachLine(text, [&](base::Str line, bool first) {
    if (keep(line, first, previous)) {
      if (any) w.PutChar('\n');
      w.Put(line);
      any = true;
    }
    previous = line;
    return !w.failed;
  });
  return w.Take();
}

base::Str OpsFilterOp(TextOp op, base::Str text) {
  switch (op) {
    case TextOpUniteAdjacentDuplicates:
      return OpsFilterLinesTemp(text, [](base::Str line, bool first, base::Str prev) {
        // The test for the first line must come first, since prev has a null pointer then. Equal
        // lengths are checked before memcmp, which keeps it within both lines.
        return first || line.len != prev.len || std::memcmp(line.s, prev.s, size_t(line.len)) != 0;
      });
    case TextOpRemoveEmptyLines:
      return OpsFilterLinesTemp(text, [](base::Str line, bool, base::Str) { return line.len > 0; });
    case TextOpRemoveBlankLines:
      return OpsFilterLinesTemp(text, [](base::Str line, bool, base::Str) { return !OpsLineIsBlank(line); });
    case TextOpMergeEmptyLines:
      // An empty line stays only if the line before it has content, or if it opens the text:
      // "a\n\n\n\nb" becomes "a\n\nb".
      return OpsFilterLinesTemp(
          text, [](base::Str line, bool first, base::Str prev) { return first || line.len || prev.len; });
    default:  // merge blank lines
      // Keeps the first blank line of a run exactly as written, so "a\n \n\t\nb" becomes "a\n
      // \nb". This is also where an operation lands that no switch on the way here has a case for,
      // so a new TextOp needs its own case to avoid being treated as this one.
      return OpsFilterLinesTemp(text, [](base::Str line, bool first, base::Str prev) {
        return first || !OpsLineIsBlank(line) || !OpsLineIsBlank(prev);
      });
  }
}

// Writes edit(line, writer) for every line, joined with "\n"; bound is the expected size.
template <class Edit>
base::Str OpsMapLinesTemp(base::Str text, i64 bound, Edit edit) {
  OpWriter w;
  w.Reserve(bound);
  OpsForEachLine(text, [&](base::Str line, bool first) {
    if (!first) w.PutChar('\n');
    edit(line, &w);
    return !w.failed;
  });
  return w.Take();
}

// Indentation is copied untouched; each later run of spaces and tabs becomes one space, including
// a run at the end of the line. The output is never longer than the line, so the text's length
// suffices as the bound.
void OpsCompressBlanks(base::Str line, OpWriter* w) {
  int lead = OpsLeadingBlanks(line);
  w->Put(line.s, lead);
  for (int i = lead; i < line.len;) {
    if (OpsIsBlank(line.s[i])) {
      while (i < line.len && OpsIsBlank(line.s[i])) i++;
      w->PutChar(' ');
    } else {
      w->PutChar(line.s[i++]);
    }
  }
}

base::Str OpsStripLastChar(base::Str line) {
  if (line.len == 0) return line;
  // Steps back over continuation bytes to the lead byte of the last code point. In "a\xC4\x85" it
  // goes from 2 to 1 and leaves "a". The i > 0 test stops it in a line made of continuation bytes
  // only.
  int i = line.len - 1;
  while (i > 0 && base::Utf8IsCont(line.s[i])) i--;
  return base::Str(line.s, i);
}

base::Str OpsPadTemp(base::Str text) {
  i64 widest = 0, lines = 0, runes = 0;
  OpsForEachLine(text, [&](base::Str line, bool) {
    i64 n = OpsRuneCount(line);
    widest = n > widest ? n : widest;
    runes += n;
    lines++;
    return true;
  });
  // Every line grows to the widest: the padding is lines * widest minus what the lines hold.
  i64 bound = i64(text.len) + (lines * widest - runes);
  // One long line among many short ones can multiply the size far beyond the input. Dividing the
  // limit by widest tests the product without forming it, and the null Str tells the caller that
  // the result is too large.
  if (widest > 0 && lines > kTextOpMaxResult / widest) return base::Str();
  if (bound > kTextOpMaxResult) return base::Str();
  return OpsMapLinesTemp(text, bound, [widest](base::Str line, OpWriter* w) {
    w->Put(line);
    w->PutRepeat(' ', widest - OpsRuneCount(line));
  });
}

// Empty lines get the addition too. Two lines and a two-byte addition turn 3 bytes into 3 + 2 * 2
// = 7.
base::Str AddToLinesTemp(base::Str text, base::Str add, bool atEnd) {
  i64 lines = OpsLineCount(text);
  // Rearranged as a division so that the product is not needed for the test. It refuses too when
  // the text alone already exceeds the limit, since the quotient is then at most 0 and there is at
  // least one line.
  if (add.len > 0 && lines > (kTextOpMaxResult - text.len) / add.len) return base::Str();
  return OpsMapLinesTemp(text, text.len + lines * add.len, [add, atEnd](base::Str line, OpWriter* w) {
    if (!atEnd) w->Put(add);
    w->Put(line);
    if (atEnd) w->Put(add);
  });
}

// The first line keeps its indentation, later ones lose blanks on both sides, and a line with
// nothing left adds no space. So "a \n  b\n\nc" becomes "a b c" with single spaces.
base::Str JoinLinesOpTemp(base::Str text) {
  OpWriter w;
  w.Reserve(text.len);
  OpsForEachLine(text, [&](base::Str line, bool first) {
    if (first) {
      w.Put(OpsStripTrailing(line));
      return true;
    }
    int lead = OpsLeadingBlanks(line);
    base::Str rest = OpsStripTrailing(base::Str(line.s + lead, line.len - lead));
    if (rest.len > 0) {
      w.PutChar(' ');
      w.Put(rest);
    }
    return !w.failed;
  });
  return w.Take();
}

// Breaks one line into pieces of at most `column` code points, at a blank where there is one.
void OpsWrapLine(base::Str rest, int column, OpWriter* w) {
  for (;;) {
    i64 off = 0, lastBlank = -1;
    i64 k = 0;
    for (; k < column && off < rest.len; k++) {
      if (OpsIsBlank(rest.s[off])) lastBlank = off;
      off += OpsRuneLen(rest, off);
    }
    if (off >= rest.len) break;  // at most `column` code points are left
    // The piece fits exactly and a blank follows it, so the break replaces that one blank. Further
    // blanks after it start the next piece.
    if (OpsIsBlank(rest.s[off])) {
      w->Put(rest.s, off);
      rest = base::Str(rest.s + off + 1, int(rest.len - off - 1));
    } else if (lastBlank > 0) {
      w->Put(rest.s, lastBlank);
      rest = base::Str(rest.s + lastBlank + 1, int(rest.len - lastBlank - 1));
    } else {
      w->Put(rest.s, off);
      rest = base::Str(rest.s + off, int(rest.len - off));
    }
    w->PutChar('\n');
  }
  w->Put(rest);
}

// --- Codecs ---

constexpr char kBase64Digits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// The value of a Base64 digit of either alphabet, -2 for a character that is skipped, -1 for one
// that is refused.
struct Base64Table {
  signed char value[256];
  // memset with -1 fills each byte with 0xFF, which reads back as -1 in a signed char. The loop
  // stops at 64 so the digit string's terminator gets no value. Skipping "=" and white space lets
  // wrapped or unpadded input decode.
  Base64Table() {
    std::memset(value, -1, sizeof value);
    for (int i = 0; i < 64; i++) value[u8(kBase64Digits[i])] = (signed char)i;
    value[u8('-')] = 62;
    value[u8('_')] = 63;
    for (char c : {' ', '\t', '\n', '\r', '='}) value[u8(c)] = -2;
  }
};

bool OpsIsUrlKept(u8 c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
         c == '_' || c == '~';
}

// Works on bytes, so each byte of a multi-byte character gets its own escape: "\xC4\x85" becomes
// "%C4%85". A space becomes "%20", not "+", and "/" is escaped as well, so the result suits a
// single component rather than a whole address.
base::Str UrlEncodeTemp(base::Str text) {
  static const char kHex[] = "0123456789ABCDEF";
  OpWriter w;
  w.Reserve(i64(text.len) + text.len / 2 + 16);
  for (int i = 0; i < text.len && !w.failed; i++) {
    u8 c = u8(text.s[i]);
    if (OpsIsUrlKept(c)) {
      w.PutChar(char(c));
    } else {
      char esc[3] = {'%', kHex[c >> 4], kHex[c & 15]};
      w.Put(esc, 3);
    }
  }
  return w.Take();
}

bool UrlDecodeTemp(base::Str text, base::Str* out) {
  // Percent-decoding turns three characters into one byte and never lengthens the text, so a
  // buffer of the input's length is enough.
  base::Str buf = base::AllocStrTemp(text.len);
  if (text.len > 0 && !buf.s) return false;
  int n = text.len > 0 ? base::PercentDecode(text, buf.s) : 0;
  base::Str decoded = n > 0 ? base::Str(buf.s, n) : base::Str("", 0);
  // Escapes can spell arbitrary bytes, such as "%ff", that are not UTF-8 and can't go into the
  // editor's text. Refusing them here leaves *out untouched.
  if (!Utf8IsValid(decoded)) return false;
  *out = decoded;
  return true;
}

// Both kinds of quotes are escaped, so the result fits a string as well as a character literal.
// Other control characters and non-ASCII bytes pass through unchanged.
base::Str EscapeCTemp(base::Str text) {
  OpWriter w;
  w.Reserve(i64(text.len) + text.len / 8 + 16);
  for (int i = 0; i < text.len && !w.failed; i++) {
    char c = text.s[i];
    switch (c) {
      case '\t':
        w.Put("\\t", 2);
        break;
      case '\n':
        w.Put("\\n", 2);
        break;
      case '\r':
        w.Put("\\r", 2);
        break;
      case '"':
      case '\'':
      case '\\':
        w.PutChar('\\');
        w.PutChar(c);
        break;
      default:
        w.PutChar(c);
    }
  }
  return w.Take();
}

// Undoes the escapes EscapeCTemp writes. A lone backslash at the end is kept, and an escape such
// as "\\x" stays as it is. The output is never longer than the input, so the first Reserve covers
// the whole loop.
base::Str UnescapeCTemp(base::Str text) {
  OpWriter w;
  w.Reserve(text.len);
  for (int i = 0; i < text.len; i++) {
    char c = text.s[i];
    if (c != '\\' || i + 1 >= text.len) {
      w.PutChar(c);
      continue;
    }
    char next = text.s[i + 1];
    // 0 serves as the mark for no match, which works because none of the accepted escapes stands
    // for a zero byte.
    char plain = next == 'n' ? '\n' : next == 't' ? '\t' : next == 'r' ? '\r' : 0;
    if (!plain && (next == '"' || next == '\'' || next == '\\')) plain = next;
    if (plain) {
      w.PutChar(plain);
    } else {  // an unknown escape keeps both characters
      w.PutChar(c);
      w.PutChar(next);
    }
    // Skips the second character of the pair, so an escaped backslash followed by "n" yields a
    // backslash and an "n" instead of a newline.
    i++;
  }
  return w.Take();
}

base::Str SwapSlashesTemp(base::Str text) {
  OpWriter w;
  w.Reserve(text.len);
  for (int i = 0; i < text.len; i++) {
    char c = text.s[i];
    w.PutChar(c == '/' ? '\\' : c == '\\' ? '/' : c);
  }
  return w.Take();
}

// --- Comments ---

bool OpsContinuesWith(base::Str line, int at, base::Str token) {
  return line.len - at >= token.len && std::memcmp(line.s + at, token.s, size_t(token.len)) == 0;
}

// The first pass finds the smallest indentation and whether each non-blank line already starts
// with the token; the second pass writes. With "//", "  a\n    b" has the smallest indentation 2
// and becomes "  // a\n  //   b", keeping the tokens in one column. An empty token returns the
// text itself.
base::Str LineCommentTemp(TextOp op, base::Str text, base::Str token) {
  if (token.len == 0) return text;
  i64 minIndent = -1;
  bool allCommented = true;
  OpsForEachLine(text, [&](base::Str line, bool) {
    // Blank lines have no say: an empty line between indented ones would pull the token column to
    // 0, and it would keep a commented block from being recognised as one.
    if (OpsLineIsBlank(line)) return true;
    int indent = OpsLeadingBlanks(line);
    if (minIndent < 0 || indent < minIndent) minIndent = indent;
    allCommented = allCommented && OpsContinuesWith(line, indent, token);
    return true;
  });
  // Toggling removes only when no non-blank line lacks the token; a mixed block gets a further
  // token on each non-blank line, so the next toggle brings back the mixed state.
  bool remove = op == TextOpRemoveLineComment || (op == TextOpToggleLineComment && allCommented);
  if (remove) {
    return OpsMapLinesTemp(text, text.len, [token](base::Str line, OpWriter* w) {
      int indent = OpsLeadingBlanks(line);
      if (!OpsContinuesWith(line, indent, token)) {
        w->Put(line);
        return;
      }
      int after = indent + token.len;
      // Takes away at most one space, the one that adding puts after the token. Deeper spacing
      // belongs to the code: "  //   b" returns to "    b".
      if (after < line.len && line.s[after] == ' ') after++;
      w->Put(line.s, indent);
      w->Put(line.s + after, line.len - after);
    });
  }
  i64 lines = OpsLineCount(text);
  // The same division test as in AddToLinesTemp, with one byte more per line for the space. Blank
  // lines are counted although they get no token, so the estimate may be a little high.
  if (lines > (kTextOpMaxResult - text.len) / (token.len + 1)) return base::Str();
  return OpsMapLinesTemp(text, text.len + lines * (token.len + 1), [token, minIndent](base::Str line, OpWriter* w) {
    if (OpsLineIsBlank(line)) {
      w->Put(line);
      return;
    }
    // minIndent is set whenever this is reached, since one non-blank line is enough to set it, and
    // no non-blank line has fewer leading blanks than that.
    w->Put(line.s, minIndent);
    w->Put(token);
    w->PutChar(' ');
    w->Put(line.s + minIndent, line.len - minIndent);
  });
}

// Wraps the text or, when it already begins with open and ends with close, unwraps it; only the
// two ends are looked at. The unwrapped result is a view into the text, not a copy.
base::Str BlockCommentTemp(base::Str text, base::Str open, base::Str close) {
  if (open.len == 0 || close.len == 0) return text;
  if (text.len >= open.len + close.len && base::StrStartsWith(text, open) && base::StrEndsWith(text, close)) {
    base::Str inner(text.s + open.len, text.len - open.len - close.len);
    // The pair of spaces goes only if both are there, matching what wrapping adds. An inner text
    // of one space stays, since that space can't be both of them.
    if (inner.len >= 2 && inner.s[0] == ' ' && inner.s[inner.len - 1] == ' ')
      inner = base::Str(inner.s + 1, inner.len - 2);
    return inner.len > 0 ? inner : base::Str("", 0);
  }
  OpWriter w;
  w.Reserve(i64(text.len) + open.len + close.len + 2);
  w.Put(open);
  w.PutChar(' ');
  w.Put(text);
  w.PutChar(' ');
  w.Put(close);
  return w.Take();
}

// --- Dispatch ---

base::Str OpsApplyLineOp(TextOp op, base::Str text, const TextOpArgs& args) {
  switch (op) {
    case TextOpSortAsc:
      return SortLines(text, CompareAsc);
    case TextOpSortDesc:
      return SortLines(text, CompareDesc);
    case TextOpSortAscI:
      return SortLines(text, CompareAscI);
    case TextOpSortDescI:
      return SortLines(text, CompareDescI);
    case TextOpSortByLength:
      return SortLines(text, CompareLength);
    case TextOpReverseLines:
      return ReverseLinesTemp(text);
    case TextOpRemoveDuplicates:
      return RemoveDuplicatesTemp(text);
    case TextOpStripTrailingBlanks:
      return OpsMapLinesTemp(text, text.len, [](base::Str line, OpWriter* w) { w->Put(OpsStripTrailing(line)); });
    case TextOpStripLeadingBlanks:
      return OpsMapLinesTemp(text, text.len, [](base::Str line, OpWriter* w) {
        int lead = OpsLeadingBlanks(line);
        w->Put(line.s + lead, line.len - lead);
      });
    case TextOpCompressBlanks:
      return OpsMapLinesTemp(text, text.len, OpsCompressBlanks);
    case TextOpStripFirstChar:
      return OpsMapLinesTemp(text, text.len, [](base::Str line, OpWriter* w) {
        int skip = line.len > 0 ? OpsRuneLen(line, 0) : 0;
        w->Put(line.s + skip, line.len - skip);
      });
    case TextOpStripLastChar:
      return OpsMapLinesTemp(text, text.len, [](base::Str line, OpWriter* w) { w->Put(OpsStripLastChar(line)); });
    case TextOpPadWithBlanks:
      return OpsPadTemp(text);
    case TextOpAddToLineStart:
      return AddToLinesTemp(text, args.text, false);
    case TextOpAddToLineEnd:
      return AddToLinesTemp(text, args.text, true);
    case TextOpJoinLines:
      return JoinLinesOpTemp(text);
    case TextOpWrapAtColumn: {
      // OpsWrapLine would not end with a column below 1, so such a request returns the text
      // unchanged, which RunTextOp then treats as nothing to do.
      if (args.wrapColumn < 1) return text;
      int column = args.wrapColumn;
      return OpsMapLinesTemp(text, i64(text.len) + text.len / column + 16,
                             [column](base::Str line, OpWriter* w) { OpsWrapLine(line, column, w); });
    }
    default:
      return OpsFilterOp(op, text);
  }
}

// First step of a chain: what has no case here goes to OpsApplyLineOp, and from there to
// OpsFilterOp. args.text carries different things by operation: the line token, the opening block
// token or the text to add.
base::Str OpsApplyOp(TextOp op, base::Str text, const TextOpArgs& args) {
  int tab = args.tabWidth < 1 ? kTextOpDefaultTab : args.tabWidth;
  switch (op) {
    case TextOpUpperCase:
    case TextOpLowerCase:
    case TextOpInvertCase:
    case TextOpTitleCase:
    case TextOpSentenceCase:
      return OpsCaseTemp(op, text);
    case TextOpTabifyAll:
      return Tabify(text, tab, false);
    case TextOpTabifyIndent:
      return Tabify(text, tab, true);
    case TextOpUntabifyAll:
      return Untabify(text, tab, false);
    case TextOpUntabifyIndent:
      return Untabify(text, tab, true);
    case TextOpBase64Encode:
      return Base64EncodeTemp(text);
    case TextOpUrlEncode:
      return UrlEncodeTemp(text);
    case TextOpEscapeC:
      return EscapeCTemp(text);
    case TextOpUnescapeC:
      return UnescapeCTemp(text);
    case TextOpSwapSlashes:
      return SwapSlashesTemp(text);
    case TextOpToggleLineComment:
    case TextOpAddLineComment:
    case TextOpRemoveLineComment:
      return LineCommentTemp(op, text, args.text);
    case TextOpBlockComment:
      return BlockCommentTemp(text, args.text, args.closeText);
    default:
      return OpsApplyLineOp(op, text, args);
  }
}

// The length of the untabified text. Every tab may become up to a tab width of spaces: a count
// of the tabs bounds it, and only when that bound is past the limit is the exact size measured.
i64 OpsUntabifiedSize(base::Str text, i64 tab, bool indentOnly) {
  i64 tabs = 0;
  for (const char* p = text.s; text.len > 0 && (p = (const char*)std::memchr(p, '\t', size_t(text.s + text.len - p)));
       p++)
    tabs++;
  if (i64(text.len) + tabs * (tab - 1) <= kTextOpMaxResult) return text.len + tabs * (tab < 8 ? tab - 1 : 7);
  // The column and indent rules here must stay the same as in Untabify, or the size measured would
  // not be the size written.
  i64 size = 0, column = 0;
  bool indent = true;
  for (i64 i = 0; i < text.len;) {
    char c = text.s[i];
    if (c == '\n') {
      size++;
      column = 0;
      indent = true;
      i++;
    } else if (c == '\t' && (!indentOnly || indent)) {
      i64 n = tab - column % tab;
      size += n;
      column += n;
      i++;
    } else {
      if (!OpsIsBlank(c)) indent = false;
      int n = OpsRuneLen(text, i);
      size += n;
      column++;
      i += n;
    }
  }
  return size;
}

}  // namespace

// --- Public operations ---

bool TextOpApply(TextOp op, base::Str text, const TextOpArgs& args, base::Str* out) {
  if (int(op) < 0 || int(op) >= kTextOpCount || !out) return false;
  if (text.len < 0) text = base::Str();
  // From here on a null pointer means failure only, so an empty input has to carry a non-null one;
  // some operations hand their input straight back.
  if (!text.s) text = base::Str("", 0);
  base::Str result;
  if (op == TextOpBase64Decode) {
    if (!Base64DecodeTemp(text, &result)) return false;
  } else if (op == TextOpUrlDecode) {
    if (!UrlDecodeTemp(text, &result)) return false;
  } else {
    result = OpsApplyOp(op, text, args);
  }
  if (!result.s) return false;  // too large, or memory ran out
  *out = result;
  return true;
}

int CompareAsc(const TextLine* a, const TextLine* b) {
  int c = OpsCompareBytes(a, b);
  return c ? c : OpsCompareIndex(a, b);
}

// Only the byte comparison is swapped. The index keeps its direction, so equal lines stay in input
// order in a descending sort as well.
int CompareDesc(const TextLine* a, const TextLine* b) {
  int c = OpsCompareBytes(b, a);
  return c ? c : OpsCompareIndex(a, b);
}

int CompareAscI(const TextLine* a, const TextLine* b) {
  int c = OpsCompareBytesI(a, b);
  return c ? c : OpsCompareIndex(a, b);
}

int CompareDescI(const TextLine* a, const TextLine* b) {
  int c = OpsCompareBytesI(b, a);
  return c ? c : OpsCompareIndex(a, b);
}

// Length is in bytes, so a line with multi-byte characters sorts as longer than it looks.
int CompareLength(const TextLine* a, const TextLine* b) {
  int c = (a->len > b->len) - (a->len < b->len);
  return c ? c : OpsCompareIndex(a, b);
}

// The comparator should settle ties by index, as the ones above do; otherwise the order of equal
// lines is up to std::sort. A null comparator gives the null Str, the same as a failed allocation.
base::Str SortLines(base::Str text, TextLineCompare compare) {
  if (!compare) return base::Str();
  if (!text.s || text.len < 0) text = base::Str("", 0);
  i64 count = 0;
  TextLine* lines = OpsSplitLines(text, &count);
  if (!lines) return base::Str();
  OpsSortBy(lines, count, compare);
  base::Str out = OpsJoinRecords(lines, count, nullptr, text.len);
  std::free(lines);
  return out;
}

// The separator goes between parts only, and a count of 0 gives the empty, non-null Str.
base::Str JoinLines(const base::Str* parts, int count, base::Str separator) {
  OpWriter w;
  for (int i = 0; i < count && !w.failed; i++) {
    if (i > 0) w.Put(separator);
    w.Put(parts[i]);
  }
  return w.Take();
}

// A tab fills up to the next multiple of the width, so its size depends on where it stands. In
// "\ta\tb" at width 4 the first tab gives 4 spaces, "a" moves to column 5, and the second gives 4
// - 5 % 4 = 3.
base::Str Untabify(base::Str text, int tabWidth, bool indentOnly) {
  i64 tab = tabWidth < 1 ? kTextOpDefaultTab : tabWidth;
  i64 size = OpsUntabifiedSize(text, tab, indentOnly);
  if (size > kTextOpMaxResult) return base::Str();
  OpWriter w;
  w.Reserve(size);
  i64 column = 0;
  bool indent = true;
  for (i64 i = 0; i < text.len && !w.failed;) {
    char c = text.s[i];
    if (c == '\n') {
      w.PutChar(c);
      column = 0;
      indent = true;
      i++;
    } else if (c == '\t' && (!indentOnly || indent)) {
      i64 n = tab - column % tab;
      w.PutRepeat(' ', n);
      column += n;
      i++;
    } else {
      // A run of characters that are copied as they are, one column each.
      i64 j = i;
      while (j < text.len) {
        char b = text.s[j];
        if (b == '\n' || (b == '\t' && (!indentOnly || indent))) break;
        // The first non-blank character ends the indentation until the next newline. With
        // indentOnly, later tabs in the line are then copied; they count as one column, which no
        // longer matters because nothing more is expanded in that line.
        if (!OpsIsBlank(b)) indent = false;
        column++;
        j += u8(b) < 0x80 ? 1 : OpsRuneLen(text, j);
      }
      w.Put(text.s + i, j - i);
      i = j;
    }
  }
  return w.Take();
}

// Expands tabs first so that only spaces have to be measured, then turns each run that reaches a
// tab stop into a tab. At width 4, three of eight leading spaces wait in pending, the fourth
// reaches column 4 and one tab is written for all four; the next four do the same, giving "\t\t".
base::Str Tabify(base::Str text, int tabWidth, bool indentOnly) {
  i64 tab = tabWidth < 1 ? kTextOpDefaultTab : tabWidth;
  // Without a tab there is nothing to expand first.
  bool tabs = text.len > 0 && std::memchr(text.s, '\t', size_t(text.len));
  base::Str spaced = tabs ? Untabify(text, int(tab), indentOnly) : text;
  // A null here is the expansion having failed as too large, and is passed on. The expanded text
  // must fit the limit even when the final result would be much shorter.
  if (!spaced.s) return spaced;
  OpWriter w;
  w.Reserve(spaced.len);
  // pending counts spaces read since the last tab stop but not yet written; it stays below the tab
  // width because a stop resets it.
  i64 column = 0, pending = 0;  // column: 1-based, of the character at hand
  bool indent = true;
  for (i64 i = 0; i < spaced.len && !w.failed;) {
    char c = spaced.s[i];
    if (c == ' ' && (!indentOnly || indent)) {
      column++;
      if (column % tab != 0) {
        pending++;
      } else {
        // A lone space before a tab stop stays a space: a tab would say nothing more.
        w.PutChar(pending > 0 ? '\t' : ' ');
        pending = 0;
      }
      i++;
      continue;
    }
    // The spaces did not reach a tab stop before another character came, so they are written as
    // spaces. This has to happen before that character is copied, or they would move behind it.
    w.PutRepeat(' ', pending);
    pending = 0;
    if (c == '\n') {
      w.PutChar(c);
      column = 0;
      indent = true;
      i++;
      continue;
    }
    // A run of characters that are copied as they are, one column each.
    i64 j = i;
    while (j < spaced.len) {
      char b = spaced.s[j];
      if (b == '\n' || (b == ' ' && (!indentOnly || indent))) break;
      if (!OpsIsBlank(b)) indent = false;
      column++;
      j += u8(b) < 0x80 ? 1 : OpsRuneLen(spaced, j);
    }
    w.Put(spaced.s + i, j - i);
    i = j;
  }
  // Spaces at the very end of the text may still be waiting without a character after them to
  // flush them.
  w.PutRepeat(' ', pending);
  return w.Take();
}

base::Str Base64EncodeTemp(base::Str bytes) {
  if (!bytes.s || bytes.len <= 0) return base::Str("", 0);
  // Three bytes make four digits, with a started group rounded up: "hello" has 5 bytes and gives
  // (5 + 2) / 3 * 4 = 8.
  i64 size = (i64(bytes.len) + 2) / 3 * 4;
  OpWriter w;
  if (!w.Reserve(size)) return base::Str();
  const u8* p = (const u8*)bytes.s;
  i64 n = bytes.len, i = 0;
  // Writes straight into the reserved buffer, past the writer's own methods, so w.len has to be
  // set by hand before Take.
  char* o = w.buf;
  for (; i + 3 <= n; i += 3) {
    u32 v = u32(p[i]) << 16 | u32(p[i + 1]) << 8 | p[i + 2];
    *o++ = kBase64Digits[v >> 18];
    *o++ = kBase64Digits[(v >> 12) & 63];
    *o++ = kBase64Digits[(v >> 6) & 63];
    *o++ = kBase64Digits[v & 63];
  }
  if (i < n) {
    // One or two bytes are left, padded with zero bits. Two bytes fill three digits and one "="; a
    // single byte fills two digits and two.
    u32 v = u32(p[i]) << 16 | (i + 1 < n ? u32(p[i + 1]) << 8 : 0);
    *o++ = kBase64Digits[v >> 18];
    *o++ = kBase64Digits[(v >> 12) & 63];
    *o++ = i + 1 < n ? kBase64Digits[(v >> 6) & 63] : '=';
    *o++ = '=';
  }
  w.len = o - w.buf;
  return w.Take();
}

// Skipped characters may stand anywhere, a refused one ends the decoding, and bits left over at
// the end are dropped. The result must be UTF-8, since it goes into a text.
bool Base64DecodeTemp(base::Str text, base::Str* out) {
  static const Base64Table table;
  if (!out) return false;
  OpWriter w;
  w.Reserve(i64(text.len) / 4 * 3 + 3);
  u32 bits = 0;
  int count = 0;
  for (int i = 0; i < text.len; i++) {
    int v = table.value[u8(text.s[i])];
    if (v == -2) continue;
    if (v < 0) return false;
    // count is at most 6 before a digit and 12 after it, so the 24 bits kept are plenty, and the
    // mask stops old bits from piling up. For "aG" the values 26 and 6 give 1670 with 12 bits;
    // 1670 >> 4 is 104, "h", and 4 bits stay for the next digit.
    bits = (bits << 6 | u32(v)) & 0xFFFFFF;
    count += 6;
    if (count >= 8) {
      count -= 8;
      w.PutChar(char((bits >> count) & 0xFF));
    }
  }
  base::Str decoded = w.Take();
  if (!decoded.s || !Utf8IsValid(decoded)) return false;
  *out = decoded;
  return true;
}

// --- Comment tokens ---

namespace {

constexpr const char* kSlash[] = {"c",   "cc",   "cpp",   "cxx",    "h",      "hh",    "hpp",   "hxx",  "inl",
                                  "m",   "mm",   "cs",    "java",   "js",     "jsx",   "ts",    "tsx",  "mjs",
                                  "go",  "rs",   "swift", "kt",     "kts",    "scala", "dart",  "php",  "zig",
                                  "css", "scss", "less",  "groovy", "gradle", "proto", "json5", "jsonc"};
constexpr const char* kHash[] = {"py",  "pyw",   "sh",         "bash", "zsh",  "fish", "rb",   "pl",  "pm",
                                 "yml", "yaml",  "toml",       "ps1",  "psm1", "r",    "conf", "cfg", "makefile",
                                 "mk",  "cmake", "dockerfile", "tf",   "nim",  "ex",   "exs"};
constexpr const char* kDashes[] = {"hs", "sql", "lua", "ada", "elm"};
constexpr const char* kMarkup[] = {"html", "htm", "xml", "svg", "xaml", "md", "markdown", "vue", "csproj", "vcxproj"};
constexpr const char* kSemicolon[] = {"s", "el", "ini", "asm", "clj", "reg", "lisp"};
constexpr const char* kRem[] = {"bat", "cmd"};

template <size_t N>
bool OpsNameIn(base::Str name, const char* const (&names)[N]) {
  for (const char* n : names)
    if (base::StrEqI(name, n)) return true;
  return false;
}

}  // namespace

// Finds the tokens by language key, ignoring case. A token the language lacks comes out empty, so
// callers test the lengths; for an unknown language all three are empty and the result is false.
// Each output pointer may be null.
bool TextCommentTokens(base::Str language, base::Str* line, base::Str* open, base::Str* close) {
  base::Str l, o, c;
  bool found = true;
  if (OpsNameIn(language, kSlash)) {
    // CSS has block comments only, so its line token stays empty and TextOpTokens falls back to
    // the block form.
    if (!base::StrEqI(language, "css")) l = base::Str("//");
    o = base::Str("/*");
    c = base::Str("*/");
  } else if (OpsNameIn(language, kHash)) {
    l = base::Str("#");
  } else if (OpsNameIn(language, kDashes)) {
    l = base::Str("--");
  } else if (OpsNameIn(language, kMarkup)) {
    o = base::Str("<!--");
    c = base::Str("-->");
  } else if (OpsNameIn(language, kSemicolon)) {
    l = base::Str(";");
  } else if (OpsNameIn(language, kRem)) {
    l = base::Str("REM");
  } else {
    found = false;
  }
  if (line) *line = l;
  if (open) *open = o;
  if (close) *close = c;
  return found;
}

// --- Brackets, numbers, stamps ---

int TextMatchingBracket(base::Str text, int offset, int maxSteps) {
  if (!text.s || offset < 0 || offset >= text.len || maxSteps < 1) return -1;
  char self = text.s[offset];
  char partner;
  int step;
  switch (self) {
    case '(':
      partner = ')', step = 1;
      break;
    case '[':
      partner = ']', step = 1;
      break;
    case '{':
      partner = '}', step = 1;
      break;
    case ')':
      partner = '(', step = -1;
      break;
    case ']':
      partner = '[', step = -1;
      break;
    case '}':
      partner = '{', step = -1;
      break;
    default:
      return -1;
  }
  i64 depth = 0;
  i64 i = offset;
  // The walk starts on the bracket itself, which raises depth to 1, so a partner is not met at
  // depth 0.
  for (i64 steps = 0; steps < maxSteps && i >= 0 && i < text.len; steps++, i += step) {
    char c = text.s[i];
    if (c == self) {
      depth++;
    } else if (c == partner) {
      if (depth == 1) return int(i);
      depth--;
    }
  }
  return -1;
}

bool TextNumberAt(base::Str text, int offset, int* start, int* end) {
  if (!text.s || text.len <= 0) return false;
  auto digit = [&](int i) { return text.s[i] >= '0' && text.s[i] <= '9'; };
  // offset is a caret position between characters, so text.len is valid and a caret just behind a
  // number still finds it. In "a-12" with offset 3, a moves to 2 and b to 4, and then a takes in
  // the minus at 1, giving [1, 4).
  int at = offset < 0 ? 0 : offset > text.len ? text.len : offset;
  int a = at, b = at;
  while (a > 0 && digit(a - 1)) a--;
  while (b < text.len && digit(b)) b++;
  if (a == b) return false;
  if (a > 0 && text.s[a - 1] == '-') a--;
  if (start) *start = a;
  if (end) *end = b;
  return true;
}

base::Str TextDateTemp(bool longForm) {
  char buf[128];
  time_t now = time(nullptr);
  struct tm local;
  if (!localtime_r(&now, &local)) return base::Str("", 0);
  // strftime returns 0 when the text doesn't fit, which becomes an empty Str. The day and month
  // names of the long form follow the program's C locale.
  size_t n = strftime(buf, sizeof buf, longForm ? "%A, %B %d, %Y %H:%M:%S" : "%Y-%m-%d %H:%M", &local);
  return n > 0 ? base::StrDupTemp(buf, int(n)) : base::Str("", 0);
}

base::Str TextGuidTemp() {
  u8 bytes[16];
  if (!vorn::shell::SecureRandom(bytes, 16)) {
    // Without the system's generator a GUID is still unique enough to tell items apart.
    for (u8& b : bytes) b = u8(rand() & 0xFF);
  }
  // Six bits are fixed and the other 122 stay random: a byte 0xAB at 6 becomes 0x4B, and 0xFF at 8
  // becomes 0xBF.
  bytes[6] = u8((bytes[6] & 0x0F) | 0x40);  // version 4
  bytes[8] = u8((bytes[8] & 0x3F) | 0x80);  // variant 1
  char hex[32];
  base::HexEncode(bytes, 16, hex);
  // 32 hex digits and 4 hyphens. The hyphens go before bytes 4, 6, 8 and 10, which gives groups of
  // 8, 4, 4, 4 and 12 digits.
  base::Str out = base::AllocStrTemp(36);
  if (!out.s) return base::Str("", 0);
  char* o = out.s;
  for (int i = 0; i < 16; i++) {
    if (i == 4 || i == 6 || i == 8 || i == 10) *o++ = '-';
    *o++ = hex[2 * i];
    *o++ = hex[2 * i + 1];
  }
  return out;
}

// --- Applying to a tab ---

namespace {

// The part of the tab's text an operation works on, from the selection [a, b).
vorn::Selection TextOpRange(base::Str text, int a, int b, TextOp op) {
  bool empty = a == b;
  bool onWord = op <= TextOpSentenceCase || op == TextOpTabifyAll || op == TextOpUntabifyAll ||
                (op >= TextOpBase64Encode && op <= TextOpSwapSlashes);
  bool onAll = (op >= TextOpSortAsc && op <= TextOpStripTrailingBlanks) || op == TextOpCompressBlanks ||
               op == TextOpPadWithBlanks || op == TextOpTabifyIndent || op == TextOpUntabifyIndent;
  if (onWord) {
    return empty ? TextWordAround(text, a) : vorn::Selection{a, b};
  }
  if (op == TextOpBlockComment) {
    return empty ? vorn::Selection{TextLineStartAt(text, a), TextLineEndAt(text, a)} : vorn::Selection{a, b};
  }
  if (onAll && empty) {
    int end = text.len;
    // Otherwise the empty piece behind the final break would take part as a line: sorting "b\na\n"
    // would give "\na\nb" instead of "a\nb\n".
    if (end > 0 && text.s[end - 1] == '\n') end--;  // the final line break stays outside
    return vorn::Selection{0, end};
  }
  // Whole lines; a selection that ends at the start of a line leaves that line out. An empty
  // selection is the caret's line, even at a line start.
  if (b > a && text.s[b - 1] == '\n') b--;
  return vorn::Selection{TextLineStartAt(text, a), TextLineEndAt(text, b)};
}

void TextOpNotify(vorn::Ctx* ctx, const char* message) {
  if (ctx) AppNotify(ctx, base::Str(message), vorn::component::NotificationWarning, kTextOpMsgMs);
}

// The comment tokens of the tab's language in the arguments; a line comment of a language with
// block comments only becomes a block comment. False (told) when the language has none to use.
bool TextOpTokens(TextEditorView* editor, vorn::Ctx* ctx, TextOp* op, TextOpArgs* args) {
  base::Str line, open, close;
  TextCommentTokens(editor->language, &line, &open, &close);
  if (*op != TextOpBlockComment && line.len > 0) {
    args->text = line;
    return true;
  }
  if (open.len > 0 && close.len > 0) {
    *op = TextOpBlockComment;
    args->text = open;
    args->closeText = close;
    return true;
  }
  TextOpNotify(ctx, "This file type has no comments");
  return false;
}

}  // namespace

// Computes the result first and touches the tab only when there is something to change. Hex tabs
// and values outside the enum are ignored. ctx may be null, in which case messages are dropped and
// the edit runs without an app or window.
void RunTextOp(TextEditorView* editor, vorn::Ctx* ctx, TextOp op, base::Str text, int wrapColumn) {
  if (!editor || editor->hex || int(op) < 0 || int(op) >= kTextOpCount) return;
  vorn::InputState* state = &editor->state;
  TextOpArgs args;
  args.tabWidth = state->layoutMode.tabSize;
  args.wrapColumn = wrapColumn;
  args.text = text;
  // Relies on the comment operations being the last ones in TextOp, from the line toggle on.
  if (op >= TextOpToggleLineComment && !TextOpTokens(editor, ctx, &op, &args)) return;
  base::Str all = vorn::InputValue(state);
  if (!all.s) all = base::Str("", 0);
  // The selection may run backward, with its end before its start, so both ends are ordered, and
  // they are clamped to the text before being used as offsets.
  int a = std::clamp(std::min(state->selection.start, state->selection.end), 0, all.len);
  int b = std::clamp(std::max(state->selection.start, state->selection.end), 0, all.len);
  vorn::Selection range = TextOpRange(all, a, b, op);
  base::Str piece(all.s + range.start, range.end - range.start);
  base::Str result;
  if (!TextOpApply(op, piece, args, &result)) {
    bool decoding = op == TextOpBase64Decode || op == TextOpUrlDecode;
    TextOpNotify(ctx, decoding ? "The selection can't be decoded" : "The result would be too large");
    return;
  }
  // An unchanged result ends here, so it adds no undo step and leaves the selection and extra
  // cursors alone.
  if (result.len == piece.len && std::memcmp(result.s, piece.s, size_t(piece.len)) == 0) return;
  vorn::App* app = ctx ? ctx->app : nullptr;
  vorn::Window* window = ctx ? ctx->window : nullptr;
  if (state->readOnly) return;
  // The operation was computed from the main selection only, so other cursors are dropped before
  // the text shifts under them. The undo override below is set after the early returns, so an
  // operation that stops there doesn't leave it behind for the next edit.
  vorn::InputRemoveExtraCursors(state);
  // One step of its own: never merged with typing before or after it.
  state->undo.overrideSet = 1;
  state->undo.overrideIntent = vorn::EditIntent::Other;
  if (!vorn::InputReplaceTextInRange(state, app, window, &range, result)) {
    TextOpNotify(ctx, "The result would be too large");
    return;
  }
  // Selects the new text, whose length may differ from the old, so a further operation or the
  // reverse one applies to the same part.
  vorn::InputSetSelectedRange(state, app, window, range.start, range.start + result.len);
  if (window) vorn::InputRequestReveal(state, window);
}

// --- Self-check ---

namespace {

// text and closeText fill the arguments of the same names and stay null for operations that don't
// use them.
struct TextOpCheck {
  TextOp op;
  const char* input;
  const char* want;
  const char* text = nullptr;
  const char* closeText = nullptr;
};

// The reference pairs, tab width 4.
const TextOpCheck kTextOpChecks[] = {
    {TextOpUpperCase, "ab\xC4\x85", "AB\xC4\x84"},
    {TextOpLowerCase, "AB", "ab"},
    {TextOpInvertCase, "aB", "Ab"},
    {TextOpTitleCase, "hello wORLD don't", "Hello World Don't"},
    {TextOpSentenceCase, "hello. WORLD", "Hello. World"},
    {TextOpSortAsc, "b\nA\na", "A\na\nb"},
    {TextOpSortDesc, "b\nA\na", "b\na\nA"},
    {TextOpSortAscI, "b\nA\nc", "A\nb\nc"},
    {TextOpSortDescI, "b\nA\nc", "c\nb\nA"},
    {TextOpSortByLength, "ccc\na\nbb", "a\nbb\nccc"},
    {TextOpReverseLines, "a\nb\nc", "c\nb\na"},
    {TextOpUniteAdjacentDuplicates, "a\na\nb\na", "a\nb\na"},
    {TextOpRemoveDuplicates, "a\nb\na\nc\nb", "a\nb\nc"},
    {TextOpRemoveEmptyLines, "a\n\n  \nb", "a\n  \nb"},
    {TextOpRemoveBlankLines, "a\n\n  \nb", "a\nb"},
    {TextOpMergeEmptyLines, "a\n\n\n\nb", "a\n\nb"},
    {TextOpMergeBlankLines, "a\n \n\t\nb", "a\n \nb"},
    {TextOpStripTrailingBlanks, "a  \n b\t", "a\n b"},
    {TextOpStripLeadingBlanks, "  a\n\tb", "a\nb"},
    {TextOpCompressBlanks, "  a   b\t\tc", "  a b c"},
    {TextOpStripFirstChar,
     "\xC4\x85"
     "a\n\nb",
     "a\n\n"},
    {TextOpStripLastChar, "a\xC4\x85\n\nb", "a\n\n"},
    {TextOpPadWithBlanks, "abc\na", "abc\na  "},
    {TextOpAddToLineStart, "a\nb", "> a\n> b", "> "},
    {TextOpAddToLineEnd, "a\nb", "a> \nb> ", "> "},
    {TextOpJoinLines, "a \n  b\n\nc", "a b c"},
    {TextOpUntabifyAll, "\ta\tb", "    a   b"},
    {TextOpUntabifyIndent, "\ta\tb", "    a\tb"},
    {TextOpTabifyAll, "        a", "\t\ta"},
    {TextOpTabifyIndent, "    a    b", "\ta    b"},
    {TextOpBase64Encode, "hello", "aGVsbG8="},
    {TextOpBase64Decode, "aGVsbG8=", "hello"},
    {TextOpUrlEncode, "a b/\xC4\x85", "a%20b%2F%C4%85"},
    {TextOpUrlDecode, "a%20b%2F%C4%85", "a b/\xC4\x85"},
    {TextOpEscapeC, "a\n\"b\"\\", "a\\n\\\"b\\\"\\\\"},
    {TextOpUnescapeC, "a\\n\\\"b\\\"\\\\", "a\n\"b\"\\"},
    {TextOpSwapSlashes, "a\\b/c", "a/b\\c"},
    {TextOpToggleLineComment, "  a\n    b\n\n", "  // a\n  //   b\n\n", "//"},
    {TextOpToggleLineComment, "  // a\n  //   b\n\n", "  a\n    b\n\n", "//"},
    {TextOpRemoveLineComment, "//a\nb", "a\nb", "//"},
    {TextOpBlockComment, "a", "/* a */", "/*", "*/"},
    {TextOpBlockComment, "/* a */", "a", "/*", "*/"},
};

// Runs one operation and compares; logs a mismatch.
bool OpIs(const TextOpCheck& check) {
  TextOpArgs args;
  args.tabWidth = 4;
  args.text = base::Str(check.text);
  args.closeText = base::Str(check.closeText);
  base::Str got;
  bool ok = TextOpApply(check.op, base::Str(check.input), args, &got);
  base::Str want(check.want);
  if (ok && got.len == want.len && std::memcmp(got.s, want.s, size_t(want.len)) == 0) return true;
  base::log(base::fmt("TestTextOps: op %d on '%s' gave '%s', wanted '%s'", int(check.op), check.input,
                      ok ? got : base::Str("(failed)"), want));
  return false;
}

}  // namespace

bool TestTextOps() {
  bool ok = true;
  // OpIs stands on the left of && so that it runs for each row even after a failure; the other way
  // round, only the first mismatch would be logged.
  for (const TextOpCheck& check : kTextOpChecks) ok = OpIs(check) && ok;
  TextOpArgs args;
  base::Str out;
  // Input that has to be refused: "!" is no Base64 digit, and "%ff" decodes to a byte that can't
  // occur in UTF-8.
  if (TextOpApply(TextOpBase64Decode, base::Str("!!!"), args, &out) ||
      TextOpApply(TextOpUrlDecode, base::Str("%ff"), args, &out)) {
    base::log(base::Str("TestTextOps: bad input was accepted"));
    ok = false;
  }
  base::Str line, open, close;
  bool py = TextCommentTokens(base::Str("py"), &line, &open, &close) && base::StrEq(line, "#") && open.len == 0;
  if (!py || TextCommentTokens(base::Str("txt"), &line, &open, &close)) {
    base::log(base::Str("TestTextOps: comment tokens"));
    ok = false;
  }
  // U+00E9 fits in one byte and becomes 0xE9, while the euro sign has no place in Latin-1 and
  // becomes "?". The returned string is freed here, unlike the temp-arena results above.
  base::Str latin = Utf8ToLatin1(base::Str("a\xC3\xA9\xE2\x82\xAC"));
  if (latin.len != 3 || std::memcmp(latin.s, "a\xE9?", 3) != 0) {
    base::log(base::Str("TestTextOps: single-byte text"));
    ok = false;
  }
  base::StrFree(latin);
  return ok;
}
