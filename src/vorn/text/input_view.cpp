// The input view's services to the editing model and the paint pass. The line-start table is a
// cache keyed by the text version. Decorations are kept up by the editor view (text_services.h),
// folds by fold_map.cpp, and the soft-wrap map catches up in the editor view.
// There is no overview ruler to paint yet. The y of an offset and the caret reveal are the
// editor view's (vorn/editor_view/caret_reveal.cpp).

#include "vorn/text/input_view.h"

#include <cstring>

#include "vorn/text/input_mask.h"
#include "vorn/text/input_state.h"

namespace vorn {

namespace {

bool LineStartsBuild(InputState* state) {
  base::Str t = InputValue(state);
  base::Vec<i32>& v = state->lineStarts.starts;
  v.Clear();
  if (!v.Reserve(RopeLinesLen(t))) return false;
  v.Append(0);
  // Room for every start was reserved above.
  RopeEachLineStart(
      t.s, t.len,
      [](void* c, int start) {
        auto* starts = static_cast<base::Vec<i32>*>(c);
        starts->els[starts->len++] = start;
      },
      &v);
  state->lineStarts.builtAt = state->version;
  state->lineStarts.valid = 1;
  return true;
}

}  // namespace

int InputLineStartsLineOf(InputLineStartsTable table, int offset) {
  int lo = 0, hi = table.count - 1;
  while (lo < hi) {
    int mid = lo + (hi - lo + 1) / 2;
    if (table.starts[mid] <= offset) lo = mid;
    else hi = mid - 1;
  }
  return lo < 0 ? 0 : lo;
}

i64 TextOddByteCount(const char* s, i64 len) {
  const u8* t = reinterpret_cast<const u8*>(s);
  i64 odd = 0, i = 0;
  // Blocks without an exit inside, which the compiler turns into vector compares.
  constexpr int kBlock = 64;
  for (; i + kBlock <= len; i += kBlock) {
    u8 n = 0;
    for (int k = 0; k < kBlock; k++) n += u8((u8(t[i + k] - 0x20) > 0x5E) & (t[i + k] != '\n'));
    odd += n;
  }
  for (; i < len; i++) odd += (u8(t[i] - 0x20) > 0x5E) && t[i] != '\n';
  return odd;
}

bool InputTextIsPlainAscii(const InputState* cs) {
  if (!cs) return false;
  // A cache of the state's, filled through a const state as the line-start table is.
  auto* s = const_cast<InputState*>(cs);
  if (s->oddBytesVersion != s->version) {
    s->oddBytes = TextOddByteCount(s->text.els, s->text.len);
    s->oddBytesVersion = s->version;
  }
  return s->oddBytes == 0;
}

int InputLongestLine(InputState* s, int* length) {
  *length = 0;
  InputLineStartsTable t = InputLineStarts(s);
  if (t.count <= 0) return 0;
  LineStartsCache& c = s->lineStarts;
  if (c.longestAt != c.builtAt) {
    int textLen = InputValue(s).len, longest = 0, most = -1;
    for (int line = 0; line < t.count; line++) {
      int end = line + 1 < t.count ? t.starts[line + 1] - 1 : textLen;
      if (end - t.starts[line] > most) longest = line, most = end - t.starts[line];
    }
    c.longestLine = longest;
    c.longestLength = most;
    c.longestAt = c.builtAt;
  }
  *length = c.longestLength;
  return c.longestLine;
}

Selection InputLineAround(InputState* s, int offset) {
  if (!s) return Selection{0, 0};
  base::Str text = InputValue(s);
  offset = offset < 0 ? 0 : offset > text.len ? text.len : offset;
  InputLineStartsTable t = InputLineStarts(s);
  if (t.count > 0) {
    int line = InputLineStartsLineOf(t, offset);
    return Selection{t.starts[line], line + 1 < t.count ? t.starts[line + 1] - 1 : text.len};
  }
  int start = offset, end = offset;
  while (start > 0 && text.s[start - 1] != '\n') start--;
  while (end < text.len && text.s[end] != '\n') end++;
  return Selection{start, end};
}

InputLineStartsTable InputLineStarts(InputState* state) {
  if (!state) return {};
  LineStartsCache& c = state->lineStarts;
  if (!(c.valid && c.builtAt == state->version) && !LineStartsBuild(state)) {
    c.valid = 0;
    return {};
  }
  return InputLineStartsTable{c.starts.len, c.starts.els};
}

int InputLinesLen(const InputState* state) {
  if (!state) return 0;
  // The table is a cache of the text: filling it does not change the state's value.
  InputLineStartsTable t = InputLineStarts(const_cast<InputState*>(state));
  return t.count > 0 ? t.count : RopeLinesLen(InputValue(state));
}

base::Str MaskPlaceholder(base::Arena* arena, const MaskPattern* mask) {
  if (!mask || mask->kind != MaskKindPattern || mask->patternLen <= 0) return base::Str();
  base::StrBuilder b;
  b.arena = arena;
  bool ok = true;
  MaskToken token;
  u32 literal = 0;
  for (int i = 0; MaskTokenAt(mask, i, &token, &literal); i++) {
    ok &= token == MaskLiteral ? b.AppendUtf8(literal) : b.AppendChar('_');
  }
  if (!ok) {
    b.Free();
    return base::Str();
  }
  return b.TakeStr();
}

}  // namespace vorn
