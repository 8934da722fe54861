#pragma once
// The retained object of a state that owns one kit entity: the application and the entity's
// handle, nothing else (the kit entity holds all behaviour state). The component state store
// drops the record when the script releases the state; the record then drops its entity, whose
// own drop function frees the kit state.
//
//   NewState ── StateBuild::New<EntityState<T>> ── app + EntityNewState<T> ── store
//   release ── ~EntityState ── EntityDrop ── EntityDropT<T>
//   state method ── Live(call, name) ── T* │ "<name> is gone"

#include "vorn/base/str.h"
#include "vorn/runtime/app.h"
#include "vorn/shell/component_calls.h"

namespace vorn::component_shell {

// Fails the call with "<name> is gone"; false.
bool FailGone(shell::StateCall* call, const char* name);

template <class T>
struct EntityState {
  App* app = nullptr;
  Entity<T> entity{kNoEntity};  // no entity until the kit entity exists

  EntityState() = default;
  EntityState(const EntityState&) = delete;
  EntityState& operator=(const EntityState&) = delete;
  ~EntityState() {
    if (app && entity.Valid()) EntityDrop(app, entity.id);
  }

  // The kit state while its entity lives as a T; null before it exists and after it went.
  T* Get() const { return app ? EntityGet(app, entity) : nullptr; }
  // As Get, for a state method: a state whose entity no longer resolves fails the call with the
  // state's name followed by " is gone".
  T* Live(shell::StateCall* call, const char* name) const {
    T* state = Get();
    if (!state) FailGone(call, name);
    return state;
  }
};

}  // namespace vorn::component_shell
