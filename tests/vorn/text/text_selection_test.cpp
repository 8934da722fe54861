// The window text selection's records and participants: scope ids and the scope stack,
// registration only in frames that build the selection layer, the participant under a point and
// its ties, each participant's coverage, projecting a snapshot on laid-out runs (whole runs
// between the lines, character centres on the edge lines), the selected text in document order,
// publishing and dropping, stale handles, and participants that come and go across frames.

#include "vorn/text/text_selection.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "test_str.h"
#include "text_test_fixture.h"
#include "vorn/elements/element.h"
#include "vorn/headless_components/text_selection_layer.h"
#include "vorn/platform/headless/test_platform.h"
#include "vorn/runtime/hit_records.h"
#include "vorn/runtime/window.h"
#include "vorn/text/runtime_services.h"
#include "vorn/text/window_selection.h"

namespace vorn {
namespace {

// Runs first in this program: the process-wide counter has issued nothing yet.
TEST(TextSelectionScopeId, TheFirstIdIsOneAndItsKeyIsTheLow31Bits) {
  TextSelectionScopeId first = TextSelectionScopeId::New();
  EXPECT_EQ(first.value, 1u);
  EXPECT_EQ(first.Key(), 1);
  EXPECT_EQ(TextSelectionScopeId::New().value, 2u);
  EXPECT_EQ((TextSelectionScopeId{0x180000005ull}).Key(), 5);
  EXPECT_EQ((TextSelectionScopeId{0xffffffffull}).Key(), 0x7fffffff);
}

TEST(TextSelectionBand, OutsideWholeOrPartial) {
  base::PointF a{0, 10}, b{0, 50};
  struct Case {
    f32 top, bottom;
    int band;
  } cases[] = {
      {51, 60, 0},  // below the lower point
      {0, 10, 0},   // ends on the upper point's line: bottom <= minY
      {20, 30, 1},  // strictly between the points' lines
      {20, 50, 1},  // bottom on the lower point
      {10, 30, 2},  // holds the upper point
      {40, 55, 2},  // holds the lower point
      {0, 60, 2},   // holds both
  };
  for (const Case& c : cases) {
    EXPECT_EQ(TextSelectionBandFor(c.top, c.bottom, a, b), c.band) << c.top << " " << c.bottom;
    EXPECT_EQ(TextSelectionBandFor(c.top, c.bottom, b, a), c.band) << "points swapped";
  }
}

TEST(TextSelectionRecords, ValueSettersReturnChangedCopies) {
  TextSelectionEndpoint e = TextSelectionEndpoint::New(EntityId{3, 1}, {1, 2});
  EXPECT_TRUE(e.participantValid);
  EXPECT_FALSE(TextSelectionEndpoint::New(EntityId{3, 0}, {1, 2}).participantValid);
  EXPECT_FALSE(TextSelectionEndpoint::At({1, 2}).participantValid);
  TextSelectionEndpoint k = e.WithContentKey(77);
  EXPECT_TRUE(k.hasContentKey && k.contentKey == 77);
  EXPECT_FALSE(e.hasContentKey);
  Bounds lines[2] = {{0, 0, 5, 5}, {0, 5, 5, 5}};
  TextSelectionRegistration r = TextSelectionRegistration::New({1, 2, 3, 4}, {1, 2, 3, 40}).WithTextBounds(lines, -4);
  EXPECT_EQ(r.textBoundsCount, 0);
  EXPECT_EQ(r.WithTextBounds(lines, 2).textBoundsCount, 2);
  TextSelectionGesture g;
  TextSelectionExtend(&g, true);  // inactive: nothing
  EXPECT_FALSE(TextSelectionPublishes(&g));
  TextSelectionBegin(&g, false);
  TextSelectionExtend(&g, true);
  TextSelectionExtend(&g, false);
  EXPECT_TRUE(TextSelectionPublishes(&g));
  TextSelectionEnd(&g);
  EXPECT_FALSE(g.active);
  TextSelectionClear(&g);
  EXPECT_FALSE(TextSelectionPublishes(&g));
}

TEST(WindowSelectionRecord, FreshState) {
  WindowSelection s;
  EXPECT_EQ(s.anchor, -1);
  EXPECT_EQ(s.focus, -1);
  EXPECT_FALSE(s.selectAllView.Valid());
  EXPECT_EQ(s.anchorParticipant, kNoEntity);
  EXPECT_EQ(s.scope.value, 0u);
  EXPECT_FALSE(s.selecting || s.hasText || s.pointsValid || s.publishing || s.clearing);
  EXPECT_EQ(s.participantFrame, 0u);
  EXPECT_EQ(s.layerFrame, 0u);
  EXPECT_EQ(s.participants.Size(), 0);
  EXPECT_TRUE(s.paintedTouchGeometry.start_visible && s.paintedTouchGeometry.end_visible);
  EXPECT_EQ(s.paintedRange[0], -1);
  EXPECT_EQ(s.paintedRange[1], -1);
  EXPECT_EQ(s.touchSourceDragState, 1);
  EXPECT_EQ(s.unitStart, -1);
  EXPECT_FALSE(AwaitingSelectionReflow(&s));
  EXPECT_EQ(WindowSelectionOf(nullptr), nullptr);
}

// --- Participants in a window ---

struct Empty {
  static El* Render(Empty*, Ctx* ctx) { return Div(ctx->arena); }
};

// Records the events a participant receives.
struct EventLog {
  std::vector<TextSelectionEvent> events;
};

class ParticipantTest : public TextTest {
 protected:
  void SetUp() override {
    TextTest::SetUp();
    app = TestAppNew();
    w = TestWindowOpen(app, EntityNew<Empty>(app).id, 400, 400, 1);
    ASSERT_NE(w, nullptr);
  }
  void TearDown() override {
    TestAppFree(app);
    TextTest::TearDown();
  }
  // Builds the selection layer for the frame being built, so registrations count.
  void LayerLive() {
    Ctx ctx{app, w, nullptr, kNoEntity, 0};
    El* el = TextSelectionLayer::New(&ctx);
    ASSERT_NE(el, nullptr);
    EXPECT_EQ(Std(el->id), "window-text-selection");
    ElFree(el);
  }
  TextSelectionHandle Add(Bounds content, u64 order, Bounds visible = {0, 0, 0, 0}) {
    TextSelectionHandle h = TextSelectionHandle::New(base::Str("fallback"), app);
    h.Register(TextSelectionRegistration::New(visible, content).WithDocumentOrder(order), w, app);
    return h;
  }
  TextSelectionParticipantState* State(const TextSelectionHandle& h) { return EntityGet(app, h.entity); }
  // A selection with its anchor and focus at two window points.
  void Select(base::PointF anchor, base::PointF focus) {
    WindowSelection* s = WindowSelectionOf(w);
    s->hasText = true;
    s->anchor = 0;
    s->focus = 5;
    s->anchorPoint = anchor;
    s->focusPoint = focus;
    s->pointsValid = true;
  }
  App* app = nullptr;
  Window* w = nullptr;
};

TEST_F(ParticipantTest, RegistrationCountsOnlyWhileTheLayerIsLive) {
  WindowSelectionOf(w);
  TextSelectionHandle early = Add({0, 0, 100, 20}, 1);
  EXPECT_EQ(w->selection->participants.Size(), 0);
  EXPECT_FALSE(State(early)->registered);
  LayerLive();
  EXPECT_TRUE(WindowSelectionLayerLive(w));
  TextSelectionHandle h = Add({0, 0, 100, 20}, 1);
  ASSERT_EQ(w->selection->participants.Size(), 1);
  EXPECT_EQ(w->selection->participants[0], h.entity.id);
  h.Register(TextSelectionRegistration::New({}, {0, 0, 100, 20}), w, app);  // listed once
  EXPECT_EQ(w->selection->participants.Size(), 1);
  // The stamp was for the frame being built; once it is drawn the stamp is old. The next frame
  // builds no layer, so the participant that did not register again is dropped when it ends.
  TestDraw(w);
  EXPECT_FALSE(WindowSelectionLayerLive(w));
  EXPECT_EQ(w->selection->participants.Size(), 1);
  TestDraw(w);
  EXPECT_EQ(w->selection->participants.Size(), 0);
  EXPECT_FALSE(State(h)->registered);
  EXPECT_EQ(State(h)->window, nullptr);
  h.Register(TextSelectionRegistration::New({}, {0, 0, 100, 20}), w, app);
  EXPECT_EQ(w->selection->participants.Size(), 0);
}

TEST_F(ParticipantTest, ASelectionWhoseEndLostItsParticipantIsClearedWhenTheFrameEnds) {
  struct Case {
    bool anchorAgain, focusAgain;  // which participants register in the next frame
    bool anchorKnown, pointsValid;
    bool cleared;
  } cases[] = {
      {false, true, true, true, true},     // the anchor's participant went
      {true, false, true, true, true},     // the one at the focus point went
      {true, true, true, true, false},     // both still there
      {true, false, false, false, false},  // no anchor participant and no points: only the participant goes
  };
  for (const Case& c : cases) {
    LayerLive();
    TextSelectionHandle a = Add({0, 0, 100, 20}, 1), f = Add({0, 40, 100, 20}, 2);
    Select({5, 5}, {5, 45});
    WindowSelection* s = w->selection;
    s->anchorParticipant = c.anchorKnown ? a.entity.id : kNoEntity;
    s->pointsValid = c.pointsValid;
    TestDraw(w);  // both registered for this frame
    ASSERT_EQ(s->anchor, 0);
    LayerLive();
    if (c.anchorAgain) a.Register(State(a)->registration, w, app);
    if (c.focusAgain) f.Register(State(f)->registration, w, app);
    TestDraw(w);
    EXPECT_EQ(s->anchor < 0, c.cleared) << (&c - cases);
    EntityDrop(app, a.entity.id);
    EntityDrop(app, f.entity.id);
    TestDraw(w);
    WindowSelectionClear(w);
  }
}

// An outside owner of the selection (a view with a touch selection of its own), counting the
// clears it hears and what the window selection looked like then.
struct ClearedOwner {
  int clears = 0;
  Window* window = nullptr;
  bool ownedWhenTold = false;
  bool clearAgain = false;  // its clear clears the window selection once more
  static void Clear(void* state, Window* w) {
    auto* o = static_cast<ClearedOwner*>(state);
    o->clears++;
    o->window = w;
    o->ownedWhenTold = w->selection && w->selection->hasTouchSource;
    if (o->clearAgain) WindowSelectionClear(w);
  }
  static bool Has(void*, Window*, TouchSelectionSnapshot*) { return true; }
  static Entity<ClearedOwner> Install(App* app, Window* w) {
    Entity<ClearedOwner> e = EntityNewState<ClearedOwner>(app);
    TouchSelectionSource o;
    o.owner = e.id;
    o.snapshot = &Has;
    o.clear = &Clear;
    WindowSelectionAttachTouchSource(w, o);
    return e;
  }
};

TEST_F(ParticipantTest, ClearingLetsAnOutsideOwnerGoAndTellsItOnce) {
  struct Case {
    bool alive, clearAgain;
    int clears;
  } cases[] = {
      {true, false, 1},
      {true, true, 1},    // a clear from inside its callback does not start over
      {false, false, 0},  // a dropped owner is let go without a call
  };
  for (const Case& c : cases) {
    Entity<ClearedOwner> e = ClearedOwner::Install(app, w);
    Select({5, 5}, {5, 45});
    WindowSelection* s = w->selection;
    s->scope = TextSelectionScopeId{9};
    s->defaultFormat = SelectionSource;
    EXPECT_TRUE(WindowSelectionHas(w));  // the owner answers for the window
    EntityGet(app, e)->clearAgain = c.clearAgain;
    if (!c.alive) EntityDrop(app, e.id);
    WindowSelectionClear(w);
    ASSERT_EQ(w->selection, s) << (&c - cases);
    EXPECT_FALSE(s->hasTouchSource);
    EXPECT_FALSE(s->touchSource.owner.Valid());
    EXPECT_EQ(s->touchSource.clear, nullptr);
    EXPECT_FALSE(WindowSelectionHas(w));
    EXPECT_EQ(s->anchor, -1);
    EXPECT_FALSE(s->clearing);
    EXPECT_EQ(s->scope.value, 9u);  // what a clear keeps stays
    EXPECT_EQ(s->defaultFormat, SelectionSource);
    if (ClearedOwner* o = EntityGet(app, e)) {
      EXPECT_EQ(o->clears, c.clears) << (&c - cases);
      EXPECT_EQ(o->window, w);
      EXPECT_FALSE(o->ownedWhenTold);  // already let go when it hears of the clear
      WindowSelectionClear(w);
      EXPECT_EQ(o->clears, c.clears);  // no owner any more: nobody to tell
      EntityDrop(app, e.id);
    }
  }
}

// A clear keeps the participant under the last press; when that one stops registering, a
// selection that a view owns (made by its long press, which presses nothing in the window) is
// not the text that went, and stays.
TEST_F(ParticipantTest, AStaleAnchorParticipantLeavesAnOwnedSelectionAlone) {
  LayerLive();
  TextSelectionHandle a = Add({0, 0, 100, 20}, 1);
  WindowSelection* s = w->selection;
  s->anchorParticipant = a.entity.id;
  TestDraw(w);
  EntityDrop(app, a.entity.id);
  Entity<ClearedOwner> e = ClearedOwner::Install(app, w);
  WindowSelectionTouchSourcePainted(w, e.id);  // as its view confirms itself while it paints
  TestDraw(w);
  EXPECT_TRUE(s->hasTouchSource);
  EXPECT_EQ(EntityGet(app, e)->clears, 0);
  WindowSelectionDetachTouchSource(w);
  Select({5, 5}, {5, 45});
  TestDraw(w);  // the window's own selection still goes with its stale anchor
  EXPECT_EQ(s->anchor, -1);
}

// An owner holds the selection only while it is painted: a frame that did not paint it lets it go.
TEST_F(ParticipantTest, AnOwnerThatAFrameDidNotPaintIsLetGo) {
  Entity<ClearedOwner> e = ClearedOwner::Install(app, w);
  WindowSelection* s = w->selection;
  for (int i = 0; i < 2; i++) {
    WindowSelectionTouchSourcePainted(w, kNoEntity);  // another's confirmation counts for nothing
    WindowSelectionTouchSourcePainted(w, e.id);
    TestDraw(w);
    ASSERT_TRUE(s->hasTouchSource) << i;
  }
  WindowSelectionTouchSourcePainted(w, EntityNewState<ClearedOwner>(app).id);
  TestDraw(w);
  EXPECT_FALSE(s->hasTouchSource);
  EXPECT_EQ(EntityGet(app, e)->clears, 1);
}

TEST_F(ParticipantTest, ARunningAutoscrollAsksForTheNextFrame) {
  WindowSelection* s = WindowSelectionOf(w);
  TestDraw(w);
  EXPECT_FALSE(w->animationFrameWanted);
  s->autoscrollRunning = true;
  TestDraw(w);
  EXPECT_TRUE(w->animationFrameWanted);
}

TEST_F(ParticipantTest, TheScopeStackTopReplacesTheRegisteredScope) {
  LayerLive();
  TextSelectionScopeId id = TextSelectionScopeId::New();
  TextSelectionHandle h;
  {
    TextSelectionScopeGuard guard(w, id);
    TextSelectionScopeId top;
    ASSERT_TRUE(CurrentTextSelectionScope(w, &top));
    EXPECT_EQ(top.value, id.value);
    h = Add({0, 0, 10, 10}, 1);
  }
  EXPECT_FALSE(CurrentTextSelectionScope(w, nullptr));
  EXPECT_EQ(State(h)->registration.scope.value, id.value);
  TextSelectionScopeGuard nothing(nullptr, id);  // a null window does nothing
}

TEST_F(ParticipantTest, ParticipantAtPrefersContainingThenAboveThenTopmost) {
  LayerLive();
  TextSelectionHandle big = Add({0, 0, 300, 300}, 1);
  TextSelectionHandle small = Add({10, 10, 50, 50}, 5);
  TextSelectionHandle twin = Add({100, 10, 50, 50}, 3);
  TextSelectionHandle low = Add({0, 320, 100, 20}, 9);
  EntityId out = kNoEntity;
  EXPECT_EQ(ParticipantAt(w, {20, 20}, &out), State(small));  // the smaller area wins
  EXPECT_EQ(out, small.entity.id);
  EXPECT_EQ(ParticipantAt(w, {200, 200}, nullptr), State(big));
  // small and twin have equal areas: with both containing, the smaller order wins.
  TextSelectionHandle overlap = Add({10, 10, 50, 50}, 2);
  EXPECT_EQ(ParticipantAt(w, {20, 20}, nullptr), State(overlap));
  // Right and bottom edges are exclusive; left and top inclusive.
  EXPECT_EQ(ParticipantAt(w, {10, 10}, nullptr), State(overlap));
  EXPECT_EQ(ParticipantAt(w, {60, 30}, nullptr), State(big));
  // Below everything: the lowest top above the point; above everything: the topmost.
  EXPECT_EQ(ParticipantAt(w, {350, 390}, nullptr), State(low));
  EXPECT_EQ(ParticipantAt(w, {350, 310}, nullptr), State(overlap));  // tops 10: smaller order of 2, 3, 5
  EXPECT_EQ(ParticipantAt(w, {350, -5}, nullptr), State(big));       // top 0
  // A visible bounds hit counts as containing even outside the content.
  TextSelectionHandle strip = Add({0, 360, 10, 10}, 20, {0, 380, 400, 10});
  EXPECT_EQ(ParticipantAt(w, {300, 385}, nullptr), State(strip));
  (void)twin;
}

TEST_F(ParticipantTest, ParticipantAtFindsNoneOutsideTheScopeAndLeavesOutAlone) {
  LayerLive();
  Add({0, 0, 100, 100}, 1);
  TextSelection::ActivateScope(TextSelectionScopeId::New(), w, app);
  EntityId out{7, 7};
  EXPECT_EQ(ParticipantAt(w, {5, 5}, &out), nullptr);
  EXPECT_EQ(out, (EntityId{7, 7}));
}

TEST_F(ParticipantTest, CoverageOfEachParticipant) {
  LayerLive();
  TextSelectionHandle a = Add({0, 0, 200, 20}, 1);
  TextSelectionHandle b = Add({0, 20, 200, 20}, 2);
  TextSelectionHandle c = Add({0, 40, 200, 20}, 3);
  TextSelectionHandle d = Add({0, 60, 200, 20}, 4);
  Select({10, 5}, {50, 5});  // both ends in a
  TextSelectionSnapshot snap;
  ASSERT_TRUE(ComputeParticipantSnapshot(State(a), app, &snap));
  EXPECT_EQ(snap.coverage, CoverageBothEnds);
  EXPECT_FALSE(ComputeParticipantSnapshot(State(b), app, &snap));
  Select({10, 45}, {50, 5});  // from c back up to a: the anchor is later in document order
  ASSERT_TRUE(ComputeParticipantSnapshot(State(a), app, &snap));
  EXPECT_EQ(snap.coverage, CoverageStartsHere);
  ASSERT_TRUE(ComputeParticipantSnapshot(State(b), app, &snap));
  EXPECT_EQ(snap.coverage, CoverageWhole);
  ASSERT_TRUE(ComputeParticipantSnapshot(State(c), app, &snap));
  EXPECT_EQ(snap.coverage, CoverageEndsHere);
  EXPECT_FALSE(ComputeParticipantSnapshot(State(d), app, &snap));
  // The start endpoint is the anchor's, in c's content coordinates.
  EXPECT_EQ(snap.start.participant, c.entity.id);
  EXPECT_FLOAT_EQ(snap.start.point.y, 5);
  EXPECT_EQ(snap.end.participant, a.entity.id);
  EXPECT_TRUE(snap.hasWindowPoints);
  EXPECT_FLOAT_EQ(snap.windowPoints.anchorY, 45);
  Select({10, 5}, {50, 45});  // forwards from a to c: coverage follows document order, not direction
  ComputeParticipantSnapshot(State(a), app, &snap);
  EXPECT_EQ(snap.coverage, CoverageStartsHere);
  ComputeParticipantSnapshot(State(c), app, &snap);
  EXPECT_EQ(snap.coverage, CoverageEndsHere);
  // No part without text, while awaiting a reflow, or for a caret.
  WindowSelection* s = w->selection;
  s->hasText = false;
  EXPECT_FALSE(ComputeParticipantSnapshot(State(a), app, &snap));
  s->hasText = true;
  s->pendingReflow = TextSelectionReflow{true, s->scopeKey, s->anchor, s->focus};
  EXPECT_TRUE(AwaitingSelectionReflow(s));
  EXPECT_FALSE(ComputeParticipantSnapshot(State(a), app, &snap));
  s->pendingReflow.valid = false;
  s->focus = s->anchor;
  EXPECT_FALSE(ComputeParticipantSnapshot(State(a), app, &snap));
}

bool KeyFromX(void* ctx, base::PointF local, const App*, TextSelectionContentKey* out) {
  *static_cast<int*>(ctx) += 1;
  if (local.x < 0) return false;  // a negative x has no key (and no unsigned value)
  *out = TextSelectionContentKey(local.x);
  return true;
}

TEST_F(ParticipantTest, EndpointsAreLocalToTheScrolledContentAndResolveKeys) {
  int calls = 0;
  TextSelectionRegistration r = TextSelectionRegistration::New({}, {100, 50, 200, 400}).WithScrollOffset({0, -30});
  TextSelectionEndpoint e = ParticipantEndpoint(r, &KeyFromX, &calls, EntityId{2, 1}, {130, 60}, app);
  EXPECT_FLOAT_EQ(e.point.x, 30);
  EXPECT_FLOAT_EQ(e.point.y, 40);
  EXPECT_TRUE(e.hasContentKey);
  EXPECT_EQ(e.contentKey, 30u);
  e = ParticipantEndpoint(r, &KeyFromX, &calls, EntityId{2, 1}, {90, 60}, app);
  EXPECT_FALSE(e.hasContentKey);
  EXPECT_EQ(e.contentKey, 0u);
  EXPECT_EQ(calls, 2);
}

void Record(EventLog* log, Ctx*, const TextSelectionEvent* ev) { log->events.push_back(*ev); }

TEST_F(ParticipantTest, PublishEmitsChangesAndDropsGoneParticipants) {
  LayerLive();
  Select({10, 5}, {50, 5});
  TextSelectionHandle a = Add({0, 0, 200, 20}, 1);
  TextSelectionHandle b = Add({0, 20, 200, 20}, 2);
  EXPECT_TRUE(State(a)->eventPending);  // its part changed on registration
  EXPECT_FALSE(State(b)->eventPending);
  Entity<EventLog> log = EntityNewState<EventLog>(app);
  EntitySubscribeRaw(app, a.entity.id, AppGlobalKey<TextSelectionEvent>(), Listen(log, &Record));
  WindowSelectionPublish(w);
  ASSERT_EQ(EntityGet(app, log)->events.size(), 1u);
  EXPECT_EQ(EntityGet(app, log)->events[0].kind, TextSelectionChanged);
  EXPECT_TRUE(EntityGet(app, log)->events[0].hasSelection);
  WindowSelectionPublish(w);  // nothing changed: no event
  EXPECT_EQ(EntityGet(app, log)->events.size(), 1u);
  EntityDrop(app, b.entity.id);
  WindowSelectionPublish(w);
  ASSERT_EQ(w->selection->participants.Size(), 1);
  EXPECT_EQ(w->selection->participants[0], a.entity.id);
  // Clearing takes the part away, keeps the scope and tells the participant.
  TextSelectionScopeId scope = TextSelectionScopeId::New();
  TextSelection::ActivateScope(scope, w, app);
  EXPECT_EQ(w->selection->scope.value, scope.value);
  EXPECT_EQ(w->selection->scopeKey, scope.Key());
  WindowSelectionClear(w);
  EXPECT_EQ(w->selection->scope.value, scope.value);
  EXPECT_EQ(w->selection->anchor, -1);
  EXPECT_FALSE(a.Snapshot(app, nullptr));
  EXPECT_FALSE(EntityGet(app, log)->events.back().hasSelection);
}

int gClears = 0;
void CountClear(void*, App*) { gClears++; }

TEST_F(ParticipantTest, DroppingAPartEmitsDroppedThenChangedAndCallsClear) {
  LayerLive();
  Select({10, 5}, {50, 5});
  TextSelectionHandle a = Add({0, 0, 200, 20}, 1);
  a.ClearWith(&CountClear, nullptr, app);
  a.SetLocalSelection(true, app);
  Entity<EventLog> log = EntityNewState<EventLog>(app);
  EntitySubscribeRaw(app, a.entity.id, AppGlobalKey<TextSelectionEvent>(), Listen(log, &Record));
  gClears = 0;
  ParticipantDropSelection(w, State(a), a.entity);
  const auto& ev = EntityGet(app, log)->events;
  ASSERT_EQ(ev.size(), 2u);
  EXPECT_EQ(ev[0].kind, TextSelectionDropped);
  EXPECT_EQ(ev[1].kind, TextSelectionChanged);
  EXPECT_FALSE(ev[1].hasSelection);
  EXPECT_EQ(gClears, 1);
  EXPECT_FALSE(a.HasLocalSelection(app));
  EXPECT_FALSE(a.Snapshot(app, nullptr));
}

// A handler that drops the participant when it hears that its part was dropped.
struct Killer {
  App* app = nullptr;
  EntityId victim;
  static void OnEvent(Killer* k, Ctx*, const TextSelectionEvent* ev) {
    if (ev->kind == TextSelectionDropped) EntityDrop(k->app, k->victim);
  }
};

TEST_F(ParticipantTest, AHandlerMayDropTheParticipantItHears) {
  LayerLive();
  TextSelectionHandle a = Add({0, 0, 200, 20}, 1);
  a.ClearWith(&CountClear, nullptr, app);
  Entity<Killer> k = EntityNewState<Killer>(app);
  EntityGet(app, k)->app = app;
  EntityGet(app, k)->victim = a.entity.id;
  EntitySubscribeRaw(app, a.entity.id, AppGlobalKey<TextSelectionEvent>(), Listen(k, &Killer::OnEvent));
  gClears = 0;
  // The clear callback must not run on the freed participant.
  ParticipantDropSelection(w, State(a), a.entity);
  EXPECT_EQ(EntityGet(app, a.entity), nullptr);
  EXPECT_EQ(gClears, 0);
  // The end of the frame forgets it without touching it.
  TestDraw(w);
  EXPECT_EQ(w->selection->participants.Size(), 0);
}

TEST_F(ParticipantTest, StaleHandlesDoNothing) {
  LayerLive();
  Select({10, 5}, {50, 5});
  TextSelectionHandle h = Add({0, 0, 200, 20}, 1);
  EntityDrop(app, h.entity.id);
  h.Register(TextSelectionRegistration::New({}, {0, 0, 10, 10}), w, app);
  TextSelectionRun run;
  TextSelectionRunRanges r = h.UpdateRuns(&run, 1, app);
  EXPECT_FALSE(r.hasSnapshot);
  EXPECT_EQ(r.ranges.Size(), 0);
  EXPECT_FALSE(h.Snapshot(app, nullptr));
  h.SetFallbackCopyText(base::Str("x"), app);
  h.SetLocalSelection(true, app);
  EXPECT_FALSE(h.HasLocalSelection(app));
  EXPECT_EQ(h.RefreshWindowOnChange(app), 0);
  TextSelectionSnapshot snap;
  TextSelectionHandleSetSnapshot(h, app, &snap);
  TextSelectionHandle none = TextSelectionHandle::New(base::Str("x"), nullptr);
  EXPECT_FALSE(none.entity.Valid());
  EXPECT_FALSE(TextSelectionHandle::New(base::Str("x"), app).Snapshot(nullptr, nullptr));
  WindowSelectionPublish(w);
  EXPECT_EQ(w->selection->participants.Size(), 0);
}

TEST_F(ParticipantTest, HandleTextsAndRefresh) {
  TextSelectionHandle h = TextSelectionHandle::New(base::Str("copy me"), app);
  EXPECT_EQ(Std(State(h)->fallbackCopyText), "copy me");
  EXPECT_EQ(State(h)->self, h.entity.id);
  EXPECT_EQ(TextSelectionHandle::New(base::Str("x", -1), app).entity.Valid(), true);
  h.SetFallbackCopyText(base::Str("other"), app);
  EXPECT_EQ(Std(State(h)->fallbackCopyText), "other");
  EXPECT_GT(h.RefreshWindowOnChange(app), 0);
  w->redraw = false;
  TextSelectionSnapshot snap = TextSelectionSnapshot::New({}, {}).WithCoverage(CoverageWhole);
  LayerLive();
  h.Register(TextSelectionRegistration::New({}, {0, 0, 10, 10}), w, app);
  TextSelectionHandleSetSnapshot(h, app, &snap);
  EXPECT_TRUE(w->redraw);
  TextSelectionSnapshot got;
  ASSERT_TRUE(h.Snapshot(app, &got));
  EXPECT_EQ(got.coverage, CoverageWhole);
}

// --- Runs ---

class RunTest : public ParticipantTest {
 protected:
  TextSelectionRun Run(const std::string& text, f32 x, f32 y, u64 order = 0) {
    keep.push_back(text);
    TextLayout* l = Shape(keep.back());
    layouts.push_back(l);
    base::Str s(keep.back().data(), int(keep.back().size()));
    return TextSelectionRun::New(s, l, Bounds{x, y, TextLayoutSize(l).w, TextLayoutSize(l).h}).WithDocumentOrder(order);
  }
  void TearDown() override {
    for (TextLayout* l : layouts) TextLayoutRelease(l);
    ParticipantTest::TearDown();
  }
  // The centre of byte range [a, b) of a run, in window coordinates.
  static base::PointF Centre(const TextSelectionRun& r, int a, int b) {
    Bounds box;
    EXPECT_EQ(TextLayoutRangeRects(r.layout, r.text, a, b, &box, 1), 1);
    return {r.bounds.x + box.x + box.w / 2, r.bounds.y + box.y + box.h / 2};
  }
  std::vector<std::string> keep = std::vector<std::string>();
  std::vector<TextLayout*> layouts;

 public:
  RunTest() { keep.reserve(16); }
};

TextSelectionSnapshot Between(base::PointF anchor, base::PointF focus) {
  return TextSelectionSnapshot::New({}, {}).WithWindowPoints({anchor.x, anchor.y, focus.x, focus.y});
}

TEST_F(RunTest, ARunBetweenThePointsLinesIsSelectedWhole) {
  TextSelectionRun mid = Run("middle line", 0, 40);
  TextSelectionSnapshot s = Between({500, 0}, {0, 200});
  TextSelectionRunRanges r = TextSelectionProjectRanges(&s, &mid, 1);
  ASSERT_EQ(r.ranges.Size(), 1);
  EXPECT_TRUE(r.hasSnapshot);
  EXPECT_TRUE(r.ranges[0].selected);
  EXPECT_EQ(r.ranges[0].start, 0);
  EXPECT_EQ(r.ranges[0].end, 11);
  // Above and below both points: nothing.
  TextSelectionRun below = Run("below", 0, 300);
  r = TextSelectionProjectRanges(&s, &below, 1);
  EXPECT_FALSE(r.ranges[0].selected);
  EXPECT_EQ(r.ranges[0].end, 0);
  // No snapshot, empty text or no layout: nothing.
  r = TextSelectionProjectRanges(nullptr, &mid, 1);
  EXPECT_FALSE(r.hasSnapshot);
  EXPECT_FALSE(r.ranges[0].selected);
  TextSelectionRun bare = mid;
  bare.layout = nullptr;
  EXPECT_FALSE(TextSelectionProjectRanges(&s, &bare, 1).ranges[0].selected);
  // Coverage 3 takes every run whole wherever it is.
  TextSelectionSnapshot all = s.WithCoverage(CoverageWhole);
  r = TextSelectionProjectRanges(&all, &below, 1);
  EXPECT_TRUE(r.ranges[0].selected);
  EXPECT_EQ(r.ranges[0].end, 5);
}

TEST_F(RunTest, CharacterCentresDecideOnTheEdgeLines) {
  TextSelectionRun top = Run("abcdef", 0, 0);
  TextSelectionRun bottom = Run("ghijkl", 0, 40);
  f32 y0 = top.bounds.y + top.bounds.h / 2, y1 = bottom.bounds.y + bottom.bounds.h / 2;
  // The top point sits exactly on the centre of "c": "c" and what follows are selected.
  base::PointF c = Centre(top, 2, 3);
  base::PointF j = Centre(bottom, 3, 4);  // the bottom point on the centre of "j": up to and with it
  TextSelectionRun runs[2] = {top, bottom};
  TextSelectionSnapshot s = Between({c.x, y0}, {j.x, y1});
  TextSelectionRunRanges r = TextSelectionProjectRanges(&s, runs, 2);
  ASSERT_EQ(r.ranges.Size(), 2);
  EXPECT_EQ(r.ranges[0].start, 2);
  EXPECT_EQ(r.ranges[0].end, 6);
  EXPECT_EQ(r.ranges[1].start, 0);
  EXPECT_EQ(r.ranges[1].end, 4);
  // The same when the focus is the upper point.
  TextSelectionSnapshot back = Between({j.x, y1}, {c.x, y0});
  r = TextSelectionProjectRanges(&back, runs, 2);
  EXPECT_EQ(r.ranges[0].start, 2);
  EXPECT_EQ(r.ranges[1].end, 4);
  // Both points on one line: the centres between their x, inclusive.
  base::PointF e = Centre(top, 4, 5);
  TextSelectionSnapshot one = Between({e.x, y0}, {c.x, y0});
  r = TextSelectionProjectRanges(&one, &top, 1);
  EXPECT_EQ(r.ranges[0].start, 2);
  EXPECT_EQ(r.ranges[0].end, 5);
  // A point just right of the last centre selects nothing on its line.
  base::PointF f = Centre(top, 5, 6);
  TextSelectionSnapshot none = Between({f.x + 0.5f, y0}, {f.x + 0.5f, y0});
  EXPECT_FALSE(TextSelectionProjectRanges(&none, &top, 1).ranges[0].selected);
}

TEST_F(RunTest, MultiByteCharactersAreWholeInTheRange) {
  TextSelectionRun run =
      Run("a\xc3\xa9\xe2\x82\xac"
          "b",
          0, 0);  // a, e-acute, euro, b
  f32 y = run.bounds.h / 2;
  base::PointF euro = Centre(run, 3, 6);
  TextSelectionSnapshot s = Between({euro.x, y}, {500, y});
  TextSelectionRunRanges r = TextSelectionProjectRanges(&s, &run, 1);
  EXPECT_EQ(r.ranges[0].start, 3);
  EXPECT_EQ(r.ranges[0].end, 7);
}

TEST_F(RunTest, UpdateRunsJoinsTheSelectedTextInDocumentOrder) {
  TextSelectionHandle h = TextSelectionHandle::New(base::Str(), app);
  TextSelectionSnapshot all = TextSelectionSnapshot::New({}, {}).WithCoverage(CoverageWhole);
  TextSelectionHandleSetSnapshot(h, app, &all);
  TextSelectionRun runs[3] = {Run("third", 0, 80, 30), Run("first", 0, 0, 10), Run("second", 0, 40, 20)};
  TextSelectionRunRanges r = h.UpdateRuns(runs, 3, app);
  EXPECT_EQ(r.ranges.Size(), 3);
  EXPECT_TRUE(State(h)->cachedTextValid);
  EXPECT_EQ(Std(State(h)->cachedSelectedText), "firstsecondthird");
  // The participant holds a reference on each layout until its runs are replaced.
  EXPECT_EQ(runs[0].layout->refCount, 2);
  h.UpdateRuns(nullptr, 0, app);
  EXPECT_EQ(runs[0].layout->refCount, 1);
  EXPECT_EQ(State(h)->cachedSelectedText.len, 0);
  EXPECT_TRUE(State(h)->cachedTextValid);
  // Without a snapshot nothing is selected.
  TextSelectionHandleSetSnapshot(h, app, nullptr);
  r = h.UpdateRuns(runs, 3, app);
  EXPECT_FALSE(r.hasSnapshot);
  EXPECT_EQ(State(h)->cachedSelectedText.len, 0);
  // Dropping the entity releases its references.
  EntityDrop(app, h.entity.id);
  EXPECT_EQ(runs[1].layout->refCount, 1);
}

// --- Scopes while painting ---

// Two selectable texts, the second inside an element with its own selection scope.
struct ScopedTexts {
  TextSelectionScopeId scope;
  static El* Render(ScopedTexts* v, Ctx* ctx) {
    El* root = Div(ctx->arena)->SizeFull();
    root->Child(TextEl(ctx->arena, base::Str("outside"))->Font(16)->Selectable());
    El* box = TextSelectionScope(Div(ctx->arena), v->scope);
    box->Child(TextEl(ctx->arena, base::Str("inside"))->Font(16)->Selectable());
    return root->Child(box);
  }
};

TEST(TextSelectionScopePaint, TextHitsInsideAScopedElementCarryItsKey) {
  App* app = TestAppNew();
  Entity<ScopedTexts> root = EntityNew<ScopedTexts>(app);
  TextSelectionScopeId id{0x80000000ull | 4321};  // bit 31 is not part of the key
  EntityGet(app, root)->scope = id;
  Window* w = TestWindowOpen(app, root.id, 300, 200, 1);
  ASSERT_NE(w, nullptr);
  int outside = -1, inside = -1;
  for (const TextHit& h : w->paint.textHits) {
    if (Std(h.text) == "outside") outside = h.scope;
    if (Std(h.text) == "inside") inside = h.scope;
  }
  EXPECT_EQ(outside, 0);
  EXPECT_EQ(inside, 4321);
  EXPECT_TRUE(w->selectionScopes.IsEmpty());  // popped after painting
  TestAppFree(app);
}

// --- Participants across frames ---

// A root that builds the selection layer and registers the participants it is told to, every frame.
struct Registrar {
  std::vector<TextSelectionHandle> handles;
  static El* Render(Registrar* r, Ctx* ctx) {
    El* root = Div(ctx->arena);
    root->Child(TextSelectionLayer::New(ctx));
    u64 order = 1;
    for (const TextSelectionHandle& h : r->handles) {
      Bounds content{0, f32(order) * 20, 200, 20};
      h.Register(TextSelectionRegistration::New(content, content).WithDocumentOrder(order++), ctx->window, ctx->app);
    }
    return root;
  }
};

TEST(ParticipantFrames, ParticipantsComeAndGoAcrossFrames) {
  App* app = TestAppNew();
  Entity<Registrar> root = EntityNew<Registrar>(app);
  Window* w = TestWindowOpen(app, root.id, 300, 300, 1);
  ASSERT_NE(w, nullptr);
  std::vector<TextSelectionHandle> all;
  for (int round = 0; round < 12; round++) {
    Registrar* r = EntityGet(app, root);
    // Add two, then take some away: every third is dropped as an entity, every other stops
    // registering while its entity lives on.
    for (int k = 0; k < 2; k++) {
      all.push_back(TextSelectionHandle::New(base::Str("p"), app));
      r->handles.push_back(all.back());
    }
    if (round % 3 == 2) {
      EntityDrop(app, r->handles.front().entity.id);
      r->handles.erase(r->handles.begin());
    }
    if (round % 2 == 1 && !r->handles.empty()) r->handles.pop_back();
    WindowSelection* s = WindowSelectionOf(w);
    s->hasText = true, s->anchor = 0, s->focus = 3, s->pointsValid = true;
    s->anchorPoint = {5, 25}, s->focusPoint = {5, 20.0f * f32(r->handles.size()) + 5};
    TestDraw(w);
    WindowSelectionPublish(w);
    ASSERT_EQ(w->selection->participants.Size(), int(r->handles.size())) << round;
    for (int i = 0; i < int(r->handles.size()); i++) EXPECT_EQ(w->selection->participants[i], r->handles[i].entity.id);
  }
  // A participant that stopped registering keeps its entity but holds no part and no window.
  int unlisted = 0;
  for (const TextSelectionHandle& h : all) {
    TextSelectionParticipantState* p = EntityGet(app, h.entity);
    bool listed = false;
    for (const TextSelectionHandle& k : EntityGet(app, root)->handles) listed = listed || k.entity.id == h.entity.id;
    if (!p || listed) continue;
    unlisted++;
    EXPECT_EQ(p->window, nullptr);
    EXPECT_FALSE(p->hasSnapshot);
  }
  EXPECT_GT(unlisted, 0);
  TestAppFree(app);
}

}  // namespace
}  // namespace vorn
