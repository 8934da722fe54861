// Drag-out requests: copying what is dragged, handing the request to the platform backend, and
// finishing it with one result. A request is owned by its window while the drag
// runs; a closing window only detaches it, so a result arriving later touches no dead window.

#include "vorn/runtime/drag_out.h"

#include <cstdlib>
#include <cstring>

#include "vorn/runtime/input_dispatch.h"
#include "vorn/runtime/plat.h"
#include "vorn/runtime/window.h"

namespace vorn {

namespace {

base::Str HeapCopy(base::Str s) { return s.s && s.len > 0 ? base::StrDup(s) : base::Str(); }

void NotifyRequester(App* app, Window* w, const Listener& l, u8 result) {
  if (app) ListenerCall(app, w, l, &result);
}

bool HasContent(const DragOutData& d) {
  return (d.text.s && d.text.len > 0) || (d.image && d.imageLen > 0) || (d.paths.s && d.paths.len > 0);
}

DragOutRequest* RequestNew(Window* w, const DragOutData& data, Listener listener) {
  DragOutRequest* r = new (std::nothrow) DragOutRequest();
  if (!r) return nullptr;
  r->app = w->app;
  r->window = w;
  r->listener = listener;
  r->data = data;
  r->data.text = HeapCopy(data.text);
  r->data.paths = HeapCopy(data.paths);
  r->data.imageName = HeapCopy(data.imageName);
  r->data.image = nullptr;
  r->data.imageLen = 0;
  if (data.image && data.imageLen > 0) {
    u8* bytes = static_cast<u8*>(std::malloc((size_t)data.imageLen));
    if (bytes) {
      std::memcpy(bytes, data.image, (size_t)data.imageLen);
      r->data.image = bytes;
      r->data.imageLen = data.imageLen;
    }
  }
  return r;
}

}  // namespace

bool WindowStartDragOut(Window* w, const DragOutData& data, Listener listener) {
  if (!w || !w->app) return false;
  if (!HasContent(data) || w->dragOut) {
    NotifyRequester(w->app, w, listener, kDragOutNotStarted);
    return false;
  }
  DragOutRequest* r = RequestNew(w, data, listener);
  if (!r) {
    NotifyRequester(w->app, w, listener, kDragOutNotStarted);
    return false;
  }
  w->dragOut = r;
  if (PlatStartDragOut(w, r)) return true;
  w->dragOut = nullptr;
  DragOutRequestFree(r);
  NotifyRequester(w->app, w, listener, kDragOutNotStarted);
  return false;
}

u8 DragOutResultOf(bool moved, bool copied, bool linked, bool allowMove) {
  if (moved && allowMove) return kDragOutMoved;
  if (copied) return kDragOutCopied;
  if (linked) return kDragOutLinked;
  return kDragOutCancelled;
}

void DragOutFinish(DragOutRequest* r, u8 result) {
  if (!r) return;
  Window* w = r->window;
  if (w) {
    if (w->dragOut == r) w->dragOut = nullptr;
    if (w->buttonsHeld) WindowDispatchMouseUp(w, w->pointerX, w->pointerY, 0, 1, false);
    NotifyRequester(r->app, w, r->listener, result);
    AppInvalidate(w);
  }
  DragOutRequestFree(r);
}

void DragOutRequestFree(DragOutRequest* r) {
  if (!r) return;
  base::StrFree(r->data.text);
  base::StrFree(r->data.paths);
  base::StrFree(r->data.imageName);
  std::free(const_cast<u8*>(r->data.image));
  delete r;
}

void DragOutWindowClosed(Window* w) {
  if (!w || !w->dragOut) return;
  if (w->dragOut->window == w) w->dragOut->window = nullptr;
  w->dragOut = nullptr;
}

}  // namespace vorn
