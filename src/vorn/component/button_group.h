#pragma once
// Buttons joined into one strip (shared borders, only the outer corners rounded) that may keep
// which of them are selected, one or many, and the split dropdown button: an action button joined
// to a caret button that opens a popup menu. Both impose one variant, size and outline look on
// their buttons.
//
//   ButtonGroup::IntoEl ── ButtonGroupState (selection refilled) ── root ── each button: look,
//       shared edges, outer corners, OnChildClick
//   DropdownButton::IntoEl ── look ── menu open? ── id scope ── action button ── caret ("popup")
//       ── DropdownMenu ("menu")

#include "vorn/base/str.h"
#include "vorn/base/vec.h"
#include "vorn/component/button.h"
#include "vorn/runtime/input_records.h"

namespace vorn::component {

struct PopupMenu;

// The look both compositions impose on their buttons.
struct ButtonLook {
  bool outline = false;
  bool variantSet = false;
  u8 variant = ButtonDefault;
  ButtonCustomVariant custom{RgbaBlack(), RgbaBlack(), false, RgbaBlack(), RgbaBlack()};
  bool sizeSet = false;
  UiSize size{};
};

struct ButtonGroup : ButtonLook {
  base::Arena* arena = nullptr;
  Ctx* ctx = nullptr;
  base::Str id{};
  base::ArenaVec<Button*> buttons;
  bool multiple = false, disabled = false, vertical = false, compact = false;
  Listener onChange;

  static ButtonGroup* New(Ctx* ctx, base::Str id);
  ButtonGroup* Child(Button* b);  // disabled when the group is disabled as it is added
  ButtonGroup* Children(Button** list, int count);
  ButtonGroup* Multiple(bool on);
  ButtonGroup* Disabled(bool on);
  ButtonGroup* Vertical(bool on);
  ButtonGroup* Layout(u8 axis);  // 1: vertical
  ButtonGroup* Compact();
  ButtonGroup* Outline();
  ButtonGroup* WithVariant(u8 v);
  ButtonGroup* Custom(const ButtonCustomVariant& set);
  ButtonGroup* WithSize(UiSize s);
  // The listener hears a ButtonGroupChange: the selection the click asks for.
  ButtonGroup* OnClick(Listener l);
  El* IntoEl();
};

struct ButtonGroupChange {
  const int* indices;
  int count;
};

struct ButtonGroupState {
  base::Vec<int> selected;  // in selection order
  bool multiple = false;
  bool disabled = false;
  Listener listener;

  ~ButtonGroupState() { selected.Free(); }
  // Reports the selection a click on the index asks for; the state itself is refilled from the
  // buttons in the next frame.
  static void OnChildClick(ButtonGroupState* s, Ctx* ctx, const ClickEvent* e, u64 index);
};

struct DropdownButton : ButtonLook {
  base::Arena* arena = nullptr;
  Ctx* ctx = nullptr;
  base::Str id{};
  Button* button = nullptr;
  PopupMenu* menu = nullptr;
  bool selected = false, disabled = false;
  bool anchorRight = true;
  // The menu hangs from one of its bottom corners, so it opens above the caret.
  bool anchorBottom = false;
  base::Str menuAccessibilityLabel{};

  static DropdownButton* New(Ctx* ctx, base::Str id);
  DropdownButton* Button_(Button* b);
  DropdownButton* Menu(PopupMenu* m);
  DropdownButton* Selected(bool on);
  DropdownButton* Disabled(bool on);
  DropdownButton* MenuAccessibilityLabel(base::Str s);
  DropdownButton* Outline();
  DropdownButton* WithVariant(u8 v);
  DropdownButton* Custom(const ButtonCustomVariant& set);
  DropdownButton* WithSize(UiSize s);
  El* IntoEl();
};

}  // namespace vorn::component
