// The kit's clipboard calls: thin, so that every rule of what is written lives in one backend body
// (the desktop's clipboard, or the test platform's in-memory one), and an installed backend
// without a clipboard answers as an empty one.

#include "vorn/runtime/clipboard.h"

#include "vorn/runtime/plat.h"

namespace vorn {

void ClipboardSetText(Window* w, base::Str text) { PlatClipboardSetText(w, text); }

void ClipboardSetSecretText(Window* w, base::Str text) { PlatClipboardSetSecretText(w, text); }

bool ClipboardSetImage(Window* w, const u8* data, int len) {
  return data && len > 0 && PlatClipboardSetImage(w, data, len);
}

bool ClipboardSetPaths(Window* w, base::Str paths, bool cut) { return PlatClipboardSetPaths(w, paths, cut); }

bool ClipboardHasPaths(Window*) { return ClipboardGetOffer().files > 0; }

void ClipboardClear(Window* w) { PlatClipboardClear(w); }

base::Str ClipboardGetText(base::Arena* arena, Window* w) { return PlatClipboardGetText(arena, w); }

ClipboardItem ClipboardGetItem(base::Arena* arena, Window* w) {
  ClipboardItem item;
  if (!PlatClipboardGetItem(arena, w, &item)) item = ClipboardItem{};
  return item;
}

i64 ClipboardChangeCount() { return PlatClipboardChangeCount(); }

ClipboardOffer ClipboardGetOffer() {
  ClipboardOffer offer;
  if (!PlatClipboardOffer(&offer)) offer = ClipboardOffer{};
  return offer;
}

}  // namespace vorn
