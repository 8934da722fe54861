// libFuzzer target: any bytes read as the element inspector's style JSON over a style with every
// editable field set. A success sets only finite numbers, leaves the fields it did not name as
// they were (but the background, rewritten as a solid fill, and the column gap, which takes the
// row gap), and its written text, read into a fresh style and written again, is the same text. A failure carries a
// one-line message, sets only finite numbers, and leaves every field it did not name as it was. Built with clang and
// -DMVX_FUZZ=ON (README.md here); ./test replays the seed corpus (corpus/style_json) through fuzz/replay.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "vorn/base/arena.h"
#include "vorn/component/style_json.h"

namespace {

using vorn::Style;
namespace F = vorn::StyleField;

constexpr uint32_t kEditable = F::Bg | F::Fg | F::BorderColor | F::Pad | F::Gap | F::Radius | F::BorderWidth |
                               F::FontSize | F::W | F::H | F::Opacity;

Style BaseStyle() {
  Style s;
  s.bg = vorn::BackgroundSolidOf(vorn::Rgba{10, 20, 30, 255});
  s.flags |= vorn::StyleHasBg | vorn::StyleHasFg;
  s.fg = vorn::Rgba{1, 2, 3, 4};
  s.borderColor = vorn::Rgba{5, 6, 7, 8};
  s.padT = 1, s.padR = 2, s.padB = 3, s.padL = 4;
  s.gapX = s.gapY = 5;
  s.radius = 6, s.border = 7, s.fontSize = 13, s.opacity = 0.5f, s.w = 100, s.h = -1;
  return s;
}

void Check(bool ok) {
  if (!ok) abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > (1u << 16)) size = 1u << 16;
  base::Arena* arena = base::ArenaNew();
  base::Str text(reinterpret_cast<const char*>(data), int(size));
  const Style base = BaseStyle();
  Style s = base;
  uint32_t mask = 0;
  base::Str error{};
  bool ok = vorn::component::StyleFromJson(arena, text, &s, &mask, &error);
  Check((mask & ~kEditable) == 0);
  Check(vorn::StyleMaskFinite(s, mask) == mask);
  if (ok) {
    Check(error.len == 0);
    Check(vorn::StyleFieldsEqual(s, base, kEditable & ~mask & ~(F::Bg | F::Gap)));
    Check(s.bg.kind == vorn::BackgroundSolid);
    Check(s.gapX == s.gapY);
    // The written text, read into a fresh style and written again, is the same text: %g keeps six
    // digits, which a 32-bit float holds exactly enough to print them again.
    base::Str written = vorn::component::StyleToJson(arena, s);
    Style back;
    uint32_t backMask = 0;
    base::Str backError{};
    Check(vorn::component::StyleFromJson(arena, written, &back, &backMask, &backError));
    Check((backMask | F::W | F::H) == kEditable);
    base::Str again = vorn::component::StyleToJson(arena, back);
    Check(again.len == written.len && memcmp(again.s, written.s, size_t(written.len)) == 0);
    base::StrFree(backError);
  } else {
    Check(error.len > 0);
    for (int i = 0; i < error.len; i++) Check(error.s[i] != '\n');
    Check(vorn::StyleFieldsEqual(s, base, kEditable & ~mask));
  }
  base::StrFree(error);
  base::ArenaDelete(arena);
  return 0;
}
