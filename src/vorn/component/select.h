#pragma once
// The themed select: a trigger showing the chosen item (or a placeholder) with a chevron or a
// clear button, and, while open, a popup searchable list on a popover surface anchored under or
// over the trigger, faded in. Drawn every frame over a SearchableListState entity and, for
// single-value semantics, a SelectState entity. The combobox fills one of these.
//
//   Select::New ── setters ── IntoEl ── id scope ── SelectState link (WatchBlur)
//       ── trigger (title, appearance, chevron or clear) ── focus handles
//       ── shown: SearchableList (InSelect) ── PopoverSurface ── appear motion ── outside press
//       ── closed: search the items with the field's text ── vorn::Select root ── Popup
//       ── SearchableListPlaceMenu ── SelectBindKeys

#include "vorn/base/geometry.h"
#include "vorn/base/str.h"
#include "vorn/component/builder.h"
#include "vorn/component/searchable_list.h"
#include "vorn/component/select_state.h"
#include "vorn/elements/style.h"

namespace vorn::component {

struct Select {
  SearchableListHeader header;
  base::Arena* arena = nullptr;
  Ctx* ctx = nullptr;
  base::Str id{};
  Entity<SearchableListState> state{kNoEntity};
  base::Str placeholder{};  // empty: the translated "Please select"
  base::Str empty_text{};   // empty: no text block
  float width = kSizeFull;
  float menu_width = 0;              // 0: the trigger's
  float menu_max_h = 0;              // 0: 20 rem
  IconName trigger_icon = IconNone;  // none: the chevron
  bool disabled = false;
  bool cleanable = false;
  bool appearance = true;
  bool focus_ring = true;
  El* trigger_el = nullptr;
  Listener on_toggle;
  Listener on_clear;
  Entity<SelectState> select_state{kNoEntity};
  base::Str accessibility_label{};
  base::Str title_prefix{};
  El* empty_el = nullptr;
  int scroll_bounce = -1;
  Listener on_mouse_down_out;
  Bounds* trigger_bounds_out = nullptr;
  Refinement trigger_refine;
  ElRefiner trigger_refiner;

  static Select* New(Ctx* ctx, base::Str id, Entity<SearchableListState> state);
  // Over a SelectState: both entities, and the state's self and listeners wired.
  static Select* New(Ctx* ctx, base::Str id, Entity<SelectState> state);
  Select* AccessibilityLabel(base::Str text);
  Select* TitlePrefix(base::Str text);
  Select* Searchable(InputState* query, Listener on_focus);
  Select* ScrollBounce(bool on);
  Select* Multiple(bool on);
  Select* TriggerRefine(const Style& style, u32 mask);
  Select* TriggerRefiner(ElRefiner refiner);
  Select* Empty(El* el);
  Select* OnMouseDownOut(Listener l);
  Select* TriggerBoundsOut(Bounds* out);
  El* IntoEl();
};

// The trigger's text: the placeholder with nothing selected (null: "Please select"); one item's
// title (else label), after the prefix when one is given; "%d selected" for several. Copies
// live in the arena (the heap when null).
base::Str SelectTriggerTitle(const SearchableListState* s, base::Str placeholder, base::Str prefix, base::Arena* arena);

// The small chevron on triggers.
struct Caret {
  UiSize size{};
  Rgba color = Rgba{0, 0, 0, 255};
  bool has_color = false;

  static Caret New(UiSize size);
  Caret TextColor(Rgba c) const;
  float IconSize(const Ctx* ctx) const;
  El* IntoEl(const Ctx* ctx, base::Arena* arena) const;
};

}  // namespace vorn::component
