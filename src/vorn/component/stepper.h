#pragma once
// The stepper: numbered or iconed circles joined by connector lines, each step with free content,
// in a row or a column; the steps up to the selected one are drawn done, and a click on a step
// hands its index to the stepper's listener.

#include "vorn/base/str.h"
#include "vorn/base/vec.h"
#include "vorn/component/builder.h"
#include "vorn/elements/el_records.h"
#include "vorn/runtime/app.h"

namespace vorn {
struct El;
}

namespace vorn::component {

using StepperApplyFn = void (*)(void* data, El* item);

// Without a frame arena the builders are on the heap and freed by IntoEl.
struct StepperItem {
  base::Arena* arena = nullptr;
  Ctx* ctx = nullptr;
  IconName icon = IconNone;  // none: the step number
  base::ArenaVec<El*> children;
  bool disabled = false;
  StepperApplyFn apply = nullptr;
  void* applyData = nullptr;
  // Set by the stepper.
  int index = 0, selected = 0;
  u8 axis = AxisX;
  bool last = false;
  bool textCentred = false;
  UiSize size = UiSize::Medium();
  Listener onClick{};

  static StepperItem* New(Ctx* ctx);
  StepperItem* Icon(IconName name);
  StepperItem* Child(El* el);
  StepperItem* Disabled(bool on);
  El* IntoEl();
};

struct Stepper {
  base::Arena* arena = nullptr;
  Ctx* ctx = nullptr;
  base::Str id{};  // accepted; the stepper's element carries none
  base::ArenaVec<StepperItem*> items;
  int selected = 0;
  u8 axis = AxisX;
  bool disabled = false;
  bool textCentred = false;
  bool itemsCentred = false;
  UiSize size = UiSize::Medium();
  f32 width = -1;  // -1: the container's full width
  Listener onClick{};

  static Stepper* New(Ctx* ctx, base::Str id);
  Stepper* Item(StepperItem* item);
  Stepper* SelectedIndex(int i);
  Stepper* Layout(Axis a);
  Stepper* Vertical();
  Stepper* ItemsCenter(bool on);
  Stepper* TextCenter(bool on);
  Stepper* Disabled(bool on);
  Stepper* WithSize(UiSize s);
  Stepper* W(f32 w);
  Stepper* OnClick(Listener l);
  El* IntoEl();
};

}  // namespace vorn::component
