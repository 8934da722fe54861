// Prompt requests: copies of what was asked, the window's queue of requests waiting for an
// answer, and delivering the answer at most once. A request is owned by whoever will answer it:
// the platform backend when it took the request (the headless backend's test platform queue
// while the test platform is on), otherwise the window's fallback prompt card.

#include "vorn/runtime/prompts.h"

#include <cstdlib>
#include <cstring>

#include "vorn/runtime/fallback_prompt.h"
#include "vorn/runtime/plat.h"
#include "vorn/runtime/window.h"

namespace vorn {

namespace {

char* CopyOrNull(base::Str s, int* lenOut) {
  *lenOut = 0;
  if (!s.s || s.len <= 0) return nullptr;
  char* p = static_cast<char*>(std::malloc((size_t)s.len + 1));
  if (!p) return nullptr;  // left empty rather than failing the prompt
  std::memcpy(p, s.s, (size_t)s.len);
  p[s.len] = 0;
  *lenOut = s.len;
  return p;
}

void CopyButtons(PromptRequest* r, const PromptButton* buttons, int count) {
  if (count < 0 || !buttons) count = 0;
  int slots = count > 0 ? count : 1;  // always at least one element
  r->buttons = static_cast<PromptRequestButton*>(std::calloc((size_t)slots, sizeof(PromptRequestButton)));
  if (!r->buttons) return;
  r->buttonCount = count;
  for (int i = 0; i < count; i++) {
    r->buttons[i].kind = buttons[i].kind;
    r->buttons[i].label = CopyOrNull(buttons[i].label, &r->buttons[i].labelLen);
  }
}

PromptRequest* RequestNew(Window* w, PromptLevel level, base::Str title, base::Str message, const PromptButton* buttons,
                          int count, Listener listener, const PromptOptions* options) {
  PromptRequest* r = new (std::nothrow) PromptRequest();
  if (!r) return nullptr;
  r->app = w->app;
  r->window = w;
  r->listener = listener;
  r->level = level;
  r->title = CopyOrNull(title, &r->titleLen);
  r->message = CopyOrNull(message, &r->messageLen);
  CopyButtons(r, buttons, count);
  if (options) {
    r->options = *options;
    int len = 0;
    char* text = CopyOrNull(options->text, &len);
    r->options.text = base::Str(text, len);
  }
  return r;
}

bool IsWindowListed(App* app, Window* w) {
  for (Window* x : app->windows) {
    if (x == w) return true;
  }
  return false;
}

}  // namespace

PromptButton PromptButton::From(base::Str word) {
  if (base::StrEqI(word, "cancel")) return PromptButton{kPromptCancel, base::Str("Cancel")};
  if (base::StrEqI(word, "ok")) return PromptButton{kPromptOk, base::Str("OK")};
  return PromptButton{kPromptCustom, word};
}

void WindowPrompt(Window* w, PromptLevel level, base::Str title, base::Str message, const PromptButton* buttons,
                  int count, Listener listener, const PromptOptions* options) {
  if (!w || !w->app) return;
  PromptRequest* r = RequestNew(w, level, title, message, buttons, count, listener, options);
  if (!r) return;
  if (w->app->fallbackPrompts || !PlatWindowPrompt(w, r)) {
    FallbackPromptShow(w, r);
    return;
  }
  if (!w->prompts.Append(r)) {
    // The platform holds it and will finish it; without a queue entry it is answered at once.
    PromptAnswer(r, -1);
  }
}

PromptKeys PromptKeyRules(const PromptRequest* r) {
  PromptKeys k;
  if (!r || !r->buttons || r->buttonCount <= 0) return k;
  int n = r->buttonCount;
  for (int i = n - 1; i >= 1 && n >= 2; i--) {
    if (r->buttons[i].kind != kPromptCancel) {
      k.focus = i;
      break;
    }
  }
  int d = r->options.defaultButton;
  bool ownDefault = d >= 1 && d < n;
  k.ret = ownDefault ? d : r->buttons[0].kind != kPromptCancel ? 0 : -1;
  for (int i = 0; i < n; i++) {
    if (r->buttons[i].kind == kPromptCancel && !(ownDefault && i == d)) {
      k.escape = i;
      break;
    }
  }
  return k;
}

void PromptAnswer(PromptRequest* r, int index) {
  if (!r || r->answered) return;
  r->answered = true;
  if (!r->app || !IsWindowListed(r->app, r->window)) return;
  if (index < 0 || index >= r->buttonCount) index = -1;
  Window* w = r->window;
  ListenerCall(r->app, w, r->listener, &index);
  if (w->open) AppInvalidate(w);
}

void PromptUnqueue(PromptRequest* r) {
  if (!r || !r->window) return;
  base::Vec<PromptRequest*>& queue = r->window->prompts;
  for (int i = 0; i < queue.len; i++) {
    if (queue[i] == r) {
      queue.RemoveAt(i);
      return;
    }
  }
}

void PromptFinish(PromptRequest* r, int index) {
  if (!r) return;
  PlatPromptForget(r);
  PromptUnqueue(r);
  PromptAnswer(r, index);
  PromptRequestFree(r);
}

void PromptRequestFree(PromptRequest* r) {
  if (!r) return;
  std::free(r->title);
  std::free(r->message);
  std::free(r->options.text.s);
  if (r->buttons) {
    for (int i = 0; i < r->buttonCount; i++) std::free(r->buttons[i].label);
  }
  std::free(r->buttons);
  delete r;
}

void PromptsWindowClosed(Window* w) {
  if (!w) return;
  if (PromptRequest* r = FallbackPromptTake(w)) {
    PromptUnqueue(r);
    PromptAnswer(r, -1);
    PromptRequestFree(r);
  }
  while (w->prompts.len > 0) {
    PromptRequest* r = w->prompts.Last();
    w->prompts.RemoveAt(w->prompts.len - 1);
    PromptAnswer(r, -1);
    r->window = nullptr;
    bool held = PlatPromptHeld(r);  // an abort may finish (and free) a held request at once
    PlatPromptAbort(w, r);
    if (!held) PromptRequestFree(r);  // no platform presentation will come back for it
  }
  w->prompts.Free();
}

bool WindowHasActivePrompt(const Window* w) { return w && w->fallbackPrompt.index >= 0 && w->fallbackPrompt.gen != 0; }

void AppSetFallbackPrompts(App* app, bool on) {
  if (app) app->fallbackPrompts = on;
}

}  // namespace vorn
