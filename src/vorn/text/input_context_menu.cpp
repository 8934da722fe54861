// The right click of a text input: it records where it landed, moves the caret when the click
// fell outside the selection, and posts a job that runs the installed menu builder after the
// current event. A job names its window by serial and is detached when its state changes its
// builder or goes away, so it never reaches a closed window, a freed state or a released context.

#include "vorn/base/exec.h"
#include "vorn/headless_components/text_services.h"
#include "vorn/runtime/focus.h"
#include "vorn/runtime/window.h"
#include "vorn/text/input_state.h"

namespace vorn {

struct ContextMenuJob {
  InputState* state = nullptr;  // null once detached
  ContextMenuBuilderFn builder = nullptr;
  void* context = nullptr;
  InputContextMenuCapabilities caps;
  base::PointF point;
  int offset = 0;
  InputHit hit;
  bool hasHit = false;
  App* app = nullptr;
  u64 windowSerial = 0;
  int focusedAtClick = 0;
};

namespace {

void ForgetJob(InputState* s, ContextMenuJob* job) {
  for (int i = 0; s && i < s->contextMenuJobs.len; i++) {
    if (s->contextMenuJobs[i] == job) {
      s->contextMenuJobs.RemoveAt(i);
      return;
    }
  }
}

void RunJobTask(ContextMenuJob* job) { RunContextMenuJob(job); }

void DropJobTask(ContextMenuJob* job) {
  ForgetJob(job->state, job);
  delete job;
}

}  // namespace

void InputDetachContextMenuJobs(InputState* s) {
  if (!s) return;
  for (ContextMenuJob* job : s->contextMenuJobs) job->state = nullptr;
  s->contextMenuJobs.Clear();
}

void InputOnContextMenu(InputState* s, ContextMenuBuilderFn builder, void* context, ContextMenuDropFn drop) {
  if (!s) return;
  if (s->contextMenuDrop && s->contextMenuContext && s->contextMenuContext != context) {
    InputDetachContextMenuJobs(s);
    s->contextMenuDrop(s->contextMenuContext);
  }
  s->contextMenuBuilder = builder;
  s->contextMenuContext = context;
  s->contextMenuDrop = drop;
}

int InputContextMenuOffset(const InputState* s) { return s ? s->contextMenuOffset : -1; }

bool InputContextMenuHit(const InputState* s, InputHit* out) {
  if (!s || !s->contextMenuHasHit) return false;
  if (out) *out = s->contextMenuHit;
  return true;
}

void InputHandleRightClickMenu(InputState* s, App* app, Window* window, base::PointF point, int offset,
                               const InputHit* hit) {
  if (!s || s->disabled || BaseIsInDeferredContext(app)) return;
  s->contextMenuOffset = offset;
  if (hit) {
    s->contextMenuHit = *hit;
    s->contextMenuHasHit = 1;
  }
  if (offset < s->selection.start || offset >= s->selection.end) InputMoveTo(s, app, window, offset);
  if (s->mode == InputCodeEditor) InputHoverDefinition(s, offset);
  if (!s->contextMenuBuilder) return;
  auto* job = new (std::nothrow) ContextMenuJob();
  if (!job || !s->contextMenuJobs.Append(job)) {
    delete job;
    return;
  }
  *job = ContextMenuJob{s,
                        s->contextMenuBuilder,
                        s->contextMenuContext,
                        InputContextMenuCapabilities::Of(s),
                        point,
                        offset,
                        hit ? *hit : InputHit{},
                        hit != nullptr,
                        app,
                        window ? window->serial : 0,
                        window ? WindowFocusedId(window) : 0};
  MainTask task;
  task.run = base::MakeFunc0(RunJobTask, job);
  task.drop = base::MakeFunc0(DropJobTask, job);
  PostMainTask(task);
}

void RunContextMenuJob(ContextMenuJob* job) {
  if (!job) return;
  InputState* s = job->state;
  if (!s) {
    delete job;
    return;
  }
  s->contextMenuOffset = job->offset;
  if (job->hasHit) {
    s->contextMenuHit = job->hit;
    s->contextMenuHasHit = 1;
  }
  Window* window = AppWindowBySerial(job->app, job->windowSerial);
  {
    NativeMenu menu;
    job->builder(job->context, &menu, job->caps, job->point, job->app, window);
  }
  ForgetJob(s, job);
  int focused = window ? WindowFocusedId(window) : 0;
  if (focused != 0 && focused != job->focusedAtClick && focused != s->focusId) s->selectionFocusId = focused;
  delete job;
}

}  // namespace vorn
