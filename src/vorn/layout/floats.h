// Floats of one block formatting context: the bands (slots) that floats occupy, where a new float
// goes, where a formatting-context root fits beside the floats, and how much line space is free.
// Coordinates are relative to the formatting context's root: y grows downwards, horizontal
// distances are measured inwards from the root's left and right edges.
#pragma once

#include "vorn/base/vec.h"
#include "vorn/layout/style.h"

namespace taffy {

struct FloatRecord {
  float width = 0, height = 0, offset = 0, top = 0;
};

// A horizontal band; occupied[side] is how far floats reach in from that side (0 = nothing).
struct FloatSlot {
  float top = 0, bottom = 0;
  float occupied[2] = {0, 0};  // left, right
  bool hasFloat[2] = {false, false};
};

// Result of the slot work for one float: its margin-box size, distance from its side, top.
struct FloatPlacement {
  float width = 0, height = 0, offset = 0, top = 0;
};

struct BfcSlot {
  int32_t index = -1;
  float start = 0;  // left edge
  float top = 0;
  float width = 0;
  float widthWithMargins = 0;
};

struct ContentSlot {
  int32_t index = -1;
  float left = 0, top = 0, width = 0, heightLimit = 0;
};

struct FloatContext {
  float width = 0;
  bool hasFloats = false;
  base::Vec<FloatRecord> leftFloats;
  base::Vec<FloatRecord> rightFloats;
  base::Vec<FloatSlot> slots;  // top to bottom, contiguous
  // For the latest float of each side: its first slot and one past its last slot.
  int32_t startSlot[2] = {0, 0};
  int32_t endSlot[2] = {0, 0};
  float clearY[2] = {Unset(), Unset()};  // lowest float bottom per side
  float lastFloatTop = Unset();

  // size is the float's margin box; insets are the current block's (left, right) content insets.
  // Returns the margin box's position, x from the left edge for both sides.
  base::PointF PlaceFloatedBox(base::SizeF size, float minTop, const float* insets, FloatDirection side, Clear clear);
  FloatPlacement PlaceFloatedBoxInner(base::SizeF size, float minTop, const float* insets, FloatDirection side,
                                      Clear clear);
  BfcSlot FindBfcSlot(float y, const float* insets, const float* margins, Direction direction, Clear clear,
                      int skip) const;
  ContentSlot FindContentSlot(float y, const float* insets, Clear clear, int skip) const;
  int32_t FirstSlotSegment(float* y, Clear clear, int skip) const;

  // The clear position of a clear value: the lowest float bottom of the cleared sides, or unset.
  float ClearPosition(Clear clear) const;
  // Bottom of the last slot (0 when there is none).
  float LastBottom() const { return slots.len > 0 ? slots[slots.len - 1].bottom : 0; }
};

// The enclosing block formatting context as seen by one block (on the stack; nested blocks of
// the same context get a derived copy that shares the float context).
struct BlockContext {
  FloatContext* floats = nullptr;
  float y = 0;                              // the block's top in context coordinates
  float left = 0, right = 0;                // border-box distances from the context's edges
  float contentLeft = 0, contentRight = 0;  // the same for the content box
  float floatBottom = -__builtin_inff();    // relative to this block's top
  bool isRoot = false;
  bool pendingFloat[2] = {false, false};
  bool savedPendingFloat[2] = {false, false};
  bool hasSavedPendingFloat = false;
};

}  // namespace taffy
