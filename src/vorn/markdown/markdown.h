// The markdown parser's front door and the syntax tree it produces. The parser is a byte-driven
// state machine (tokenizer.h) whose flat event list a compiler turns into an mdast tree of
// `markdown::Node`s in the caller's arena; nodes refer to each other and to their string records
// by 32-bit arena positions, so a tree is dropped with its arena.
//
// This layer includes only the kit's foundation (vorn/base); the rich text view calls it.
//   ToMdast ── Parse (document ── flow ── content ── text/string) ── ToMdastCompile ── Node tree
#pragma once

#include "vorn/base/arena.h"
#include "vorn/base/str.h"
#include "vorn/base/types.h"
#include "vorn/base/vec.h"

namespace markdown {

// 31 switches, 1 = on. Callers fill every one: there are no defaults.
struct ParseOptions {
  u8 attention;
  u8 autolink;
  u8 block_quote;
  u8 character_escape;
  u8 character_reference;
  u8 code_indented;
  u8 code_fenced;
  u8 code_text;
  u8 definition;
  u8 frontmatter;
  u8 gfm_autolink_literal;
  u8 gfm_footnote_definition;
  u8 gfm_label_start_footnote;
  u8 gfm_strikethrough;
  u8 gfm_table;
  u8 gfm_task_list_item;
  u8 hard_break_escape;
  u8 hard_break_trailing;
  u8 heading_atx;
  u8 heading_setext;
  u8 html_flow;
  u8 html_text;
  u8 label_start_image;
  u8 label_start_link;
  u8 label_end;
  u8 list_item;
  u8 math_flow;
  u8 math_text;
  u8 thematic_break;
  u8 gfm_strikethrough_single_tilde;
  u8 math_text_single_dollar;
};
static_assert(sizeof(ParseOptions) == 31, "one byte per switch");

enum class NodeKind : u8 {
  Root,
  Blockquote,
  FootnoteDefinition,
  List,
  Toml,
  Yaml,
  Break,
  InlineCode,
  InlineMath,
  Delete,
  Emphasis,
  FootnoteReference,
  Html,
  Image,
  ImageReference,
  Link,
  LinkReference,
  Strong,
  Text,
  Code,
  Math,
  Heading,
  Table,
  ThematicBreak,
  TableRow,
  TableCell,
  ListItem,
  Definition,
  Paragraph,
};
constexpr int kNodeKindCount = 29;

enum class NodeStrKind : u8 { Value, Url, Title, Alt, Identifier, Label, Lang, Meta, PerKind };

enum class AlignKind : u8 { Left, Right, Center, None };

// Bits of Node::flags.
constexpr u8 kNodeStartSet = 1 << 0;
constexpr u8 kNodeOrdered = 1 << 1;
constexpr u8 kNodeSpread = 1 << 2;
constexpr u8 kNodeChecked = 1 << 3;
constexpr u8 kNodeHasChecked = 1 << 4;
constexpr int kNodeReferenceKindShift = 6;  // bits 6 and 7: 0 shortcut, 1 collapsed, 2 full

// Four 32-bit words in the caller's arena. Children form a circular list through next_sibling:
// the last child's next_sibling is the first child.
struct Node {
  u32 last_child;
  u32 next_sibling;
  u32 attributes;  // first string record, 0 for none
  u8 kind;
  u8 flags;
};
static_assert(sizeof(Node) == 16, "a node is four 32-bit words");

struct NodePositionEntry {
  const Node* node;
  u32 start;
  u32 end;
};
// One entry per node the compiler entered (the root has none), sorted by node address once a
// parse succeeds.
struct NodePositions {
  base::Vec<NodePositionEntry> entries;
};

// Lines and columns count from 1, offsets from 0.
struct UnistPosition {
  i32 start_line;
  i32 start_column;
  i32 start_offset;
  i32 end_line;
  i32 end_column;
  i32 end_offset;
};

// --- Entry ---
// The root of the tree, or null when the events do not compile, a position overflowed 32 bits or
// the scratch arena cannot be reserved (positions are then emptied).
Node* ToMdast(base::Arena* arena, base::Str source, const ParseOptions& options, NodePositions* positions);
Node* ToMdast(base::Arena* arena, base::Str source, const ParseOptions& options);

// --- Nodes ---
Node* NodeNew(base::Arena* arena, NodeKind kind);
bool NodeHasChildren(NodeKind kind);
// Links child as the new last child of parent in one step.
void NodeAppendChild(base::Arena* arena, Node* parent, Node* child);
Node* NodeFromPos(base::Arena* arena, u32 pos);

// --- String records ---
base::Str NodeGetStr(base::Arena* arena, const Node* node, NodeStrKind kind);
int NodeGetStrLen(base::Arena* arena, const Node* node, NodeStrKind kind);
bool NodeHasStr(base::Arena* arena, const Node* node, NodeStrKind kind);
void NodeClearStr(base::Arena* arena, Node* node, NodeStrKind kind);
void NodeSetStr(base::Arena* arena, Node* node, NodeStrKind kind, base::Str value);
void NodeGrowStr(base::Arena* arena, Node* node, NodeStrKind kind, base::Str more);
u32 NodePerKind(base::Arena* arena, const Node* node);
void NodeSetPerKind(base::Arena* arena, Node* node, u32 value);

// --- Text of a subtree (walked without recursion) ---
base::Str NodeToString(base::Arena* arena, const Node* node);
int NodeToStringLen(base::Arena* arena, const Node* node);
int NodeToStringFill(base::Arena* arena, const Node* node, char* buffer, int at);

// --- Column alignments of a table ---
u32 ArenaAlignNew(base::Arena* arena, int count);
int ArenaAlignCount(base::Arena* arena, u32 pos);
AlignKind ArenaAlignAt(base::Arena* arena, u32 pos, int column);
void ArenaAlignSet(base::Arena* arena, u32 pos, int column, AlignKind align);

UnistPosition GetUnistPosition(base::Str source, u32 start, u32 end);

// --- Tree readers ---
bool NodePosition(const NodePositions* positions, const Node* node, u32* start, u32* end);
Node* NodeFirstChild(base::Arena* arena, const Node* node);
Node* NodeChild(base::Arena* arena, const Node* node, int index);
int NodeChildCount(base::Arena* arena, const Node* node);

// The children of a node in order, for range-for: `for (Node* c : NodeKids(arena, node))`.
struct NodeKidsRange {
  base::Arena* arena;
  const Node* parent;
  struct Iterator {
    base::Arena* arena;
    const Node* last;  // the parent's last child; iteration ends after it
    Node* at;
    Node* operator*() const { return at; }
    bool operator!=(const Iterator& o) const { return at != o.at; }
    Iterator& operator++() {
      at = at == last ? nullptr : NodeFromPos(arena, at->next_sibling);
      return *this;
    }
  };
  Iterator begin() const;
  Iterator end() const { return Iterator{arena, nullptr, nullptr}; }
};
NodeKidsRange NodeKids(base::Arena* arena, const Node* node);

}  // namespace markdown
