// The rich-text document model: one tree of `MdNode`s per parse, the inline text of each block as
// a chain of uniformly marked `MdRun`s, and `SourceSegment`s that tie rendered bytes to source
// bytes. Every record and string lives in the parse arena (the heap when it is null) and dies
// with it; the tree is never edited after its build.
//
// This layer includes the kit's foundation, the markup parsers and the elements' colours.
//   markdown build / HTML projection ── MdBuild ── base_text_AddText / base_text_AddImage ── MdRun
//                                                └─ AlignedSourceSegments (source_align.h)
#pragma once

#include <cstddef>

#include "vorn/base/arena.h"
#include "vorn/base/str.h"
#include "vorn/base/types.h"
#include "vorn/base/vec.h"
#include "vorn/elements/color.h"
#include "vorn/markdown/markdown.h"
#include "vorn/rich_text/markdown_extensions.h"

namespace vorn {

enum class MdKind : u8 {
  Document = 0,
  Paragraph = 1,
  Heading = 2,
  Blockquote = 3,
  Surface = 4,
  List = 5,
  ListItem = 6,
  Code = 7,
  Table = 8,
  TableRow = 9,
  TableCell = 10,
  Rule = 11,
  Definition = 12,
  Html = 13,
  Container = 14,
  Plugin = 15,
};

// Paragraph, heading, list item, code and table cell hold runs.
bool MdKindHoldsText(MdKind kind);

// Mark bits of runs and of a build.
constexpr u8 kMarkBold = 1;
constexpr u8 kMarkItalic = 2;
constexpr u8 kMarkCode = 4;
constexpr u8 kMarkStrikethrough = 8;
constexpr u8 kMarkUnderline = 16;
constexpr u8 kMarkLink = 32;
constexpr u8 kMarkHighlight = 64;

struct SourceSegment {
  i32 text_start;
  i32 text_end;
  i32 src_start;
  i32 src_end;
  u8 linear;  // 1: the two ranges are byte-for-byte copies
};

// Segment arrays larger than this are refused (their byte size would overflow 32 bits).
constexpr int kMaxSegments = 107374182;

struct MdRun {
  base::Str text;
  SourceSegment* segments;
  i32 segment_count;
  i32 image_src_start;
  i32 image_src_end;
  u8 image_has_src;
  base::Str link;
  base::Str link_title;
  base::Str image;  // non-empty exactly for an image run
  base::Str image_title;
  f32 width;
  f32 height;
  // Laid out as a `MarkdownNode` (the source word holds the two offsets).
  base::Str plugin_name;
  base::Str plugin_text;
  base::Str plugin_markdown;
  void* plugin_data;
  i32 plugin_src_start;
  i32 plugin_src_end;
  u8 plugin_has_src;
  u8 atomic;  // bit 0: a plugin run, never merged, trimmed or split
  MdRun* next;
  u8 marks;
  Rgba highlight;
  u8 has_highlight;
};

struct MdNode {
  MdKind kind;
  MdNode* parent;
  MdNode* first_child;
  MdNode* last_child;
  MdNode* next;
  MdRun* first_run;
  MdRun* last_run;
  base::Str lang;
  base::Str meta;
  base::Str raw;
  base::Str surface;
  i32 start;
  u8 level;
  u8 align;
  u8 ordered;
  u8 header;
  u8 task;
  u8 checked;
  i32 item_src_start;
  i32 item_src_end;
  i32 check_src_start;
  i32 check_src_end;
  i32 src_start;
  i32 src_ordinal;
  i32 block_src_start;
  i32 block_src_end;
  // Laid out as a `MarkdownNode`.
  base::Str plugin_name;
  base::Str plugin_text;
  base::Str plugin_markdown;
  void* plugin_data;
  i64 plugin_src;
  u8 plugin_has_src;
  u8 is_leaf;
  u64 leaf_key;
};

// The plugin fields of a node or run, as the record that renderers take.
inline const MarkdownNode* MdNodePlugin(const MdNode* node) {
  return reinterpret_cast<const MarkdownNode*>(&node->plugin_name);
}
inline const MarkdownNode* MdRunPlugin(const MdRun* run) {
  return reinterpret_cast<const MarkdownNode*>(&run->plugin_name);
}

// A run with the given marks, highlight and link and unknown (-1) source offsets; null when out of
// memory. MdRunLink appends it to a node's run chain.
MdRun* MdRunNew(base::Arena* arena, u8 marks, Rgba highlight, u8 has_highlight, base::Str link, base::Str link_title);
void MdRunLink(MdNode* node, MdRun* run);

// A node zeroed but for start 1 and the unknown (-1) source offsets; null when out of memory.
MdNode* MdNodeNew(base::Arena* arena, MdKind kind);
// Links child as the last child of parent.
void MdNodeAppend(MdNode* parent, MdNode* child);

// Plain value copied whole by `TextMark`.
struct LinkMark {
  base::Str url;
  base::Str title;
  i32 src_start = -1;  // source range of the link; -1 when unknown
  i32 src_end = -1;
  u64 reserved = 0;
};
static_assert(sizeof(LinkMark) == 48, "a link mark is a 48-byte value");

struct TextMark {
  u8 bold = 0;
  u8 italic = 0;
  u8 strikethrough = 0;
  u8 underline = 0;
  u8 code = 0;
  Rgba highlight;
  LinkMark link;
  u8 has_highlight = 0;
  u8 has_link = 0;

  TextMark& Bold();
  TextMark& Italic();
  TextMark& Strikethrough();
  TextMark& Underline();
  TextMark& Code();
  TextMark& Highlight(Rgba c);
  TextMark& Link(const LinkMark& l);
  TextMark& Merge(const TextMark& o);
};

struct ImageNode {
  base::Str title;
  base::Str alt;

  // A NUL-terminated arena copy of the title when set, else of the alternative text.
  base::Str Title(base::Arena* arena) const;
};

struct MdDefinition {
  base::Str identifier;
  base::Str url;
  base::Str title;
};

// An open-addressing table over the definitions list (slot = index + 1, 0 empty), so that a
// document of many definitions and references resolves in linear time.
struct MdDefIndex {
  i32* slots = nullptr;
  int cap = 0;  // a power of two
  int used = 0;
};

struct MdBuild {
  base::Arena* arena = nullptr;
  base::Str source;
  const MarkdownExtensions* extensions = nullptr;
  markdown::NodePositions* positions = nullptr;
  i32 base = 0;
  base::Str text;
  MdNode* current = nullptr;
  u8 marks = 0;
  Rgba highlight = RgbaBlack();
  u8 has_highlight = 0;
  base::Str link;
  base::Str link_title;
  base::ArenaVec<MdDefinition> defs;
  MdDefIndex def_index;
};

struct MdInlineItem {
  const markdown::Node* node;
  markdown::NodePositions* positions;
  i32 base;
};

// A zeroed array of n segments in the arena; null for n <= 0 or n > kMaxSegments.
SourceSegment* TextArenaArray(base::Arena* arena, int n);
// Appends text to the current node, extending its last run when that run can absorb it.
void base_text_AddText(MdBuild* build, base::Str text, const base::Vec<SourceSegment>* segments = nullptr);
// Appends an image run; nothing when src is empty.
void base_text_AddImage(MdBuild* build, base::Str src, base::Str alt, f32 width, f32 height, const markdown::Node* node,
                        base::Str title);

static_assert(offsetof(MdNode, plugin_text) - offsetof(MdNode, plugin_name) == offsetof(MarkdownNode, text));
static_assert(offsetof(MdNode, plugin_markdown) - offsetof(MdNode, plugin_name) == offsetof(MarkdownNode, markdown));
static_assert(offsetof(MdNode, plugin_data) - offsetof(MdNode, plugin_name) == offsetof(MarkdownNode, data));
static_assert(offsetof(MdNode, plugin_src) - offsetof(MdNode, plugin_name) == offsetof(MarkdownNode, source));
static_assert(offsetof(MdNode, plugin_has_src) - offsetof(MdNode, plugin_name) == offsetof(MarkdownNode, has_source));
static_assert(offsetof(MdRun, plugin_data) - offsetof(MdRun, plugin_name) == offsetof(MarkdownNode, data));
static_assert(offsetof(MdRun, plugin_src_start) - offsetof(MdRun, plugin_name) == offsetof(MarkdownNode, source));
static_assert(offsetof(MdRun, plugin_has_src) - offsetof(MdRun, plugin_name) == offsetof(MarkdownNode, has_source));

}  // namespace vorn
