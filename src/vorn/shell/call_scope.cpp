// The per-thread stack of script call scopes, their generations and the one hold on a frame's
// host. Frames are stored by value; the common queries read the last one, and a search by
// generation starts there, where the frame sought almost always lies. Leaving out of order is
// logged and removes only that frame, so the stack stays consistent.

#include "vorn/shell/call_scope.h"

#include "vorn/base/fmt.h"
#include "vorn/base/log.h"
#include "vorn/base/vec.h"
#include "vorn/shell/policy.h"
#include "vorn/shell/shell_error.h"

namespace vorn::shell {

namespace {

struct ScopeStack {
  base::Vec<ScopeFrame> frames;  // innermost last
  // Frames still on the stack when the thread ends give back their policy reference here; a frame
  // removed by Leave has already done so.
  ~ScopeStack() {
    for (ScopeFrame& f : frames) PolicyRelease(f.policy);
  }
};

thread_local ScopeStack gScopeStack;
thread_local u64 gNextGeneration = 0;

// The pointer goes into the vector's storage, so use it before the next Append or RemoveAt, either
// of which may move or overwrite the frame.
ScopeFrame* Innermost() {
  base::Vec<ScopeFrame>& frames = gScopeStack.frames;
  return frames.len > 0 ? &frames[frames.len - 1] : nullptr;
}

// The first call returns 1 and stores 2, the second returns 2 and stores 3. Should the counter
// ever wrap to 0, the next call starts again at 1, so 0 stays free to mean "no scope".
u64 TakeGeneration() {
  u64 gen = gNextGeneration < 2 ? 1 : gNextGeneration;
  gNextGeneration = gNextGeneration == 0 ? 2 : gNextGeneration + 1;
  return gen;
}

}  // namespace

CallScopeGuard::CallScopeGuard(CallScopeGuard&& other) noexcept : generation(other.generation), active(other.active) {
  // Without this the moved-from guard's destructor would remove the frame while the new guard
  // still stands for it.
  other.active = false;
  other.generation = 0;
}

CallScopeGuard& CallScopeGuard::operator=(CallScopeGuard&& other) noexcept {
  if (this == &other) return *this;
  // The scope held so far ends before the new one is taken over; the self-check above keeps a
  // self-assignment from ending its own scope.
  Leave();
  generation = other.generation;
  active = other.active;
  other.active = false;
  other.generation = 0;
  return *this;
}

void CallScopeGuard::Leave() {
  if (!active) return;
  active = false;
  // No frame is found when ScopeEnter could not append it; nothing is owed then, because
  // ScopeEnter has already released the policy.
  int at = ScopeFrameIndex(generation);
  if (at < 0) return;
  base::Vec<ScopeFrame>& frames = gScopeStack.frames;
  // With 3 frames and this one at index 0, 3 - 1 - 0 = 2 frames lie above it; the innermost gives
  // 0 and is not logged.
  int above = frames.len - 1 - at;
  if (above > 0) {
    base::logf("shell: scope %llu left out of order (%d frames above it)\n", (unsigned long long)generation, above);
  }
  // Read before RemoveAt, which overwrites or drops the slot; the reference itself is released
  // once the frame is off the stack.
  Policy* policy = frames[at].policy;
  frames.RemoveAt(at);
  PolicyRelease(policy);
}

ScopeHostContext::ScopeHostContext(ScopeHostContext&& other) noexcept
    : window(other.window), app(other.app), generation(other.generation), active(other.active) {
  other.window = nullptr;
  other.app = nullptr;
  other.generation = 0;
  // The frame's host_held stays set through a move: the hold changes hands, and only the context
  // left active may clear it.
  other.active = false;
}

ScopeHostContext& ScopeHostContext::operator=(ScopeHostContext&& other) noexcept {
  if (this == &other) return *this;
  Release();
  window = other.window;
  app = other.app;
  generation = other.generation;
  active = other.active;
  other.window = nullptr;
  other.app = nullptr;
  other.generation = 0;
  other.active = false;
  return *this;
}

ScopeHostContext ScopeHostContext::Acquire(Window* w, App* a, u64 gen) {
  if (!w || !a) return ScopeHostContext();
  int at = ScopeFrameIndex(gen);
  if (at < 0) return ScopeHostContext();
  ScopeFrame& frame = gScopeStack.frames[at];
  // One hold at a time: a second Acquire for the same frame gets an empty context until the first
  // is released.
  if (frame.host_held) return ScopeHostContext();
  frame.host_held = true;
  return ScopeHostContext(w, a, gen);
}

void ScopeHostContext::Release() {
  if (active) {
    // Looked up again by generation, because the frame may have moved or left the stack since
    // Acquire.
    int at = ScopeFrameIndex(generation);
    if (at >= 0) gScopeStack.frames[at].host_held = false;
  }
  window = nullptr;
  app = nullptr;
  generation = 0;
  active = false;
}

CallScopeGuard ScopeEnter(Window* window, App* app, u8 phase, EntityId view, Policy* policy, ShellRuntime* runtime,
                          AppModule* application) {
  // Each branch yields one reference for the new frame to own, which Leave or the stack's
  // destructor releases.
  if (policy) {
    PolicyRetain(policy);
  } else if (ScopeFrame* outer = Innermost()) {
    policy = PolicyRetain(outer->policy);
  } else {
    policy = PolicyDefault();
  }
  ScopeFrame frame;
  frame.window = window;
  frame.app = app;
  frame.phase = phase;
  frame.generation = TakeGeneration();
  frame.view = view;
  frame.policy = policy;
  frame.runtime = runtime;
  frame.application = application;
  if (!gScopeStack.frames.Append(frame)) PolicyRelease(policy);
  return CallScopeGuard(frame.generation);
}

int ScopeFrameIndex(u64 generation) {
  base::Vec<ScopeFrame>& frames = gScopeStack.frames;
  for (int i = frames.len - 1; i >= 0; i--) {
    if (frames[i].generation == generation) return i;
  }
  return -1;
}

bool ScopeHasCurrent() { return gScopeStack.frames.len > 0; }

u8 ScopeCurrentPhase() {
  ScopeFrame* f = Innermost();
  // An empty stack reads as render, a phase in which ScopePhaseAllowsNotify says no.
  return f ? f->phase : (u8)ScopePhaseRender;
}

u64 ScopeCurrentGeneration() {
  ScopeFrame* f = Innermost();
  return f ? f->generation : 0;
}

ShellRuntime* ScopeCurrentRuntime() {
  ScopeFrame* f = Innermost();
  return f ? f->runtime : nullptr;
}

EntityId ScopeCurrentView() {
  ScopeFrame* f = Innermost();
  return f ? f->view : kNoEntity;
}

AppModule* ScopeCurrentApplication() {
  ScopeFrame* f = Innermost();
  return f ? f->application : nullptr;
}

Policy* ScopeCurrentPolicy() {
  ScopeFrame* f = Innermost();
  return f ? f->policy : nullptr;
}

void ScopeAdopt(u64 generation) {
  ScopeFrame* f = Innermost();
  // A frame keeps one adopted generation: frame 7 that adopts 5 answers to 5 and 7, and adopting 6
  // afterwards ends its answering to 5.
  if (f && generation != 0) f->adopted_generation = generation;
}

ScopeHostContext ScopeCurrentHost() {
  ScopeFrame* f = Innermost();
  if (!f) return ScopeHostContext();
  return ScopeHostContext::Acquire(f->window, f->app, f->generation);
}

base::Str ScopeStaleContextMessage() {
  return base::Str(
      "cx is no longer valid: it was captured during an earlier call and used later. Use cx.spawn or take cx from "
      "the callback arguments instead.");
}

ScopeHostContext ScopeHostForGeneration(u64 generation, ShellError* error) {
  ScopeFrame* f = Innermost();
  // Only the innermost frame is asked, so an outer scope's generation is refused while a nested
  // scope is open, unless the nested one adopted it.
  bool answers = f && generation != 0 && (generation == f->generation || generation == f->adopted_generation);
  if (!answers || f->host_held) {
    if (error) ShellErrorSet(error, ScopeStaleContextMessage());
    return ScopeHostContext();
  }
  // The hold is taken under the frame's own generation even when the adopted one was asked for,
  // since Acquire and Release find frames by that number.
  return ScopeHostContext::Acquire(f->window, f->app, f->generation);
}

}  // namespace vorn::shell

namespace vorn {

const char* ScopePhaseName(u8 phase) {
  switch (phase) {
    case ScopePhaseEvent:
      return "event";
    case ScopePhaseTask:
      return "task";
    case ScopePhaseLayout:
      return "layout";
    default:
      return "render";
  }
}

bool ScopePhaseAllowsNotify(u8 phase) { return phase == ScopePhaseEvent || phase == ScopePhaseTask; }

const Capabilities& CurrentCapabilities() {
  if (shell::ScopeHasCurrent()) return PolicyCapabilities(shell::ScopeCurrentPolicy());
  return PolicyCapabilities(PolicyDefaultBorrowed());
}

}  // namespace vorn
