#pragma once
// The state of a failure display in a window: whether its details are unfolded, whether its Copy
// button was used, and the whole text that Copy puts on the clipboard. It is frame-keyed: it lives
// while the display is drawn every frame and goes with the display, so an unfolded panel and the
// copied mark last exactly as long as the failure stays on screen.

#include "vorn/base/str.h"
#include "vorn/base/types.h"

namespace vorn {

struct Ctx;

struct FailureChrome {
  bool copied = false;
  bool details_open = false;
  base::Str text;  // heap

  FailureChrome() = default;
  FailureChrome(const FailureChrome&) = delete;
  FailureChrome& operator=(const FailureChrome&) = delete;
  ~FailureChrome() { base::StrFree(text); }
};

// The window's chrome under the id path of ctx's scope, "/" and name ("shell-banner" or
// "shell-failure"); a text that differs from the stored one replaces it, and both flags keep their
// values. Null without a window.
FailureChrome* ChromeFor(Ctx* ctx, base::Str name, base::Str text);

}  // namespace vorn
