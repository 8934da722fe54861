// The clipboard probes over the kit's clipboard calls: the change count and the offer are read
// without fetching the content, the text only when asked for.
#include "transfer/clipboard_probes.h"

#include "vorn/runtime/clipboard.h"

i64 MacClipboardChangeCount() { return vorn::ClipboardChangeCount(); }

bool MacClipboardHasText() { return vorn::ClipboardGetOffer().text; }

bool MacClipboardHasImage() { return vorn::ClipboardGetOffer().image; }

int MacClipboardFileCount() { return vorn::ClipboardGetOffer().files; }

char* MacClipboardTextDup(int* len) {
  base::Str text = vorn::ClipboardGetText(nullptr, nullptr);
  if (len) *len = text.s ? text.len : 0;
  return text.s;
}
