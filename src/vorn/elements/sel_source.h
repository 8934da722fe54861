#pragma once
// Source descriptions of selectable text and the window selection as painting sees it. The rich
// text view builds the sources (what copying writes around and instead of the shown text) and
// attaches them to text elements; the window's selection code fills the selection state of the
// paint context before a frame is painted. Painting and copying only read them.

#include <climits>

#include "vorn/base/geometry.h"
#include "vorn/base/str.h"
#include "vorn/base/types.h"
#include "vorn/runtime/app.h"

namespace vorn {

struct SourceSegment;  // the rich-text document's rendered-to-source segment

// The source of one block, shared by the mark groups of its text.
struct SelSourceBlock {
  base::Str open;          // written when the block is entered (after its lead)
  base::Str close;         // written when it is left
  base::Str continuation;  // written after every line feed copied inside the block
  bool continues = false;  // joined to the previous block on its line (table cells after the first)
  base::Str lead;          // written before `open` when it differs from the previous block's
};

// The mark group of a stretch of text: what copying writes around it.
struct SelSource {
  base::Str open;   // written before the first copied byte of a run of this group
  base::Str close;  // written when the run ends
  SelSourceBlock* block = nullptr;
  base::Str markdown;  // the source text of a whole object, copied instead of its shown text
};

// The group of byte ranges of one element's text.
struct SelSourceSpan {
  int start = 0, end = 0;
  SelSource* source = nullptr;
};

// How an element's rendered bytes map back to the source: segments of the rendered text that
// `offset` places the element in, whether the element is one object, and per-range groups.
struct SelSourceMap {
  const SourceSegment* segments = nullptr;
  int count = 0;
  int offset = 0;
  bool atomic = false;
  SelSourceSpan* spans = nullptr;
  int spanCount = 0;
};

// Source texts an element opens before its own block (the markers of enclosing lists and
// tables), one node per setter call; the texts and nodes are borrowed for the frame.
struct SelSourceTexts {
  const base::Str* texts = nullptr;
  int count = 0;
  const SelSourceTexts* next = nullptr;
};

// A selection end inside an atom (an image or block counted as one unit): which atom, and the
// byte offset inside its source.
struct SelAtomPos {
  int atom = -1;
  int offset = 0;
};

// The part of one block (`atom`, whose text starts at index `base`) between two ends held as atom
// positions, earlier end first: from the earlier end's offset in its block to the later end's in
// its block, a block between them whole (to the largest int); false outside them.
inline bool SelAtomRange(SelAtomPos earlier, SelAtomPos later, int atom, int base, int* start, int* end) {
  if (atom < earlier.atom || atom > later.atom) return false;
  auto plus = [base](int offset) {
    long long v = (long long)base + (offset > 0 ? offset : 0);
    return v > INT_MAX ? INT_MAX : int(v);
  };
  if (start) *start = atom == earlier.atom ? plus(earlier.offset) : base;
  if (end) *end = atom == later.atom ? plus(later.offset) : INT_MAX;
  return true;
}

// The window selection a frame paints: shown or not, a rectangle dragged between two points, or
// two ends held as text indices or as atom positions, with its owner and scope.
struct PaintSelectionState {
  bool shown = false;
  bool rectDrag = false;
  base::PointF dragStart, dragEnd;
  bool byAtoms = false;
  int startIndex = -1, endIndex = -1;
  SelAtomPos startAtom, endAtom;
  EntityId owner = kNoEntity;
  int scope = -1;
};

}  // namespace vorn
