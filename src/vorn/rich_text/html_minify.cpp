// The HTML minifier: one pass that drops comments and the doctype on request, copies tags
// unchanged, and folds white-space runs of text to one space outside pre, style, script and
// textarea. The output never grows past the input, so it is written into one buffer of the
// input's size; `last_was_space` lets a later call continue a run that an earlier one ended.
#include <cstring>

#include "vorn/rich_text/html_util.h"

namespace vorn {

namespace {

bool MinifyTagNameByte(char c) { return (c | 0x20) >= 'a' && (c | 0x20) <= 'z'; }

bool MinifyStartsWithI(base::Str s, int at, const char* prefix) {
  return base::StrStartsWithI(base::Str(s.s + at, s.len - at), prefix);
}

// Index just past the first occurrence of needle at or after from, or the text's end.
int MinifyEndAfter(base::Str s, int from, const char* needle) {
  int n = (int)std::strlen(needle);
  for (int i = from; i + n <= s.len; i++) {
    if (std::memcmp(s.s + i, needle, (size_t)n) == 0) return i + n;
  }
  return s.len;
}

// Index just past the ">" that ends the tag at from, skipping quoted attribute values.
int MinifyTagEnd(base::Str s, int from) {
  char quote = 0;
  for (int i = from + 1; i < s.len; i++) {
    char c = s.s[i];
    if (quote) {
      if (c == quote) quote = 0;
    } else if (c == '"' || c == '\'') {
      quote = c;
    } else if (c == '>') {
      return i + 1;
    }
  }
  return s.len;
}

bool MinifyIsRawName(base::Str name) {
  return base::StrEqI(name, "pre") || base::StrEqI(name, "style") || base::StrEqI(name, "script") ||
         base::StrEqI(name, "textarea");
}

struct MinifyOutput {
  char* p;
  int n;
};

void MinifyPutText(Minifier* m, MinifyOutput* out, char c, bool fold) {
  if (fold && HtmlIsSpace(c)) {
    if (!m->last_was_space) out->p[out->n++] = ' ';
    m->last_was_space = 1;
    return;
  }
  out->p[out->n++] = c;
  m->last_was_space = 0;
}

// Copies the tag at i and moves raw mode in or out; returns the index after the tag.
int MinifyCopyTag(Minifier* m, base::Str html, int i, MinifyOutput* out, base::Str* raw) {
  int end = MinifyTagEnd(html, i);
  std::memcpy(out->p + out->n, html.s + i, (size_t)(end - i));
  out->n += end - i;
  m->last_was_space = 0;
  int k = i + 1;
  bool closing = k < end && html.s[k] == '/';
  if (closing) k++;
  int from = k;
  while (k < end && MinifyTagNameByte(html.s[k])) k++;
  base::Str name(html.s + from, k - from);
  if (!closing && MinifyIsRawName(name)) {
    *raw = name;
  } else if (closing && raw->len > 0 && name.len == raw->len && base::StrEqIRest(name, *raw)) {
    *raw = base::Str();
  }
  return end;
}

base::Str MinifyFinish(MinifyOutput out) {
  out.p[out.n] = 0;
  return base::Str(out.p, out.n);
}

}  // namespace

base::Str Minifier::Minify(base::Arena* arena, base::Str html) {
  if (!arena || !html.s || html.len <= 0) return base::Str("");
  MinifyOutput out{(char*)arena->Alloc(html.len + 1), 0};
  if (!out.p) return base::Str("");
  base::Str raw;
  for (int i = 0; i < html.len;) {
    if (MinifyStartsWithI(html, i, "<!--")) {
      int end = MinifyEndAfter(html, i + 4, "-->");
      if (preserve_comments) {
        std::memcpy(out.p + out.n, html.s + i, (size_t)(end - i));
        out.n += end - i;
        last_was_space = 0;
      }
      i = end;
    } else if (omit_doctype && MinifyStartsWithI(html, i, "<!doctype")) {
      i = MinifyEndAfter(html, i, ">");
    } else if (html.s[i] == '<') {
      i = MinifyCopyTag(this, html, i, &out, &raw);
    } else {
      MinifyPutText(this, &out, html.s[i++], collapse_whitespace && raw.len == 0);
    }
  }
  return MinifyFinish(out);
}

base::Str Minifier::WriteCollapseWhitespace(base::Arena* arena, base::Str text) {
  if (!arena || !text.s || text.len <= 0) return base::Str("");
  MinifyOutput out{(char*)arena->Alloc(text.len + 1), 0};
  if (!out.p) return base::Str("");
  for (int i = 0; i < text.len; i++) MinifyPutText(this, &out, text.s[i], true);
  return MinifyFinish(out);
}

base::Str HtmlMinify(base::Arena* arena, base::Str html) {
  Minifier m;
  return m.OmitDoctype(true).CollapseWhitespace(true).PreserveComments(false).Minify(arena, html);
}

}  // namespace vorn
