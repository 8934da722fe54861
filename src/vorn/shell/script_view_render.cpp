// Script views: creation and destruction, the frame's render (a new snapshot only when dirty or
// none yet, else the stored one materialized again), the failure display over or instead of it,
// in-place reload, and the nesting guard. Invariants: a failed build or reload never replaces the
// last good snapshot; dirty is cleared only by a successful build.

#include <quickjs.h>

#include <new>

#include "vorn/base/log.h"
#include "vorn/elements/element.h"
#include "vorn/shell/app_loading.h"
#include "vorn/shell/app_module.h"
#include "vorn/shell/failure_display.h"
#include "vorn/shell/materializer.h"
#include "vorn/shell/policy.h"
#include "vorn/shell/runtime_impl.h"
#include "vorn/shell/script_view.h"
#include "vorn/shell/spec_arena.h"
#include "vorn/shell/theme_tokens.h"
#include "vorn/shell/value_bridge.h"
#include "vorn/shell/view_type.h"

namespace vorn {

namespace {

// Draws script views, deciding at each render whether the script builds again or the stored
// snapshot is reused. A render passes the self-mount check, picks up a theme change, instantiates
// the object if there is none, rebuilds if needed, and then materializes the result with the
// failure display where one is due. The nesting stack holds a view only while its content is being
// put together, so a view rendered during that time can see what encloses it. Reload and refresh
// draw nothing themselves: they change the view's state and notify its entity, and the next render
// acts on it.
struct NestingEntry {
  EntityId entity;
  u32 weight = 0;
};

// Main thread only, like the frames that push and pop it.
struct NestingStack {
  NestingEntry entries[kNestingEntries];
  int count = 0;
  // The sum of the weights of the first count entries. Enter and leave change both fields
  // together, so the depth check needs no walk over the stack.
  u32 depth = 0;
};
NestingStack gNesting;

// Drops the list's one reference to each snapshot, then empties the list so that a second call
// cannot release them again.
void ReleaseItemSnapshots(ScriptView* view) {
  for (RenderSnapshot* s : view->item_snapshots) s->Release();
  view->item_snapshots.Clear();
}

bool SameText(const ShellError& error, base::Str text) {
  base::Str held = ShellErrorText(error);
  return held.len == text.len && base::StrEqRest(held, text);
}

// Step 6: a new snapshot when dirty or none yet; failures go to the render error.
void Rebuild(ScriptView* view, Ctx* ctx) {
  // On failure only render_error and failed change. The old snapshot stays for display under the
  // banner, and dirty stays set, so the next render tries the build again.
  RenderSnapshot* fresh = view->runtime->BuildSnapshot(view->object, ctx->window, ctx->app, view->entity, view->policy,
                                                       &view->render_error);
  if (!fresh) {
    view->failed = true;
    return;
  }
  if (view->snapshot) {
    // The structures are compared before the old snapshot is released, because the comparison
    // still reads it.
    view->runtime->RecordStructure(fresh->Structure() == view->snapshot->Structure());
    view->snapshot->Release();
  }
  view->snapshot = fresh;
  view->dirty = false;
  // A good build lets both nesting messages be logged again.
  view->logged = 0;
  view->failed = false;
  ShellErrorClear(&view->render_error);
}

El* EmptyDiv(Ctx* ctx) { return Div(ctx->arena); }

// Step 9: what the view shows, with the view on the nesting stack.
El* Show(ScriptView* view, Ctx* ctx, u8 failure, base::Str message, bool failed) {
  bool reload = !ShellErrorIsEmpty(view->reload_error);
  if (view->snapshot && !reload && !failed)
    return ShellMaterialize(ctx, view->runtime, view->snapshot, &view->render_error);
  // With nothing good to draw underneath, the failure fills the view; otherwise it is a banner on
  // top of the last snapshot.
  if (!view->snapshot) return ShellErrorOverlay(ctx, failure, message);
  // A materializer failure under the banner goes to a local error and is dropped, so it cannot
  // overwrite the render error the view holds.
  ShellError discarded;
  El* content = ShellMaterialize(ctx, view->runtime, view->snapshot, &discarded);
  ShellErrorClear(&discarded);
  return Div(ctx->arena)->SizeFull()->Child(content)->Child(ShellErrorBanner(ctx, failure, message));
}

}  // namespace

// --- Nesting ---

bool ShellNestingContains(EntityId entity) {
  for (int i = 0; i < gNesting.count; i++)
    if (gNesting.entries[i].entity == entity) return true;
  return false;
}

u32 ShellNestingDepth() { return gNesting.depth; }

// False means that the stack is full and unchanged. The caller must then skip the matching leave,
// or it would pop the entry of an enclosing view.
bool ShellNestingEnter(EntityId entity, u32 weight) {
  if (gNesting.count >= kNestingEntries) return false;
  gNesting.entries[gNesting.count++] = NestingEntry{entity, weight};
  gNesting.depth += weight;
  return true;
}

void ShellNestingLeave() {
  if (gNesting.count == 0) return;
  // The count drops first and then indexes the entry being popped: with weights 5 and 11 on the
  // stack, depth 16 and count 2, it reads entry 1 and leaves depth 5.
  gNesting.depth -= gNesting.entries[--gNesting.count].weight;
}

// --- Life cycle ---

EntityId ScriptView::New(App* app, ShellRuntime* runtime, ViewType* type, Policy* policy) {
  if (!app) return kNoEntity;
  Entity<ScriptView> entity = EntityNew<ScriptView>(app);
  ScriptView* view = EntityGet(app, entity);
  if (!view) return kNoEntity;
  view->runtime = runtime ? runtime->Retain() : nullptr;
  view->type = ViewTypeRetain(type);
  // Either branch gives the view a reference of its own, which the destructor releases.
  view->policy = policy ? PolicyRetain(policy) : PolicyDefault();
  view->entity = entity.id;
  // The registry keeps a pointer into the view, so the destructor must unregister with this same
  // entity and address before the memory goes away.
  if (runtime) runtime->RegisterScriptView(entity.id, &view->dirty);
  return entity.id;
}

ScriptView* ScriptView::Of(App* app, EntityId id) { return EntityGet(app, Entity<ScriptView>{id}); }

ScriptView::~ScriptView() {
  // A view that never got a runtime or an entity has nothing registered to undo.
  if (runtime && entity.Valid()) {
    runtime->CleanupComponentAppEffects(entity);
    runtime->UnregisterScriptView(entity, &dirty);
    runtime->ReleaseOwnedEntities(entity);
  }
  ReleaseItemSnapshots(this);
  item_snapshots.Free();
  if (snapshot) snapshot->Release();
  ViewObjectRelease(object);
  ViewTypeRelease(type);
  PolicyRelease(policy);
  ShellErrorClear(&render_error);
  ShellErrorClear(&reload_error);
  // The runtime goes last because the steps above still call through it.
  if (runtime) runtime->Release();
}

// --- Render ---

El* ScriptView::Render(ScriptView* view, Ctx* ctx) {
  if (!view->runtime || !view->type) {
    return Div(ctx->arena)->Child(TextEl(ctx->arena, base::Str("Shell view is not initialized")));
  }
  // This comes before anything that changes the view's content: the outer mount is still drawing,
  // and going on would release the item snapshots under it.
  if (ShellNestingContains(view->entity)) {
    if (view->logged != 1) {
      base::log(
          base::fmt("script view %d is mounted inside itself; the inner mount draws nothing\n", view->entity.index));
    }
    view->logged = 1;
    return EmptyDiv(ctx);
  }
  ReleaseItemSnapshots(view);
  int revision = (int)shell::ThemeTokensSync(ctx->app);
  // The stored revision starts at -1. Any difference from the current one forces a rebuild, even
  // if the script's own data did not change.
  if (revision != view->theme_revision) {
    view->theme_revision = revision;
    view->dirty = true;
  }
  // Instantiation waits for the first render, which supplies the window. While it fails the object
  // stays null, and each later render tries again.
  if (!view->object) {
    view->object = InstantiateObject(view->runtime, view->type, ctx->window, ctx->app, view->policy, JS_UNDEFINED,
                                     &view->render_error, view->entity);
  }
  if (view->object && (view->dirty || !view->snapshot)) Rebuild(view, ctx);
  // A reload error wins over a render error, in the kind shown here and in the text chosen below.
  u8 failure = ShellErrorIsEmpty(view->reload_error) ? ViewFailureRender : ViewFailureReload;
  base::Str message = !ShellErrorIsEmpty(view->reload_error)   ? ShellErrorText(view->reload_error)
                      : !ShellErrorIsEmpty(view->render_error) ? ShellErrorText(view->render_error)
                                                               : base::Str("The shell view did not publish a snapshot");
  // The message may be replaced while the display is built; the frame keeps its own copy.
  message = base::StrDup(ctx->arena, message);
  bool failed = view->failed || (!view->snapshot && !ShellErrorIsEmpty(view->render_error));
  // Without a snapshot the view counts as height 1, so its weight is 2.
  u32 weight = (view->snapshot ? view->snapshot->Height() : 1) + 1;
  // Refuses a sum above 65. With views of height 10, each weighs 11: five nested ones make 55, and
  // a sixth would make 66 and draws nothing. Returning before the push leaves nothing to pop.
  if (ShellNestingDepth() + weight >= kNestingLimit + 1) {
    if (view->logged != 2) {
      base::log(base::fmt("script view %d would nest views more than %u levels deep; it draws nothing at this mount\n",
                          view->entity.index, kNestingLimit));
    }
    view->logged = 2;
    return EmptyDiv(ctx);
  }
  bool pushed = ShellNestingEnter(view->entity, weight);
  El* shown = Show(view, ctx, failure, message, failed);
  if (pushed) ShellNestingLeave();
  return shown;
}

// --- Reload and refresh ---

bool ScriptView::Reload(ScriptView* view, Ctx* ctx, base::Str folder, base::Str entry, ShellError* error) {
  ShellErrorClear(error);
  // The context must belong to this very view, since its window and app are used to instantiate
  // the new object.
  if (!view || !view->runtime || !ctx || ctx->self != view->entity) {
    ShellErrorSet(error, base::Str("reload needs the live ScriptView context"));
    return false;
  }
  AppModule* current = view->type ? view->type->application : nullptr;
  ViewType* type =
      view->runtime->ReloadApp(folder, entry, view->policy, current ? &current->dependencies : nullptr, error);
  if (!type) return false;
  // The new object is made before any field of the view is touched, so a failure up to here leaves
  // the old type, object and snapshot working.
  ViewObject* object = view->runtime->Instantiate(type, ctx->window, ctx->app, view->policy, error, view->entity);
  if (!object) {
    // The view has not taken over the new type yet, so its reference is dropped here.
    ViewTypeRelease(type);
    return false;
  }
  ViewObject* old_object = view->object;
  ViewType* old_type = view->type;
  RenderSnapshot* old_snapshot = view->snapshot;
  view->type = type;
  view->object = object;
  // The old snapshot came from the old object. If the first build after the swap fails, the view
  // shows the full failure display, not a banner over old content.
  view->snapshot = nullptr;
  view->dirty = true;
  view->failed = false;
  ShellErrorClear(&view->render_error);
  ShellErrorClear(&view->reload_error);
  // The old object's application state is released while the view's reference still keeps that
  // object alive; the reference itself goes two steps later.
  if (old_object) view->runtime->ReleaseApplicationState(old_object);
  if (old_snapshot) old_snapshot->Release();
  ViewObjectRelease(old_object);
  ViewTypeRelease(old_type);
  NotifyEntity(ctx->app, view->entity, ctx->window);
  return true;
}

void ScriptView::SetReloadError(ScriptView* view, Ctx* ctx, base::Str text) {
  // An unchanged text, or clearing when there is no error, returns early and causes no redraw.
  if (!view || SameText(view->reload_error, text) || (text.len == 0 && ShellErrorIsEmpty(view->reload_error))) return;
  if (text.len == 0) {
    ShellErrorClear(&view->reload_error);
  } else {
    ShellErrorSet(&view->reload_error, text);
  }
  // Dirty is left alone: the redraw adds or removes the banner and can reuse the stored snapshot
  // without running the script's build.
  if (ctx) NotifyEntity(ctx->app, ctx->self, ctx->window);
}

void ScriptView::Refresh(ScriptView* view, Ctx* ctx) {
  if (!view) return;
  // The flag is set even without a context; the rebuild then waits for whatever next renders the
  // view.
  view->dirty = true;
  if (ctx) NotifyEntity(ctx->app, view->entity, ctx->window);
}

base::Str ScriptViewCheckRender(base::Arena* arena, ScriptView* view, Window* window, App* app, ShellError* error) {
  if (!view->object) {
    // The object made here stays in the view for later renders, unlike the snapshot below, which
    // is local to this call and never becomes the view's own.
    view->object =
        InstantiateObject(view->runtime, view->type, window, app, view->policy, JS_UNDEFINED, error, view->entity);
    if (!view->object) return base::Str();
  }
  RenderSnapshot* snapshot = view->runtime->BuildSnapshot(view->object, window, app, view->entity, view->policy, error);
  if (!snapshot) return base::Str();
  base::Str text;
  // The render gets a frame arena of its own, as a window's frame does: the natives rewind the
  // scratch arena at every call, and elements that script callbacks build during the
  // materialization (inline token chips) must outlive those calls.
  base::Arena* frame = base::ArenaTakeSpare();
  Ctx ctx{app, window, frame, view->entity, 0};
  if (!frame) ShellErrorSet(error, base::Str("out of memory: no frame arena for the render"));
  if (frame && ShellTryMaterialize(&ctx, view->runtime, snapshot, error)) {
    base::StrBuilder out;
    out.arena = arena;
    snapshot->spec->WriteTree(&out, snapshot->root, 0);
    // The text is written to the caller's arena, or to the builder's own storage when that is
    // null, and not to the frame arena, which is given back below.
    text = arena ? out.AsStr() : out.TakeStr();
  }
  snapshot->Release();
  base::ArenaGiveBack(frame);
  return text;
}

}  // namespace vorn
