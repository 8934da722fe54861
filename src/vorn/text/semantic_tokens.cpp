// Semantic tokens: the provider's relative five-integer answer decoded into (line, column,
// length, type) spans kept sorted on the state, asked again after edits at the next build of
// the editor, and turned into byte ranges for whatever range the view draws. Positions are
// byte columns within a line; a span is clamped to its line and to the text (in 64-bit
// arithmetic), so a provider's lengths can never reach past the text end or into the next line.

#include <algorithm>

#include "vorn/text/input_state.h"
#include "vorn/text/lsp_ask.h"

namespace vorn {

namespace {

constexpr int kSemanticFirstRoom = 256;

// The (line, column) of an offset snapped to a character boundary: line feeds before it and
// the bytes since the last one.
RopePoint PointOf(base::Str text, int offset) {
  offset = Utf8ClipLeft(text, offset < 0 ? 0 : offset > text.len ? text.len : offset);
  return RopeOffsetToPoint(text, offset);
}

bool Before(const SemanticSpan& s, RopePoint p) { return s.line < p.row || (s.line == p.row && s.start < p.column); }

// The byte range of a span, cut at its line's end and at the text's end.
Selection SpanRange(const InputLineStartsTable& lines, base::Str text, const SemanticSpan& span) {
  if (span.line < 0 || span.line >= lines.count) return Selection{text.len, text.len};
  i64 lineStart = lines.starts[span.line];
  i64 lineEnd = span.line + 1 < lines.count ? lines.starts[span.line + 1] - 1 : text.len;
  i64 start = std::min(lineStart + std::max(span.start, 0), lineEnd);
  i64 end = std::min(start + std::max(span.length, 0), lineEnd);
  return Selection{int(start), int(end)};
}

// Line starts of a text that is not a state's (built in the temp arena).
InputLineStartsTable LineStartsTemp(base::Str text) {
  int n = RopeCountLineFeeds(text.s, text.len) + 1;
  auto* starts = static_cast<i32*>(base::GetTempArena()->Push(u64(n) * sizeof(i32), 8, false));
  if (!starts) return InputLineStartsTable{};
  int k = 0;
  starts[k++] = 0;
  for (int i = 0; i < text.len; i++) {
    if (text.s[i] == '\n') starts[k++] = i + 1;
  }
  return InputLineStartsTable{k, starts};
}

}  // namespace

void DocumentRangeSemanticTokensProvider::Install(const DocumentRangeSemanticTokensProvider& p, InputState* state) {
  if (!state) return;
  state->semanticProvider = p;
  state->semanticStale = 1;
}

int SemanticTokensDecode(const SemanticToken* tokens, int count, const base::Str* legend, int legendCount,
                         SemanticSpan* out, int capacity) {
  if (!tokens || !out || count <= 0 || capacity <= 0) return 0;
  i64 line = 0, column = 0;
  int n = 0;
  for (int i = 0; i < count && n < capacity; i++) {
    const SemanticToken& t = tokens[i];
    if (t.deltaLine != 0) {
      line += t.deltaLine;
      column = t.deltaStart;
    } else {
      column += t.deltaStart;
    }
    bool fits = line >= 0 && line <= INT32_MAX && column >= 0 && column <= INT32_MAX;
    if (legend && t.tokenType >= 0 && t.tokenType < legendCount && fits) {
      out[n++] = SemanticSpan{int(line), int(column), t.length, legend[t.tokenType]};
    }
  }
  // Stable insertion sort: answers are almost always in order already.
  for (int i = 1; i < n; i++) {
    SemanticSpan v = out[i];
    int j = i;
    while (j > 0 && (out[j - 1].line > v.line || (out[j - 1].line == v.line && out[j - 1].start > v.start))) {
      out[j] = out[j - 1];
      j--;
    }
    out[j] = v;
  }
  return n;
}

int SemanticTokensForRange(const SemanticSpan* spans, int count, base::Str text, Selection range, SemanticRange* out,
                           int capacity) {
  if (!spans || count <= 0 || !out || capacity <= 0) return 0;
  base::Arena* temp = base::GetTempArena();
  u64 mark = base::ArenaUsed(temp);
  RopePoint from = PointOf(text, range.start), to = PointOf(text, range.end);
  int rangeStart = Utf8ClipLeft(text, std::clamp(range.start, 0, text.len));
  int rangeEnd = Utf8ClipLeft(text, std::clamp(range.end, 0, text.len));
  const SemanticSpan* first =
      std::partition_point(spans, spans + count, [&](const SemanticSpan& s) { return s.line < from.row; });
  const SemanticSpan* last =
      std::partition_point(first, spans + count, [&](const SemanticSpan& s) { return Before(s, to); });
  InputLineStartsTable lines = LineStartsTemp(text);
  int n = 0;
  for (const SemanticSpan* s = first; s < last && n < capacity && lines.count > 0; s++) {
    Selection r = SpanRange(lines, text, *s);
    if (r.start < r.end && r.start < rangeEnd && rangeStart < r.end) out[n++] = SemanticRange{r.start, r.end, s->type};
  }
  temp->PopTo(mark);
  return n;
}

void InputUpdateSemanticTokens(InputState* s) {
  if (!s || !s->semanticProvider.tokens || !s->semanticStale) return;
  s->semanticStale = 0;
  const DocumentRangeSemanticTokensProvider p = s->semanticProvider;
  base::Str text = InputValue(s);
  Selection whole{0, text.len};
  ProviderAnswer<SemanticToken> a = ProviderAsk<SemanticToken>(
      kSemanticFirstRoom, INT32_MAX,
      [&](SemanticToken* out, int cap) { return p.tokens(p.context, text, whole, out, cap); });
  s->semanticSpans.Clear();
  if (a.count > 0 && s->semanticSpans.Resize(a.count)) {
    int legendCount = p.legendCount > 0 ? p.legendCount : 0;
    int n = SemanticTokensDecode(a.items, a.count, p.legend, legendCount, s->semanticSpans.els, a.count);
    s->semanticSpans.Resize(n);
  }
  std::free(a.items);
}

}  // namespace vorn
