// The keys and actions of a selectable text view: copy and select-all under the "TextView" key
// context, and the click on a task-list check box, which hands the toggle to the view's listener
// and leaves the source to it.
#include "vorn/headless_components/dialog.h"
#include "vorn/runtime/input_dispatch.h"
#include "vorn/runtime/key_records.h"
#include "vorn/runtime/keymap.h"
#include "vorn/runtime/touch.h"
#include "vorn/text/input_action.h"
#include "vorn/text/runtime_services.h"
#include "vorn/text_view/text_view_state.h"

namespace vorn {

// The secondary modifier is Ctrl on this platform: copy and select-all bind as Ctrl+C and Ctrl+A.
void TextViewInitKeys() {
  static KeysBoundMark mark;
  if (KeysBoundThisGeneration(&mark)) return;
  const KeyBinding rows[] = {
      {"ctrl-c", input::Copy(), "TextView", 0},
      {"ctrl-a", input::SelectAll(), "TextView", 0},
  };
  KeymapBind(rows, int(sizeof(rows) / sizeof(rows[0])));
}

void TextViewState::OnAction(TextViewState* s, Ctx* ctx, ActionEvent* e) {
  if (!e) return;
  if (!s || !s->selectable) {
    e->propagate = true;
    return;
  }
  Window* w = ctx ? ctx->window : nullptr;
  if (e->action == input::Copy()) {
    // Until the shown parse catches up with the text, the selection's offsets name text of the
    // replaced parse: the key is taken and nothing is copied rather than a stale range.
    if (s->parsed_generation < s->required_generation) return;
    if (!WindowSelectionCopy(w, false)) e->propagate = true;
    return;
  }
  if (e->action == input::SelectAll()) {
    WindowSelectionSelectAll(w, s->self);
    if (ctx && ctx->app && s->self.Valid()) NotifyEntity(ctx->app, s->self, w);
    return;
  }
  e->propagate = true;
}

void TextViewState::OnTaskClick(TextViewState* s, Ctx* ctx, const ClickEvent*, i64 index) {
  if (!s || !ctx || index < 0 || index >= (i64)s->tasks.len) return;
  WindowSelectionRelease(ctx->window);
  WindowStopPropagation(ctx);
  // A copy: the listener may set a new text, which rebuilds the task list.
  TextViewTask record = s->tasks[(int)index];
  // Nothing for an empty listener or a dead target; the stored argument goes along when set.
  ListenerCall(ctx->app, ctx->window, s->on_task_toggle, &record);
}

}  // namespace vorn
