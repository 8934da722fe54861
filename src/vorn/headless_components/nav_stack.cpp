// The navigation stack's state operations (each emits its event and notifies), and its builder:
// the pages' presences tell when a transition is over, the leaving and the top page are drawn in
// the operation's paint order with a press blocker above them while it runs.

#include "vorn/headless_components/nav_stack.h"

#include <new>

#include "vorn/base/fmt.h"
#include "vorn/elements/element.h"
#include "vorn/headless_components/easing.h"
#include "vorn/headless_components/motion_runtime.h"
#include "vorn/headless_components/spring.h"
#include "vorn/runtime/reduce_motion.h"
#include "vorn/runtime/window.h"

namespace vorn {

namespace {

// Called last by each operation, so that listeners see the finished state. Without an app the
// state has still changed, but nobody is told. A state that does not know its own entity emits no
// event and notifies the context's entity instead.
void Changed(NavStackState* s, Ctx* ctx, u8 event) {
  if (!ctx || !ctx->app) return;
  if (s->self.Valid()) EntityEmit(ctx->app, ctx->window, s->self, NavStackEvent(event));
  NotifyEntity(ctx->app, s->self.Valid() ? s->self : ctx->self, ctx->window);
}

void Trim(NavStackState* s) {
  while (s->pages.len > s->max_depth && s->pages.len > 0) s->pages.RemoveAt(0);
}

// The leaving page is kept by id and former index because it may no longer be in pages while it is
// still being drawn.
void StartFrom(NavStackState* s, EntityId from, int index, u8 operation, u8 motion) {
  s->transitioning = true;
  s->from = from;
  s->from_index = index;
  s->operation = operation;
  s->motion = motion;
}

void NoTransition(NavStackState* s, u8 operation) {
  s->transitioning = false;
  s->from = kNoEntity;
  s->from_index = 0;
  s->operation = operation;
  s->motion = 0;
}

// Appends a page (dropping the oldest past max_depth) with the transition of a push or forward.
void Append(NavStackState* s, EntityId page, u8 motion) {
  // The old top is read before appending, since Trim may remove it: with max_depth 1, pushing B
  // onto A leaves only B, yet A at index 0 is still the page that leaves.
  const bool hadTop = s->pages.len > 0;
  const EntityId top = hadTop ? s->pages[s->pages.len - 1] : kNoEntity;
  const int topIndex = s->pages.len - 1;
  if (s->max_depth != 0) {
    s->pages.Append(page);
    Trim(s);
  }
  if (hadTop) {
    StartFrom(s, top, topIndex, NavPush, motion);
  } else {
    NoTransition(s, NavPush);
  }
}

// A page uses the same key when it enters and when it leaves, so leaving carries on from the value
// it had reached. The generation keeps a reused entity index from picking up an older page's
// motion.
u32 PageKey(EntityId page) { return MotionId(base::fmt("nav-page-%d-%u", page.index, unsigned(page.gen))); }

// Sets only the easing; duration and delay keep the defaults of motion::Transition.
motion::Transition DefaultTransition() {
  motion::Transition t;
  t.easing.kind = EasingFunction;
  t.easing.function = &EaseOutCubic;
  return t;
}

}  // namespace

EntityId NavStackStateNew(App* app) {
  if (!app) return kNoEntity;
  Entity<NavStackState> e = EntityNewState<NavStackState>(app);
  if (NavStackState* s = EntityGet(app, e)) s->self = e.id;
  return e.id;
}

void NavStackPush(NavStackState* s, Ctx* ctx, EntityId page, u8 motion) {
  if (!s) return;
  // A new page makes the forward history obsolete. NavStackForward calls Append directly so that
  // its remaining entries survive.
  s->forward.Clear();
  Append(s, page, motion);
  Changed(s, ctx, NavEventPush);
}

EntityId NavStackPop(NavStackState* s, Ctx* ctx, u8 motion) {
  // The root page is never popped; a stack of one page returns kNoEntity and emits nothing.
  if (!s || s->pages.len < 2) return kNoEntity;
  const int index = s->pages.len - 1;
  EntityId top = s->pages[index];
  s->forward.Append(top);
  s->pages.RemoveAt(index);
  StartFrom(s, top, index, NavPop, motion);
  Changed(s, ctx, NavEventPop);
  return top;
}

// For pages A, B, C the result is B, C in stack order, while forward receives C, then B.
// NavStackForward takes from the end, so B comes back first and then C. The transition runs
// straight from C to A.
base::Vec<EntityId> NavStackPopToRoot(NavStackState* s, Ctx* ctx, u8 motion) {
  base::Vec<EntityId> popped;
  if (!s || s->pages.len < 2) return popped;
  const int oldTop = s->pages.len - 1;
  EntityId top = s->pages[oldTop];
  for (int i = 1; i <= oldTop; i++) popped.Append(s->pages[i]);
  for (int i = oldTop; i >= 1; i--) s->forward.Append(s->pages[i]);  // the top first
  while (s->pages.len > 1) s->pages.RemoveAt(s->pages.len - 1);
  StartFrom(s, top, oldTop, NavPop, motion);
  Changed(s, ctx, NavEventPop);
  return popped;
}

EntityId NavStackForward(NavStackState* s, Ctx* ctx, u8 motion) {
  // max_depth is tested before the forward list is touched, because Append stores nothing at depth
  // 0 and the page would be lost from both lists.
  if (!s || s->max_depth == 0 || s->forward.len == 0) return kNoEntity;
  EntityId page = s->forward[s->forward.len - 1];
  s->forward.RemoveAt(s->forward.len - 1);
  Append(s, page, motion);
  Changed(s, ctx, NavEventForward);
  return page;
}

// Swaps the top in place and leaves the forward list alone. On an empty stack it acts as a push
// instead, which clears the forward list, emits the push event and returns kNoEntity.
EntityId NavStackReplace(NavStackState* s, Ctx* ctx, EntityId page, u8 motion) {
  if (!s) return kNoEntity;
  if (s->pages.len == 0) {
    NavStackPush(s, ctx, page, motion);
    return kNoEntity;
  }
  const int index = s->pages.len - 1;
  EntityId old = s->pages[index];
  s->pages[index] = page;
  StartFrom(s, old, index, NavReplace, motion);
  Changed(s, ctx, NavEventReplace);
  return old;
}

void NavStackClear(NavStackState* s, Ctx* ctx) {
  if (!s) return;
  s->pages.Clear();
  s->forward.Clear();
  // Clearing also ends a running transition, so no leaving page is drawn afterwards.
  NoTransition(s, NavPush);
  Changed(s, ctx, NavEventClear);
}

// --- Builder ---

NavStack* NavStack::New(Ctx* ctx, EntityId state) {
  if (!ctx || !ctx->arena) return nullptr;
  void* memory = base::Alloc(ctx->arena, int(sizeof(NavStack)));
  if (!memory) return nullptr;
  NavStack* n = new (memory) NavStack();
  n->ctx = ctx;
  n->state = state;
  n->transition = DefaultTransition();
  return n;
}

NavStack* NavStack::Transition(const motion::Transition& t) {
  transition = t;
  // Without this flag IntoEl uses the default transition.
  transition_given = true;
  return this;
}

NavStack* NavStack::Item(NavItemFn fn, void* data) {
  item = fn;
  item_data = data;
  return this;
}

// Wraps a page in an element that fills the stack, so two pages can overlap. A page whose entity
// is gone gives an empty wrapper. The item callback may return an element of its own, or null to
// keep the wrapper.
El* NavBuildPage(NavStack* stack, EntityId page, int index, u8 phase, bool transitioning, u8 operation,
                 float progress) {
  Ctx* ctx = stack->ctx;
  El* wrapper = Div(ctx->arena)->Absolute()->Inset0();
  if (ctx->app && EntityGet(ctx->app, page)) {
    if (El* content = EntityRender(ctx->app, ctx->window, ctx->arena, page)) wrapper->Child(content);
  }
  if (!stack->item) return wrapper;
  NavPage p{page, index, phase, operation, transitioning, progress, wrapper};
  El* chosen = stack->item(stack->item_data, ctx, &p);
  return chosen ? chosen : wrapper;
}

El* NavStack::IntoEl() {
  El* root = Div(ctx->arena);
  NavStackState* s = ctx->app ? EntityGet(ctx->app, Entity<NavStackState>{state}) : nullptr;
  if (!s) return root;
  // Refreshed on each build, so that operations can emit on the state however it was created.
  s->self = state;
  motion::Transition t = transition;
  if (MotionReduced(ctx->app) || !transition_given || (s->transitioning && s->motion == NavNoMotion)) {
    t = DefaultTransition();
  }
  float progress = 1;
  if (s->transitioning) {
    // The leaving page was sampled as present while it was on top, so its value now runs from
    // there down to 0. A page with no such record settles as absent at once, and the transition
    // ends in this same build.
    Presence leaving{PageKey(s->from), false, t};
    PresenceSample out = leaving.Sample(ctx);
    if (out.phase == PresenceAbsent) {
      s->transitioning = false;
    } else {
      // The progress is the complement of the leaving page's eased value: at 0.25 still shown,
      // both pages are built with 0.75.
      progress = 1 - out.value;
    }
  }
  const bool hasTop = s->pages.len > 0;
  const EntityId top = hasTop ? s->pages[s->pages.len - 1] : kNoEntity;
  if (hasTop) {
    Presence shown{PageKey(top), true, t};
    // The result is not needed, but the lookup is: it keeps the top page's slot alive and marked
    // as present. Without it the slot would be swept, and a later pop would have no value to
    // animate from.
    shown.Sample(ctx);
  }
  if (!hasTop) return root;
  const int topIndex = s->pages.len - 1;
  if (!s->transitioning) {
    return root->Child(NavBuildPage(this, top, topIndex, PresencePresent, false, s->operation, 1));
  }
  // Built in paint order: a pop reveals the page underneath the leaving one, a push or a replace
  // brings the new page over it.
  const bool pop = s->operation == NavPop;
  for (int layer = 0; layer < 2; layer++) {
    // On a pop, layer 0 is the top page and layer 1 the leaving one; otherwise layer 0 is the
    // leaving page and layer 1 the new top.
    if ((layer == 0) == pop) {
      root->Child(NavBuildPage(this, top, topIndex, PresenceEntering, true, s->operation, progress));
    } else {
      root->Child(NavBuildPage(this, s->from, s->from_index, PresenceExiting, true, s->operation, progress));
    }
  }
  // Nothing underneath can be pressed while the pages move.
  return root->Child(Div(ctx->arena)->Absolute()->Inset0()->StopMouseDown());
}

}  // namespace vorn
