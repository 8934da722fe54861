// The date picker trigger and its "DatePicker" keys: enter opens or closes, escape closes an open
// picker, delete and backspace clear. Keys the picker does not use go on to outer elements, so
// escape on a closed picker still closes the dialog around it.

#include "vorn/elements/actions.h"
#include "vorn/headless_components/base_actions.h"
#include "vorn/headless_components/calendar.h"
#include "vorn/headless_components/dialog.h"
#include "vorn/headless_components/select_trigger.h"
#include "vorn/runtime/accessibility.h"
#include "vorn/runtime/keymap.h"
#include "vorn/runtime/window.h"
#include "vorn/text/input_action.h"

namespace vorn {

namespace {

constexpr const char* kDatePickerContext = "DatePicker";

enum DatePickerMove { DatePickerPass = 0, DatePickerOpen = 1, DatePickerClose = 2, DatePickerClear = 3 };

}  // namespace

base::Str DatePickerContext() { return base::Str(kDatePickerContext); }

void DatePickerInitKeys() {
  static KeysBoundMark mark;
  if (KeysBoundThisGeneration(&mark)) return;
  const KeyBinding keys[] = {
      {"enter", action::Confirm(), kDatePickerContext, 0},
      {"escape", action::Cancel(), kDatePickerContext, 0},
      {"delete", input::Delete(), kDatePickerContext, 0},
      {"backspace", input::Delete(), kDatePickerContext, 0},
  };
  KeymapBind(keys, int(sizeof keys / sizeof keys[0]));
}

int DatePickerActionOf(u32 a, bool open, bool disabled) {
  if (a == action::Confirm()) return disabled ? DatePickerPass : (open ? DatePickerClose : DatePickerOpen);
  if (a == action::Cancel()) return open ? DatePickerClose : DatePickerPass;
  if (a == input::Delete()) return DatePickerClear;
  return DatePickerPass;
}

void DatePickerKeys::OnAction(DatePickerKeys* keys, Ctx* ctx, const ActionEvent* e) {
  if (!keys || !e) return;
  int move = DatePickerActionOf(e->action, keys->open, keys->disabled);
  if (move == DatePickerPass) {
    const_cast<ActionEvent*>(e)->propagate = true;
    return;
  }
  ListenerCallAsClick(ctx, move == DatePickerClear ? keys->onClear : keys->onToggle);
}

void DatePickerBindKeys(Ctx* ctx, El* trigger, base::Str id, Listener onToggle, Listener onClear, bool open,
                        bool disabled) {
  if (!ctx || !trigger) return;
  DatePickerInitKeys();
  Entity<DatePickerKeys> e = ElementStateEntity<DatePickerKeys>(ctx, id, "vorn::DatePickerKeys");
  DatePickerKeys* keys = EntityGet(ctx->app, e);
  if (keys) {
    keys->onToggle = onToggle;
    keys->onClear = onClear;
    keys->open = open;
    keys->disabled = disabled;
  }
  trigger->KeyContext(DatePickerContext());
  if (!keys) return;
  Listener l = Listen(e, &DatePickerKeys::OnAction);
  trigger->OnAction(action::Confirm(), l)->OnAction(action::Cancel(), l)->OnAction(input::Delete(), l);
}

El* DatePicker::New(Ctx* ctx, base::Str id, bool disabled, bool open, Listener onToggle) {
  El* el = Div(ctx ? ctx->arena : nullptr)->PathClick(id)->Role(RoleComboBox)->AriaExpanded(open);
  el->AriaDisabled(disabled);
  if (disabled) return el;
  el->PathFocus(id);
  if (!open && !onToggle.Empty()) el->OnAccessibilityDefault(ListenerBindValue(onToggle, 1));
  return el;
}

}  // namespace vorn
