#pragma once
// Shared modules that a program opens only when it needs them. The desktop backend (GTK, WebKit
// and the hundred-odd libraries they pull in) was most of the start-up of commands that never open
// a window: a program that keeps it in a module loads those libraries with the first window alone.
//
//   PlatOpenModule(file, image, entry) ── the file beside the program, else the image it carries
//     ── dlopen (symbols bound at once) ── the entry's address
//
// The module binds to the kit that the program holds (the program exports the kit's symbols), so
// the kit's state stays one.

#include "vorn/base/str.h"

namespace vorn {

// A module's bytes built into the program, used when no file of the module lies beside it (a
// program copied or linked elsewhere alone still opens its windows).
struct PlatModuleImage {
  const u8* bytes = nullptr;
  i64 len = 0;
};

// Opens the module `file` (a file name) and returns the address of its symbol `entry`, or null
// with a heap message in *error. A module opened once is not opened again; it is never closed.
void* PlatOpenModule(const char* file, PlatModuleImage image, const char* entry, base::Str* error);

}  // namespace vorn
