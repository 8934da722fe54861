#pragma once
// The kit's clipboard: plain text, an image or file paths (copied or cut) on the system clipboard,
// and what a full read returns (strings in the arena the reader passed). Every call goes to the
// installed backend: the desktop's clipboard, or the test platform's in-memory one (which holds
// no image). The window argument is not read. Main thread only.

#include "vorn/base/arena.h"
#include "vorn/base/str.h"
#include "vorn/base/types.h"

namespace vorn {

struct Window;

struct ClipboardItem {
  base::Str text{};  // null when there is no text
  const u8* image = nullptr;
  int imageLen = 0;
  base::Str paths{};  // line-feed separated, no trailing line feed; null when there are none
  bool cut = false;   // the paths were put there by a cut
};

// What the clipboard offers, without reading it: for pollers that must stay cheap.
struct ClipboardOffer {
  bool text = false;
  bool image = false;      // PNG or TIFF data
  int files = 0;           // file URLs
  bool isPrivate = false;  // marked secret by a password manager
};

// Empty text leaves the desktop's clipboard as it is (and clears the in-memory one).
void ClipboardSetText(Window* w, base::Str text);
// The text marked secret (the password managers' hint), so that clipboard histories skip it.
void ClipboardSetSecretText(Window* w, base::Str text);
// False (nothing written) for empty data or bytes that do not decode as an image.
bool ClipboardSetImage(Window* w, const u8* data, int len);
// Paths separated by line feeds, empty lines skipped; true when something was written.
bool ClipboardSetPaths(Window* w, base::Str paths, bool cut);
bool ClipboardHasPaths(Window* w);
void ClipboardClear(Window* w);
// The clipboard's text in the arena (NUL-terminated; the heap for a null arena); null for none.
base::Str ClipboardGetText(base::Arena* arena, Window* w);
ClipboardItem ClipboardGetItem(base::Arena* arena, Window* w);
// A count that moves whenever any program writes the clipboard.
i64 ClipboardChangeCount();
ClipboardOffer ClipboardGetOffer();

}  // namespace vorn
