// The styles of a layout tree's nodes, each kept once: nodes with equal styles (every row of a
// list, every cell of a column) point at one shared record, so a node carries a pointer instead
// of the whole style and a frame that compares each node's new style with its old one reads the
// few shared records instead of one copy per node. Records are counted by the nodes that hold
// them and reused once the last holder lets go; they never move while held.
//
// A style whose grid templates, areas, line names or placement names point at caller-owned data
// is kept in a record of its own: those views must outlive exactly the node they were given to,
// and a shared record would keep them for other nodes too.
#pragma once

#include "vorn/base/vec.h"
#include "vorn/layout/style.h"

namespace taffy {

struct StyleRecord {
  Style style;  // first: a held style's address is its record's
  uint32_t refs = 0;
  uint32_t hash = 0;
  int32_t index = 0;    // its place in the store
  int32_t next = -1;    // the next record of its hash chain, or of the free list
  bool shared = false;  // in the hash chains (equal styles find it)
};

struct StyleStore {
  base::Vec<StyleRecord*> chunks;  // kStyleChunk records each; records never move
  int32_t made = 0;                // records handed out of the chunks so far
  int32_t freeHead = -1;           // released records, a stack through `next`
  base::Vec<int32_t> buckets;      // hash chain heads (-1 empty); a power of two long
  int32_t live = 0;                // records held by at least one node

  // The record for this style, counted once more: an equal shared style's when there is one,
  // else a new record. Null when memory runs out.
  const Style* Acquire(const Style& style);
  // Counts one holder less; the last one returns the record for reuse. Null is ignored.
  void Release(const Style* style);
  // Frees every record; held pointers become invalid.
  void Free();
};

// Whether a style can be shared between nodes (it points at no caller-owned data).
bool StyleShareable(const Style& style);
// A hash of the fields style equality compares (equal styles hash alike).
uint32_t StyleHash(const Style& style);

}  // namespace taffy
