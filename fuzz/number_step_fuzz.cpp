// libFuzzer target: any bytes read as one step of a number field's text: the direction, the step
// and the two bounds from the first bytes (as raw doubles, so NaN, infinities and denormals come
// up), the rest as the field's text (any bytes, any length). The stepped text is either refused
// (null) or a finite number the field can read back, never longer than a double printed with
// the most decimals kept.
// Built with clang and -DMVX_FUZZ=ON (README.md here); ./test replays the seed corpus
// (corpus/number_step) through fuzz/replay.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "vorn/base/arena.h"
#include "vorn/headless_components/number_input.h"
#include "vorn/text/input_mask.h"

namespace {

double TakeDouble(const uint8_t*& data, size_t& size) {
  double d = 0;
  if (size >= sizeof d) {
    memcpy(&d, data, sizeof d);
    data += sizeof d;
    size -= sizeof d;
  }
  return d;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  uint8_t flags = data[0];
  data++;
  size--;
  double step = TakeDouble(data, size);
  double min = TakeDouble(data, size);
  double max = TakeDouble(data, size);
  if (size > (1u << 20)) size = 1u << 20;
  vorn::StepAction action = (flags & 1) ? vorn::StepAction::Increment : vorn::StepAction::Decrement;
  base::Str text(reinterpret_cast<const char*>(data), int(size));
  base::Str out = vorn::NumberStepValueTemp(text, action, step, (flags & 2) != 0, min, (flags & 4) != 0, max);
  if (out.s) {
    double v = 0;
    if (!vorn::NumberParseValue(out, &v)) __builtin_trap();
    if (out.len > 340) __builtin_trap();  // 309 integer digits, a point and 17 decimals, a sign
  }
  base::ResetTempArena();
  return 0;
}
