#pragma once
// Prompts: a question about a window with a row of buttons, whose answer (the chosen button's
// index, or -1 when dismissed) reaches a listener exactly once.
//
//   WindowPrompt ── fallback prompts on, or no platform presentation: the in-window card
//                ├─ test platform on: parked in the test queue and the window's queue
//                └─ otherwise: the window's queue until the platform answers (PromptFinish)
//   FallbackPrompt::OnPick ── focus back where it was ── PromptAnswer ── PromptRequestFree
//   PromptFinish ── off the window's queue ── PromptAnswer ── PromptRequestFree
//   WindowClosed ── PromptsWindowClosed: every queued request answered with -1, last first
//
// The listener is called as fn(data, ctx, const int* index[, arg]).

#include "vorn/base/str.h"
#include "vorn/base/types.h"
#include "vorn/runtime/app.h"

namespace vorn {

struct Window;
struct El;
struct ClickEvent;

enum PromptButtonKind : u8 { kPromptOk = 0, kPromptCancel = 1, kPromptCustom = 2 };

struct PromptButton {
  u8 kind = kPromptCustom;
  base::Str label{};
  // "cancel" and "ok" in any case give the standard buttons; other words are custom labels
  // (borrowed, not copied).
  static PromptButton From(base::Str word);
};

using PromptLevel = u8;  // 1 informational, 2 critical, anything else a warning

struct PromptOptions {
  base::Str text{};
  int defaultButton = -1;  // answered by the Return key; -1 none
};

struct PromptRequestButton {
  u8 kind;
  char* label;  // heap copy, NUL-terminated, or null
  int labelLen;
};

struct PromptRequest {
  App* app = nullptr;
  Window* window = nullptr;
  Listener listener;
  PromptLevel level = 0;
  char* title = nullptr;  // heap copies, NUL-terminated; null when empty
  int titleLen = 0;
  char* message = nullptr;
  int messageLen = 0;
  PromptRequestButton* buttons = nullptr;  // at least one element
  int buttonCount = 0;
  PromptOptions options;  // its text is a heap copy when not empty
  bool answered = false;
  void* nativeAlert = nullptr;
};

// The in-window card of a prompt (an entity's data): shown when the application asks for
// fallback prompts or the window has no platform presentation for it. Dropping the entity frees
// the request it still holds.
struct FallbackPrompt {
  PromptRequest* request = nullptr;
  int focusId = 0;             // the card's own focus id
  int previousFocus = 0;       // the window's focus when the card opened
  int* buttonFocus = nullptr;  // one focus id per button (heap)
  ~FallbackPrompt();
  static El* Render(FallbackPrompt* prompt, Ctx* ctx);
  static void OnPick(FallbackPrompt* prompt, Ctx* ctx, const ClickEvent* click, i64 index);
};

// The keyboard of a platform prompt: the button that starts with the focus, the one Escape
// answers and the one Return answers; -1 for none. The focus starts on the last button after the
// first that is not a cancel button (none with fewer than two buttons), so a destructive first
// choice is never a stray keystroke away. Escape belongs to the first cancel button. Return
// belongs to the default button when the default index is positive and inside the list, else to
// the first button unless that one is a cancel button (one key per button: it has Escape).
struct PromptKeys {
  int focus = -1;
  int escape = -1;
  int ret = -1;
};
PromptKeys PromptKeyRules(const PromptRequest* r);

void WindowPrompt(Window* w, PromptLevel level, base::Str title, base::Str message, const PromptButton* buttons,
                  int count, Listener listener, const PromptOptions* options);
void PromptAnswer(PromptRequest* r, int index);
// Takes the request off its window's queue, answers it and frees it.
void PromptFinish(PromptRequest* r, int index);
void PromptRequestFree(PromptRequest* r);
void PromptsWindowClosed(Window* w);
bool WindowHasActivePrompt(const Window* w);
void AppSetFallbackPrompts(App* app, bool on);
// Removes a request from its window's queue of platform prompts (nothing when it is not there).
void PromptUnqueue(PromptRequest* r);

}  // namespace vorn
