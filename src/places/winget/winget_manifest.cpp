// The manifest reader and the version comparison. Every scan walks the text line by line from the
// start (a "\r" before a line break is not part of the line); a value is built in the temp arena
// from the lines it spans. Nothing recurses and every loop moves forward, so any text, however
// malformed, is read in time linear in its length per question.

#include "places/winget/winget_manifest.h"

#include <stdint.h>
#include <string.h>

#include "base/str_util.h"
#include "vorn/base/arena.h"
#include "vorn/base/fmt.h"

namespace {

// One line of the text: its bytes without the line break and without a "\r" before it.
struct YamlLine {
  base::Str text;
  int next = 0;  // where the following line starts
};

// The line that starts at pos (pos < text.len).
YamlLine YamlLineAt(base::Str text, int pos) {
  int end = pos;
  while (end < text.len && text.s[end] != '\n') end++;
  YamlLine line;
  line.next = end < text.len ? end + 1 : end;
  if (end > pos && text.s[end - 1] == '\r') end--;
  line.text = base::Str(text.s + pos, end - pos);
  return line;
}

int YamlIndentOf(base::Str line) {
  int n = 0;
  while (n < line.len && line.s[n] == ' ') n++;
  return n;
}

bool YamlOnlySpaces(base::Str line) { return YamlIndentOf(line) == line.len; }

// Where the quote that closes a scalar stands in the text (scanning from `from`), -1 when the text
// does not close it: in double quotes a backslash skips the next byte; in single quotes a doubled
// quote is an escaped one.
int YamlClosingQuote(base::Str s, int from, char quote) {
  for (int i = from; i < s.len; i++) {
    char c = s.s[i];
    if (quote == '"' && c == '\\') {
      i++;
    } else if (c == quote) {
      if (quote == '\'' && i + 1 < s.len && s.s[i + 1] == '\'') {
        i++;
      } else {
        return i;
      }
    }
  }
  return -1;
}

int YamlHexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// A code point as UTF-8; the halves of surrogate pairs have no UTF-8 form and become U+FFFD.
void YamlAppendCodePoint(base::StrBuilder& out, uint32_t cp) {
  if (cp >= 0xD800 && cp <= 0xDFFF) cp = 0xFFFD;
  out.AppendUtf8(cp);
}

base::Str YamlSingleQuotedTemp(base::Str s) {
  base::StrBuilder out;
  out.arena = base::GetTempArena();
  for (int i = 0; i < s.len; i++) {
    out.AppendChar(s.s[i]);
    if (s.s[i] == '\'' && i + 1 < s.len && s.s[i + 1] == '\'') i++;
  }
  return out.TakeStr();
}

// The first line whose indentation is exactly indent and that holds key and a colon right after
// it; -1 when none. *rest is what follows the colon.
int YamlFindKeyLine(base::Str text, base::Str key, int indent, base::Str* rest, int* next) {
  int pos = 0;
  while (pos < text.len) {
    YamlLine line = YamlLineAt(text, pos);
    base::Str l = line.text;
    if (YamlIndentOf(l) == indent && l.len > indent + key.len && memcmp(l.s + indent, key.s, (size_t)key.len) == 0 &&
        l.s[indent + key.len] == ':') {
      int after = indent + key.len + 1;
      *rest = base::Str(l.s + after, l.len - after);
      *next = line.next;
      return pos;
    }
    pos = line.next;
  }
  return -1;
}

enum YamlStyle { kYamlPlain, kYamlLiteral, kYamlFolded, kYamlDouble, kYamlSingle };

}  // namespace

base::Str YamlUnescapeTemp(base::Str text) {
  base::StrBuilder out;
  out.arena = base::GetTempArena();
  out.Reserve(text.len);
  for (int i = 0; i < text.len; i++) {
    char c = text.s[i];
    if (c != '\\' || i + 1 >= text.len) {
      out.AppendChar(c);
      continue;
    }
    char e = text.s[++i];
    int digits = e == 'x' ? 2 : e == 'u' ? 4 : 0;
    if (e == 'n') {
      out.AppendChar('\n');
    } else if (e == 't') {
      out.AppendChar('\t');
    } else if (digits > 0) {
      uint32_t cp = 0;
      bool whole = i + digits < text.len;
      for (int k = 1; whole && k <= digits; k++) {
        int d = YamlHexDigit(text.s[i + k]);
        if (d < 0) whole = false;
        cp = cp * 16 + (uint32_t)(d < 0 ? 0 : d);
      }
      if (whole) {
        YamlAppendCodePoint(out, cp);
        i += digits;
      } else {
        out.AppendChar(e);  // the letter stays and what follows is copied as it is
      }
    } else {
      out.AppendChar(e);
    }
  }
  return out.TakeStr();
}

base::Str YamlValueTemp(base::Str text, base::Str key, int indent) {
  if (!text.s || key.len <= 0 || indent < 0) return base::Str();
  base::Str first;
  int pos = 0;
  if (YamlFindKeyLine(text, key, indent, &first, &pos) < 0) return base::Str();
  first = base::StrTrimAscii(first);
  if (first.len == 0) return base::Str();
  YamlStyle style = first.s[0] == '|'    ? kYamlLiteral
                    : first.s[0] == '>'  ? kYamlFolded
                    : first.s[0] == '"'  ? kYamlDouble
                    : first.s[0] == '\'' ? kYamlSingle
                                         : kYamlPlain;
  bool quoted = style == kYamlDouble || style == kYamlSingle;
  char quote = first.s[0];
  base::StrBuilder value;
  value.arena = base::GetTempArena();
  bool complete = quoted && YamlClosingQuote(first, 1, quote) >= 0;
  if (style != kYamlLiteral && style != kYamlFolded) value.Append(first);
  bool previousBlank = false;
  while (!complete && pos < text.len) {
    YamlLine line = YamlLineAt(text, pos);
    base::Str l = line.text;
    if (l.len == 0 || YamlOnlySpaces(l)) {
      value.AppendChar('\n');
      previousBlank = true;
      pos = line.next;
      continue;
    }
    int lineIndent = YamlIndentOf(l);
    if (lineIndent <= indent) break;
    base::Str piece(l.s + lineIndent, l.len - lineIndent);
    if (style != kYamlLiteral && value.len > 0 && !previousBlank) value.AppendChar(' ');
    value.Append(piece);
    if (style == kYamlLiteral) value.AppendChar('\n');
    previousBlank = false;
    pos = line.next;
    if (quoted && YamlClosingQuote(piece, 0, quote) >= 0) break;
  }
  base::Str v = base::StrTrimAscii(value.AsStr());
  if (quoted && v.len >= 2 && v.s[v.len - 1] == quote) {
    base::Str inner(v.s + 1, v.len - 2);
    return quote == '"' ? YamlUnescapeTemp(inner) : YamlSingleQuotedTemp(inner);
  }
  return v;
}

int YamlItemsTemp(base::Str text, base::Str key, base::Str* items, int room) {
  if (!text.s || !items || room <= 0 || key.len <= 0) return 0;
  if (room > kYamlMaxItems) room = kYamlMaxItems;
  int pos = 0;
  bool found = false;
  while (pos < text.len && !found) {
    YamlLine line = YamlLineAt(text, pos);
    pos = line.next;
    found =
        line.text.len == key.len + 1 && memcmp(line.text.s, key.s, (size_t)key.len) == 0 && line.text.s[key.len] == ':';
  }
  if (!found) return 0;
  int count = 0;
  int itemStart = -1;
  auto finish = [&](int end) {
    if (itemStart < 0 || count >= room) return;
    base::Str copy = base::StrDupTemp(base::Str(text.s + itemStart, end - itemStart));
    if (copy.len > 0) copy.s[0] = ' ';
    items[count++] = copy;
  };
  while (pos < text.len) {
    YamlLine line = YamlLineAt(text, pos);
    base::Str l = line.text;
    if (l.len == 0) {
      pos = line.next;
      continue;
    }
    if (l.len >= 2 && l.s[0] == '-' && l.s[1] == ' ') {
      finish(pos);
      itemStart = pos;
    } else if (l.s[0] != ' ') {
      break;
    }
    pos = line.next;
  }
  // The last item runs to the line that ended the sequence, or to the end of the text.
  finish(pos < text.len ? pos : text.len);
  return count;
}

base::Str YamlLabeledTemp(base::Str text, base::Str listKey, base::Str labelKey, base::Str urlKey,
                          base::Str fallbackKey) {
  base::Str items[kYamlMaxItems];
  int n = YamlItemsTemp(text, listKey, items, kYamlMaxItems);
  base::Str out;
  for (int i = 0; i < n; i++) {
    base::Str label = YamlValueTemp(items[i], labelKey, 2);
    base::Str url = YamlValueTemp(items[i], urlKey, 2);
    if (url.len == 0 && fallbackKey.len > 0) url = YamlValueTemp(items[i], fallbackKey, 2);
    base::Str line = label.len > 0 && url.len > 0 ? base::fmt("%s: %s", label, url) : label.len > 0 ? label : url;
    if (line.len == 0) continue;
    out = out.len > 0 ? base::fmt("%s\n%s", out, line) : line;
  }
  return out;
}

base::Str YamlTagsTemp(base::Str text) {
  if (!text.s) return base::Str();
  int pos = 0;
  bool found = false;
  while (pos < text.len && !found) {
    YamlLine line = YamlLineAt(text, pos);
    pos = line.next;
    found = line.text.len == 5 && memcmp(line.text.s, "Tags:", 5) == 0;
  }
  base::Str out;
  while (found && pos < text.len) {
    YamlLine line = YamlLineAt(text, pos);
    base::Str l = line.text;
    if (l.len < 2 || l.s[0] != '-' || l.s[1] != ' ') break;
    base::Str tag = base::StrTrimAscii(base::Str(l.s + 2, l.len - 2));
    if (tag.len >= 2 && (tag.s[0] == '"' || tag.s[0] == '\'') && tag.s[tag.len - 1] == tag.s[0]) {
      base::Str inner(tag.s + 1, tag.len - 2);
      tag = tag.s[0] == '"' ? YamlUnescapeTemp(inner) : inner;
    }
    out = out.len > 0 ? base::fmt("%s, %s", out, tag) : base::StrDupTemp(tag);
    pos = line.next;
  }
  return out;
}

// --- Versions ---

namespace {

// A segment of digits only (not empty) read as a number, saturating at the largest 64-bit value.
bool WingetSegmentNumber(base::Str s, uint64_t* out) {
  uint64_t v = 0;
  for (int i = 0; i < s.len; i++) {
    char c = s.s[i];
    if (c < '0' || c > '9') return false;
    uint64_t d = (uint64_t)(c - '0');
    v = v > (UINT64_MAX - d) / 10 ? UINT64_MAX : v * 10 + d;
  }
  *out = v;
  return true;
}

base::Str WingetNextSegment(base::Str s, int* at) {
  int start = *at, i = start;
  while (i < s.len && s.s[i] != '.') i++;
  *at = i < s.len ? i + 1 : i;
  return base::Str(s.s + start, i - start);
}

}  // namespace

int WingetVersionCompare(base::Str a, base::Str b) {
  int ia = 0, ib = 0;
  if (!a.s) a.len = 0;
  if (!b.s) b.len = 0;
  while (ia < a.len || ib < b.len) {
    base::Str sa = WingetNextSegment(a, &ia), sb = WingetNextSegment(b, &ib);
    uint64_t na = 0, nb = 0;
    bool numA = sa.len == 0 || WingetSegmentNumber(sa, &na);
    bool numB = sb.len == 0 || WingetSegmentNumber(sb, &nb);
    int r = 0;
    if (numA && numB) {
      r = na < nb ? -1 : na > nb ? 1 : 0;
    } else {
      r = str::CmpI(sa, sb);
    }
    if (r != 0) return r;
  }
  return 0;
}
