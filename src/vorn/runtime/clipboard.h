#pragma once
// What a full clipboard read returns. Strings live in the arena the reader passed.

#include "vorn/base/str.h"
#include "vorn/base/types.h"

namespace vorn {

struct ClipboardItem {
  base::Str text{};  // null when there is no text
  const u8* image = nullptr;
  int imageLen = 0;
  base::Str paths{};  // line-feed separated, no trailing line feed; null when there are none
  bool cut = false;   // the paths were put there by a cut
};

}  // namespace vorn
