// The small records of the window text selection: scope ids and the window's scope stack,
// endpoints, snapshots, registrations and runs (each setter returns a changed copy), the gesture
// record, and the selection record's creation and liveness. Scope ids never repeat within a
// process until the 64-bit counter wraps, and never are 0.

#include <atomic>

#include "vorn/elements/element.h"
#include "vorn/runtime/window.h"
#include "vorn/text/runtime_services.h"
#include "vorn/text/text_selection.h"
#include "vorn/text/window_selection.h"

namespace vorn {

namespace {

// Starts at 1, so the first id handed out is 1; the atomic add gives two threads calling at once
// different numbers.
std::atomic<u64> gNextScopeId{1};

}  // namespace

// --- Scopes ---

TextSelectionScopeId TextSelectionScopeId::New() {
  // fetch_add returns the value before the add. After 2^64 - 1 is handed out the counter wraps,
  // the next call gets 0, and the loop drops it and takes 1.
  u64 id = gNextScopeId.fetch_add(1);
  while (id == 0) id = gNextScopeId.fetch_add(1);
  return TextSelectionScopeId{id};
}

El* TextSelectionScope(El* el, TextSelectionScopeId id) {
  // The key is cast to u32 on both sides, matching how it is stored. Comparing first means
  // EnsureCold is called only for a real change; if it gives null, the element comes back
  // unchanged.
  if (el && u32(id.Key()) != el->Cold().selectionScope)
    if (ElCold* r = el->EnsureCold()) r->selectionScope = u32(id.Key());
  return el;
}

TextSelectionScopeGuard::TextSelectionScopeGuard(Window* w, TextSelectionScopeId id) : window(w) {
  if (window) window->selectionScopes.Append(id.value);
}

// Pops whatever entry is last without comparing ids, so guards on one window must end in the
// reverse order of their construction.
TextSelectionScopeGuard::~TextSelectionScopeGuard() {
  if (window && !window->selectionScopes.IsEmpty())
    window->selectionScopes.RemoveAt(window->selectionScopes.Size() - 1);
}

// Reports the innermost open scope. On false, out is left untouched; a null out just asks whether
// there is one.
bool CurrentTextSelectionScope(const Window* w, TextSelectionScopeId* out) {
  if (!w || w->selectionScopes.IsEmpty()) return false;
  if (out) out->value = w->selectionScopes[w->selectionScopes.Size() - 1];
  return true;
}

void TextSelection::ActivateScope(TextSelectionScopeId id, Window* w, App* app) {
  WindowSelection* s = WindowSelectionOf(w);
  if (!s || s->scope.value == id.value) return;
  // Clearing comes first, while the record still carries the old scope. The early return above
  // keeps the selection when the same scope is activated again.
  WindowSelectionClear(w);
  s->scope = id;
  s->scopeKey = id.Key();
  if (app) WindowSelectionPublish(w);
}

El* TextSelection::New(Ctx* ctx, base::Str id, int clickId) {
  El* el = Div(ctx ? ctx->arena : nullptr);
  if (!el) return nullptr;
  el->Id(id);
  // A clickId of 0 leaves the element without click or focus id; any other value serves as both.
  if (clickId != 0) el->Click(clickId)->FocusId(clickId);
  return el;
}

// --- The window's record ---

WindowSelection* WindowSelectionOf(Window* w) { return WindowSelectionEnsure(w); }

// The layer stamps the frame being built (the window's frame number + 1, the number advancing
// when a frame ends), so a stamp from an earlier frame is older than the frame now being built.
bool WindowSelectionLayerLive(const Window* w) {
  // With w->frame at 7 the layer stamps 8, and 8 > 7 is live; once the frame ends, 8 > 8 is not,
  // until a new stamp. Stamp 0 never counts.
  return w && w->selection && w->selection->layerFrame != 0 && w->selection->layerFrame > w->frame;
}

bool AwaitingSelectionReflow(const WindowSelection* s) {
  if (!s || !s->pendingReflow.valid) return false;
  const TextSelectionReflow& r = s->pendingReflow;
  // A pending reflow counts only while scope and both endpoints still match, so changing the
  // selection makes it stale without anyone resetting valid.
  return r.scopeKey == s->scopeKey && r.anchor == s->anchor && r.focus == s->focus;
}

// --- Value records ---

TextSelectionEndpoint TextSelectionEndpoint::New(EntityId participant, base::PointF point) {
  TextSelectionEndpoint e;
  e.participant = participant;
  e.point = point;
  e.participantValid = participant.Valid();
  return e;
}

TextSelectionEndpoint TextSelectionEndpoint::At(base::PointF point) { return New(kNoEntity, point); }

TextSelectionEndpoint TextSelectionEndpoint::WithContentKey(TextSelectionContentKey key) const {
  TextSelectionEndpoint e = *this;
  e.contentKey = key;
  // The flag, not the key's value, says that a key was given.
  e.hasContentKey = true;
  return e;
}

TextSelectionSnapshot TextSelectionSnapshot::New(TextSelectionEndpoint start, TextSelectionEndpoint end) {
  TextSelectionSnapshot s;
  s.start = start;
  s.end = end;
  return s;
}

TextSelectionSnapshot TextSelectionSnapshot::WithSelecting(bool on) const {
  TextSelectionSnapshot s = *this;
  s.selecting = on;
  return s;
}

TextSelectionSnapshot TextSelectionSnapshot::WithWindowPoints(TextSelectionWindowPoints points) const {
  TextSelectionSnapshot s = *this;
  s.windowPoints = points;
  // Without this flag ProjectRun skips its band shortcut and measures the run code point by code
  // point.
  s.hasWindowPoints = 1;
  return s;
}

TextSelectionSnapshot TextSelectionSnapshot::WithCoverage(TextSelectionCoverage coverage) const {
  TextSelectionSnapshot s = *this;
  // CoverageWhole makes ProjectRun take every run that has a layout and text in full, before it
  // looks at the window points.
  s.coverage = coverage;
  return s;
}

TextSelectionRegistration TextSelectionRegistration::New(Bounds bounds, Bounds contentBounds) {
  TextSelectionRegistration r;
  r.bounds = bounds;
  r.contentBounds = contentBounds;
  return r;
}

TextSelectionRegistration TextSelectionRegistration::WithScrollOffset(base::PointF offset) const {
  TextSelectionRegistration r = *this;
  r.scrollOffset = offset;
  return r;
}

TextSelectionRegistration TextSelectionRegistration::WithScope(TextSelectionScopeId scope) const {
  TextSelectionRegistration r = *this;
  r.scope = scope;
  return r;
}

TextSelectionRegistration TextSelectionRegistration::WithDocumentOrder(u64 order) const {
  TextSelectionRegistration r = *this;
  r.documentOrder = order;
  return r;
}

TextSelectionRegistration TextSelectionRegistration::WithTextBounds(const Bounds* bounds, int count) const {
  TextSelectionRegistration r = *this;
  // Only the pointer is stored, so the caller's array must outlive every use of it through this
  // copy. A negative count becomes 0.
  r.textBounds = bounds;
  r.textBoundsCount = count < 0 ? 0 : count;
  return r;
}

TextSelectionRegistration TextSelectionRegistration::WithSelfScroll(bool on) const {
  TextSelectionRegistration r = *this;
  r.selfScroll = on;
  return r;
}

TextSelectionRun TextSelectionRun::New(base::Str text, TextLayout* layout, Bounds bounds) {
  TextSelectionRun r;
  r.text = text;
  // Takes no reference on the layout; UpdateRuns adds its own for the runs it keeps.
  r.layout = layout;
  r.bounds = bounds;
  return r;
}

TextSelectionRun TextSelectionRun::WithDocumentOrder(u64 order) const {
  TextSelectionRun r = *this;
  // UpdateRuns joins selected text by this order, ties staying in array order: runs with orders 5,
  // 2, 5 are joined second, first, third.
  r.documentOrder = order;
  return r;
}

// --- Gestures ---

void TextSelectionBegin(TextSelectionGesture* g, bool publishes) {
  if (g) *g = TextSelectionGesture{1, u8(publishes)};
}

void TextSelectionExtend(TextSelectionGesture* g, bool publishes) {
  // Publishing is sticky: Begin(false), Extend(true), Extend(false) still publishes. A gesture
  // that is not active is left alone.
  if (g && g->active) g->publishes = u8(g->publishes | u8(publishes));
}

void TextSelectionEnd(TextSelectionGesture* g) {
  // publishes survives the end, so TextSelectionPublishes can still be asked afterwards, until
  // Clear or the next Begin overwrites it.
  if (g) g->active = 0;
}

bool TextSelectionPublishes(const TextSelectionGesture* g) { return g && g->publishes; }

void TextSelectionClear(TextSelectionGesture* g) {
  if (g) *g = TextSelectionGesture{};
}

}  // namespace vorn
