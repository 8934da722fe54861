// The per-thread stack of script call scopes and the exclusive hold on the innermost host: one
// holder at a time, so two readers never act for the same scope frame at once.

#include "vorn/shell/call_scope.h"

namespace vorn::shell {

namespace {
thread_local ScopeFrame* tInnermost = nullptr;
}  // namespace

void ScopeEnter(ScopeFrame* frame, Window* window, App* app) {
  if (!frame) return;
  frame->window = window;
  frame->app = app;
  frame->held = false;
  frame->outer = tInnermost;
  tInnermost = frame;
}

void ScopeLeave(ScopeFrame* frame) {
  if (!frame || tInnermost != frame) return;
  tInnermost = frame->outer;
  frame->outer = nullptr;
}

HostContext ScopeCurrentHost() {
  ScopeFrame* f = tInnermost;
  if (!f || !f->window || !f->app || f->held) return HostContext{};
  f->held = true;
  return HostContext{f->window, f->app, f};
}

void HostContextRelease(HostContext* context) {
  if (!context) return;
  if (context->frame) context->frame->held = false;
  *context = HostContext{};
}

}  // namespace vorn::shell
