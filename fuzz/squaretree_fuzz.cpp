// libFuzzer target: any bytes given to the SquareTree parser parse without a crash, and the
// written tree parses again. A document the parser read whole is written completely, and
// writing what was written gives the same text (the writer emits only what reads back). Built
// only with clang and -DMVX_FUZZ=ON; README.md in this folder says how to install clang, build,
// and run it with its seed corpus and dictionary.
#include <cstddef>
#include <cstdint>

#include "base/squaretree.h"
#include "base/str_util.h"
#include "vorn/base/arena.h"
#include "vorn/base/fmt.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > (1 << 20)) return 0;
  bool dropped = false;
  SquareTreeNode* tree = ParseSquareTree(base::Str((const char*)data, (int)size), &dropped);
  if (tree) {
    base::StrBuilder out;
    bool complete = SerializeSquareTreeNode(out, tree, "\t", "\n", 0);
    delete tree;
    bool droppedAgain = false;
    SquareTreeNode* again = ParseSquareTree(out.AsStr(), &droppedAgain);
    base::StrBuilder out2;
    SerializeSquareTreeNode(out2, again, "\t", "\n", 0);
    delete again;
    if (!dropped && (!complete || droppedAgain || !str::Eq(out.AsStr(), out2.AsStr()))) __builtin_trap();
  }
  base::ResetTempArena();
  return 0;
}
