#pragma once
// The icon component: one icon given by a built-in name, an asset path or inline SVG source, at a
// UiSize-derived or explicit size, in an optional colour and rotation, drawn by the kit's icon
// element. Also the application's icon path resolver and the once-per-path warning for icons that
// would render blank.
//
//   Icon::New / Empty ── Path | Data ── Size, Color, Rotate ── IntoEl ── IconEl
//       ── inline source, else the path through IconPathResolve ── colour, rotation

#include "vorn/base/arena.h"
#include "vorn/base/str.h"
#include "vorn/base/types.h"
#include "vorn/base/vec.h"
#include "vorn/component/builder.h"
#include "vorn/elements/color.h"
#include "vorn/elements/element.h"

namespace vorn::component {

// An icon given by its asset path.
struct IconNamed {
  base::Str path{};

  static IconNamed From(IconName name) { return IconNamed{IconNamePath(name)}; }
};

// Without a frame arena the builder and its element are on the heap: the caller frees the
// element with ElFree, and the texts copied for it (inline source, a resolver's path) with StrFree.
struct Icon {
  base::Arena* arena = nullptr;  // null: the builder is on the heap
  Ctx* ctx = nullptr;
  IconName name = IconNone;
  base::Str path{};    // empty: the name's path; held by reference
  base::Str source{};  // inline SVG, copied into the builder's arena
  bool hasSource = false;
  f32 size = 0;
  f32 rotation = 0;  // in turns, as El::Rotate takes it
  Rgba color{0, 0, 0, 255};
  bool sizeSet = false;
  bool colorSet = false;

  static Icon* New(Ctx* ctx, IconName name);
  static Icon* New(Ctx* ctx, IconNamed named);
  // Neither name nor path: draws nothing until a path or source is given.
  static Icon* Empty(Ctx* ctx);

  // The later of Path and Data decides what is drawn.
  Icon* Path(base::Str assetPath);
  Icon* Data(base::Str svg);
  Icon* Size(UiSize uiSize);
  Icon* Size(f32 points);
  Icon* Color(Rgba c);
  Icon* Rotate(f32 turns);
  Icon* Transform(f32 turns);
  El* IntoEl();
};

struct IconNameExt {
  static Icon* View(Ctx* ctx, IconName name) { return Icon::New(ctx, name); }
};

// Installs or replaces the application's icon path resolver; nothing for a null application.
void SetIconResolver(App* app, IconPathResolveFn fn, void* user);
// The path after the application's resolver (copied into the arena when it answered).
base::Str ResolveIconPath(base::Str path, const App* app, base::Arena* arena);

// The icon paths WarnMissingIcon has looked at, heap copies kept for the application's life.
struct IconCheckedPaths {
  base::Vec<base::Str> paths;

  IconCheckedPaths() = default;
  IconCheckedPaths(const IconCheckedPaths&) = delete;
  IconCheckedPaths& operator=(const IconCheckedPaths&) = delete;
  ~IconCheckedPaths();
};

// Logs once per path and application when neither a built-in icon nor an asset source serves the
// path; true when it logged.
bool WarnMissingIcon(base::Str path, App* app);

}  // namespace vorn::component
