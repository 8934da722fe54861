#pragma once
// The script view's listener entry points that materialized elements relay kit events through:
// each is bound to the view entity with the script's callback id as its argument. The script
// runtime gives them bodies that call the script; until then they deliver nothing (a click logs
// that its callback cannot run), except the
// scroll-position entry point, which keeps a scroll area's offsets in its keyed state (the
// listener's argument) and needs no script, and the component-event entry point, which hands the
// event to its binding family's run function (the family calls the script through its callback).

#include "vorn/base/types.h"

namespace vorn {

struct Ctx;

struct ScriptView {
  static void OnClick(void* view, Ctx* ctx, const void* event, u64 callback);
  static void OnChange(void* view, Ctx* ctx, const void* event, u64 callback);
  static void OnHover(void* view, Ctx* ctx, const void* event, u64 callback);
  static void OnMouseMove(void* view, Ctx* ctx, const void* event, u64 callback);
  static void OnScriptKey(void* view, Ctx* ctx, const void* event, u64 callback);
  static void OnScriptMouseDown(void* view, Ctx* ctx, const void* event, u64 ids);
  static void OnScriptMouseUp(void* view, Ctx* ctx, const void* event, u64 ids);
  static void OnScriptMouseDownOut(void* view, Ctx* ctx, const void* event, u64 callback);
  static void OnScriptScrollWheel(void* view, Ctx* ctx, const void* event, u64 callback);
  static void OnScriptPinch(void* view, Ctx* ctx, const void* event, u64 record);
  static void OnScriptAction(void* view, Ctx* ctx, const void* event, u64 callback);
  // arg: the frame-arena ComponentEventBinding of a registered component's event; calls its run
  // function with the view, the context and the event.
  static void OnComponentEvent(void* view, Ctx* ctx, const void* event, u64 binding);
  // arg: the retained entry id of the OTP or number input whose state reports the event.
  static void OnOtpEvent(void* view, Ctx* ctx, const void* event, u64 entry);
  static void OnInputEvent(void* view, Ctx* ctx, const void* event, u64 entry);
  // A document image's 30-second deadline passed: the view draws again, so the image shows failed.
  static void OnImageDeadline(void* view, Ctx* ctx, const void* event, u64 unused);
  // arg: the ShellScrollPosition to keep the event's offsets in.
  static void OnScrollPosition(void* view, Ctx* ctx, const void* event, u64 position);
  // arg: the failure display's FailureChrome. Toggle folds or unfolds the details; Copy puts the
  // chrome's text on the clipboard (when there is one) and marks it copied. Both notify the view.
  static void OnFailureToggle(void* view, Ctx* ctx, const void* event, u64 chrome);
  static void OnFailureCopy(void* view, Ctx* ctx, const void* event, u64 chrome);
};

// The three per-button ids of a script's mouse-down or mouse-up handlers (frame arena).
struct ShellMouseIds {
  u64 left = 0, right = 0, middle = 0;
};

// The pinch handler's record (frame arena).
struct ShellPinchRecord {
  u64 callback = 0;
  void* element = nullptr;
};

}  // namespace vorn
