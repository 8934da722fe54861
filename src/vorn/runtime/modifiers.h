#pragma once
// The modifier keys held with a key or pointer event: five one-byte flags in the order ctrl,
// alt, shift, cmd, fn. Window and paint records keep them as a bit word (bit 0 ctrl ... bit 4
// fn); the two conversions below are the only place that knows the bit order.

#include "vorn/base/types.h"

namespace vorn {

struct Modifiers {
  bool ctrl = false;
  bool alt = false;
  bool shift = false;
  bool cmd = false;
  bool fn = false;
};

inline u32 ModifiersBits(Modifiers m) {
  return (m.ctrl ? 1u : 0u) | (m.alt ? 2u : 0u) | (m.shift ? 4u : 0u) | (m.cmd ? 8u : 0u) | (m.fn ? 16u : 0u);
}

inline Modifiers ModifiersFromBits(u32 bits) {
  return Modifiers{(bits & 1u) != 0, (bits & 2u) != 0, (bits & 4u) != 0, (bits & 8u) != 0, (bits & 16u) != 0};
}

}  // namespace vorn
