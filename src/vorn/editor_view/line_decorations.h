#pragma once
// Line decorations: a full-width background and an optional gutter icon for one line of a code
// editor. They are not stored: providers registered on the input are asked, each time the editor
// paints, for the decorations of the lines it paints. Providers live in the input's range
// decoration record (range_decorations.h), reached through counted handles like range
// collections, and a handle that outlives its input reaches nothing.

#include "vorn/base/arena.h"
#include "vorn/base/str.h"
#include "vorn/base/types.h"
#include "vorn/base/vec.h"
#include "vorn/elements/color.h"
#include "vorn/text/rope.h"

namespace vorn {

struct App;
struct Ctx;
struct InputState;
struct RangeDecorationsState;

struct LineDecoration {
  i32 line = 0;  // numbered like the requested range
  Rgba background{};
  bool has_background = false;
  base::Str icon;  // SVG asset path drawn in the gutter; empty for none
  Rgba icon_color{};
};

using LineDecorationFn = void (*)(InputState* input, Selection lines, App* app, base::Arena* arena,
                                  base::ArenaVec<LineDecoration>* out, u64 user);

struct LineDecorationProvider {
  LineDecorationFn callback = nullptr;  // null: an empty provider
  u64 user = 0;
  bool icons = false;  // only such a provider may contribute icons
};

struct LineDecorationEntry {
  u64 id = 0;
  LineDecorationProvider provider;
};

// The caller's handle of one registered provider.
struct LineDecorationCollection {
  RangeDecorationsState* state = nullptr;
  u64 id = 0;

  LineDecorationCollection() = default;
  LineDecorationCollection(RangeDecorationsState* state, u64 id);
  LineDecorationCollection(const LineDecorationCollection& other);
  LineDecorationCollection& operator=(const LineDecorationCollection& other);
  ~LineDecorationCollection();

  void SetProvider(const LineDecorationProvider& provider, Ctx* ctx);
  void Clear(Ctx* ctx);
  void Dispose(Ctx* ctx);
  bool HasProvider() const;
};

// Only for code editors; notifies the context's entity when one is given, else the owner.
LineDecorationCollection InputCreateLineDecorationsCollection(InputState* input, const LineDecorationProvider& provider,
                                                              Ctx* ctx);
bool InputHasLineDecorationProviders(const InputState* input);
bool InputHasLineDecorationIcons(const InputState* input);
// Asks every provider, in registration order, for the lines [lines.start, lines.end) and keeps
// what they append for lines in the range (icons only from providers allowed to give them).
void InputLineDecorationsForRows(InputState* input, Selection lines, Ctx* ctx, base::ArenaVec<LineDecoration>* out);

}  // namespace vorn
