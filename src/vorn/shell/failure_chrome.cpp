// The failure display's frame-keyed state and the two buttons' listeners: Details folds and
// unfolds, Copy puts the whole failure on the clipboard and shows the check mark until the
// display goes. Both notify the view so the next frame shows the change.

#include "vorn/shell/failure_chrome.h"

#include <cstring>

#include "vorn/runtime/app.h"
#include "vorn/runtime/clipboard.h"
#include "vorn/runtime/window.h"
#include "vorn/shell/script_view.h"

namespace vorn {

namespace {

bool SameChromeText(base::Str a, base::Str b) {
  return a.len == b.len && (a.len <= 0 || std::memcmp(a.s, b.s, (size_t)a.len) == 0);
}

}  // namespace

FailureChrome* ChromeFor(Ctx* ctx, base::Str name, base::Str text) {
  // The type's name as the kind, so that the key never meets another state kept under the path.
  u32 key = ElementStateKey(ctx ? ctx->scope : 0, name, base::Str("FailureChrome"));
  FailureChrome* chrome = FrameKeyedState<FailureChrome>(ctx, key);
  if (!chrome || SameChromeText(chrome->text, text)) return chrome;
  base::Str copy = text.len > 0 ? base::StrDup(text) : base::Str();
  if (text.len > 0 && !copy.s) return chrome;  // keeps the old text rather than none
  base::StrFree(chrome->text);
  chrome->text = copy;
  return chrome;
}

void ScriptView::OnFailureToggle(void*, Ctx* ctx, const void*, u64 chrome) {
  auto* c = reinterpret_cast<FailureChrome*>(chrome);
  if (!c) return;
  c->details_open = !c->details_open;
  Notify(ctx);
}

void ScriptView::OnFailureCopy(void*, Ctx* ctx, const void*, u64 chrome) {
  auto* c = reinterpret_cast<FailureChrome*>(chrome);
  if (!c) return;
  if (c->text.len > 0 && ctx && ctx->window) ClipboardSetText(ctx->window, c->text);
  c->copied = true;
  Notify(ctx);
}

}  // namespace vorn
