// The base component layer's list of open deferred popovers (an application global). Entities
// that died since they were added are pruned whenever the list is asked, so a popover dropped
// without closing cannot hold the layer in a deferred context.

#include "vorn/base/vec.h"
#include "vorn/headless_components/text_services.h"

namespace vorn {

namespace {

struct DeferredPopovers {
  base::Vec<EntityId> open;
};

int IndexOf(const DeferredPopovers* d, EntityId e) {
  for (int i = 0; d && i < d->open.len; i++) {
    if (d->open[i] == e) return i;
  }
  return -1;
}

}  // namespace

void BaseDeferredPopoverSet(App* app, EntityId entity, bool open) {
  DeferredPopovers* d = AppGlobalEnsure<DeferredPopovers>(app);
  if (!d) return;
  int at = IndexOf(d, entity);
  if (open && at < 0) d->open.Append(entity);
  if (!open && at >= 0) d->open.RemoveAt(at);
}

void BaseRegisterDeferredPopover(App* app, EntityId entity) {
  DeferredPopovers* d = AppGlobalEnsure<DeferredPopovers>(app);
  if (d && IndexOf(d, entity) < 0) d->open.Append(entity);
}

bool BaseIsInDeferredContext(App* app) {
  DeferredPopovers* d = AppGlobalGet<DeferredPopovers>(app);
  if (!d) return false;
  for (int i = d->open.len - 1; i >= 0; i--) {
    if (!EntityGet(app, d->open[i])) d->open.RemoveAt(i);
  }
  return d->open.len > 0;
}

}  // namespace vorn
