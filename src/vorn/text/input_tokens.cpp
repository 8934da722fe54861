// Inline token records, the content value, validation with its messages, and the store's range
// arithmetic. Spans stay sorted by start and never overlap; every look-up is a binary search for
// the first span whose end lies past an offset.

#include "vorn/text/input_tokens.h"

#include <cstdlib>
#include <cstring>

#include "vorn/text/grapheme.h"
#include "vorn/text/input_state.h"

namespace vorn {

namespace {

// Only tab, line feed, carriage return and space count as blank, so an id made of some other
// Unicode space passes. An empty string is blank.
bool BlankId(base::Str s) {
  for (int i = 0; i < s.len; i++) {
    char c = s.s[i];
    if (!(c == '\t' || c == '\n' || c == '\r' || c == ' ')) return false;
  }
  return true;
}

// A chip's text and label hold no control character and no line or paragraph separator.
bool HasControl(base::Str s) {
  for (int i = 0; i < s.len;) {
    u32 cp = 0;
    int n = base::Utf8At(s, i, &cp);
    // A decoder result of zero or less still advances one byte, otherwise the loop would never end
    // on such input.
    if (n <= 0) n = 1;
    if (cp < 0x20 || cp == 0x7F || cp == 0x2028 || cp == 0x2029) return true;
    i += n;
  }
  return false;
}

// A null string is swapped for a zero-length one, so StrDup is never handed a null pointer.
base::Str DupOrEmpty(base::Str s) {
  base::Str d = base::StrDup(s.s ? s : base::Str("", 0));
  return d;
}

// Two strings of length zero match without reaching memcmp, so a null string equals an empty one.
bool StrSame(base::Str a, base::Str b) {
  return a.len == b.len && (a.len <= 0 || std::memcmp(a.s, b.s, size_t(a.len)) == 0);
}

}  // namespace

int InlineToken::Validate(const InlineToken& t) {
  if (!t.id.s || t.id.len <= 0 || BlankId(t.id)) return kTokenInvalid;
  if (!t.text.s || t.text.len <= 0 || HasControl(t.text)) return kTokenInvalid;
  if (!t.label.s || t.label.len <= 0 || HasControl(t.label)) return kTokenInvalid;
  return kTokenOk;
}

// Deep copy: the result owns its three strings and is released with InlineTokenFree.
InlineToken InlineTokenDup(const InlineToken& t) {
  return InlineToken{DupOrEmpty(t.id), DupOrEmpty(t.text), DupOrEmpty(t.label)};
}

// The token must own its strings; calling this on one that borrows them would free another
// holder's memory. The reset at the end leaves no dangling pointers behind.
void InlineTokenFree(InlineToken* t) {
  if (!t) return;
  base::StrFree(t->id);
  base::StrFree(t->text);
  base::StrFree(t->label);
  *t = InlineToken{};
}

bool InlineTokenEq(const InlineToken& a, const InlineToken& b) {
  return StrSame(a.id, b.id) && StrSame(a.text, b.text) && StrSame(a.label, b.label);
}

InlineTokenSpan InlineTokenSpanDup(const InlineTokenSpan& s) {
  return InlineTokenSpan{s.start, s.end, InlineTokenDup(s.token)};
}

void InlineTokenSpanFree(InlineTokenSpan* s) {
  if (s) InlineTokenFree(&s->token);
}

void InlineTokenSpansClear(base::Vec<InlineTokenSpan>* spans) {
  if (!spans) return;
  for (InlineTokenSpan& s : *spans) InlineTokenSpanFree(&s);
  spans->Free();
}

bool SpanEq(const InlineTokenSpan& a, const InlineTokenSpan& b) {
  return a.start == b.start && a.end == b.end && InlineTokenEq(a.token, b.token);
}

// An unknown code gives the same empty message as kTokenOk, so success has to be judged by the
// code, not by the text.
const char* InlineTokenErrorMessage(int code) {
  switch (code) {
    case kTokenOk:
      return "";
    case kTokenRange:
      return "token range is outside the document or empty";
    case kTokenSplitsGrapheme:
      return "token range splits a Unicode grapheme";
    case kTokenInvalid:
      return "token requires a nonempty ID, text and label without control characters";
    case kTokenOverlap:
      return "token ranges overlap";
    case kTokenTextMismatch:
      return "token text does not match its range or input normalization";
    case kTokenUnsupported:
      return "tokens are not supported by this input mode";
    case kTokenRejected:
      return "input validation rejected the content";
    case kTokenComposing:
      return "finish the active IME composition before editing tokens";
    case kTokenSplitsSelection:
      return "token range splits a selection";
    default:
      return "";
  }
}

// --- Content ---

int InputContent::WithToken(InputContent* c, int start, int end, const InlineToken& token) {
  if (!c) return kTokenRange;
  int valid = InlineToken::Validate(token);
  if (valid != kTokenOk) return valid;
  int len = c->text.s && c->text.len > 0 ? c->text.len : 0;
  // This range test has to come before the grapheme test and the memcmp, which would otherwise
  // read outside the text. Missing text has length 0, so every range fails here.
  if (start < 0 || end < start || start == end || end > len) return kTokenRange;
  if (!TextIsGraphemeBoundary(c->text, start) || !TextIsGraphemeBoundary(c->text, end)) return kTokenSplitsGrapheme;
  // Lengths are in bytes and the match is exact: in "hi @bob" the token text "@bob" fits only the
  // range 3 to 7.
  if (end - start != token.text.len || std::memcmp(c->text.s + start, token.text.s, size_t(token.text.len)) != 0) {
    return kTokenTextMismatch;
  }
  // The first span ending past start is the only one that needs checking, since later ones begin
  // further right. With spans 2-5 and 8-10, the range 5-8 gives index 1 and is inserted there,
  // while 5-9 overlaps because 8 < 9.
  int at = TokenSpanAfter(c->spans, start);
  if (at < c->spans.len && c->spans[at].start < end) return kTokenOverlap;
  // Content that does not own its strings keeps the caller's pointers, so the token's strings must
  // outlive it.
  InlineTokenSpan span{start, end, c->owned ? InlineTokenDup(token) : token};
  return base::VecInsertAt(c->spans, at, span) ? kTokenOk : kTokenRange;
}

InputContent* InputContentDup(const InputContent& c) {
  auto* out = new (std::nothrow) InputContent();
  if (!out) return nullptr;
  out->owned = true;
  out->text = DupOrEmpty(c.text);
  for (const InlineTokenSpan& s : c.spans) out->spans.Append(InlineTokenSpanDup(s));
  return out;
}

void InputContentFree(InputContent* c) {
  if (!c) return;
  // Borrowed strings belong to someone else, so for unowned content only the object itself is
  // deleted.
  if (c->owned) {
    base::StrFree(c->text);
    InlineTokenSpansClear(&c->spans);
  }
  delete c;
}

// The local view borrows the store's span strings; the deep copy returned stays valid when the
// store changes, and the caller releases it with InputContentFree. Null means the allocation
// failed.
InputContent* InputGetContent(const InputState* state) {
  InputContent view = InputContent::New(InputValue(state));
  const InlineTokenStore* store = InputTokenStore(state);
  if (store) {
    for (const InlineTokenSpan& s : store->spans) view.spans.Append(s);
  }
  return InputContentDup(view);
}

// --- Store ---

void InlineTokenStoreFree(InlineTokenStore* store) {
  if (!store) return;
  InlineTokenSpansClear(&store->spans);
  InlineTokenFree(&store->pendingToken);
  InlineTokenFree(&store->hover.token);
  for (InlineTokenHoverSnapshot& h : store->pendingLeaves) InlineTokenFree(&h.token);
  store->pendingLeaves.Free();
  std::free(store->chipBounds);
  delete store;
}

TokenDelta* TokenDeltaDup(const TokenDelta* d) {
  if (!d) return nullptr;
  auto* out = new (std::nothrow) TokenDelta();
  if (!out) return nullptr;
  for (const InlineTokenSpan& s : d->removed) out->removed.Append(InlineTokenSpanDup(s));
  for (const InlineTokenSpan& s : d->inserted) out->inserted.Append(InlineTokenSpanDup(s));
  return out;
}

void TokenDeltaFree(TokenDelta* d) {
  if (!d) return;
  InlineTokenSpansClear(&d->removed);
  InlineTokenSpansClear(&d->inserted);
  delete d;
}

InlineTokenStore* InputTokens(InputState* state) { return state ? state->tokens : nullptr; }
const InlineTokenStore* InputTokenStore(const InputState* state) { return state ? state->tokens : nullptr; }

// Even with create set the result can be null, because the allocation does not throw.
InlineTokenStore* InputTokenStore(InputState* state, bool create) {
  if (!state) return nullptr;
  if (!state->tokens && create) state->tokens = new (std::nothrow) InlineTokenStore();
  return state->tokens;
}

bool InputTokensVisible(const InputState* state) {
  const InlineTokenStore* store = InputTokenStore(state);
  return store && store->spans.len > 0 && !state->masked && !store->tokensDisabled && !store->password &&
         MaskIsNone(&state->mask);
}

// --- Range arithmetic ---

int TokenSpanAfter(const base::Vec<InlineTokenSpan>& spans, int offset) {
  // Ends ascend because spans are sorted and disjoint, which the search relies on. With spans 2-5
  // and 8-10, offset 4 gives 0, offset 5 gives 1 and offset 10 gives 2, the length.
  int lo = 0, hi = spans.len;
  while (lo < hi) {
    int mid = (lo + hi) / 2;
    if (spans[mid].end <= offset) lo = mid + 1;
    else hi = mid;
  }
  return lo;
}

// Only an offset strictly inside a span moves. For the span 2-5, offset 3 becomes 5 with bias and
// 2 without, while 2 and 5 stay put.
int TokenBoundary(const base::Vec<InlineTokenSpan>& spans, int offset, bool bias) {
  int at = TokenSpanAfter(spans, offset);
  if (at >= spans.len || spans[at].start >= offset) return offset;
  return bias ? spans[at].end : spans[at].start;
}

int InputTokenBoundary(const InputState* state, int offset, bool bias) {
  const InlineTokenStore* store = InputTokenStore(state);
  return store ? TokenBoundary(store->spans, offset, bias) : offset;
}

void NormalizeTokenRange(const base::Vec<InlineTokenSpan>& spans, int* start, int* end) {
  // A caret must stay a caret: snapped end by end, 3-3 inside the span 2-5 would grow to select
  // the whole token. It moves to 5 instead.
  if (*start == *end) {
    *start = *end = TokenBoundary(spans, *start, true);
    return;
  }
  *start = TokenBoundary(spans, *start, false);
  *end = TokenBoundary(spans, *end, true);
}

void InputNormalizeTokenRange(const InputState* state, int* start, int* end) {
  const InlineTokenStore* store = InputTokenStore(state);
  if (store && start && end && !store->normalizeSuspended) NormalizeTokenRange(store->spans, start, end);
}

// Updates the spans for an edit that replaces start to end with newLen bytes. The caller owns the
// returned delta, whose offsets are relative to start.
TokenDelta* TokenStoreReplace(base::Vec<InlineTokenSpan>* spans, int start, int end, int newLen,
                              const InlineTokenSpan* inserted, int count) {
  auto* delta = new (std::nothrow) TokenDelta();
  if (!delta) return nullptr;
  // Replacing 5-8 with one byte gives a shift of -2, so a span at 10-14 moves to 8-12.
  int shift = start + newLen - end;
  // Walking backwards keeps RemoveAt from disturbing indexes still to be visited, and lets
  // inserting at the front leave the removed list in ascending order.
  for (int i = spans->len - 1; i >= 0; i--) {
    InlineTokenSpan& s = (*spans)[i];
    // Text inserted exactly at a span's start pushes the span right; at its end, the span stays.
    if (s.start >= end) {
      s.start += shift;
      s.end += shift;
    } else if (s.end <= start) {
      continue;
    } else if (s.start >= start && s.end <= end) {
      // The strings pass to the delta, so the span is removed without being freed. It must be
      // copied first, since s refers into the vector.
      InlineTokenSpan rel{s.start - start, s.end - start, s.token};
      delta->removed.InsertAt(0, rel);
      spans->RemoveAt(i);
    } else if (s.end > start && s.start < end) {
      // A span the edit merely cuts into is dropped, and nothing takes over its strings, so they
      // are freed here.
      InlineTokenSpanFree(&s);
      spans->RemoveAt(i);
    }
  }
  for (int k = 0; k < count; k++) {
    // Store and delta each get their own copy, so either can be freed without harming the other.
    InlineTokenSpan placed = InlineTokenSpanDup(inserted[k]);
    placed.start += start;
    placed.end += start;
    // Existing spans already hold their shifted offsets, so starts compare in post-edit positions.
    int at = spans->len;
    while (at > 0 && (*spans)[at - 1].start > placed.start) at--;
    base::VecInsertAt(*spans, at, placed);
    delta->inserted.Append(InlineTokenSpanDup(inserted[k]));
  }
  if (delta->removed.len == 0 && delta->inserted.len == 0) {
    TokenDeltaFree(delta);
    return nullptr;
  }
  return delta;
}

}  // namespace vorn
