#pragma once
// The themed toggle button (pressed or not, with an icon, a label or children) and the toggle
// group, a row of toggles that may be one segmented control and may keep the pressed states of
// its toggles itself, one or many at a time, reporting each change as the full set of flags.
//
//   Toggle::IntoEl ── styles (outline edges, pressed layer) ── vorn::Toggle::New ── metrics,
//       corners, hover, tooltip ── icon, label, children
//   ToggleGroup::IntoEl ── ToggleGroupState (flags refilled) ── vorn::ToggleGroup::New ── row ──
//       each toggle: group look, segment corners and edges, OnChildClick

#include "vorn/base/str.h"
#include "vorn/base/vec.h"
#include "vorn/component/builder.h"
#include "vorn/elements/el_records.h"
#include "vorn/runtime/app.h"
#include "vorn/runtime/input_records.h"

namespace vorn {
struct El;
}

namespace vorn::component {

enum ToggleVariant : u8 { ToggleGhost = 0, ToggleOutline = 1 };

struct Toggle {
  base::Arena* arena = nullptr;
  Ctx* ctx = nullptr;
  base::Str id{};  // held by reference, as are the texts
  base::Str label{};
  base::Str tooltip{};
  int tooltipDelay = -1;
  IconName icon = IconNone;
  base::ArenaVec<El*> children;
  bool checked = false;
  f32 width = -1;  // automatic
  UiSize size{};
  ToggleVariant variant = ToggleGhost;
  bool disabled = false;
  bool roundTL = true, roundTR = true, roundBL = true, roundBR = true;
  bool edgeT = true, edgeB = true, edgeL = true, edgeR = true;
  Listener onClick;

  static Toggle* New(Ctx* ctx, base::Str id);
  Toggle* Label(base::Str s);
  Toggle* Tooltip(base::Str s);
  Toggle* TooltipShowDelay(int ms);
  Toggle* Icon(IconName name);
  Toggle* Child(El* el);
  Toggle* Checked(bool on);
  Toggle* W(f32 w);
  // The listener hears the pressed state the toggle changes to (1 pressed, 0 released).
  Toggle* OnClick(Listener l);
  Toggle* BorderCorners(bool tl, bool tr, bool br, bool bl);
  Toggle* BorderEdges(bool top, bool right, bool bottom, bool left);
  Toggle* WithVariant(ToggleVariant v);
  Toggle* Ghost();
  Toggle* Outline();
  Toggle* Disabled(bool on);
  Toggle* WithSize(UiSize s);
  El* IntoEl();
};

struct ToggleGroup {
  base::Arena* arena = nullptr;
  Ctx* ctx = nullptr;
  base::Str id{};
  base::ArenaVec<Toggle*> toggles;
  UiSize size{};
  ToggleVariant variant = ToggleGhost;
  bool disabled = false, segmented = false, single = false;
  Listener onChange;

  static ToggleGroup* New(Ctx* ctx, base::Str id);
  ToggleGroup* Child(Toggle* t);
  ToggleGroup* Children(Toggle** list, int count);
  // The listener hears a ToggleGroupChange (the flags after the click) with the clicked index.
  ToggleGroup* OnClick(Listener l);
  ToggleGroup* Segmented(bool on);
  ToggleGroup* Single(bool on);
  ToggleGroup* WithSize(UiSize s);
  ToggleGroup* WithVariant(ToggleVariant v);
  ToggleGroup* Ghost();
  ToggleGroup* Outline();
  ToggleGroup* Disabled(bool on);
  El* IntoEl();
};

// What a toggle group's change listener receives: one flag (0 or 1) per toggle.
struct ToggleGroupChange {
  const u8* flags;
  int count;
};

struct ToggleGroupState {
  base::Vec<u8> flags;  // the toggles' pressed flags as last built
  Listener listener;
  bool single = false;

  ~ToggleGroupState() { flags.Free(); }
  // Flips the clicked toggle (in single mode after releasing all others) and reports the new set;
  // the caller applies it to the toggles in the next frame.
  static void OnChildClick(ToggleGroupState* s, Ctx* ctx, const ClickEvent* e, u64 index);
};

// The variant setters over either builder; a null builder is left alone.
namespace ToggleVariants {
Toggle* WithVariant(Toggle* t, ToggleVariant v);
Toggle* Ghost(Toggle* t);
Toggle* Outline(Toggle* t);
ToggleGroup* WithVariant(ToggleGroup* g, ToggleVariant v);
ToggleGroup* Ghost(ToggleGroup* g);
ToggleGroup* Outline(ToggleGroup* g);
}  // namespace ToggleVariants

}  // namespace vorn::component
