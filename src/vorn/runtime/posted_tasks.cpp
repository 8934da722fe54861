// Posted tasks: a listener run once on the main thread after the current event, queued from any
// thread. Every queued task is in the process-wide posted list (under its lock) until it runs or
// is dropped; releasing an application detaches its tasks there, so a task that outlives its
// application does nothing. A task the main queue will never run is freed by its drop callback.

#include <mutex>

#include "vorn/base/exec.h"
#include "vorn/runtime/entity_internal.h"
#include "vorn/runtime/window.h"

namespace vorn {

namespace {

struct PostedTask {
  App* app;
  Window* window;
  Listener listener;
  const void* data;
};

std::mutex gPostedLock;
base::Vec<PostedTask*> gPosted;

// Removes the task from the posted list; the last entry takes its place.
void Unlist(PostedTask* task) {
  std::lock_guard<std::mutex> lock(gPostedLock);
  for (int i = 0; i < gPosted.len; i++) {
    if (gPosted[i] == task) {
      gPosted.RemoveAtFast(i);
      break;
    }
  }
  if (gPosted.len == 0) gPosted.Free();
}

bool WindowListed(App* app, Window* w) {
  for (Window* x : app->windows) {
    if (x == w) return true;
  }
  return false;
}

void RunPostedTask(PostedTask* task) {
  Unlist(task);
  App* app = task->app;
  Window* w = task->window;
  if (app && w && WindowListed(app, w) && !w->closed) ListenerCall(app, w, task->listener, task->data);
  delete task;
}

// The main queue refused the task or is shutting down: it never runs, but it must not leak.
void DropPostedTask(PostedTask* task) {
  Unlist(task);
  delete task;
}

}  // namespace

void WindowPost(Window* w, Listener l, const void* data) {
  if (!w || !w->app || l.Empty()) return;
  PostedTask* task = new (std::nothrow) PostedTask{w->app, w, l, data};
  if (!task) return;
  {
    std::lock_guard<std::mutex> lock(gPostedLock);
    if (!gPosted.Append(task)) {
      delete task;
      return;
    }
  }
  PostMainTask(MainTask{base::MakeFunc0(&RunPostedTask, task), base::MakeFunc0(&DropPostedTask, task)});
}

void PostedTasksDetach(App* app) {
  std::lock_guard<std::mutex> lock(gPostedLock);
  for (PostedTask* t : gPosted) {
    if (t->app == app) t->app = nullptr;
  }
}

void ExecPost(base::Func0 fn) { PostMainTask(MainTask{fn, base::Func0{}}); }

int PostedTaskCount() {
  std::lock_guard<std::mutex> lock(gPostedLock);
  return gPosted.len;
}

}  // namespace vorn
