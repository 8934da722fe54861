// The rendered index: built once per committed parse from the whole document, then queried. The
// source map holds only segments whose ends fall on character boundaries of their run, so every
// mapped range starts and ends on characters. Queries check their whole input before writing any
// output. Blocks nested past kMaxDocumentDepth are walked without recursion.
#include "vorn/rich_text/rendered_index.h"

#include <climits>
#include <cstdlib>
#include <cstring>

#include "vorn/rich_text/document_parse.h"

namespace vorn {

namespace {

// Returns a malloc block the index must release with free, or null when the allocation fails. The
// extra byte keeps the copy NUL-terminated even for n = 0, where s is not read.
char* HeapCopy(const char* s, int n) {
  char* p = (char*)std::malloc((size_t)n + 1);
  if (!p) return nullptr;
  if (n > 0) std::memcpy(p, s, (size_t)n);
  p[n] = 0;
  return p;
}

// Offsets at or beyond either end count as boundaries, which also keeps s from being read outside
// its length.
bool Boundary(const char* s, int len, int i) { return i <= 0 || i >= len || !base::Utf8IsCont(s[i]); }

// Refuses empty or reversed ranges on either side, so a segment that passes covers at least one
// rendered and one source byte.
bool SegmentUsable(const SourceSegment& g, const MdRun* r) {
  if (g.text_start < 0 || g.text_start >= g.text_end || g.text_end > r->text.len || g.src_start >= g.src_end)
    return false;
  return Boundary(r->text.s, r->text.len, g.text_start) && Boundary(r->text.s, r->text.len, g.text_end);
}

// Takes the maximum over segments and plugin ranges of all cells in the row. It stays -1 when no
// run carries a source position, and LeafRemap::Leaf reads a negative value as unknown.
int RowSourceEnd(const MdNode* row) {
  int end = -1;
  for (const MdNode* cell = row->first_child; cell; cell = cell->next) {
    for (const MdRun* r = cell->first_run; r; r = r->next) {
      for (int i = 0; i < r->segment_count; i++) end = r->segments[i].src_end > end ? r->segments[i].src_end : end;
      if (r->plugin_has_src && r->plugin_src_end > end) end = r->plugin_src_end;
    }
  }
  return end;
}

// Walks the leaf's atomics in ascending order and emits the gaps between them. With from 1, to 8
// and one atomic at 3 to 5, the pieces are 1 to 3 and 5 to 8. The order holds because PushLeaf
// appends atomics as the text grows.
void AppendPieces(const RenderedIndex* x, const RenderedLeaf& leaf, int from, int to, Rgba colour,
                  base::Vec<RangePiece>& out) {
  TextLeafKey key{leaf.src_start, leaf.src_ordinal};
  int at = from;
  for (int i = 0; i < leaf.atomic_count; i++) {
    const Span& a = x->atomics[leaf.first_atomic + i];
    int stop = a.start < to ? a.start : to;
    if (at < stop) out.Append(RangePiece{key, at, stop, colour});
    // Moves only forward, so an atomic that ends before from cannot pull the start of the next
    // piece back.
    if (a.end > at) at = a.end;
  }
  if (at < to) out.Append(RangePiece{key, at, to, colour});
}

bool IsLeafKind(MdKind k) { return k == MdKind::Paragraph || k == MdKind::Heading || k == MdKind::Code; }

}  // namespace

// Binary search for the first key not below the wanted one, then a full scan if that misses. An
// absent key therefore costs a pass over all leaves.
const RenderedLeaf* RenderedIndexFindLeaf(const RenderedIndex* x, TextLeafKey key) {
  if (!x) return nullptr;
  int lo = 0, hi = x->leaves.len;
  while (lo < hi) {
    int mid = lo + (hi - lo) / 2;
    const RenderedLeaf& l = x->leaves[mid];
    if (TextLeafKey{l.src_start, l.src_ordinal} < key) {
      lo = mid + 1;
    } else {
      hi = mid;
    }
  }
  if (lo < x->leaves.len && TextLeafKey{x->leaves[lo].src_start, x->leaves[lo].src_ordinal} == key)
    return &x->leaves[lo];
  // Leaves are in document order, which is source order for markdown; a document that breaks it
  // (footnotes gathered elsewhere by a plugin) is searched in full.
  for (const RenderedLeaf& l : x->leaves) {
    if (TextLeafKey{l.src_start, l.src_ordinal} == key) return &l;
  }
  return nullptr;
}

// Needs a non-null index. The search relies on text_end rising from leaf to leaf, which holds
// because PushLeaf records only non-empty leaves over text that only grows.
int RenderedIndexFirstLeafEndingAfter(const RenderedIndex* x, int offset) {
  int lo = 0, hi = x->leaves.len;
  while (lo < hi) {
    int mid = lo + (hi - lo) / 2;
    if (x->leaves[mid].text_end > offset) {
      hi = mid;
    } else {
      lo = mid + 1;
    }
  }
  return lo;
}

// --- Building ---

void RenderedIndexBuilder::PushLeaf(const MdNode* node, bool with_atomic, int row_end) {
  RenderedIndex* x = index;
  // Atomics are stored relative to a, the leaf's start, while source map entries use offsets into
  // the whole rendered text.
  int a = text.len, atomics_before = x->atomics.len;
  for (const MdRun* r = node->first_run; r; r = r->next) {
    if (r->image.len > 0) continue;
    int at = text.len;
    // Code blocks pass with_atomic as false, so their runs go through the segment branch whatever
    // their atomic bit says.
    if (with_atomic && (r->atomic & 1)) {
      x->atomics.Append(Span{at - a, at - a + r->text.len});
      if (r->plugin_has_src && r->text.len > 0 && r->plugin_src_start < r->plugin_src_end)
        x->source_map.Append(RenderedMapEntry{at, at + r->text.len, r->plugin_src_start, r->plugin_src_end, false});
    } else {
      for (int i = 0; i < r->segment_count; i++) {
        const SourceSegment& g = r->segments[i];
        if (SegmentUsable(g, r))
          x->source_map.Append(
              RenderedMapEntry{at + g.text_start, at + g.text_end, g.src_start, g.src_end, g.linear != 0});
      }
    }
    text.Append(r->text);
  }
  // A node without a source start has no key and gets no leaf, so its atomics are rolled back. Its
  // text and map entries stay: source queries can still reach that text, but RenderedIndexResolve
  // yields no pieces for it.
  if (node->src_start < 0 || text.len == a) {
    x->atomics.len = atomics_before;
    return;
  }
  x->leaves.Append(RenderedLeaf{a, text.len, node->src_start, node->src_ordinal, atomics_before,
                                x->atomics.len - atomics_before, row_end});
}

void RenderedIndexBuilder::PushTable(const MdNode* table) {
  for (const MdNode* row = table->first_child; row; row = row->next) {
    if (row->kind != MdKind::TableRow) continue;
    // Computed before the cells are pushed, because each cell's leaf stores how far the whole row
    // reaches, not just itself.
    int row_end = RowSourceEnd(row);
    for (const MdNode* cell = row->first_child; cell; cell = cell->next) {
      // The separator goes in before PushLeaf notes its start, so the space belongs to no leaf.
      if (cell != row->first_child) text.AppendChar(' ');
      PushLeaf(cell, true, row_end);
    }
    // Written even for a row without text. PushBlock adds its own line feed after the table, so
    // two rows of two cells give "a b", "c d" and then an empty line.
    text.AppendChar('\n');
  }
}

namespace {

void PushPluginBlock(RenderedIndexBuilder* b, const MdNode* node, bool in_surface) {
  RenderedIndex* x = b->index;
  // Both recorded ranges end before the line feed that PushBlock adds. Plugin text gets no leaf,
  // so it is found through the source map and not through pieces.
  int at = b->text.len, len = node->plugin_text.len;
  if (in_surface && node->plugin_has_src)
    x->plugin_blocks.Append(RenderedPluginBlock{at, at + len, (int)node->plugin_src});
  // A plugin block's source runs from its claimed node to the end of its top-level block.
  bool ranged = node->plugin_has_src && node->block_src_end > node->plugin_src;
  if (ranged && len > 0)
    x->source_map.Append(RenderedMapEntry{at, at + len, (int)node->plugin_src, node->block_src_end, false});
  b->text.Append(node->plugin_text);
}

// Blocks past the depth cap: their leaves in document order, each followed by a line feed.
void PushDeep(RenderedIndexBuilder* b, const MdNode* top) {
  const MdNode* n = top;
  while (n) {
    int before = b->text.len;
    bool leaf = IsLeafKind(n->kind) || n->kind == MdKind::TableCell;
    // The row end is passed as -1 here, so LeafRemap::Leaf treats the row of such a cell as
    // unknown.
    if (leaf) b->PushLeaf(n, n->kind != MdKind::Code, -1);
    if (b->text.len > before) b->text.AppendChar('\n');
    // Children of a leaf are not visited, since PushLeaf has already taken its runs.
    if (n->first_child && !leaf) {
      n = n->first_child;
      continue;
    }
    while (n && n != top && !n->next) n = n->parent;
    // The climb stops at top, whose siblings are left to the caller's own loop; going on to them
    // here would push them twice.
    n = n && n != top ? n->next : nullptr;
  }
}

}  // namespace

void RenderedIndexBuilder::PushBlock(const MdNode* node, bool in_surface) {
  // Returns before the depth count and the closing line feed, as PushDeep writes its own line
  // feeds.
  if (depth >= kMaxDocumentDepth) return PushDeep(this, node);
  int before = text.len;
  depth++;
  switch (node->kind) {
    case MdKind::Paragraph:
    case MdKind::Heading:
      PushLeaf(node, true, -1);
      break;
    case MdKind::Code:
      PushLeaf(node, false, -1);
      break;
    case MdKind::Table:
      PushTable(node);
      break;
    case MdKind::Plugin:
      PushPluginBlock(this, node, in_surface);
      break;
    // Rows and cells get their text through PushTable, so meeting one here adds nothing.
    case MdKind::TableRow:
    case MdKind::TableCell:
    case MdKind::Rule:
    case MdKind::Definition:
      break;
    default:
      // This test depends on the order of MdKind: a kind declared after Plugin adds no text unless
      // it has its own case above.
      if ((int)node->kind > (int)MdKind::Plugin) break;
      // List items projected from HTML hold their text directly; it belongs to the rendered text
      // as much as that of the blocks inside a markdown item.
      if (node->kind == MdKind::ListItem && node->first_run) PushLeaf(node, true, -1);
      for (const MdNode* c = node->first_child; c; c = c->next)
        PushBlock(c, in_surface || node->kind == MdKind::Surface);
      break;
  }
  depth--;
  // Each nesting level adds its own line feed, so a paragraph "ab" inside two containers gives
  // "ab" and three line feeds. A block that added no text adds none.
  if (text.len > before) text.AppendChar('\n');
}

RenderedIndex* RenderedIndexNew(const MdNode* document, base::Str source) {
  RenderedIndex* x = new (std::nothrow) RenderedIndex();
  if (!x) return nullptr;
  RenderedIndexBuilder b;
  b.index = x;
  // One entry goes into block_text and block_source per top-level block, even an empty one, so the
  // same position in both describes the same block. The text span includes the closing line feed.
  for (const MdNode* c = document ? document->first_child : nullptr; c; c = c->next) {
    int before = b.text.len;
    b.PushBlock(c, false);
    x->block_text.Append(Span{before, b.text.len});
    x->block_source.Append(RenderedSourceRange{c->block_src_start, c->block_src_end});
  }
  x->text = HeapCopy(b.text.els ? b.text.els : "", b.text.len);
  // A failed copy leaves a null pointer with length 0, which RenderedIndexText turns into an empty
  // string.
  x->text_len = x->text ? b.text.len : 0;
  b.text.Free();
  int n = source.s && source.len > 0 ? source.len : 0;
  x->source = HeapCopy(n ? source.s : "", n);
  x->source_len = x->source ? n : 0;
  return x;
}

void RenderedIndexFree(RenderedIndex* x) {
  if (!x) return;
  std::free(x->text);
  std::free(x->source);
  delete x;
}

// --- Queries ---

base::Str RenderedIndexText(const RenderedIndex* x) {
  return x && x->text ? base::Str(x->text, x->text_len) : base::Str("");
}

base::Str RenderedIndexSource(const RenderedIndex* x) {
  return x && x->source ? base::Str(x->source, x->source_len) : base::Str("");
}

int RenderedIndexLeafCount(const RenderedIndex* x) { return x ? x->leaves.len : 0; }

// Needs a non-null index and i from 0 up to, but not including, the leaf count.
Span RenderedIndexLeafRange(const RenderedIndex* x, int i) {
  return Span{x->leaves[i].text_start, x->leaves[i].text_end};
}

const RenderedMapEntry* RenderedIndexSourceMap(const RenderedIndex* x, int* count) {
  *count = x ? x->source_map.len : 0;
  return x ? x->source_map.els : nullptr;
}

// Returns the smallest single range that covers the matches of all overlapping entries, so it may
// include unmapped text between them. Using minimum and maximum makes the order of the entries
// irrelevant.
bool RenderedIndexRangeForSource(const RenderedIndex* x, Span s, Span* out) {
  if (!x || s.start < 0 || s.start >= s.end || s.end > x->source_len) return false;
  if (!Boundary(x->source, x->source_len, s.start) || !Boundary(x->source, x->source_len, s.end)) return false;
  int lo = INT_MAX, hi = -1;
  for (const RenderedMapEntry& e : x->source_map) {
    if (e.src_end <= s.start || e.src_start >= s.end) continue;
    int a = e.text_start, b = e.text_end;
    if (e.verbatim) {
      // For an entry mapping source 30 to 40 onto text 10 to 20, the span 33 to 36 gives 13 to 16.
      // The ends are then widened to whole characters. An entry that is not verbatim contributes
      // its full text range.
      a = e.text_start + ((s.start > e.src_start ? s.start : e.src_start) - e.src_start);
      b = e.text_start + ((s.end < e.src_end ? s.end : e.src_end) - e.src_start);
      while (a > 0 && !Boundary(x->text, x->text_len, a)) a--;
      while (b < x->text_len && !Boundary(x->text, x->text_len, b)) b++;
      a = a > x->text_len ? x->text_len : a;
      b = b > x->text_len ? x->text_len : b;
    }
    lo = a < lo ? a : lo;
    hi = b > hi ? b : hi;
  }
  if (hi < 0) return false;
  *out = Span{lo, hi};
  return true;
}

bool RenderedText::RangeForSource(Span s, Span* out) const { return RenderedIndexRangeForSource(index, s, out); }

// An empty span in range succeeds without pieces. Without an index, only the span 0 to 0 is
// accepted.
bool RenderedIndexResolve(const RenderedIndex* x, Span r, Rgba colour, base::Vec<RangePiece>& out) {
  if (!x) return r.start == 0 && r.end == 0;
  if (r.start < 0 || r.end < r.start || r.end > x->text_len) return false;
  if (!Boundary(x->text, x->text_len, r.start) || !Boundary(x->text, x->text_len, r.end)) return false;
  for (int i = RenderedIndexFirstLeafEndingAfter(x, r.start); i < x->leaves.len && x->leaves[i].text_start < r.end;
       i++) {
    const RenderedLeaf& leaf = x->leaves[i];
    // For a leaf at 10 to 20 and a span of 12 to 30, the piece runs from 2 to 10, relative to the
    // leaf. Separators between leaves produce nothing.
    int from = (r.start > leaf.text_start ? r.start : leaf.text_start) - leaf.text_start;
    int to = (r.end < leaf.text_end ? r.end : leaf.text_end) - leaf.text_start;
    if (from < to) AppendPieces(x, leaf, from, to, colour, out);
  }
  return true;
}

// --- Remapping leaves across a re-parse ---

LeafRemap LeafRemap::Make(const RenderedIndex* old_index, const RenderedIndex* new_index, bool appended,
                          int parse_offset) {
  LeafRemap m;
  m.old_index = old_index;
  m.new_index = new_index;
  m.old_length = old_index ? old_index->source_len : 0;
  m.new_length = new_index ? new_index->source_len : 0;
  if (appended) {
    m.prefix = m.old_length;
    m.append_offset = parse_offset >= 0 ? parse_offset : m.old_length;
    return m;
  }
  int shorter = m.old_length < m.new_length ? m.old_length : m.new_length;
  const char* a = old_index ? old_index->source : "";
  const char* b = new_index ? new_index->source : "";
  while (m.prefix < shorter && a[m.prefix] == b[m.prefix]) m.prefix++;
  // When one source is wholly a prefix of the other, suffix stays 0 and old keys from prefix on
  // are refused by Leaf.
  if (m.prefix < shorter) {
    while (m.suffix < shorter && a[m.old_length - 1 - m.suffix] == b[m.new_length - 1 - m.suffix]) m.suffix++;
  }
  // Repeated bytes can be counted from both ends. From "xaay" to "xaaay" both counts reach 3 with
  // a shorter length of 4, so prefix drops to 1 and a key at 1 moves to 2. The cut keeps an old
  // offset from lying in both parts.
  if (m.prefix + m.suffix > shorter) m.prefix = shorter - m.suffix;
  return m;
}

bool LeafRemap::Leaf(TextLeafKey old, TextLeafKey* out, int* valid) const {
  // Leaves before the parse offset keep their key without a lookup, and INT_MAX marks their whole
  // text as unchanged.
  if (append_offset >= 0 && old.src_start < append_offset) {
    *out = old;
    *valid = INT_MAX;
    return true;
  }
  TextLeafKey moved = old;
  // With lengths 100 and 105, prefix 40 and suffix 50, a key at 60 moves to 65, one at 45 is
  // refused and one at 30 stays.
  if (old.src_start >= prefix) {
    if (old.src_start < old_length - suffix) return false;  // inside the changed text
    moved.src_start = old.src_start + (new_length - old_length);
    if (moved.src_start < 0) return false;
  }
  const RenderedLeaf* was = RenderedIndexFindLeaf(old_index, old);
  if (!was) return false;
  // A later cell in the common prefix is kept only if its whole row lies there too: with prefix
  // 40, a row end of 38 passes and 52 is refused. An edit within the row could leave the same
  // ordinal on a different cell.
  if (old.src_ordinal != 0 && old.src_start < prefix && (was->row_src_end < 0 || was->row_src_end > prefix))
    return false;
  const RenderedLeaf* now = RenderedIndexFindLeaf(new_index, moved);
  if (!now) return false;
  const char* a = old_index->text + was->text_start;
  const char* b = new_index->text + now->text_start;
  int na = was->text_end - was->text_start, nb = now->text_end - now->text_start;
  int same = 0, shorter = na < nb ? na : nb;
  while (same < shorter && a[same] == b[same]) same++;
  // Steps back to a character start when the texts differ inside a character. If two letters share
  // their first byte of two, same goes from 1 to 0. The result may be 0 and the leaf still counts
  // as found.
  if (same < nb) {
    while (same > 0 && base::Utf8IsCont(b[same])) same--;
  }
  *out = moved;
  *valid = same;
  return true;
}

}  // namespace vorn
