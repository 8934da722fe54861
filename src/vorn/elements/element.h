#pragma once
// The per-frame element tree. Entity render functions allocate `El` records in the
// window's frame arena, configure them with chained setters and link them into a tree;
// layout, paint, hit testing and input dispatch read it until the next frame replaces it.
// The element layer calls the foundation and the runtime, and fills text inputs' state through
// text/elements_services.h (src/layers.txt). The record itself is in runtime_services.h, which
// holds what the runtime may use of this layer.
//
//   render ── Div/TextEl/... (element.cpp) ── setters (builder_*.cpp, style_states.cpp)
//   frame  ── IdsCollect (ids.cpp) ── layout preparation: StyleResolveStates (style_states.cpp)
//
// Side records (style states, chart series, fades, extension, copies) live in the element's
// arena. An element made without an arena keeps them on the heap and ElFree releases them.

#include "vorn/base/arena.h"
#include "vorn/base/geometry.h"
#include "vorn/base/str.h"
#include "vorn/base/types.h"
#include "vorn/elements/runtime_services.h"

namespace vorn {

// --- Makers (a null arena allocates on the heap; release such elements with ElFree) ---
// Div and TextEl are declared in runtime_services.h: the runtime builds its own overlays.
El* IconEl(base::Arena* arena, IconName name);
El* IconEl(base::Arena* arena, IconName name, float size);
El* ImageEl(base::Arena* arena, base::Str src, base::Str alt);
El* ImageEl(base::Arena* arena, const ImageSource& source, base::Str alt);
El* ProgressEl(base::Arena* arena, float value, float w, float h);
El* ChartEl(base::Arena* arena, const float* values, int count, Rgba a, Rgba b, Rgba c, int n);
// Buttons in the colours of the application's runtime style (the process default without one).
El* ButtonEl(base::Arena* arena, int id, base::Str label, BtnKind kind, const App* app = nullptr);
El* ButtonSmall(base::Arena* arena, int id, base::Str label, BtnKind kind, bool compact, const App* app = nullptr);

// Frees a heap element (null arena) with its side records and, recursively, its heap
// children and placeholders. Does nothing for arena elements: the arena owns them.
void ElFree(El* el);

// A copy of a text that elements made in arena borrow: in the arena, else in the calling thread's
// temp arena, since a heap element frees none of its texts and a heap copy would outlive it.
base::Str ElTextDup(base::Arena* arena, base::Str text);

// Side-record memory of an element: its arena, or the heap for a heap element.
void* ElSideAlloc(El* el, int size);
void ElSideFree(El* el, void* p);
base::Str ElSideStrDup(El* el, base::Str s);

using IconPathResolveFn = bool (*)(base::Str path, const App* app, void* ctx, base::Str* out);
struct IconPathHook {
  IconPathResolveFn fn = nullptr;
  void* ctx = nullptr;
};
void IconPathResolverSet(App* app, IconPathResolveFn fn, void* ctx);
base::Str IconPathResolve(base::Str path, const App* app, base::Arena* arena);
// The path an icon element draws: the one its cold record holds, else its name's.
base::Str ElIconPath(const El* el);

Bounds ObjectFitBounds(ObjectFit fit, Bounds box, base::SizeF natural);

}  // namespace vorn
