#pragma once
// Script call scopes of the calling thread, as far as the token readers need them: a stack of
// frames, each naming the window and application it runs for, and the exclusive hold on the
// innermost frame's host. The script runtime's call scopes (phases, applications, generations)
// replace these bodies under the same names.

#include "vorn/base/types.h"

namespace vorn {
struct App;
struct Window;
}  // namespace vorn

namespace vorn::shell {

struct ScopeFrame {
  Window* window = nullptr;
  App* app = nullptr;
  bool held = false;  // a HostContext holds this frame's host
  ScopeFrame* outer = nullptr;
};

// The host of the innermost scope: empty (both null) outside every scope, when that scope has no
// window, or while another holder has it.
struct HostContext {
  Window* window = nullptr;
  App* app = nullptr;
  ScopeFrame* frame = nullptr;
};

// Enters a scope for window and app on this thread; frames leave in the reverse order.
void ScopeEnter(ScopeFrame* frame, Window* window, App* app);
void ScopeLeave(ScopeFrame* frame);

// The host of the innermost scope, held until HostContextRelease.
HostContext ScopeCurrentHost();
// Frees the hold; the context becomes empty. Nothing for an empty context.
void HostContextRelease(HostContext* context);

// Enters on construction, leaves on destruction.
struct ScopedCall {
  ScopeFrame frame;
  ScopedCall(Window* window, App* app) { ScopeEnter(&frame, window, app); }
  ~ScopedCall() { ScopeLeave(&frame); }
  ScopedCall(const ScopedCall&) = delete;
  ScopedCall& operator=(const ScopedCall&) = delete;
};

}  // namespace vorn::shell
