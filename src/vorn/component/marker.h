#pragma once
// Markers: a compact transcript row that announces an event or a state, with optional icon,
// text, spinner or shimmer, set off by separator lines or a bottom border. Also the role
// override that markers and messages share.
//
//   Marker::IntoEl ── ThemeNow ── row (direction, alignment) ── leading line ── spinner
//       ── parts: MarkerIcon::IntoEl | MarkerContent::IntoEl (ShimmerText or pulse) | element
//       ── trailing line ── base style ── id and role

#include "vorn/base/str.h"
#include "vorn/base/vec.h"
#include "vorn/component/builder.h"
#include "vorn/component/shimmer.h"
#include "vorn/runtime/accessibility.h"

namespace vorn {

// Kind 2 gives an element the role; any other kind leaves its role alone.
struct RoleOverride {
  u8 kind = 0;
  AccessibilityRole role = RoleNone;

  static RoleOverride Set(AccessibilityRole r) { return RoleOverride{2, r}; }
};

// Applies the override to an element that has an id; nothing for a null element.
void RoleOverrideApply(const RoleOverride& role, El* el);

}  // namespace vorn

namespace vorn::component {

enum MarkerVariant : u8 { MarkerPlain = 0, MarkerSeparator = 1, MarkerBorder = 2 };
enum MarkerAlignment : u8 { MarkerStart = 0, MarkerCenter = 1, MarkerEnd = 2 };
enum MarkerLoadingStyle : u8 { MarkerSpinner = 0, MarkerShimmer = 1 };

struct MarkerIcon {
  base::Arena* arena = nullptr;
  Ctx* ctx = nullptr;
  Refinement refinement;
  base::ArenaVec<El*> children;

  static MarkerIcon* New(Ctx* ctx);
  MarkerIcon* Child(El* el);  // null ignored
  MarkerIcon* Refine(const Style& style, u32 mask);
  El* IntoEl();
};

struct MarkerContentChild {
  base::Str text{};
  El* element = nullptr;
  bool isText = false;
};

struct MarkerContent {
  base::Arena* arena = nullptr;
  Ctx* ctx = nullptr;
  Refinement refinement;
  base::ArenaVec<MarkerContentChild> children;
  // Filled by the enclosing marker before it builds the content.
  bool shimmer = false;
  ShimmerStyle shimmerStyle;
  bool inSeparator = false;
  MarkerAlignment alignment = MarkerStart;
  Rgba textColor{};
  bool textColorSet = false;

  static MarkerContent* New(Ctx* ctx);
  MarkerContent* Text(base::Str text);
  MarkerContent* Child(El* el);  // null ignored
  MarkerContent* Refine(const Style& style, u32 mask);
  El* IntoEl();
};

struct MarkerPart {
  MarkerIcon* icon = nullptr;
  MarkerContent* content = nullptr;
  El* element = nullptr;
};

struct Marker {
  base::Arena* arena = nullptr;
  Ctx* ctx = nullptr;
  Refinement refinement;  // the base style, applied last
  base::Str id{};
  bool hasId = false;
  Refinement separatorStyle;
  MarkerVariant variant = MarkerPlain;
  MarkerAlignment alignment = MarkerStart;
  bool alignmentSet = false;
  bool loading = false;
  MarkerLoadingStyle loadingStyle = MarkerSpinner;
  ShimmerStyle shimmerStyle;
  RoleOverride role;
  base::ArenaVec<MarkerPart> parts;

  // An empty id leaves the marker without one.
  static Marker* New(Ctx* ctx, base::Str id = base::Str());
  Marker* Refine(const Style& style, u32 mask);
  Marker* Role(RoleOverride r);
  Marker* WithVariant(MarkerVariant v);
  Marker* Alignment(MarkerAlignment a);
  // The alignment when set, else centre for a separator and start otherwise.
  MarkerAlignment ResolvedAlignment() const;
  Marker* Loading(bool b);
  Marker* WithLoadingStyle(MarkerLoadingStyle s);
  Marker* WithShimmerStyle(const ShimmerStyle& s);
  Marker* SeparatorStyle(const Style& style, u32 mask);
  Marker* Icon(MarkerIcon* icon);
  Marker* Content(MarkerContent* content);
  Marker* Child(El* el);
  El* IntoEl();
};

}  // namespace vorn::component
