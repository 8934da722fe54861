// Subtree shifts over the paint layer's one walk (ShiftElTree), so a popup moved after layout
// and an element painted at an offset move their trees the same way, and the grid tile shadow
// built once for every grid layout.

#include "vorn/component/placement_shift.h"

#include "vorn/paint/paint_el.h"

namespace vorn::component {

void ShiftMenu(El* el, f32 dx, f32 dy) {
  if (dx == 0 && dy == 0) return;
  ShiftElTree(el, dx, dy);
}

void ShiftDialogTree(El* el, f32 dy) {
  if (!el || dy == 0) return;
  ShiftElTree(el, 0, dy);
}

const BoxShadow* GridTileShadows(int* count) {
  // A soft lift: a wide low shadow and a tight one under it, both faint black.
  static const BoxShadow kShadows[2] = {
      BoxShadow{0, 10, 15, -3, Rgba{0, 0, 0, 26}, 0},
      BoxShadow{0, 4, 6, -4, Rgba{0, 0, 0, 26}, 0},
  };
  if (count) *count = 2;
  return kShadows;
}

}  // namespace vorn::component
