// The installed platform backend, the two application-level platform calls of the runtime and
// the calls of the optional entries (prompts, drag-out, clipboard). The headless backend is the
// default, so a process that installs nothing runs without a display; a backend is installed
// once, before the first application is made.

#include "vorn/runtime/plat.h"

#include "vorn/runtime/accessibility.h"
#include "vorn/runtime/app.h"
#include "vorn/runtime/window.h"

namespace vorn {

namespace {

// Null stands for the headless backend until one is installed.
const PlatBackend* gBackend = nullptr;

}  // namespace

const PlatBackend* Plat() { return gBackend ? gBackend : PlatHeadlessBackend(); }

// Only the pointer is kept, so the table must outlive every later Plat() call. Passing null
// returns to the headless backend.
void PlatInstall(const PlatBackend* backend) { gBackend = backend; }

// Returns false without reaching the backend when the application or its platform state is null;
// otherwise the backend's answer is also stored in the application.
bool PlatInit(App* app) {
  if (!app || !app->plat) return false;
  app->plat->initialised = Plat()->init(app);
  return app->plat->initialised;
}

// Like init, wake is called without a test, so each backend must provide it.
void PlatWake(App* app) { Plat()->wake(app); }

// --- Optional entries ---

bool PlatWindowPrompt(Window* w, PromptRequest* request) {
  // A missing entry and a backend that declines both give false, so the caller cannot tell them
  // apart.
  return Plat()->windowPrompt && Plat()->windowPrompt(w, request);
}

bool PlatPromptHeld(const PromptRequest* request) { return Plat()->promptHeld && Plat()->promptHeld(request); }

void PlatPromptForget(PromptRequest* request) {
  if (Plat()->promptForget) Plat()->promptForget(request);
}

void PlatPromptAbort(Window* w, PromptRequest* request) {
  if (Plat()->promptAbort) Plat()->promptAbort(w, request);
}

void PlatAccessibilityTreeChanged(Window* w) {
  // A window without platform state is skipped even if the backend has the entry.
  if (w && w->plat && Plat()->accessibilityTreeChanged) Plat()->accessibilityTreeChanged(w);
}

bool PlatStartDragOut(Window* w, DragOutRequest* request) {
  return Plat()->startDragOut && Plat()->startDragOut(w, request);
}

void PlatClipboardSetText(Window* w, base::Str text) {
  if (Plat()->clipboardSetText) Plat()->clipboardSetText(w, text);
}

void PlatClipboardSetSecretText(Window* w, base::Str text) {
  // Without this entry nothing is written: secret text does not fall back to the ordinary
  // clipboardSetText.
  if (Plat()->clipboardSetSecretText) Plat()->clipboardSetSecretText(w, text);
}

bool PlatClipboardSetPaths(Window* w, base::Str paths, bool cut) {
  return Plat()->clipboardSetPaths && Plat()->clipboardSetPaths(w, paths, cut);
}

bool PlatClipboardGetItem(base::Arena* arena, Window* w, ClipboardItem* item) {
  return Plat()->clipboardGetItem && Plat()->clipboardGetItem(arena, w, item);
}

bool PlatClipboardSetImage(Window* w, const u8* data, int len) {
  return Plat()->clipboardSetImage && Plat()->clipboardSetImage(w, data, len);
}

void PlatClipboardClear(Window* w) {
  if (Plat()->clipboardClear) Plat()->clipboardClear(w);
}

base::Str PlatClipboardGetText(base::Arena* arena, Window* w) {
  // A backend lacking the entry yields an empty string.
  return Plat()->clipboardGetText ? Plat()->clipboardGetText(arena, w) : base::Str();
}

// Without the entry the count stays 0, so a caller comparing two counts sees no change.
i64 PlatClipboardChangeCount() { return Plat()->clipboardChangeCount ? Plat()->clipboardChangeCount() : 0; }

bool PlatClipboardOffer(ClipboardOffer* out) { return Plat()->clipboardOffer && Plat()->clipboardOffer(out); }

bool PlatSystemReduceMotion(bool* reduced) {
  // When the entry is missing, the output is left unwritten, so read it only after a true result.
  return reduced && Plat()->systemReduceMotion && Plat()->systemReduceMotion(reduced);
}

bool PlatWindowButtonLayout(base::Arena* arena, base::Str* layout) {
  // The null test on the output comes first, so the backend is never handed a null layout.
  return layout && Plat()->windowButtonLayout && Plat()->windowButtonLayout(arena, layout);
}

}  // namespace vorn
