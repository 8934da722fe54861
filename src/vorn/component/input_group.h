#pragma once
// One bordered field made of a text control and its addons: icons, short texts and compact
// buttons before or after the text on its line, or in full-width rows above or below it. The
// group draws the frame itself (the control loses its own), fades border and fill between the
// normal, focused, invalid and disabled looks, draws a focus halo outside the border, and focuses
// the text when any part of it is pressed. Builders live for one frame; the two colour motions
// and the host that remembers which text to focus are kept by the window.
//
//   InputGroup::New ── setters ── IntoEl ── theme ── control flags taken over ── focused?
//       ── InputGroupAppearance ── border and fill motions ── root (fixed height) ── hook
//       ── halo ── InputGroupHost ── row: inline-start addons, control, inline-end addons
//       ── block-start addons above, block-end addons below

#include "vorn/base/str.h"
#include "vorn/base/types.h"
#include "vorn/base/vec.h"
#include "vorn/component/builder.h"
#include "vorn/component/button.h"
#include "vorn/component/input.h"
#include "vorn/component/motion_defaults.h"
#include "vorn/component/text_area.h"
#include "vorn/elements/color.h"
#include "vorn/headless_components/theme_services.h"
#include "vorn/text/input_state.h"

namespace vorn {
struct Theme;
}

namespace vorn::component {

// Where an addon sits: before or after the text on its line, or a full-width row above or below.
enum InputGroupAddonAlignment : u8 {
  InputGroupAddonInlineStart = 0,
  InputGroupAddonInlineEnd = 1,
  InputGroupAddonBlockStart = 2,
  InputGroupAddonBlockEnd = 3,
};

// A compact ghost button for addons, forwarding its setters to a component Button of its id.
struct InputGroupButton {
  base::Arena* arena = nullptr;
  Ctx* ctx = nullptr;
  Button* button = nullptr;
  UiSize size = UiSize::XSmall();
  InputPostBuildFn postBuild = nullptr;  // direct
  void* postBuildData = nullptr;

  static InputGroupButton* New(Ctx* ctx, base::Str id);

  InputGroupButton* Label(base::Str text);
  // By name: clears any icon object.
  InputGroupButton* Icon(IconName name);
  // By asset path: an icon object over the path, clearing the name; an empty path changes nothing.
  InputGroupButton* Icon(base::Str path);
  InputGroupButton* Tooltip(base::Str text);
  InputGroupButton* TooltipShowDelay(int ms);
  InputGroupButton* AriaLabel(base::Str text);
  InputGroupButton* WithVariant(u8 variant);
  InputGroupButton* Disabled(bool b);
  InputGroupButton* Loading(bool b);
  InputGroupButton* Outline();
  InputGroupButton* OnClick(Listener l);
  InputGroupButton* Child(El* el);
  InputGroupButton* WithSize(UiSize s);

  El* IntoEl();
  // The button as it sits in a group; `disabled` is the group's.
  El* RenderInGroup(bool disabled);
};

// One child of an addon: exactly one of the two is set.
struct InputGroupAddonChild {
  El* element = nullptr;
  InputGroupButton* button = nullptr;
};

struct InputGroupAddon {
  base::Arena* arena = nullptr;
  Ctx* ctx = nullptr;
  base::Str id{};
  u8 align = InputGroupAddonInlineStart;
  UiSize size;  // the group writes its own
  base::ArenaVec<InputGroupAddonChild> children;
  InputPostBuildFn postBuild = nullptr;  // direct
  void* postBuildData = nullptr;

  static InputGroupAddon* New(Ctx* ctx, base::Str id);

  InputGroupAddon* Align(u8 alignment);
  InputGroupAddon* Child(El* el);
  InputGroupAddon* Child(InputGroupButton* button);

  El* IntoEl();
  El* RenderInGroup(bool disabled);
};

// Muted inline text for addons.
struct InputGroupText {
  base::Arena* arena = nullptr;
  Ctx* ctx = nullptr;
  base::ArenaVec<El*> children;
  InputPostBuildFn postBuild = nullptr;  // direct
  void* postBuildData = nullptr;

  static InputGroupText* New(Ctx* ctx);
  InputGroupText* Child(El* el);
  El* IntoEl();
};

// The colours of a group's look.
struct InputGroupAppearance {
  Rgba background{};
  Rgba border{};
  Rgba halo{};
  bool haloShown = false;

  static InputGroupAppearance New(const Theme& theme, bool focused, bool disabled, bool invalid);
};

// What a press on the group focuses: the control's state, rewritten every frame.
struct InputGroupHost {
  InputState* state = nullptr;

  static void OnDown(InputGroupHost* host, Ctx* ctx, const MouseDownEvent* e);
};

struct InputGroup {
  base::Arena* arena = nullptr;
  Ctx* ctx = nullptr;
  base::Str id{};
  component::Input* input = nullptr;
  component::Textarea* textarea = nullptr;
  base::ArenaVec<InputGroupAddon*> addons;
  UiSize size;
  bool disabled = false;
  bool readOnly = false;
  bool invalid = false;
  bool focusRing = true;
  base::Str ariaLabel{};
  InputPostBuildFn postBuild = nullptr;  // direct
  void* postBuildData = nullptr;
  El* controlElement = nullptr;  // scratch while IntoEl runs

  static InputGroup* New(Ctx* ctx, base::Str id);

  InputGroup* Input(component::Input* control);
  InputGroup* Input(component::Textarea* control);
  InputGroup* Addon(InputGroupAddon* addon);
  InputGroup* Disabled(bool b);
  InputGroup* Readonly(bool b);
  InputGroup* Invalid(bool b);
  InputGroup* FocusRing(bool b);
  InputGroup* AriaLabel(base::Str text);
  InputGroup* WithSize(UiSize s);

  El* IntoEl();
};

// gInputGroupEase (motion_defaults.h) sampled at t, held to 0..1: the easing of every group's
// colour fades.
f32 InputGroupEase(f32 t);

// An icon without an explicit size is wrapped so that it takes 16 points; anything else passes.
El* InputGroupAddonChildEl(base::Arena* arena, El* element);

}  // namespace vorn::component
