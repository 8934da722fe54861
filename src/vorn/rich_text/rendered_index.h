// The rendered index of a document: its plain rendered text (each leaf's text, a line feed after
// every block that added text, a space between table cells), the map from rendered bytes to source
// bytes and back, and the leaves (text-holding nodes) keyed by their source start and ordinal so
// that highlights survive a re-parse. Built on the heap from a parsed document after each commit.
//
//   RenderedIndexNew ── RenderedIndexBuilder::PushBlock ── PushLeaf / PushTable
//   RenderedIndexRangeForSource (source → rendered) · RenderedIndexResolve (rendered → leaf pieces)
//   LeafRemap (old leaf keys → new ones after an edit)
#pragma once

#include "vorn/base/fmt.h"
#include "vorn/base/str.h"
#include "vorn/base/types.h"
#include "vorn/base/vec.h"
#include "vorn/elements/color.h"
#include "vorn/rich_text/document.h"
#include "vorn/runtime/app.h"

namespace vorn {

// A half-open byte range, passed by value as one 64-bit word.
struct Span {
  int start = 0;
  int end = 0;
};
static_assert(sizeof(Span) == 8, "a span is one 64-bit word");

struct TextLeafKey {
  i32 src_start = -1;
  i32 src_ordinal = 0;  // a table cell's number within its table, 0 elsewhere
};
inline bool operator==(TextLeafKey a, TextLeafKey b) {
  return a.src_start == b.src_start && a.src_ordinal == b.src_ordinal;
}
inline bool operator<(TextLeafKey a, TextLeafKey b) {
  return a.src_start != b.src_start ? a.src_start < b.src_start : a.src_ordinal < b.src_ordinal;
}

struct RenderedLeaf {
  int text_start;
  int text_end;
  int src_start;
  int src_ordinal;
  int first_atomic;
  int atomic_count;
  int row_src_end;  // table cells: the largest source offset any cell of the row reaches; else -1
};

struct RenderedPluginBlock {
  int text_start;
  int text_end;
  int source;
};

struct RenderedSourceRange {
  int start;
  int end;
};

// Verbatim entries map byte for byte; others map their whole text range to their source range.
struct RenderedMapEntry {
  int text_start;
  int text_end;
  int src_start;
  int src_end;
  bool verbatim;
};

struct RenderedIndex {
  char* text = nullptr;  // heap, NUL-terminated
  int text_len = 0;
  char* source = nullptr;  // heap copy of the parsed source
  int source_len = 0;
  base::Vec<RenderedLeaf> leaves;
  base::Vec<Span> atomics;  // leaf-relative, each leaf owning a contiguous slice
  base::Vec<RenderedPluginBlock> plugin_blocks;
  base::Vec<Span> block_text;
  base::Vec<RenderedSourceRange> block_source;
  base::Vec<RenderedMapEntry> source_map;
};

// A text view's rendered text as handed to callers; valid until its state commits another parse.
struct RenderedText {
  EntityId state = kNoEntity;
  u64 revision = 0;
  base::Str text;
  base::Str source;
  RenderedIndex* index = nullptr;

  bool RangeForSource(Span source, Span* out) const;
};

struct RangePiece {
  TextLeafKey leaf;
  int start;  // leaf-relative
  int end;
  Rgba colour;
};

// Fills an index: the rendered text grows in a heap builder while the vectors are pushed.
struct RenderedIndexBuilder {
  base::StrBuilder text;
  RenderedIndex* index = nullptr;
  int depth = 0;  // block nesting; deeper blocks are walked without recursion

  void PushBlock(const MdNode* node, bool in_surface);
  void PushLeaf(const MdNode* node, bool with_atomic, int row_end);
  void PushTable(const MdNode* table);
};

RenderedIndex* RenderedIndexNew(const MdNode* document, base::Str source);
void RenderedIndexFree(RenderedIndex* index);
base::Str RenderedIndexText(const RenderedIndex* index);
base::Str RenderedIndexSource(const RenderedIndex* index);
int RenderedIndexLeafCount(const RenderedIndex* index);
Span RenderedIndexLeafRange(const RenderedIndex* index, int i);
const RenderedMapEntry* RenderedIndexSourceMap(const RenderedIndex* index, int* count);
// The rendered range a source span maps to; false for an invalid span or one that maps nowhere.
bool RenderedIndexRangeForSource(const RenderedIndex* index, Span source, Span* out);
// The pieces of a rendered span per leaf, split around inline objects; nothing is appended on
// failure.
bool RenderedIndexResolve(const RenderedIndex* index, Span rendered, Rgba colour, base::Vec<RangePiece>& out);
// The leaf with a key, null when the index has none.
const RenderedLeaf* RenderedIndexFindLeaf(const RenderedIndex* index, TextLeafKey key);
// The index of the first leaf whose text ends after a rendered offset (the leaf count when none).
int RenderedIndexFirstLeafEndingAfter(const RenderedIndex* index, int offset);

// Maps leaf keys of an old index to a new one after an edit or an append.
struct LeafRemap {
  const RenderedIndex* old_index = nullptr;
  const RenderedIndex* new_index = nullptr;
  int old_length = 0;
  int new_length = 0;
  int prefix = 0;  // common leading bytes of the two sources
  int suffix = 0;  // common trailing bytes
  int append_offset = -1;

  // appended: the new source extends the old one (an incremental commit parsed from
  // parse_offset, the old length when it is negative); no comparison is made then.
  static LeafRemap Make(const RenderedIndex* old_index, const RenderedIndex* new_index, bool appended,
                        int parse_offset = -1);
  // The new key of an old leaf and how many leading bytes of its text stayed the same.
  bool Leaf(TextLeafKey old, TextLeafKey* out, int* valid) const;
};

}  // namespace vorn
