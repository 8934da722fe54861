// The entity slot map: allocation, resolution, drop and render of entities.
// A slot is free exactly when its data pointer is null; its generation only grows (wrapping from
// 4294967295 to 1, never to 0), so an id of a dropped entity never resolves again. Observers and
// subscriptions that name a dropped entity go with it.

#include "vorn/runtime/entity_internal.h"
#include "vorn/runtime/window.h"

namespace vorn {

EntitySlot* EntitySlotOf(App* app, EntityId id) {
  if (!app || !id.Valid() || id.index >= app->slots.len) return nullptr;
  EntitySlot* slot = &app->slots[id.index];
  if (slot->gen != id.gen || !slot->data) return nullptr;
  return slot;
}

EntityId EntityNewRaw(App* app, void* data, RenderFn render, DropFn drop) {
  if (!app || !data) return kNoEntity;
  int index;
  if (app->freeSlots.len > 0) {
    index = app->freeSlots.Last();
    app->freeSlots.RemoveAt(app->freeSlots.len - 1);
  } else {
    if (!app->slots.Append(EntitySlot{})) return kNoEntity;
    index = app->slots.len - 1;
  }
  EntitySlot& slot = app->slots[index];
  slot.data = data;
  slot.render = render;
  slot.drop = drop;
  if (slot.gen == 0) slot.gen = 1;
  return EntityId{index, slot.gen};
}

void* EntityGet(App* app, EntityId id) {
  EntitySlot* slot = EntitySlotOf(app, id);
  return slot ? slot->data : nullptr;
}

bool EntityHasDrop(App* app, EntityId id, DropFn drop) {
  EntitySlot* slot = EntitySlotOf(app, id);
  return slot && slot->drop == drop;
}

void EntityDrop(App* app, EntityId id) {
  EntitySlot* slot = EntitySlotOf(app, id);
  if (!slot) return;
  void* data = slot->data;
  DropFn drop = slot->drop;
  slot->data = nullptr;
  slot->render = nullptr;
  slot->drop = nullptr;
  slot->gen = slot->gen == 0xffffffffu ? 1 : slot->gen + 1;
  app->freeSlots.Append(id.index);
  WatchesRemoveEntity(&app->observers, id);
  WatchesRemoveEntity(&app->subscriptions, id);
  if (drop) drop(data);
}

void EntityDropAll(App* app) {
  if (!app) return;
  // The count is read again after every drop: a drop function may create entities, and with the
  // free list gone they take new slots at the end, which this walk still reaches.
  app->freeSlots.Free();
  for (int i = 0; i < app->slots.len; i++) {
    EntitySlot& slot = app->slots[i];
    void* data = slot.data;
    DropFn drop = slot.drop;
    slot.data = nullptr;
    slot.render = nullptr;
    slot.drop = nullptr;
    if (data && drop) drop(data);
  }
  // A drop that dropped another entity handed its slot back to a new free list.
  app->freeSlots.Free();
  app->slots.Free();
}

El* EntityRender(App* app, Window* window, base::Arena* arena, EntityId id) {
  EntitySlot* slot = EntitySlotOf(app, id);
  if (!slot || !slot->render) return nullptr;
  Ctx ctx{app, window, arena, id, 0};
  if (window) window->rendered.Append(id);
  return slot->render(slot->data, &ctx);
}

}  // namespace vorn
