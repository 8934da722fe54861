// Cursor choice and application. The deciding rectangle is the pressed element's while a button
// holds it (a drag keeps its cursor when the pointer leaves the element), else the topmost under
// the point; a rectangle that names no cursor defers to its nearest ancestor that sets one.
// The platform is called only when the kind or the custom cursor changes.

#include "vorn/runtime/cursor.h"

#include <cstdlib>
#include <cstring>

#include "vorn/elements/runtime_services.h"
#include "vorn/paint/runtime_services.h"
#include "vorn/runtime/input_dispatch.h"
#include "vorn/runtime/plat.h"
#include "vorn/runtime/window.h"
#include "vorn/text/runtime_services.h"

namespace vorn {

namespace {

bool gCursorHidden = false;  // the platform pointer is hidden

// Custom cursors are small: 1024 x 1024 pixels (4 MiB) bounds what a cursor may take.
constexpr int kCursorMaxSide = 1024;

void ForgetImage(Window* w, CursorImage* image) {
  base::Vec<HitRect>& hits = w->paint.hits;
  for (int i = 0; i < hits.len; i++) {
    if (hits[i].customCursor == image) hits[i].customCursor = nullptr;
  }
  if (w->cursorCustom != image) return;
  w->cursorCustom = nullptr;
  PlatSetCursor(w, CursorKind(w->cursorKind));
}

void Apply(Window* w, CursorKind kind, CursorImage* custom) {
  if (w->cursorKind == kind && w->cursorCustom == custom) return;
  w->cursorKind = kind;
  w->cursorCustom = custom;
  PlatSetCursor(w, kind);
}

bool Decides(const HitRect& h) {
  return h.cursor != CursorDefault || h.customCursor || (h.flags & (HitSetsCursor | HitNotSelectableText));
}

int DecidingRect(const PaintCtx& pc, int index) {
  if (index < 0 || Decides(pc.hits[index])) return index;
  for (int a = pc.hits[index].parent; a >= 0 && a < pc.hits.len; a = pc.hits[a].parent) {
    if (pc.hits[a].flags & HitSetsCursor) return a;
  }
  return index;
}

bool OverSelectableText(PaintCtx* pc, float x, float y, u32 scope) {
  base::PointF local;
  TextHitQuery q;
  q.scope = scope ? int(scope) : -1;
  TextHit* hit = TextHitFind(pc, x, y, q, &local, nullptr);
  return hit && TextHitLocal(pc, hit, local) >= 0;
}

void ReleaseNative(CursorImage* image) {
  if (image->native && image->release) image->release(image->native);
  image->native = nullptr;
  image->nativeScale = 0;
}

// Shows the window's custom cursor, made for the window's backing scale and cached in the image
// with that scale; false when the platform cannot show it.
bool ShowCustom(Window* w, CursorImage* image) {
  const PlatBackend* b = Plat();
  if (!w->plat || !b->cursorImageMake || !b->windowShowNativeCursor) return false;
  float scale = b->windowScale ? b->windowScale(w) : 1;
  if (!(scale > 0)) scale = 1;
  if (image->native && image->nativeScale != scale) ReleaseNative(image);
  if (!image->native) {
    image->native = b->cursorImageMake(image, scale);
    if (!image->native) return false;
    image->nativeScale = scale;
    image->release = b->cursorImageRelease;
  }
  b->windowShowNativeCursor(w, image->native);
  return true;
}

}  // namespace

void PlatSetCursor(Window* w, CursorKind kind) {
  const PlatBackend* b = Plat();
  if (!w) {
    gCursorHidden = false;
    return;
  }
  bool apply = w->plat && b->windowSetCursor;
  if (w->cursorHidden != gCursorHidden) {
    gCursorHidden = w->cursorHidden;
    if (gCursorHidden) {
      if (apply) b->windowSetCursor(w, kind, true);
      return;
    }
  } else if (gCursorHidden) {
    return;
  }
  if (w->cursorCustom && ShowCustom(w, w->cursorCustom)) return;
  if (apply) b->windowSetCursor(w, kind, false);
}

void WindowSetCursorVisible(Window* w, bool visible) {
  if (!w || w->cursorHidden == !visible) return;
  w->cursorHidden = !visible;
  PlatSetCursor(w, CursorKind(w->cursorKind));
}

CursorImage* CursorImageNew(App* app, const u8* rgba, int width, int height, int hotX, int hotY) {
  if (!app || !rgba || width <= 0 || height <= 0) return nullptr;
  if (width > kCursorMaxSide * kCursorMaxSide / height) return nullptr;
  size_t bytes = size_t(width) * size_t(height) * 4;
  auto* image = new (std::nothrow) CursorImage();
  if (!image) return nullptr;
  image->rgba = static_cast<u8*>(std::malloc(bytes));
  if (!image->rgba) {
    delete image;
    return nullptr;
  }
  std::memcpy(image->rgba, rgba, bytes);
  image->app = app;
  image->width = width;
  image->height = height;
  image->hotX = hotX < 0 ? 0 : hotX >= width ? width - 1 : hotX;
  image->hotY = hotY < 0 ? 0 : hotY >= height ? height - 1 : hotY;
  return image;
}

void CursorImageFree(CursorImage* image) {
  if (!image) return;
  if (image->app) {
    for (Window* w : image->app->windows) ForgetImage(w, image);
  }
  ReleaseNative(image);
  std::free(image->rgba);
  delete image;
}

bool InputHoverLinkAt(Window* w, float x, float y) {
  if (!w) return false;
  const base::Vec<InputState*>& inputs = w->paint.paintedInputs;
  for (int i = 0; i < inputs.len; i++) {
    const InputState* in = inputs[i];
    if (in && in->hoverLink && BoundsContain(in->linkBounds, x, y)) return true;
  }
  return false;
}

void UpdateCursor(Window* w, float x, float y) {
  if (!w) return;
  if (InputHoverLinkAt(w, x, y)) {
    Apply(w, CursorPointingHand, nullptr);
    return;
  }
  PaintCtx& pc = w->paint;
  int index = w->buttonsHeld && w->ptr.pressedId != 0 ? HitPressedRect(w) : HitTopmostAt(&pc, x, y);
  int d = DecidingRect(pc, index);
  CursorKind kind = CursorDefault;
  CursorImage* custom = nullptr;
  if (w->buttonsHeld && w->selection && w->selection->selecting) {
    kind = CursorIBeam;
  } else if (d >= 0 && (pc.hits[d].cursor != CursorDefault || pc.hits[d].customCursor)) {
    kind = CursorKind(pc.hits[d].cursor);
    custom = pc.hits[d].customCursor;
  } else if (d < 0 || !(pc.hits[d].flags & (HitSetsCursor | HitNotSelectableText))) {
    kind = OverSelectableText(&pc, x, y, d >= 0 ? pc.hits[d].textScope : 0) ? CursorIBeam : CursorDefault;
  }
  Apply(w, kind, custom);
}

}  // namespace vorn
