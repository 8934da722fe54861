// The document model's records: node creation and linking, the run appender that merges
// adjacent slices of one buffer into one run, image runs, and the public mark and image values.
// Invariant: a run's segments are in increasing text order and never overlap, also after a merge
// (the absorbed segments are shifted by the run's former length).
#include "vorn/rich_text/document.h"

#include <cstdlib>
#include <cstring>

namespace vorn {

namespace {

// Records in the arena are 8-byte aligned and zeroed; the heap when the arena is null.
void* DocPushZeroed(base::Arena* arena, u64 size) {
  // calloc keeps the zeroed contract on the heap path too; callers leave links, counts and flags
  // unset and count on them being null or 0.
  if (!arena) return std::calloc(1, (size_t)size);
  base::ArenaLockScope lock(arena);
  return base::ArenaPushLocked(arena, size, 8, true);
}

// The colours are compared only when both sides carry a highlight, so a leftover colour in the
// build does not split runs.
bool RunSameHighlight(const MdRun* run, const MdBuild* b) {
  if (run->has_highlight != b->has_highlight) return false;
  return !b->has_highlight || run->highlight == b->highlight;
}

// Links match by address and length, not by content. The last test needs text to start at the byte
// where the run ends, so growing the length is enough to merge: a run over bytes 0..5 absorbs a
// slice at 5, but a slice at 7 starts a new run.
bool RunCanAbsorb(const MdRun* run, const MdBuild* b, base::Str text) {
  if (run->image.len > 0 || (run->atomic & 1)) return false;
  if (!RunSameHighlight(run, b) || run->marks != b->marks) return false;
  if (run->link.s != b->link.s || run->link.len != b->link.len) return false;
  return run->text.s && run->text.s + run->text.len == text.s;
}

// The run's segments followed by the new ones shifted by shift, in a new arena array.
void RunAppendSegments(base::Arena* arena, MdRun* run, const base::Vec<SourceSegment>& more, int shift) {
  // Summed in 64 bits so that the limit check sees the true total.
  i64 total = (i64)run->segment_count + more.len;
  if (more.len <= 0 || total > kMaxSegments) return;
  SourceSegment* out = TextArenaArray(arena, (int)total);
  if (!out) return;
  if (run->segment_count > 0) std::memcpy(out, run->segments, sizeof(SourceSegment) * (size_t)run->segment_count);
  for (int i = 0; i < more.len; i++) {
    SourceSegment s = more[i];
    // Only the text offsets move; source offsets do not depend on the run. With a shift of 6, a
    // segment 0..5 becomes 6..11.
    s.text_start += shift;
    s.text_end += shift;
    out[run->segment_count + i] = s;
  }
  // Published only once filled, so a failed allocation leaves the former list and count in place.
  run->segments = out;
  run->segment_count = (i32)total;
}

// Snapshots the build's current formatting; later changes to the build affect only later runs.
MdRun* RunNew(MdBuild* b) {
  return MdRunNew(b->arena, b->marks, b->highlight, b->has_highlight, b->link, b->link_title);
}

}  // namespace

MdRun* MdRunNew(base::Arena* arena, u8 marks, Rgba highlight, u8 has_highlight, base::Str link, base::Str link_title) {
  MdRun* run = (MdRun*)DocPushZeroed(arena, sizeof(MdRun));
  if (!run) return nullptr;
  run->marks = marks;
  run->highlight = highlight;
  run->has_highlight = has_highlight;
  run->link = link;
  run->link_title = link_title;
  // Offset 0 is a valid source position, so the zeroed record cannot stand for unknown.
  run->image_src_start = -1;
  run->image_src_end = -1;
  run->plugin_src_start = -1;
  run->plugin_src_end = -1;
  return run;
}

// Leaves run->next alone: the run must come with a null next, as a new one does, or the chain
// would not end at last_run.
void MdRunLink(MdNode* node, MdRun* run) {
  if (node->last_run) {
    node->last_run->next = run;
  } else {
    node->first_run = run;
  }
  node->last_run = run;
}

bool MdKindHoldsText(MdKind kind) {
  return kind == MdKind::Paragraph || kind == MdKind::Heading || kind == MdKind::ListItem || kind == MdKind::Code ||
         kind == MdKind::TableCell;
}

MdNode* MdNodeNew(base::Arena* arena, MdKind kind) {
  MdNode* n = (MdNode*)DocPushZeroed(arena, sizeof(MdNode));
  if (!n) return nullptr;
  n->kind = kind;
  n->start = 1;
  n->item_src_start = n->item_src_end = -1;
  n->check_src_start = n->check_src_end = -1;
  n->src_start = -1;
  n->block_src_start = n->block_src_end = -1;
  return n;
}

// Does not unlink child from an earlier parent, so child must not already be in a sibling chain.
void MdNodeAppend(MdNode* parent, MdNode* child) {
  if (!parent || !child) return;
  child->parent = parent;
  child->next = nullptr;
  if (parent->last_child) {
    parent->last_child->next = child;
  } else {
    parent->first_child = child;
  }
  parent->last_child = child;
}

SourceSegment* TextArenaArray(base::Arena* arena, int n) {
  // A segment takes 20 bytes, so the largest array is 107374182 * 20 = 2147483640 bytes, just
  // below 2^31.
  if (n <= 0 || n > kMaxSegments) return nullptr;
  return (SourceSegment*)DocPushZeroed(arena, (u64)n * sizeof(SourceSegment));
}

// The bytes are not copied, so the buffer behind text must outlive the run. Segment text offsets
// count from the start of text.
void base_text_AddText(MdBuild* b, base::Str text, const base::Vec<SourceSegment>* segments) {
  if (!b || !b->current || text.len <= 0 || !text.s) return;
  MdRun* last = b->current->last_run;
  if (last && RunCanAbsorb(last, b, text)) {
    // Taken before the length grows, as this is where the new text begins within the run.
    int shift = last->text.len;
    last->text.len += text.len;
    if (segments) RunAppendSegments(b->arena, last, *segments, shift);
    return;
  }
  MdRun* run = RunNew(b);
  if (!run) return;
  run->text = text;
  if (segments) RunAppendSegments(b->arena, run, *segments, 0);
  MdRunLink(b->current, run);
}

void base_text_AddImage(MdBuild* b, base::Str src, base::Str alt, f32 width, f32 height, const markdown::Node* node,
                        base::Str title) {
  if (!b || !b->current || src.len <= 0) return;
  MdRun* run = RunNew(b);
  if (!run) return;
  // A non-empty image also makes RunCanAbsorb refuse this run, so following text never merges into
  // the alternative text.
  run->image = src;
  run->text = alt;
  run->image_title = title;
  run->width = width;
  run->height = height;
  u32 start = 0, end = 0;
  if (node && b->positions && markdown::NodePosition(b->positions, node, &start, &end)) {
    // Node positions are relative to b->base: start 4 and end 20 with base 100 are stored as 104
    // and 120. Without a position both stay -1 and image_has_src stays 0.
    run->image_src_start = (i32)start + b->base;
    run->image_src_end = (i32)end + b->base;
    run->image_has_src = 1;
  }
  MdRunLink(b->current, run);
}

// --- Public values ---

TextMark& TextMark::Bold() {
  bold = 1;
  return *this;
}
TextMark& TextMark::Italic() {
  italic = 1;
  return *this;
}
TextMark& TextMark::Strikethrough() {
  strikethrough = 1;
  return *this;
}
TextMark& TextMark::Underline() {
  underline = 1;
  return *this;
}
TextMark& TextMark::Code() {
  code = 1;
  return *this;
}
TextMark& TextMark::Highlight(Rgba c) {
  highlight = c;
  has_highlight = 1;
  return *this;
}
TextMark& TextMark::Link(const LinkMark& l) {
  link = l;
  has_link = 1;
  return *this;
}

// Flags only accumulate; nothing set here is cleared. A highlight or link in o replaces the
// present one whole, while an absent one leaves it.
TextMark& TextMark::Merge(const TextMark& o) {
  bold |= o.bold;
  italic |= o.italic;
  strikethrough |= o.strikethrough;
  underline |= o.underline;
  code |= o.code;
  if (o.has_highlight) Highlight(o.highlight);
  if (o.has_link) Link(o.link);
  return *this;
}

base::Str ImageNode::Title(base::Arena* arena) const {
  // Chosen by pointer, not length: a title that is non-null but empty still wins over alt.
  base::Str chosen = title.s ? title : alt;
  if (!chosen.s || chosen.len < 0) return base::Str("");
  base::Str copy = base::StrDup(arena, chosen);
  return copy.s ? copy : base::Str("");
}

}  // namespace vorn
