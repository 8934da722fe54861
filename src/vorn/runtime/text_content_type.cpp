// The kit side of a field's text-content type: the window's native view takes it through the
// installed backend. The runtime keeps no copy; the backend remembers what its view was told.

#include "vorn/runtime/text_content_type.h"

#include "vorn/runtime/plat.h"
#include "vorn/runtime/window.h"

namespace vorn {

void WindowSetTextContentType(Window* w, base::Str token) {
  if (!w || !w->plat) return;
  const PlatBackend* b = Plat();
  if (b && b->windowSetTextContentType) b->windowSetTextContentType(w, token);
}

}  // namespace vorn
