#pragma once
// The themed radio and radio group: a round mark box with a dot-like check mark beside a label
// that does not wrap; the group lays radios out in a column, or in rows that wrap, checks the
// radio at its selected index and hands its change listener the index of a clicked radio.
//
//   RadioGroup::IntoEl ── vorn::RadioGroup::New ── inner row/column ── Radio::IntoEl each
//   Radio::IntoEl ── circle ── ChoiceMark ── vorn::Radio::New ── ChoiceRow ── ChoiceLabelColumn

#include "vorn/base/vec.h"
#include "vorn/component/check_box.h"

namespace vorn::component {

struct Radio : ChoiceSetters<Radio> {
  Listener onClick;
  base::ArenaVec<El*> children;  // under the label and description
  void (*decorate)(El* el, void* user) = nullptr;
  void* decorateUser = nullptr;

  static Radio* New(Ctx* ctx, base::Str id);
  Radio* OnClick(Listener l);
  Radio* Child(El* el);  // appended; null ignored
  El* IntoEl();
};

struct RadioGroup {
  base::Arena* arena = nullptr;
  Ctx* ctx = nullptr;
  base::Str id{};
  base::ArenaVec<Radio*> radios;
  bool horizontal = false;
  int selected = -1;  // none
  bool disabled = false;
  UiSize size{};
  bool sizeSet = false;
  Listener onChange;

  static RadioGroup* New(Ctx* ctx, base::Str id);
  static RadioGroup* Vertical(Ctx* ctx, base::Str id) { return New(ctx, id); }
  static RadioGroup* Horizontal(Ctx* ctx, base::Str id);
  RadioGroup* Child(Radio* r);
  // A radio whose id and label are both the text.
  RadioGroup* Child(base::Str label);
  RadioGroup* Selected(int index);
  RadioGroup* Disabled(bool on);
  RadioGroup* WithSize(UiSize s);
  // The listener hears the clicked radio's index as its argument.
  RadioGroup* OnChange(Listener l);
  RadioGroup* OnClick(Listener l) { return OnChange(l); }
  El* IntoEl();
};

}  // namespace vorn::component
