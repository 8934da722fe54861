// Selection participants: the handle operations, registration in a frame, the participant under
// a point, each participant's snapshot of the window selection, publishing changes and dropping
// a participant's part. Participants are reached only through their entity handles: every step
// that emits an event resolves the handle again afterwards, because a handler may drop the
// participant, and a participant that left the window's list is never touched through it again.

#include "vorn/runtime/window.h"
#include "vorn/text/runtime_services.h"
#include "vorn/text/text_layout.h"
#include "vorn/text/text_selection.h"

namespace vorn {

namespace {

using Participant = TextSelectionParticipantState;

// A null application resolves to null just like a dropped entity, so callers need a single null
// test for both.
Participant* Resolve(App* app, Entity<Participant> e) { return app ? EntityGet(app, e) : nullptr; }

Participant* ResolveId(App* app, EntityId id) { return Resolve(app, Entity<Participant>{id}); }

// The string is reset after the free because the destructor and the next invalidation free the
// same field again.
void InvalidateCachedText(Participant* p) {
  base::StrFree(p->cachedSelectedText);
  p->cachedSelectedText = base::Str();
  p->cachedTextValid = 0;
}

// Coordinates compare exactly, with no tolerance: the slightest move of an end counts as a change.
bool EndpointEq(const TextSelectionEndpoint& a, const TextSelectionEndpoint& b) {
  return a.participant == b.participant && a.point.x == b.point.x && a.point.y == b.point.y &&
         a.contentKey == b.contentKey && a.participantValid == b.participantValid && a.hasContentKey == b.hasContentKey;
}

// The window points and both ends take part, so a moving focus changes the snapshot of each
// participant in the range, even one that stays wholly covered.
bool SnapshotEq(const TextSelectionSnapshot& a, const TextSelectionSnapshot& b) {
  const TextSelectionWindowPoints &p = a.windowPoints, &q = b.windowPoints;
  return EndpointEq(a.start, b.start) && EndpointEq(a.end, b.end) && p.anchorX == q.anchorX && p.anchorY == q.anchorY &&
         p.focusX == q.focusX && p.focusY == q.focusY && a.coverage == b.coverage && a.selecting == b.selecting &&
         a.hasWindowPoints == b.hasWindowPoints;
}

// The snapshot may be the participant's own field. It is copied into the event before the emit, so
// a handler that drops the participant does not pull it from under later handlers.
void EmitChanged(App* app, Window* w, EntityId id, const TextSelectionSnapshot& snapshot, bool has) {
  TextSelectionEvent ev;
  ev.kind = TextSelectionChanged;
  ev.snapshot = snapshot;
  ev.hasSelection = has;
  EntityEmit(app, w, id, ev);
}

// Stores a changed snapshot (the cached text goes with it); true when it changed.
bool Store(Participant* p, bool has, const TextSelectionSnapshot& snapshot) {
  if (ParticipantSnapshotSame(p, has, snapshot)) return false;
  // Without a selection the default snapshot is stored, so no old ends stay behind a cleared
  // hasSnapshot.
  p->snapshot = has ? snapshot : TextSelectionSnapshot();
  p->hasSnapshot = u8(has);
  InvalidateCachedText(p);
  return true;
}

// Stores the snapshot; emits when it changed or an event was pending.
void StoreAndEmit(App* app, Window* w, Participant* p, bool has, const TextSelectionSnapshot& snapshot) {
  // The pending flag carries a change that Register stored silently: the next publish computes the
  // same snapshot, Store answers false, and the event must still go out. Store stands first in the
  // test so that it runs in either case.
  if (!Store(p, has, snapshot) && !p->eventPending) return;
  // Cleared before the emit, because a handler may publish again or drop the participant; p must
  // not be touched once EmitChanged has run.
  p->eventPending = 0;
  EmitChanged(app, w, p->self, p->snapshot, has);
}

// Half-open on the right and bottom, so a point on a shared edge belongs to one neighbour only:
// with x 0 and w 10, 9.9 is inside and 10 is not.
bool Contains(const Bounds& b, base::PointF pt) {
  return pt.x >= b.x && pt.y >= b.y && pt.x < b.x + b.w && pt.y < b.y + b.h;
}

// Whether candidate c beats the best so far under `better` (ties to the smaller document order).
struct Pick {
  Participant* p = nullptr;
  f32 key = 0;
  // The first candidate wins unconditionally, which is why key needs no sentinel. With
  // smallerWins, keys 50 then 20 pick the second; 20 and 20 pick the smaller document order, and
  // equal orders keep the one offered first.
  void Offer(Participant* c, f32 k, bool smallerWins) {
    u64 order = c->registration.documentOrder;
    bool wins = !p || (smallerWins ? k < key : k > key) || (k == key && order < p->registration.documentOrder);
    if (wins) p = c, key = k;
  }
};

// Stopping at the first match is enough because Register lists an id once.
void RemoveAt(base::Vec<EntityId>* list, EntityId id) {
  for (int i = 0; i < list->Size(); i++) {
    if ((*list)[i] == id) {
      list->RemoveAt(i);
      return;
    }
  }
}

}  // namespace

// --- Participant state ---

TextSelectionParticipantState::~TextSelectionParticipantState() {
  for (TextSelectionRun& r : runs)
    if (r.layout) TextLayoutRelease(r.layout);
  base::StrFree(fallbackCopyText);
  base::StrFree(cachedSelectedText);
}

// A dropped event needs no redraw of its own: ParticipantDropSelection sends a changed event right
// after it.
void TextSelectionParticipantState::Refresh(TextSelectionParticipantState*, Ctx* ctx, const TextSelectionEvent* event) {
  if (ctx && ctx->window && event && event->kind == TextSelectionChanged) AppInvalidate(ctx->window);
}

// --- The handle ---

TextSelectionHandle TextSelectionHandle::New(base::Str fallbackCopyText, App* app) {
  TextSelectionHandle h;
  if (!app) return h;
  h.entity = EntityNewState<Participant>(app);
  Participant* p = Resolve(app, h.entity);
  if (!p) return h;
  // The state keeps its own id because the window's list, the events and the endpoints name
  // participants by id, not by pointer.
  p->self = h.entity.id;
  if (fallbackCopyText.s && fallbackCopyText.len > 0) p->fallbackCopyText = base::StrDup(fallbackCopyText);
  return h;
}

void TextSelectionHandle::Register(TextSelectionRegistration r, Window* w, App* app) const {
  Participant* p = Resolve(app, entity);
  if (!p || !w || !w->selection || !WindowSelectionLayerLive(w)) return;
  WindowSelection* s = w->selection;
  TextSelectionScopeId top;
  // The innermost scope on the window's stack overrides the one given in the registration.
  if (CurrentTextSelectionScope(w, &top)) r.scope = top;
  p->window = w;
  p->registered = 1;
  p->textBounds.Clear();
  for (int i = 0; i < r.textBoundsCount; i++) p->textBounds.Append(r.textBounds[i]);
  // Pointed at the participant's own vector only after the last append, since growing may move its
  // storage. The caller's array is not needed after this call.
  r.textBounds = p->textBounds.Size() > 0 ? p->textBounds.els : nullptr;
  r.textBoundsCount = p->textBounds.Size();
  p->registration = r;
  // The stamp is what keeps the participant in the list: end-of-frame pruning removes those whose
  // stamp is not the current participant frame.
  p->registeredFrame = s->participantFrame;
  bool listed = false;
  for (const EntityId& id : s->participants) listed = listed || id == p->self;
  if (!listed) s->participants.Append(p->self);
  TextSelectionSnapshot snap;
  // Runs after the registration is stored and listed, because the ends are looked up among the
  // listed participants. Those that register later in the frame still show their previous geometry
  // here, so the result is provisional and the next publish computes it again.
  bool has = ComputeParticipantSnapshot(p, app, &snap);
  if (Store(p, has, snap)) p->eventPending = 1;  // goes out with the next publish
}

bool TextSelectionHandle::Snapshot(const App* app, TextSelectionSnapshot* out) const {
  Participant* p = Resolve(const_cast<App*>(app), entity);
  if (!p || !p->hasSnapshot) return false;
  if (out) *out = p->snapshot;
  return true;
}

void TextSelectionHandleSetSnapshot(const TextSelectionHandle& h, App* app, const TextSelectionSnapshot* snapshot) {
  Participant* p = Resolve(app, h.entity);
  if (!p) return;
  // A null snapshot means no selection. What is set here lasts until a registration or publish
  // computes something else from the window's selection.
  StoreAndEmit(app, p->window, p, snapshot != nullptr, snapshot ? *snapshot : TextSelectionSnapshot());
}

void TextSelectionHandle::SetFallbackCopyText(base::Str text, App* app) const {
  Participant* p = Resolve(app, entity);
  if (!p) return;
  base::StrFree(p->fallbackCopyText);
  p->fallbackCopyText = text.s && text.len > 0 ? base::StrDup(text) : base::Str();
  InvalidateCachedText(p);
}

void TextSelectionHandle::SetLocalSelection(bool on, App* app) const {
  Participant* p = Resolve(app, entity);
  // Only a real change notifies. ParticipantDropSelection resets the flag directly and relies on
  // its events instead.
  if (!p || p->localSelection == u8(on)) return;
  p->localSelection = u8(on);
  NotifyEntity(app, p->self, p->window);
}

bool TextSelectionHandle::HasLocalSelection(const App* app) const {
  Participant* p = Resolve(const_cast<App*>(app), entity);
  return p && p->localSelection;
}

// This and the three setters below keep the context as a raw pointer and do not own it: it must
// stay valid until it is replaced or the participant is gone.
void TextSelectionHandle::FocusWith(TextSelectionFocusFn fn, void* context, App* app) const {
  if (Participant* p = Resolve(app, entity)) p->focus = fn, p->focusContext = context;
}

void TextSelectionHandle::ClearWith(TextSelectionClearFn fn, void* context, App* app) const {
  if (Participant* p = Resolve(app, entity)) p->clear = fn, p->clearContext = context;
}

void TextSelectionHandle::CopyWith(TextSelectionCopyFn fn, void* context, App* app) const {
  if (Participant* p = Resolve(app, entity)) p->copy = fn, p->copyContext = context;
}

void TextSelectionHandle::ResolveContentKeyWith(TextSelectionResolveFn fn, void* context, App* app) const {
  if (Participant* p = Resolve(app, entity)) p->resolve = fn, p->resolveContext = context;
}

int TextSelectionHandle::RefreshWindowOnChange(App* app) const {
  // The participant listens to its own events; 0 means no subscription was made.
  if (!Resolve(app, entity)) return 0;
  return EntitySubscribeRaw(app, entity.id, AppGlobalKey<TextSelectionEvent>(),
                            Listen(entity, &TextSelectionParticipantState::Refresh));
}

// --- Finding participants and their parts ---

TextSelectionParticipantState* ParticipantAt(Window* w, base::PointF pt, EntityId* out) {
  if (!w || !w->selection || !w->app) return nullptr;
  const WindowSelection* s = w->selection;
  // Three candidates in falling preference: the smallest content holding the point, the lowest one
  // starting at or above it, and the topmost of all. With contents starting at y 0, 100 and 300, a
  // point at y 250 in the margin takes the one at 100, and a point at y -20 takes the one at 0.
  // Null is left only when no participant of the scope is listed.
  Pick containing, above, topmost;
  for (const EntityId& id : s->participants) {
    Participant* p = ResolveId(w->app, id);
    if (!p || !p->registered || p->window != w || p->registration.scope.value != s->scope.value) continue;
    const Bounds& c = p->registration.contentBounds;
    // Either rectangle counts as a hit, but the content's area ranks it, so a nested participant
    // beats the one around it.
    if (Contains(p->registration.bounds, pt) || Contains(c, pt)) containing.Offer(p, c.w * c.h, true);
    if (c.y <= pt.y) above.Offer(p, c.y, false);
    topmost.Offer(p, c.y, true);
  }
  Participant* p = containing.p ? containing.p : above.p ? above.p : topmost.p;
  if (p && out) *out = p->self;
  return p;
}

TextSelectionEndpoint ParticipantEndpoint(const TextSelectionRegistration& r, TextSelectionResolveFn resolver,
                                          void* context, EntityId participant, base::PointF windowPoint,
                                          const App* app) {
  // The scroll offset is subtracted: with content at y 100 and an offset of -40, window y 150
  // becomes local y 90.
  base::PointF local{windowPoint.x - r.contentBounds.x - r.scrollOffset.x,
                     windowPoint.y - r.contentBounds.y - r.scrollOffset.y};
  TextSelectionEndpoint e = TextSelectionEndpoint::New(participant, local);
  TextSelectionContentKey key = 0;
  // The key counts only when the resolver answers true; whatever it wrote otherwise is ignored.
  if (resolver && resolver(context, local, app, &key)) e = e.WithContentKey(key);
  return e;
}

bool ComputeParticipantSnapshot(TextSelectionParticipantState* p, App* app, TextSelectionSnapshot* out) {
  if (!p || !app || !p->registered || !p->window || !p->window->selection) return false;
  Window* w = p->window;
  const WindowSelection* s = w->selection;
  if (AwaitingSelectionReflow(s) || !s->hasText || s->anchor < 0 || s->focus < 0 || s->anchor == s->focus) return false;
  // The ends are located by their window points, not by the anchor and focus offsets, so invalid
  // points mean no snapshot.
  if (!s->pointsValid || p->registration.scope.value != s->scope.value) return false;
  Participant* a = ParticipantAt(w, s->anchorPoint, nullptr);
  Participant* f = ParticipantAt(w, s->focusPoint, nullptr);
  if (!a || !f) return false;
  u64 ao = a->registration.documentOrder, fo = f->registration.documentOrder, mine = p->registration.documentOrder;
  // Inclusive range between the two ends, whichever way the drag went: orders 7 and 3 admit 5 but
  // not 2 or 8.
  if (mine < (ao < fo ? ao : fo) || mine > (ao < fo ? fo : ao)) return false;
  TextSelectionCoverage coverage = CoverageWhole;
  if (a == f) {
    // Another participant with the same document order passes the range test, but the selection
    // does not touch it.
    if (a != p) return false;
    coverage = CoverageBothEnds;
  } else if (p == a || p == f) {
    // Coverage follows document order, not drag direction. Anchor 3 and focus 7: the anchor's
    // participant starts, the focus's ends. Anchor 7 and focus 3: the anchor's participant gets
    // true for "ends here", the focus's "starts here".
    coverage = (ao < fo) != (p == a) ? CoverageEndsHere : CoverageStartsHere;
  }
  // Both ends are expressed in the coordinates of the participant they lie in, not of p. A reader
  // must check an endpoint's participant before using its point as its own.
  TextSelectionEndpoint start =
      ParticipantEndpoint(a->registration, a->resolve, a->resolveContext, a->self, s->anchorPoint, app);
  TextSelectionEndpoint end =
      ParticipantEndpoint(f->registration, f->resolve, f->resolveContext, f->self, s->focusPoint, app);
  TextSelectionWindowPoints points{s->anchorPoint.x, s->anchorPoint.y, s->focusPoint.x, s->focusPoint.y};
  if (out) {
    *out = TextSelectionSnapshot::New(start, end)
               .WithWindowPoints(points)
               .WithCoverage(coverage)
               .WithSelecting(s->selecting);
  }
  return true;
}

bool ParticipantSnapshotSame(const TextSelectionParticipantState* p, bool has, const TextSelectionSnapshot& snapshot) {
  if (!p || bool(p->hasSnapshot) != has) return false;
  return !has || SnapshotEq(p->snapshot, snapshot);
}

// --- Publishing and dropping ---

void WindowSelectionPublish(Window* w) {
  // A publish from inside a handler returns at once. The outer loop reads the selection anew for
  // each participant, so those still to come see the handler's change; those already visited wait
  // for the next publish.
  if (!w || !w->selection || !w->app || w->selection->publishing) return;
  App* app = w->app;
  w->selection->publishing = true;
  // The walk goes over this list and not the window's own, which the removal below and the event
  // handlers can change mid-loop.
  base::Vec<EntityId> list = w->selection->participants;
  for (const EntityId& id : list) {
    Participant* p = ResolveId(app, id);
    // A handler of the previous participant's event may have closed the selection.
    if (!w->selection) break;
    if (!p || p->window != w) {
      RemoveAt(&w->selection->participants, id);
      continue;
    }
    TextSelectionSnapshot snap;
    bool has = ComputeParticipantSnapshot(p, app, &snap);
    StoreAndEmit(app, w, p, has, snap);
  }
  if (w->selection) w->selection->publishing = false;
}

void ParticipantDropSelection(Window* w, TextSelectionParticipantState* p, Entity<TextSelectionParticipantState> id) {
  App* app = w ? w->app : nullptr;
  // The pointer is compared before it is dereferenced, so one that no longer belongs to the id is
  // turned away unread.
  if (!p || !app || Resolve(app, id) != p) return;
  // All state is reset before the first event, so a handler that asks for the snapshot or the
  // local selection already finds none.
  p->hasSnapshot = 0;
  p->eventPending = 0;
  p->localSelection = 0;
  InvalidateCachedText(p);
  p->snapshot = TextSelectionSnapshot();
  TextSelectionEvent dropped;
  dropped.kind = TextSelectionDropped;
  // From here on only the id is used, until the participant is resolved again for its clear
  // callback, which runs after both events.
  EntityEmit(app, w, id.id, dropped);
  EmitChanged(app, w, id.id, TextSelectionSnapshot(), false);
  p = Resolve(app, id);  // a handler may have dropped it
  if (p && p->clear) p->clear(p->clearContext, app);
}

namespace {

// Gone, moved to another window, or not registered since the participant frame last advanced.
bool Stale(Window* w, EntityId id) {
  Participant* p = ResolveId(w->app, id);
  return !p || p->window != w || p->registeredFrame != w->selection->participantFrame;
}

// The text an end was in is gone when the anchor's participant, or the participant at the focus
// point, stopped registering: the selection goes with it. An outside owner's selection has no
// ends among the participants (the anchor participant a clear keeps is that of an older press),
// so it is left to its owner.
void ClearWhenAnEndIsStale(Window* w) {
  const WindowSelection* s = w->selection;
  if (s->hasTouchSource) return;
  // The anchor is known by the id kept from the press, while the focus has to be looked up by its
  // point.
  bool stale = s->anchorParticipant.Valid() && Stale(w, s->anchorParticipant);
  EntityId atFocus = kNoEntity;
  if (!stale && s->pointsValid && ParticipantAt(w, s->focusPoint, &atFocus)) stale = Stale(w, atFocus);
  if (stale) WindowSelectionClear(w);
}

}  // namespace

// End-of-frame upkeep: a selection whose end lost its participant is cleared; participants that
// did not register in this frame leave the list and lose their part; then the participant frame
// advances.
void WindowSelectionPruneParticipants(Window* w) {
  if (!w || !w->selection) return;
  // Must precede the removals below: a vanished participant has to be in the list still to be
  // found at the focus point. Once removed, a neighbour that did register would be found instead
  // and the selection would survive.
  ClearWhenAnEndIsStale(w);
  if (!w->selection) return;
  base::Vec<EntityId> list = w->selection->participants;
  for (const EntityId& id : list) {
    if (!w->selection) return;  // a handler closed the selection
    Participant* p = ResolveId(w->app, id);
    if (p && p->window == w && p->registeredFrame == w->selection->participantFrame) continue;
    RemoveAt(&w->selection->participants, id);
    if (!p || p->window != w) continue;
    // Detached before the events go out, so handlers see it as unregistered; the window is passed
    // separately for the emit.
    p->registered = 0;
    p->window = nullptr;
    ParticipantDropSelection(w, p, Entity<Participant>{id});
  }
  // Advancing comes last, as the loop compares with the old value. In frame 12 stamps of 12 stay
  // and 11 goes; then 13 makes everyone register again to remain.
  if (w->selection) w->selection->participantFrame++;
}

// A closing window lets go of its participants, which must not keep a pointer to it.
void WindowSelectionReleaseParticipants(Window* w) {
  if (!w || !w->selection) return;
  // No events are sent and no callbacks run, so the window's own list can be walked directly.
  // Participants that now belong to another window keep their pointer.
  for (const EntityId& id : w->selection->participants) {
    Participant* p = ResolveId(w->app, id);
    if (!p || p->window != w) continue;
    p->registered = 0;
    p->window = nullptr;
  }
  w->selection->participants.Clear();
}

}  // namespace vorn
