// libFuzzer target: any bytes as a program that interleaves writes to the terminal screen model
// with resizes. The first two bytes pick the starting size and the scrollback capacity; then
// each step's first byte picks a resize (to any size, clamped by the model) or a write of the
// next 1 to 64 bytes. After every step the grid is at least 2 x 1, the cursor lies inside it,
// the scroll region inside the screen, the scrollback within its capacity, and every line the
// owner can ask for has the length the model promises.
// Built with clang and -DMVX_FUZZ=ON (README.md here); ./test replays the seed corpus
// (corpus/term_emu) through fuzz/replay.
#include <cstddef>
#include <cstdint>

#include "terminal/term_emu.h"

namespace {

void TermFuzzCheck(const Term* t, int capacity) {
  if (t->cols < 2 || t->rows < 1) __builtin_trap();
  if (t->cursorCol < 0 || t->cursorCol >= t->cols || t->cursorRow < 0 || t->cursorRow >= t->rows) __builtin_trap();
  if (t->scrollTop < 0 || t->scrollBottom >= t->rows || t->scrollTop > t->scrollBottom) __builtin_trap();
  if (t->scrollbackCount < 0 || t->scrollbackCount > capacity) __builtin_trap();
  for (int y = -t->scrollbackCount; y < t->rows; y++) {
    int len = -1;
    const TermCell* cells = TermLineAt(t, y, &len, nullptr);
    if (y >= 0 && (len != t->cols || !cells)) __builtin_trap();
    if (y < 0 && (len < 0 || len > 4096 || (len > 0 && !cells))) __builtin_trap();
    for (int i = 0; i < len; i++) {
      if (cells[i].width > 2) __builtin_trap();
    }
  }
  int len = 0;
  if (TermLineAt(t, t->rows, &len, nullptr) || len != 0) __builtin_trap();
  if (TermLineAt(t, -t->scrollbackCount - 1, &len, nullptr) || len != 0) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  int capacity = data[1] % 40;
  Term* t = TermNew(data[0] % 130, data[0] / 4, capacity);
  if (!t) return 0;
  size_t at = 2;
  while (at < size) {
    uint8_t op = data[at++];
    if (op >= 232) {
      uint8_t a = at < size ? data[at++] : 0;
      uint8_t b = at < size ? data[at++] : 0;
      TermResize(t, (int)a - 4, (int)(b % 70) - 2);
    } else {
      size_t n = (size_t)(op % 64) + 1;
      if (n > size - at) n = size - at;
      TermWrite(t, base::Str((const char*)data + at, (int)n));
      at += n;
    }
    t->reply.Clear();
    TermFuzzCheck(t, capacity);
  }
  TermFree(t);
  return 0;
}
