// Auto-close, type-over and deleting an opener with its closer. All three read the pair list of the language (the
// closing pairs with the syntax contexts where they stay off, or the bare brackets), compare bytes around the caret,
// and ask the language provider for the syntax context only once a pair matched.

#include "vorn/text/input_brackets.h"

#include "vorn/text/input_editing.h"

#include <cstring>

#include "vorn/runtime/caret_blink.h"
#include "vorn/runtime/window.h"
#include "vorn/text/input_state.h"

namespace vorn {

namespace {

// A common view of both pair lists. It borrows its strings and the exclusion list from the config,
// which must outlive it.
struct PairView {
  base::Str open, close;
  const u8* not_in = nullptr;
  int not_in_count = 0;
};

// A count without its list counts as no pairs.
int PairCount(const LanguageConfig& c) {
  if (c.has_closing_pairs) return c.closing_pairs ? c.closing_pair_count : 0;
  return c.brackets ? c.bracket_count : 0;
}

// The index must be below PairCount, which has checked the list pointer. Bare brackets carry no
// exclusion list, so no syntax context turns them off.
PairView PairAt(const LanguageConfig& c, int i) {
  if (c.has_closing_pairs) {
    const AutoClosingPair& p = c.closing_pairs[i];
    return PairView{p.open, p.close, p.not_in, p.not_in_count};
  }
  return PairView{c.brackets[i].open, c.brackets[i].close};
}

bool BytesAt(base::Str t, int at, base::Str bytes) {
  // An empty string matches at any position, even outside the text. Callers rely on this when no
  // part of an opener or closer stands before the caret.
  if (bytes.len <= 0) return true;
  if (at < 0 || at + bytes.len > t.len) return false;
  return std::memcmp(t.s + at, bytes.s, size_t(bytes.len)) == 0;
}

bool Excludes(const PairView& p, int context) {
  for (int i = 0; p.not_in && i < p.not_in_count; i++) {
    if (p.not_in[i] == context) return true;
  }
  return false;
}

// Backslashes escape each other in pairs, so only an odd run escapes what follows: the quote in \"
// is escaped, the one in \\" is not.
bool OddBackslashesBefore(base::Str t, int at) {
  int n = 0;
  while (at - n > 0 && t.s[at - n - 1] == '\\') n++;
  return n % 2 == 1;
}

// One whole character.
bool OneCharacter(base::Str typed) {
  if (!typed.s || typed.len <= 0) return false;
  u32 cp = 0;
  // The first decoded character must fill the whole string, so longer insertions such as pasted
  // words neither close nor skip anything.
  return base::Utf8At(typed, 0, &cp) == typed.len;
}

// The character before `at` is a letter, digit, underscore or anything above U+007F.
bool WordLikeBefore(base::Str t, int at) {
  if (at <= 0) return false;
  u8 c = u8(t.s[at - 1]);
  return c >= 0x80 || c == '_' || (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// The end of the text and whitespace permit a closer; any other character must occur in the given
// set. With the set ")]", an opener typed before "]" gets its closer, and one typed before "x"
// does not.
bool CloserMayFollow(base::Str t, int caret, base::Str permitting) {
  if (caret >= t.len) return true;
  char c = t.s[caret];
  if (c == ' ' || c == '\t' || c == '\n' || c == '\r') return true;
  u32 cp = 0;
  int n = base::Utf8At(t, caret, &cp);
  return n > 0 && base::StrContains(permitting, base::Str(t.s + caret, n));
}

bool StrSameBytes(base::Str a, base::Str b) {
  return a.len == b.len && (a.len == 0 || std::memcmp(a.s, b.s, size_t(a.len)) == 0);
}

}  // namespace

LanguageConfig InputLanguageConfigOf(const InputState* s, App* app) {
  base::Str name("", 0);
  // The name stays empty without a state or a language function, and the lookup is made all the
  // same.
  if (s && s->highlighter.language) name = s->highlighter.Language();
  return InputLanguageConfig(app, name);
}

bool InputAutoCloseText(base::Arena* arena, InputState* s, App* app, int caret, base::Str typed,
                        const LanguageConfig& config, AutoCloseEdit* out) {
  base::Str t = InputValue(s);
  if (!OneCharacter(typed) || !CloserMayFollow(t, caret, config.close_before)) return false;
  for (int i = 0; i < PairCount(config); i++) {
    PairView p = PairAt(config, i);
    if (p.open.len <= 0 || p.close.len <= 0 || p.open.len < typed.len) continue;
    int head = p.open.len - typed.len;
    if (!BytesAt(p.open, head, typed) || !BytesAt(t, caret - head, base::Str(p.open.s, head))) continue;
    int openerStart = caret - head;
    // When opener and closer are the same, the character may be ending something instead: the
    // apostrophe in "don't" follows a letter, and an escaped quote follows a backslash. Neither
    // gets a partner.
    if (StrSameBytes(p.open, p.close) && (WordLikeBefore(t, openerStart) || OddBackslashesBefore(t, openerStart))) {
      continue;
    }
    // An excluded pair doesn't end the search; a later pair with the same opener may still apply.
    if (Excludes(p, InputSyntaxContextAt(s, app, t, caret))) continue;
    base::StrBuilder b;
    b.arena = arena;
    if (!b.Append(typed) || !b.Append(p.close)) return false;  // no room: typed as it is
    *out = AutoCloseEdit{b.AsStr(), typed.len, p.open.len, p.close.len};
    return true;
  }
  return false;
}

bool InputTrySkipCloser(InputState* s, App* app, Window* window, base::Str typed, const LanguageConfig& config) {
  if (!s || !OneCharacter(typed) || s->selection.start != s->selection.end) return false;
  base::Str t = InputValue(s);
  int caret = s->selection.start;
  for (int i = 0; i < PairCount(config); i++) {
    PairView p = PairAt(config, i);
    for (int k = 0; k < p.close.len; k++) {
      if (!BytesAt(p.close, k, typed) || !BytesAt(t, caret - k, base::Str(p.close.s, k))) continue;
      if (!BytesAt(t, caret, base::Str(p.close.s + k, p.close.len - k))) continue;
      int closerStart = caret - k;
      if (closerStart > 0 && OddBackslashesBefore(t, closerStart)) continue;
      bool recorded = false;
      // Records are matched by where the closer starts, not by the caret, so a longer closer is
      // still recognized halfway through it.
      for (const AutoClosedPairRange& r : s->autoClosedPairs) {
        recorded |= r.closeStart == closerStart && r.closeEnd - r.closeStart == p.close.len;
      }
      int context = recorded ? 0 : InputSyntaxContextAt(s, app, t, caret);
      bool symmetric = StrSameBytes(p.open, p.close);
      // A recorded closer may be typed over in any context. Otherwise an excluding context blocks
      // it, except that a pair with identical opener and closer is still typed over in context 1.
      if (!recorded && Excludes(p, context) && !(symmetric && context == 1)) continue;
      int to = caret + typed.len;
      s->selection = Selection{to, to};
      s->selectionReversed = 0;
      UpdatePreferredColumn(s);
      if (window) BlinkPause(app, window, &s->caretBlink);
      AppInvalidate(window);
      return true;
    }
  }
  return false;
}

// Keeps the recorded offsets valid after the bytes start..end were replaced by insertedLen bytes;
// both bounds are offsets in the text before the edit.
void AutoClosedPairsAdjust(base::Vec<AutoClosedPairRange>* pairs, int start, int end, int insertedLen) {
  int d = insertedLen - (end - start);
  for (int i = 0; i < pairs->len;) {
    AutoClosedPairRange& r = (*pairs)[i];
    // A pair wholly behind the edit shifts as a unit. An edit between opener and closer moves only
    // the closer: with the pair at 4..5 and 5..6, inserting 3 bytes at 5 puts the closer at 8..9.
    // A pair wholly before the edit stays, and one whose own bytes are touched is dropped.
    if (r.openStart >= end) {
      r.openStart += d, r.openEnd += d, r.closeStart += d, r.closeEnd += d;
    } else if (r.openEnd <= start && end <= r.closeStart) {
      r.closeStart += d, r.closeEnd += d;
    } else if (!(r.closeEnd <= start)) {
      pairs->RemoveAt(i);
      // The index stays put, because removal brings another record into this slot.
      continue;
    }
    i++;
  }
}

bool InputAutoCloseDeletion(InputState* s, App* app, Selection* out) {
  // Applies to one bare caret only; a selection or extra cursors leave the deletion to the caller.
  if (!s || !out || s->mode != InputCodeEditor || !s->autoClose || s->extraCursors.len > 0) return false;
  if (s->selection.start != s->selection.end) return false;
  LanguageConfig config = InputLanguageConfigOf(s, app);
  base::Str t = InputValue(s);
  int caret = s->selection.start;
  for (int i = 0; i < PairCount(config); i++) {
    PairView p = PairAt(config, i);
    if (p.open.len <= 0 || p.close.len <= 0) continue;
    int openStart = caret - p.open.len;
    // The caret must sit directly between the two: in "f(x, ())" at 6 the range is 5..7. A caret
    // too near the start gives a negative openStart, which BytesAt rejects.
    if (!BytesAt(t, openStart, p.open) || !BytesAt(t, caret, p.close)) continue;
    if (openStart > 0 && OddBackslashesBefore(t, openStart)) continue;  // an escaped opener stays alone
    Selection both{openStart, caret + p.close.len};
    // A pair that was recorded as closed automatically is deleted whole without asking for the
    // syntax context.
    for (const AutoClosedPairRange& r : s->autoClosedPairs) {
      if (r.openStart == openStart && r.openEnd == caret && r.closeStart == caret && r.closeEnd == both.end) {
        *out = both;
        return true;
      }
    }
    // The context is taken at the opener's start rather than at the caret, which already lies
    // behind the opener.
    if (Excludes(p, InputSyntaxContextAt(s, app, t, openStart))) continue;
    *out = both;
    return true;
  }
  return false;
}

}  // namespace vorn
