#pragma once
// Inline tokens: byte ranges of an editor state's text that show as chips and edit as one unit.
// A caret never stops inside one, a selection reaching into one covers it whole, an edit that
// cuts into one removes it. The store hangs off the state's `tokens` field, made on first need.
//
//   InputSetTokens / InputReplaceRangeWithToken ── InputReplaceTextInRange ── TokenStoreReplace
//   caret stops, selections ── TokenBoundary / NormalizeTokenRange

#include "vorn/base/geometry.h"
#include "vorn/base/str.h"
#include "vorn/base/types.h"
#include "vorn/base/vec.h"
#include "vorn/runtime/input_records.h"

namespace vorn {

struct App;
struct Ctx;
struct El;
struct InputState;
struct Window;

// Strings are borrowed unless made by InlineTokenDup (heap, NUL-terminated).
struct InlineToken {
  base::Str id;
  base::Str text;
  base::Str label;

  static InlineToken New(base::Str id, base::Str text) { return InlineToken{id, text, text}; }
  InlineToken WithLabel(base::Str newLabel) const { return InlineToken{id, text, newLabel}; }
  // 0 or code 3 (see InlineTokenError).
  static int Validate(const InlineToken& token);
};

InlineToken InlineTokenDup(const InlineToken& token);
void InlineTokenFree(InlineToken* token);
bool InlineTokenEq(const InlineToken& a, const InlineToken& b);

struct InlineTokenSpan {
  int start = 0;
  int end = 0;
  InlineToken token;
};

InlineTokenSpan InlineTokenSpanDup(const InlineTokenSpan& span);
void InlineTokenSpanFree(InlineTokenSpan* span);
// Frees every span's strings and the vector's buffer.
void InlineTokenSpansClear(base::Vec<InlineTokenSpan>* spans);
bool SpanEq(const InlineTokenSpan& a, const InlineTokenSpan& b);

enum InlineTokenError : int {
  kTokenOk = 0,
  kTokenRange = 1,
  kTokenSplitsGrapheme = 2,
  kTokenInvalid = 3,
  kTokenOverlap = 4,
  kTokenTextMismatch = 5,
  kTokenUnsupported = 6,
  kTokenRejected = 7,
  kTokenComposing = 8,
  kTokenSplitsSelection = 9,
};

const char* InlineTokenErrorMessage(int code);

// A text with tokens over it, sorted by start and never overlapping. New borrows the text;
// WithToken borrows the token's strings; InputContentDup makes an owned copy.
struct InputContent {
  base::Str text;
  base::Vec<InlineTokenSpan> spans;
  bool owned = false;

  static InputContent New(base::Str text) { return InputContent{text, {}, false}; }
  // 0 on success, else the code of the first failed check.
  static int WithToken(InputContent* content, int start, int end, const InlineToken& token);
};

InputContent* InputContentDup(const InputContent& content);
void InputContentFree(InputContent* content);
// A heap copy of the state's text and tokens; free it with InputContentFree.
InputContent* InputGetContent(const InputState* state);

struct InlineTokenContext;

// A token chip clicked, or activated from the keyboard (activation set): the span (its strings
// are the store's), the chip's bounds in both fields, and the click.
struct InlineTokenClickEvent {
  InlineTokenSpan span;
  Bounds bounds;
  Bounds chip;
  ClickEvent click{};
  bool activation = false;
};

struct InlineTokenHoverSnapshot {
  int start = 0;
  int end = 0;
  InlineToken token;  // owned
  Bounds bounds;
  int utf16Start = 0;
  int utf16End = 0;
};

struct InlineTokenHoverEvent {
  int start = 0;
  int end = 0;
  base::Str id, text, label;  // temp copies
  Bounds bounds;
  int entered = 0;
  int utf16Start = 0;
  int utf16End = 0;
};

struct TokenChipBounds {
  int start = 0;
  Bounds bounds;
};

struct InlineTokenStore {
  base::Vec<InlineTokenSpan> spans;
  InlineToken pendingToken;  // owned
  bool hasPendingToken = false;
  El* (*render)(Ctx* ctx, const InlineTokenContext* token, void* data) = nullptr;
  void* renderData = nullptr;
  void (*onClick)(const InlineTokenClickEvent* event, Ctx* ctx, void* data) = nullptr;
  void* clickData = nullptr;
  void (*onHover)(const InlineTokenHoverEvent* event, Ctx* ctx, void* data) = nullptr;
  void* hoverData = nullptr;
  bool tokensDisabled = false;
  bool password = false;  // the field holds a password: its tokens never show as chips
  bool normalizeSuspended = false;
  bool inserting = false;
  TokenChipBounds* chipBounds = nullptr;
  int chipCount = 0;
  int chipCapacity = 0;
  InlineTokenHoverSnapshot hover;
  bool hovering = false;
  int hoverRevision = 0;
  base::Vec<InlineTokenHoverSnapshot> pendingLeaves;
};

void InlineTokenStoreFree(InlineTokenStore* store);

// Spans removed and inserted by one edit, ranges relative to the edit's start (heap).
struct TokenDelta {
  base::Vec<InlineTokenSpan> removed;
  base::Vec<InlineTokenSpan> inserted;
};

TokenDelta* TokenDeltaDup(const TokenDelta* delta);
void TokenDeltaFree(TokenDelta* delta);

// --- Store access ---
InlineTokenStore* InputTokens(InputState* state);
const InlineTokenStore* InputTokenStore(const InputState* state);
InlineTokenStore* InputTokenStore(InputState* state, bool create);
bool InputTokensVisible(const InputState* state);

// --- Range arithmetic ---
// An offset strictly inside a token moves to its end (bias true) or start (bias false).
int TokenBoundary(const base::Vec<InlineTokenSpan>& spans, int offset, bool bias);
int InputTokenBoundary(const InputState* state, int offset, bool bias);
// Widens a range to whole tokens; a caret strictly inside a token moves to its end.
void NormalizeTokenRange(const base::Vec<InlineTokenSpan>& spans, int* start, int* end);
void InputNormalizeTokenRange(const InputState* state, int* start, int* end);
// The first span whose end is greater than the offset (the span count when none).
int TokenSpanAfter(const base::Vec<InlineTokenSpan>& spans, int offset);
// Replaces [start, end) by newLen bytes holding the inserted spans (relative to start); the
// record of what left and came, or null when no span did.
TokenDelta* TokenStoreReplace(base::Vec<InlineTokenSpan>* spans, int start, int end, int newLen,
                              const InlineTokenSpan* inserted, int count);

// --- Setting tokens ---
int InputSetTokens(InputState* state, App* app, Window* window, const InputContent& content);
void InstallTokens(InputState* state, const InputContent& content);
// Sets the whole text as InputSetValue does, then installs the content's tokens.
void InputSetValue(InputState* state, const InputContent& content);
int InputReplaceRangeWithToken(InputState* state, App* app, Window* window, int start, int end,
                               const InlineToken& token);
int InputReplaceWithToken(InputState* state, App* app, Window* window, const InlineToken& token);

// --- Hover ---
// Compares a chip hover (the token at `start`, whether the pointer is inside its bounds) with the
// stored hover and updates it; true with an enter or leave event when the hovered token changed.
bool InputTokenHover(InputState* state, int start, Bounds bounds, bool inside, const InlineTokenSpan& span,
                     InlineTokenHoverEvent* out);
// True with a leave event when the hovered token is gone after an edit.
bool InputReconcileTokenHover(InputState* state, InlineTokenHoverEvent* out);

// Calls the store's click handler for the token the primary selection covers exactly, as if its
// chip had been clicked; nothing when no shown token is selected or its ends were not painted.
void ActivateSelectedToken(InputState* state, App* app, Window* window);

}  // namespace vorn
