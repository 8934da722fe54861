#pragma once
// The unstyled element builders of the simplest widgets: accordion parts, avatar, button,
// checkbox with its indicator and state styles, collapsible and combobox trigger, and the two
// helpers that give a control its box and its focus behaviour. Every builder makes plain div
// elements in the Ctx's frame arena (the heap without one) with ids, accessibility data and
// listeners; the styled component library and the script shell wrap them. Listeners that
// receive a widget's new value are bound with ListenerBindValue (select_trigger.h).
// The builders of several parts (AccordionItem, Avatar, Collapsible) are small values with
// chaining setters that end in IntoEl.

#include "vorn/base/str.h"
#include "vorn/elements/element.h"
#include "vorn/elements/state_style.h"
#include "vorn/elements/style.h"
#include "vorn/headless_components/select_trigger.h"
#include "vorn/runtime/accessibility.h"
#include "vorn/runtime/key_records.h"

namespace vorn {

// --- Accordion ---

struct Accordion {
  static El* New(Ctx* ctx, base::Str id);  // role Group
};

struct AccordionTrigger {
  // Role Button with expanded = open; when enabled a click hands onToggle the new open state.
  static El* New(Ctx* ctx, base::Str id, bool open, bool disabled, Listener onToggle);
};

struct AccordionHeader {
  // Holds the trigger; with an id it is a heading of the given level.
  static El* New(Ctx* ctx, El* trigger, base::Str id, int level);
};

struct AccordionPanel {
  static El* New(Ctx* ctx, base::Str id);  // with an id: role Region
};

struct AccordionItem {
  El* root = nullptr;  // a flex column
  bool open = false;
  bool keepMounted = false;

  static AccordionItem New(Ctx* ctx);
  AccordionItem& Open(bool b);
  AccordionItem& KeepMounted(bool b);
  AccordionItem& Header(El* el);
  // Dropped unless the item is open or keeps its panel mounted.
  AccordionItem& Panel(El* el);
  El* IntoEl() { return root; }
};

// --- Avatar ---

struct Avatar {
  El* root = nullptr;
  El* image = nullptr;
  El* fallback = nullptr;

  static Avatar New(Ctx* ctx);
  Avatar& Size(float f);
  Avatar& Image(El* el);
  Avatar& Fallback(El* el);
  // The image when there is one, else the fallback, in the root.
  El* IntoEl();
};

struct AvatarImage {
  static El* New(Ctx* ctx);
};
struct AvatarFallback {
  static El* New(Ctx* ctx);
};

// --- Control helpers ---

// A flex box centring its children on both axes, line height 1, with the id and its click id.
El* ControlBox(base::Arena* arena, base::Str id);
// Focus behaviour of a control. A disabled control with a handle that does not hold the window's
// focus is returned unchanged; else a non-zero handle becomes the focus id, and without a handle
// the id gives the click and focus ids. Then the tab index, and a tab stop only when enabled.
El* ControlFocus(El* el, FocusHandle handle, base::Str id, int tabIndex, bool tabStop, bool disabled, Window* w);

// --- Button ---

struct ButtonStyles {
  StateStyle selected;
  StateStyle disabled;
};

struct Button {
  static El* New(Ctx* ctx, base::Str id, bool disabled, Listener onClick, bool focusable, const ButtonStyles* styles,
                 bool selected);
  static bool IsDisabled(const El* el);
};

// --- Checkbox ---

// The checked value a press produces: false for checked, true otherwise.
bool CheckboxActivated(CheckboxState state);

// The checked, indeterminate and disabled layers of a checkbox or its indicator; each setter
// refines its layer with StateStyleRefine and returns the record.
template <class Self>
struct CheckboxLayers {
  StateStyle checked, indeterminate, disabled;
  Self& Checked(const StateStyle& s) { return Refined(&checked, s); }
  Self& Indeterminate(const StateStyle& s) { return Refined(&indeterminate, s); }
  Self& Disabled(const StateStyle& s) { return Refined(&disabled, s); }

 private:
  Self& Refined(StateStyle* layer, const StateStyle& s) {
    StateStyleRefine(layer, s);
    return static_cast<Self&>(*this);
  }
};

struct CheckboxStyles : CheckboxLayers<CheckboxStyles> {};
struct CheckboxIndicatorStyles : CheckboxLayers<CheckboxIndicatorStyles> {};

struct Checkbox {
  static El* New(Ctx* ctx, base::Str id, CheckboxState state, bool disabled, Listener onChange,
                 const CheckboxStyles* styles, const StateStyle* base, base::Str label, int tabIndex, bool tabStop,
                 FocusHandle handle, AccessibilityRole role);
};

struct CheckboxIndicator {
  static El* New(Ctx* ctx, CheckboxState state, bool disabled, const CheckboxIndicatorStyles* styles,
                 const StateStyle* base);
};

// --- Collapsible ---

struct Collapsible {
  El* root = nullptr;
  Ctx* ctx = nullptr;
  bool open = false;
  base::Str revealId{};
  float revealProgress = 0;
  bool revealEnabled = false;

  static Collapsible New(Ctx* ctx);
  Collapsible& FlexCol();
  Collapsible& Open(bool b);
  // Content shows through a height reveal of that id at that progress instead of open or closed.
  Collapsible& Reveal(base::Str id, float progress);
  Collapsible& Child(El* el);
  // Through the reveal when enabled; otherwise appended only while open.
  Collapsible& Content(El* el);
  El* IntoEl() { return root; }
};

// --- Combobox ---

struct Combobox {
  // The closed, enabled select trigger with nothing shown.
  static El* New(Ctx* ctx, base::Str id);
};

}  // namespace vorn
