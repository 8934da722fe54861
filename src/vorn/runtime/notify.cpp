// Change notification, observers, subscriptions and listener calls.
// Callbacks may add or remove watch records while a notification or emit runs: the ids to call
// are gathered first and every record is found again by id before its call, so a record removed
// by an earlier callback is skipped. Every watcher is reached; there is no cap on their number.

#include "vorn/runtime/entity_internal.h"
#include "vorn/runtime/window.h"

namespace vorn {

namespace {

// Ids gathered before calling: the first 64 on the stack, the rest on the heap.
struct IdGather {
  u32 local[64];
  int count = 0;
  base::Vec<u32> more;

  void Add(u32 id) {
    if (count < 64) {
      local[count++] = id;
    } else {
      more.Append(id);
    }
  }
  int Size() const { return count + more.len; }
  u32 At(int i) const { return i < 64 ? local[i] : more[i - 64]; }
};

WatchRecord* FindById(base::Vec<WatchRecord>* list, u32 id) {
  for (WatchRecord& r : *list) {
    if (r.id == id) return &r;
  }
  return nullptr;
}

bool RemoveById(base::Vec<WatchRecord>* list, u32 id) {
  for (int i = 0; i < list->len; i++) {
    if ((*list)[i].id == id) {
      list->RemoveAt(i);
      return true;
    }
  }
  return false;
}

bool Alive(App* app, EntityId id) { return EntitySlotOf(app, id) != nullptr; }

// Walks from the last record to the first, closing each gap so the rest keep their order.
template <class Dead>
void Sweep(base::Vec<WatchRecord>* list, Dead dead) {
  for (int i = list->len - 1; i >= 0; i--) {
    if (dead((*list)[i])) list->RemoveAt(i);
  }
}

u32 TakeSubscriptionId(App* app) {
  u32 id = app->nextSubscriptionId++;
  if (app->nextSubscriptionId == 0) app->nextSubscriptionId = 1;
  return id;
}

// Calls every gathered record that still exists, with the given event.
void CallGathered(App* app, Window* window, base::Vec<WatchRecord>* list, const IdGather& ids, const void* event) {
  for (int i = 0; i < ids.Size(); i++) {
    WatchRecord* r = FindById(list, ids.At(i));
    if (!r || r->listener.Empty()) continue;
    Listener l = r->listener;  // the list may move during the call
    CallWithArg(app, window, l, event);
  }
}

}  // namespace

Ctx RuntimeCtx(App* app, Window* window, EntityId target) {
  return Ctx{app, window, window ? window->frameArena : nullptr, target, 0};
}

bool CallWithArg(App* app, Window* window, const Listener& l, const void* event) {
  EntitySlot* slot = EntitySlotOf(app, l.target);
  if (!slot) return false;
  Ctx ctx = RuntimeCtx(app, window, l.target);
  l.Fn()(slot->data, &ctx, event, l.arg);
  return true;
}

void WatchesRemoveEntity(base::Vec<WatchRecord>* list, EntityId id) {
  Sweep(list, [&](const WatchRecord& r) { return r.watched == id || r.listener.target == id; });
}

void ListenerCall(App* app, Window* window, const Listener& l, const void* event) {
  if (l.Empty() || !app) return;
  EntitySlot* slot = EntitySlotOf(app, l.target);
  if (!slot) return;
  Ctx ctx = RuntimeCtx(app, window, l.target);
  if (l.PassesArg()) {
    l.Fn()(slot->data, &ctx, event, l.arg);
  } else {
    reinterpret_cast<ListenerFn>(l.fn & kListenerFnMask)(slot->data, &ctx, event);
  }
}

// --- Notification ---

void Notify(Ctx* ctx) {
  if (!ctx) return;
  NotifyEntity(ctx->app, ctx->self, ctx->window);
}

void NotifyEntity(App* app, EntityId id, Window* window) {
  if (!app) return;
  IdGather ids;
  for (const WatchRecord& r : app->observers) {
    if (r.watched == id) ids.Add(r.id);
  }
  CallGathered(app, window, &app->observers, ids, &id);

  bool marked = false;
  if (id.Valid()) {
    for (Window* w : app->windows) {
      if (!w) continue;
      for (EntityId e : w->rendered) {
        if (e == id) {
          WindowMarkChanged(w);
          marked = true;
          break;
        }
      }
    }
  }
  if (marked) return;
  if (window) {
    WindowMarkChanged(window);
  } else {
    NotifyApp(app);
  }
}

void NotifyApp(App* app) {
  if (!app) return;
  for (Window* w : app->windows) {
    if (w) WindowMarkChanged(w);
  }
}

// --- Observers ---

int EntityObserveRaw(App* app, EntityId observed, Listener l) {
  if (!app || !observed.Valid() || l.Empty()) return 0;
  WatchRecord r{TakeSubscriptionId(app), observed, nullptr, l};
  if (!app->observers.Append(r)) return 0;
  return (int)r.id;
}

void EntityUnobserve(App* app, Subscription sub) {
  if (!app || sub.id == 0) return;
  RemoveById(&app->observers, sub.id);
}

int EntityObserverCount(App* app, EntityId id) {
  if (!app) return 0;
  Sweep(&app->observers, [&](const WatchRecord& r) { return !Alive(app, r.listener.target); });
  int n = 0;
  for (const WatchRecord& r : app->observers) n += r.watched == id;
  return n;
}

// --- Subscriptions ---

int EntitySubscribeRaw(App* app, EntityId emitter, const void* type, Listener l) {
  if (!app || !emitter.Valid() || !type || l.Empty()) return 0;
  WatchRecord r{TakeSubscriptionId(app), emitter, type, l};
  if (!app->subscriptions.Append(r)) return 0;
  return (int)r.id;
}

void EntityUnsubscribe(App* app, Subscription sub) {
  if (!app || sub.id == 0) return;
  RemoveById(&app->subscriptions, sub.id);
}

void SweepSubs(App* app) {
  if (!app) return;
  Sweep(&app->subscriptions,
        [&](const WatchRecord& r) { return !Alive(app, r.watched) || !Alive(app, r.listener.target); });
}

void EntityEmitRaw(App* app, Window* window, EntityId emitter, const void* type, const void* event) {
  if (!app || !emitter.Valid() || !type) return;
  SweepSubs(app);
  IdGather ids;
  for (const WatchRecord& r : app->subscriptions) {
    if (r.watched == emitter && r.type == type) ids.Add(r.id);
  }
  CallGathered(app, window, &app->subscriptions, ids, event);
}

int EntitySubscriberCount(App* app, EntityId id) {
  if (!app || !id.Valid()) return 0;
  SweepSubs(app);
  int n = 0;
  for (const WatchRecord& r : app->subscriptions) n += r.watched == id;
  return n;
}

}  // namespace vorn
