#pragma once
// Nested script views: further views a script makes from its own View subclasses (`cx.new`), each
// a script view entity of its own, named in scripts by a token. The runtime keeps one table entry
// per live nested view with the view, policy and application that made it; only that view's
// policy and application may mount, release or hand it to an overlay. An overlay that takes the
// view removes its entry: from then on the dialog or sheet owns the entity.
//
//   __view_new ── InstantiateObject (init runs) ── entry {token, entity, owner, policy, app}
//   __child_view ── child-view node ── materializer ── ShellRuntime::NestedView ── rendered in place
//   __view_set_props ── checkpoint ── update(props) ── dirty │ throw: restore, rollback
//   __view_release │ TakeNestedView (overlays) │ RetireNestedViews (application)
//     │ ReleaseNestedViewsOf (owner view dropped) │ rollback ── entry gone

#include "vorn/base/types.h"
#include "vorn/runtime/app.h"

namespace vorn {

struct AppModule;
struct Policy;
struct ShellRuntimeImpl;

struct NestedViewEntry {
  u32 token = 0;
  EntityId entity = kNoEntity;
  EntityId owner = kNoEntity;  // the script view current when it was made
  Policy* policy = nullptr;    // one reference
  AppModule* application = nullptr;
  App* app = nullptr;
};

// What a runtime has made up to one moment, by its counters: whatever a failed construction,
// init or property update made after it is undone by ScriptCheckpointRollback.
struct ScriptCheckpoint {
  u32 next_retained_id = 1;
  u32 next_nested_view_id = 1;
  int task_count = 0;
};

// Tokens run from 1 to 4,294,967,294; both ends of the 32-bit range mean "none".
inline constexpr u32 kLastNestedViewToken = 0xFFFFFFFEu;
// Retained entries and nested views of one runtime together stay below this.
inline constexpr int kRetainedEntityLimit = 10000;

namespace shell {

// The token's live entry when the current call scope's policy and application made it; the entry
// leaves the table (its policy reference is dropped) and its entity is the caller's. kNoEntity
// when no such entry exists or its entity is gone.
EntityId TakeNestedView(ShellRuntimeImpl* impl, u32 token);
// Drops every nested view the application made (entities and entries).
void RetireNestedViews(ShellRuntimeImpl* impl, const AppModule* application);
// Frees the table at teardown; the entities belong to their App.
void FreeNestedViews(ShellRuntimeImpl* impl);
// Drops every nested view that the script view owner made, newest first (entities and entries).
void ReleaseNestedViewsOf(ShellRuntimeImpl* impl, EntityId owner);

ScriptCheckpoint ScriptCheckpointTake(const ShellRuntimeImpl* impl);
// Removes what was made after the checkpoint, newest first: focus handles, tasks (cancelled),
// then nested views (entities dropped).
void ScriptCheckpointRollback(ShellRuntimeImpl* impl, const ScriptCheckpoint& checkpoint);

}  // namespace shell
}  // namespace vorn
