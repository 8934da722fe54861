// The "List" key context's bindings and the action listener that turns them into list actions.
// "secondary-enter" is Ctrl+Enter here and confirms with argument 1, the list's alternative
// confirmation. Actions the list does not know go on outwards.

#include "vorn/elements/actions.h"
#include "vorn/elements/element.h"
#include "vorn/headless_components/base_actions.h"
#include "vorn/headless_components/dialog.h"
#include "vorn/headless_components/list.h"
#include "vorn/runtime/keymap.h"

namespace vorn {

base::Str ListContext() { return base::Str("List"); }

void ListInitKeys() {
  static KeysBoundMark mark;
  if (KeysBoundThisGeneration(&mark)) return;
  const KeyBinding rows[] = {
      {"escape", action::Cancel(), "List", 0},           {"enter", action::Confirm(), "List", 0},
      {"secondary-enter", action::Confirm(), "List", 1}, {"up", action::SelectUp(), "List", 0},
      {"down", action::SelectDown(), "List", 0},
  };
  KeymapBind(rows, int(sizeof(rows) / sizeof(rows[0])));
}

ListAction ListActionOf(u32 action_id, i64 argument) {
  if (action_id == action::SelectUp()) return ListActionSelectUp;
  if (action_id == action::SelectDown()) return ListActionSelectDown;
  if (action_id == action::Confirm()) return argument == 1 ? ListActionSecondaryConfirm : ListActionConfirm;
  if (action_id == action::Cancel()) return ListActionCancel;
  return ListActionNone;
}

void ListOnAction(ListState* s, Ctx* ctx, const ActionEvent* e) {
  if (!s || !e) return;
  ListAction a = ListActionOf(e->action, e->arg);
  if (a == ListActionNone) {
    const_cast<ActionEvent*>(e)->propagate = true;
    return;
  }
  bool secondary = a == ListActionSecondaryConfirm;
  ListPerform(s, ctx, secondary ? ListActionConfirm : a, secondary);
}

void ListBindKeys(Ctx* ctx, El* el, Entity<ListState> list) {
  if (!ctx || !el || !list.Valid()) return;
  ListInitKeys();
  el->KeyContext(ListContext());
  const u32 actions[] = {action::Cancel(), action::Confirm(), action::SelectUp(), action::SelectDown()};
  for (u32 a : actions) el->OnAction(a, Listen(list, &ListOnAction));
}

}  // namespace vorn
