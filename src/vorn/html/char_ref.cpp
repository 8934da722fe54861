// The HTML text decoder: character references (named, decimal, hexadecimal), carriage returns
// and NUL bytes in text, escapable raw text and attribute values. Named references are looked up
// in the shared table of the standard's names; the 106 legacy names also match without their
// semicolon. Text that needs no decoding is copied as it is, without a decoding pass.
#include <cstring>

#include "vorn/base/html_entities.h"
#include "vorn/html/html_internal.h"

namespace html5ever {

// Sorted by bytes, so a binary search finds a name.
const char* const kLegacyCharRefs[106] = {
    "AElig",  "AMP",    "Aacute", "Acirc",  "Agrave", "Aring",  "Atilde", "Auml",   "COPY",   "Ccedil", "ETH",
    "Eacute", "Ecirc",  "Egrave", "Euml",   "GT",     "Iacute", "Icirc",  "Igrave", "Iuml",   "LT",     "Ntilde",
    "Oacute", "Ocirc",  "Ograve", "Oslash", "Otilde", "Ouml",   "QUOT",   "REG",    "THORN",  "Uacute", "Ucirc",
    "Ugrave", "Uuml",   "Yacute", "aacute", "acirc",  "acute",  "aelig",  "agrave", "amp",    "aring",  "atilde",
    "auml",   "brvbar", "ccedil", "cedil",  "cent",   "copy",   "curren", "deg",    "divide", "eacute", "ecirc",
    "egrave", "eth",    "euml",   "frac12", "frac14", "frac34", "gt",     "iacute", "icirc",  "iexcl",  "igrave",
    "iquest", "iuml",   "laquo",  "lt",     "macr",   "micro",  "middot", "nbsp",   "not",    "ntilde", "oacute",
    "ocirc",  "ograve", "ordf",   "ordm",   "oslash", "otilde", "ouml",   "para",   "plusmn", "pound",  "quot",
    "raquo",  "reg",    "sect",   "shy",    "sup1",   "sup2",   "sup3",   "szlig",  "thorn",  "times",  "uacute",
    "ucirc",  "ugrave", "uml",    "uuml",   "yacute", "yen",    "yuml",
};

namespace {

constexpr u32 kReplacementChar = 0xFFFD;
constexpr int kLongestEntityName = 31;

bool IsLegacyName(base::Str name) {
  int lo = 0, hi = 105;
  while (lo <= hi) {
    int mid = (lo + hi) / 2;
    base::Str m(kLegacyCharRefs[mid]);
    int n = m.len < name.len ? m.len : name.len;
    int c = memcmp(m.s, name.s, (size_t)n);
    if (c == 0) c = m.len - name.len;
    if (c == 0) return true;
    if (c < 0) lo = mid + 1;
    else hi = mid - 1;
  }
  return false;
}

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Numeric references in 0x80 ... 0x9F name the windows-1252 characters of those bytes.
u32 ReplaceC1(u32 cp) {
  static const u16 controls[32] = {
      0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
      0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
      0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
  };
  return cp >= 0x80 && cp <= 0x9F ? controls[cp - 0x80] : cp;
}

// At "&#": writes the reference's character and returns the bytes consumed, or 0 when no digit
// follows (the caller then writes the "&" alone).
int DecodeNumericRef(base::Str text, int at, base::StrBuilder& out) {
  int i = at + 2;
  u32 radix = 10;
  if (i < text.len && (text.s[i] == 'x' || text.s[i] == 'X')) {
    radix = 16;
    i++;
  }
  int digitsStart = i;
  u32 value = 0;
  bool overflow = false;
  for (; i < text.len; i++) {
    int d = HexValue(text.s[i]);
    if (d < 0 || (radix == 10 && d > 9)) break;
    if (overflow) continue;
    if (value > 0x10FFFF / radix) {
      overflow = true;
      continue;
    }
    value = value * radix + (u32)d;
  }
  if (i == digitsStart) return 0;
  u32 cp = value;
  if (overflow || cp == 0 || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) cp = kReplacementChar;
  out.AppendUtf8(ReplaceC1(cp));
  if (i < text.len && text.s[i] == ';') i++;
  return i - at;
}

// At "&" and an ASCII letter or digit: writes the longest matching reference and returns the
// bytes consumed, or 0 when nothing is decoded (the caller writes the "&" alone).
int DecodeNamedRef(base::Str text, int at, bool inAttribute, base::StrBuilder& out) {
  int start = at + 1;
  int run = 0;
  while (start + run < text.len && run < kLongestEntityName && HtmlIsAlnum(text.s[start + run])) run++;
  for (int n = run; n > 0; n--) {
    base::Str name(text.s + start, n);
    int after = start + n;
    bool semicolon = after < text.len && text.s[after] == ';';
    if (!semicolon && !IsLegacyName(name)) continue;
    base::Str value = base::HtmlNamedCharRef(name);
    if (!value.s) continue;
    if (inAttribute && !semicolon && after < text.len && (HtmlIsAlnum(text.s[after]) || text.s[after] == '=')) {
      return 0;
    }
    out.Append(value);
    return after + (semicolon ? 1 : 0) - at;
  }
  return 0;
}

bool NeedsDecoding(base::Str text) {
  for (int i = 0; i < text.len; i++) {
    char c = text.s[i];
    if (c == '&' || c == '\r' || c == '\0') return true;
  }
  return false;
}

}  // namespace

u32 html5ever_html5ever_Decode(base::Arena* arena, base::Str text, bool in_attribute) {
  if (!arena || !text.s || text.len <= 0) return 0;
  if (!NeedsDecoding(text)) return base::ArenaStrDup(arena, text);
  base::StrBuilder out;  // heap: only its final copy goes to the arena
  out.Reserve(text.len);
  int i = 0;
  while (i < text.len) {
    char c = text.s[i];
    if (c == '\r') {
      out.AppendChar('\n');
      i += (i + 1 < text.len && text.s[i + 1] == '\n') ? 2 : 1;
    } else if (c == '\0') {
      out.AppendUtf8(kReplacementChar);
      i++;
    } else if (c == '&') {
      int used = 0;
      if (i + 1 < text.len && text.s[i + 1] == '#') used = DecodeNumericRef(text, i, out);
      else if (i + 1 < text.len && HtmlIsAlnum(text.s[i + 1])) used = DecodeNamedRef(text, i, in_attribute, out);
      if (used == 0) {
        out.AppendChar('&');
        used = 1;
      }
      i += used;
    } else {
      int j = i + 1;
      while (j < text.len && text.s[j] != '&' && text.s[j] != '\r' && text.s[j] != '\0') j++;
      out.Append(base::Str(text.s + i, j - i));
      i = j;
    }
  }
  return base::ArenaStrDup(arena, out.AsStr());
}

}  // namespace html5ever
