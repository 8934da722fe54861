// Cheap looks at the system clipboard for the clipboard history's poll: its change count, what it
// offers, and its text. They go through the kit's clipboard, so under the test platform they see
// the in-memory one. Main thread only.
#pragma once

#include "vorn/base/types.h"

// Moves whenever any program writes the clipboard.
i64 MacClipboardChangeCount();
bool MacClipboardHasText();
bool MacClipboardHasImage();  // PNG or TIFF data
int MacClipboardFileCount();  // file URLs; 0 when none
// A heap copy (NUL-terminated UTF-8, freed with free) of the clipboard's text and its byte length
// in *len; null (and *len 0) when there is no text.
char* MacClipboardTextDup(int* len);
