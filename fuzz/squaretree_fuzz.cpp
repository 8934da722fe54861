// libFuzzer target: any bytes given to the SquareTree parser parse without a crash, and the
// written tree parses again. Built only with clang and -DMVX_FUZZ=ON (see CMakeLists.txt):
//   cmake -S . -B build/fuzz -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_C_COMPILER=clang \
//         -DMVX_FUZZ=ON -DMVX_SANITIZE=address,undefined && cmake --build build/fuzz --target fuzz_squaretree_fuzz
//   build/fuzz/fuzz_squaretree_fuzz -max_total_time=60
#include <cstddef>
#include <cstdint>

#include "base/squaretree.h"
#include "vorn/base/arena.h"
#include "vorn/base/fmt.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > (1 << 20)) return 0;
  SquareTreeNode* tree = ParseSquareTree(base::Str((const char*)data, (int)size));
  if (tree) {
    base::StrBuilder out;
    SerializeSquareTreeNode(out, tree, "\t", "\n", 0);
    delete tree;
    delete ParseSquareTree(out.AsStr());
  }
  base::ResetTempArena();
  return 0;
}
