// Setting tokens over an editor state's text and turning a range into a token. Tokens are not
// offered in a code editor, a masked field or under an input mask, nor while a composition is
// marked; a replacement goes through the edit pipeline with the token pending, so that history
// records it and undo brings it back.

#include <cstring>

#include "vorn/runtime/window.h"
#include "vorn/text/input_state.h"
#include "vorn/text/input_tokens.h"

namespace vorn {

namespace {

// Checks each request for tokens against the state's mode, text, cursors and validator, and
// returns the code of the first check that fails, with the state's text and tokens untouched. Two
// routes follow. InputSetTokens leaves the text alone and has InstallTokens put copies of the
// given spans in the store. InputReplaceRangeWithToken leaves one owned copy in `pendingToken` and
// edits the text; the undo code's ShiftTokensForEdit takes it up while that edit is recorded.
bool TokensRefused(const InputState* s) {
  const InlineTokenStore* store = InputTokenStore(s);
  return s->mode == InputCodeEditor || s->masked || (store && store->tokensDisabled) || !MaskIsNone(&s->mask);
}

// A null pointer or a length of 0 or less counts as empty text, so null equals "" and memcmp gets
// no null pointer.
bool SameText(base::Str a, base::Str b) {
  int la = a.s && a.len > 0 ? a.len : 0, lb = b.s && b.len > 0 ? b.len : 0;
  return la == lb && (la == 0 || std::memcmp(a.s, b.s, size_t(la)) == 0);
}

// TokenSpanAfter has already skipped spans ending at or before the offset, so only the start is
// left to test. For a span 3..7, offset 5 is inside while 3 and 7 are not.
bool StrictlyInside(const base::Vec<InlineTokenSpan>& spans, int offset) {
  int at = TokenSpanAfter(spans, offset);
  return at < spans.len && spans[at].start < offset;
}

// Ends are tested one by one, so a selection that covers a token whole passes: with a token at
// 3..7, 3..7 is fine and 5..9 is refused.
bool SplitsACursor(const InputState* s, const base::Vec<InlineTokenSpan>& spans) {
  if (StrictlyInside(spans, s->selection.start) || StrictlyInside(spans, s->selection.end)) return true;
  for (const CursorSelection& c : s->extraCursors) {
    if (StrictlyInside(spans, c.start) || StrictlyInside(spans, c.end)) return true;
  }
  return false;
}

bool SpansEqual(const base::Vec<InlineTokenSpan>& a, const base::Vec<InlineTokenSpan>& b) {
  if (a.len != b.len) return false;
  for (int i = 0; i < a.len; i++) {
    if (!SpanEq(a[i], b[i])) return false;
  }
  return true;
}

// Matches the exact range and an equal token. The caller then returns success without an edit, so
// no history step appears for a request that changes nothing.
bool CoveredByEqualToken(const InputState* s, int start, int end, const InlineToken& token) {
  const InlineTokenStore* store = InputTokenStore(s);
  if (!store) return false;
  for (const InlineTokenSpan& span : store->spans) {
    if (span.start == start && span.end == end && InlineTokenEq(span.token, token)) return true;
  }
  return false;
}

// The document the replacement would make, normalised as typing would: a token whose text
// normalisation changes cannot stand in the document (5); one the validator refuses while it
// accepts the current text cannot either (7).
int CheckCandidate(const InputState* s, int start, int end, const InlineToken& token) {
  base::Str t = InputValue(s);
  base::StrBuilder b;
  b.arena = base::GetTempArena();
  b.Append(base::Str(t.s, start));
  b.Append(token.text);
  b.Append(base::Str(t.s + end, t.len - end));
  base::Str candidate = b.AsStr();
  base::Str normal = NormalizeInput(base::GetTempArena(), s, candidate);
  if (!SameText(normal, candidate)) return kTokenTextMismatch;
  // Text that already fails validation does not block a token; only the step from valid to invalid
  // does.
  if (!IsValidInput(s, candidate) && IsValidInput(s, t)) return kTokenRejected;
  return kTokenOk;
}

}  // namespace

// The old spans go first, so a text that differs from the state's leaves the field without tokens
// instead of with misplaced ones. A store is made only when there are spans to hold.
void InstallTokens(InputState* s, const InputContent& content) {
  if (!s) return;
  InlineTokenStore* store = InputTokenStore(s, content.spans.len > 0);
  if (!store) return;
  InlineTokenSpansClear(&store->spans);
  if (s->mode == InputCodeEditor || !MaskIsNone(&s->mask) || !SameText(content.text, InputValue(s))) return;
  for (const InlineTokenSpan& span : content.spans) store->spans.Append(InlineTokenSpanDup(span));
}

int InputSetTokens(InputState* s, App*, Window* window, const InputContent& content) {
  if (!s) return kTokenUnsupported;
  if (s->hasMarked) return kTokenComposing;
  if (TokensRefused(s)) return kTokenUnsupported;
  if (!SameText(content.text, InputValue(s))) return kTokenTextMismatch;
  if (SplitsACursor(s, content.spans)) return kTokenSplitsSelection;
  const InlineTokenStore* now = InputTokenStore(s);
  // A missing store counts as no tokens. Equal spans return early, without a new version or a
  // repaint.
  if (now ? SpansEqual(now->spans, content.spans) : content.spans.len == 0) return kTokenOk;
  InstallTokens(s, content);
  s->version++;
  AppInvalidate(window);
  return kTokenOk;
}

int InputReplaceRangeWithToken(InputState* s, App* app, Window* window, int start, int end, const InlineToken& token) {
  if (!s) return kTokenRange;
  if (s->hasMarked) return kTokenComposing;
  if (TokensRefused(s)) return kTokenUnsupported;
  int valid = InlineToken::Validate(token);
  if (valid != kTokenOk) return valid;
  if (start < 0 || end < start || end > s->text.len) return kTokenRange;
  if (start < end) {
    // The probe starts without the state's tokens, so tokens already in the range do not fail the
    // check; the widening below deals with them.
    InputContent probe = InputContent::New(InputValue(s));
    int code = InputContent::WithToken(&probe, start, end, token);
    if (code != kTokenOk) return code;
  }
  const InlineTokenStore* existing = InputTokenStore(s);
  // With a token at 3..7, a request for 5..9 becomes 3..9. CheckCandidate must run after this,
  // since the text it builds depends on the final range.
  if (existing && !existing->normalizeSuspended) NormalizeTokenRange(existing->spans, &start, &end);
  start = start < 0 ? 0 : start > s->text.len ? s->text.len : start;
  end = end < start ? start : end > s->text.len ? s->text.len : end;
  int code = CheckCandidate(s, start, end, token);
  if (code != kTokenOk) return code;
  if (CoveredByEqualToken(s, start, end, token)) return kTokenOk;
  InlineTokenStore* store = InputTokenStore(s, true);
  if (!store) return kTokenRange;
  InlineTokenFree(&store->pendingToken);
  store->pendingToken = InlineTokenDup(token);
  store->hasPendingToken = true;
  store->inserting = true;
  UndoBreakCoalescing(&s->undo);
  s->undo.overrideSet = 1;
  // PushBatch never merges a step of intent Other, so the replacement undoes by itself.
  s->undo.overrideIntent = EditIntent::Other;
  Selection range{start, end};
  InputLiveWatch live(s);
  InputReplaceTextInRange(s, app, window, &range, token.text);
  if (!live.Alive()) return kTokenOk;  // a change handler released the state with its tokens
  store->inserting = false;
  // Still set when the edit never reached the history code. Left there, the token would attach to
  // the next recorded edit that inserts the same number of bytes.
  if (store->hasPendingToken) {
    InlineTokenFree(&store->pendingToken);
    store->hasPendingToken = false;
  }
  return kTokenOk;
}

int InputReplaceWithToken(InputState* s, App* app, Window* window, const InlineToken& token) {
  if (!s) return kTokenRange;
  return InputReplaceRangeWithToken(s, app, window, s->selection.start, s->selection.end, token);
}

void InputSetValue(InputState* s, const InputContent& content) {
  if (!s) return;
  // The text goes in first because InstallTokens compares the content's text with the state's
  // value.
  InputSetValue(s, content.text);
  InstallTokens(s, content);
}

}  // namespace vorn
