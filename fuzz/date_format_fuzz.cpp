// libFuzzer target: any bytes read as a date, a time of day and a date format: the first 24
// bytes are the year, month, day, hour, minute and second as raw 32-bit integers (so the ends of
// the range and every out-of-range part come up), the rest is the format (any bytes, any length).
// The text is refused exactly when the date is not one the formatter writes (a zero part, a
// month outside 1..12, a day outside 1..31) or the format is empty; otherwise it is at most twenty
// bytes per format byte (the widest specifier, "%T" of three ten-digit negative times, writes 35
// bytes for two). The same value as a single DateTime gives the same text.
// Built with clang and -DMVX_FUZZ=ON (README.md here); ./test replays the seed corpus
// (corpus/date_format) through fuzz/replay.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "vorn/base/arena.h"
#include "vorn/component/date_format.h"

namespace {

int32_t TakeInt(const uint8_t*& data, size_t& size) {
  int32_t v = 0;
  if (size >= sizeof v) {
    memcpy(&v, data, sizeof v);
    data += sizeof v;
    size -= sizeof v;
  }
  return v;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  base::LocalDate date;
  date.year = TakeInt(data, size);
  date.month = TakeInt(data, size);
  date.day = TakeInt(data, size);
  base::LocalTime time;
  time.hour = TakeInt(data, size);
  time.minute = TakeInt(data, size);
  time.second = TakeInt(data, size);
  if (size > (1u << 16)) size = 1u << 16;
  base::Str format(reinterpret_cast<const char*>(data), int(size));
  base::Arena* arena = base::GetTempArena();
  base::Str out = vorn::component::DatePickerFormatDate(arena, format, date, time);
  bool usable = date.year != 0 && date.month >= 1 && date.month <= 12 && date.day >= 1 && date.day <= 31 && size > 0;
  if (usable != (out.s != nullptr)) __builtin_trap();
  if (out.s && out.len > 20 * int(size)) __builtin_trap();
  vorn::component::LocalDateTime v{date, time};
  base::Str again = vorn::component::DateTime::Single(v).Format(arena, format);
  if ((again.s != nullptr) != (out.s != nullptr)) __builtin_trap();
  if (out.s && (again.len != out.len || memcmp(again.s, out.s, size_t(out.len)) != 0)) __builtin_trap();
  base::ResetTempArena();
  return 0;
}
