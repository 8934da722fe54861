// Rendered-to-source alignment: the segments that tie a run's rendered text to the markdown
// source it came from (entities, escapes, soft line breaks and skipped markup included), and the
// character index that keeps the alignment's forward searches linear on long sources.
#pragma once

#include "vorn/base/arena.h"
#include "vorn/base/str.h"
#include "vorn/base/types.h"
#include "vorn/base/vec.h"
#include "vorn/rich_text/document.h"

namespace vorn {

// Pairs of (low half) a character's bytes packed big-endian and (high half) its source position,
// sorted by key and then position once built. It covers the positions from the `from` of the
// search that built it onward: callers search with positions that never go back.
struct SourceCharIndex {
  base::Vec<u64> pairs;
  bool built = false;
};

// The position of the first occurrence of character (length bytes) in source at or after from;
// -1 when there is none.
int SourceCharOffset(base::Str source, int from, const char* character, int length, SourceCharIndex* index);
// qsort order of index pairs: key (unsigned), then position.
int CompareSourceCharPos(const void* a, const void* b);

// Appends the segments of one rendered text to out. base is added to every source offset;
// decoded entity text is allocated in the arena (the heap when null, freed before returning).
void AlignedSourceSegments(base::Arena* arena, base::Str source, base::Str rendered, int base, bool decodeEntities,
                           bool escapes, base::Vec<SourceSegment>& out);

}  // namespace vorn
