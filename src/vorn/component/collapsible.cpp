// Styled collapsibles. The reveal spring is keyed by the motion id alone (not by the element
// path), so the caller decides what is one animation: the same id in the next frame continues it.

#include "vorn/component/collapsible.h"

#include "vorn/base/arena.h"
#include "vorn/elements/element.h"
#include "vorn/headless_components/base_widgets.h"
#include "vorn/headless_components/spring.h"
#include "vorn/theme/theme_state.h"

namespace vorn::component {

namespace {

// Keeps the reveal's spring apart from other springs of the same motion id.
constexpr u32 kCollapsibleRevealSalt = 898574800u;

base::Arena* CollapsibleListArena(base::Arena* a) { return a ? a : base::GetTempArena(); }

}  // namespace

Collapsible* Collapsible::New(Ctx* ctx) {
  Collapsible* c = BuilderNew<Collapsible>(ctx);
  if (!c) return nullptr;
  c->arena = CtxArena(ctx);
  c->ctx = ctx;
  return c;
}

Collapsible* Collapsible::W(f32 w) {
  width = w;
  return this;
}

Collapsible* Collapsible::Gap(f32 g) {
  gap = g;
  return this;
}

Collapsible* Collapsible::Open(bool on) {
  open = on;
  return this;
}

Collapsible* Collapsible::MotionId(base::Str id) {
  motionId = id, motionIdSet = true;
  return this;
}

Collapsible* Collapsible::Trigger(El* el) {
  trigger = el;
  return this;
}

Collapsible* Collapsible::Child(El* el) {
  if (el) children.Append(CollapsibleListArena(arena), el);
  return this;
}

Collapsible* Collapsible::Content(El* el) {
  content = el;
  contentAt = children.Size();
  return this;
}

El* Collapsible::IntoEl() {
  vorn::Collapsible kit = vorn::Collapsible::New(ctx);
  if (!kit.root) {
    BuilderDone(this);
    return nullptr;
  }
  kit.FlexCol().Open(open);
  kit.Child(trigger);
  if (motionIdSet) {
    const Theme& t = *ThemeNow(CtxApp(ctx));
    u32 key = vorn::MotionId(motionId) * 31u + kCollapsibleRevealSalt;
    kit.Reveal(motionId, SpringValue(ctx, key, open ? 1.0f : 0.0f, t.motion.spring));
  }
  int n = children.Size();
  for (int i = 0; i <= n; i++) {
    if (i == contentAt && content) kit.Content(content);
    if (i < n) kit.Child(children[i]);
  }
  El* root = kit.IntoEl();
  if (width != 0) root->W(width);
  if (gap != 0) root->Gap(gap);
  BuilderDone(this);
  return root;
}

}  // namespace vorn::component
