// The syntax-tree compiler's context and steps, shared by its files: compile.cpp (the loop, the
// stack of open nodes, text, scratch levels and enter events) and compile_exit.cpp (exit events).
// Not part of the markdown interface.
#pragma once

#include "vorn/markdown/tokenizer.h"

namespace markdown {

// A node opened and not yet closed: its enter event and its positions entry (-1 for none). A null
// node stands for one whose allocation failed; what would go inside it is dropped with it.
struct OpenNode {
  Node* node;
  i32 event;
  i32 position;
};

// A scratch container: what is compiled until it is resumed goes inside root, not into the tree.
struct CompileLevel {
  Node* root;
  i32 open_base;  // open nodes below this index belong to outer levels
};

struct MediaRecord {
  u8 reference_kind;  // 0 shortcut, 1 collapsed, 2 full
  u8 is_reference;
  base::Str identifier;
  base::Str label;
  // The label text's enter and exit events: its identifier is only made when the node turns out
  // to be a reference, as nested descriptions would otherwise copy every inner label again.
  i32 label_enter;
  i32 label_exit;
};

// An open list or item of a SpreadWalk; depth is the number of spans open around it.
struct SpreadSpan {
  i32 enter;
  i32 depth;
  u8 blank_pending;  // an item: a blank line was met and no block has followed it yet
  u8 spread;
};

// Whether lists and items are spread (loose), decided as the events go by in order: Enter takes
// every enter event, Exit every exit event and, at the exit of a list or item, gives its span and
// its spread. With include_items a spread item spreads its list too. Most events are neither a list
// or item nor a direct child of one: they only count the depth, inline.
struct SpreadWalk {
  base::Vec<SpreadSpan> open;
  i32 depth = 0;
  // The depth of the newest open span, kept beside the stack so that the test of every event reads
  // one field; -2 when none is open (no event's depth is that or one more).
  i32 top_depth = -2;
  void Enter(const base::Vec<Event>& events, i32 index) {
    if (top_depth + 1 == depth) NoteChild(events, index);
    if (IsListOrItem(events.els[index].name)) Open(index);
    depth++;
  }
  bool Exit(const base::Vec<Event>& events, bool include_items, SpreadSpan* closed) {
    if (depth == 0) return false;
    depth--;
    if (top_depth != depth) return false;
    Close(events, include_items, closed);
    return true;
  }

 private:
  // ListItem, ListOrdered and ListUnordered, among the six names from ListItem on.
  static bool IsListOrItem(Name name) {
    u32 from_item = (u32)name - (u32)Name::ListItem;
    return from_item <= (u32)Name::ListUnordered - (u32)Name::ListItem && ((kListOrItemBits >> from_item) & 1u) != 0;
  }
  static constexpr u32 kListOrItemBits = 1u | 1u << ((u32)Name::ListOrdered - (u32)Name::ListItem) |
                                         1u << ((u32)Name::ListUnordered - (u32)Name::ListItem);

  void NoteChild(const base::Vec<Event>& events, i32 index);
  void Open(i32 index);
  void Close(const base::Vec<Event>& events, bool include_items, SpreadSpan* closed);
};

struct CompileContext {
  base::Arena* arena;
  base::Arena* scratch;
  const base::Vec<Event>* events;
  const char* bytes;
  i32 length;
  u8 reference_marker;
  u8 in_table;
  u8 hard_break_after;
  u8 setext_text_after;
  // Inside inline raw HTML the indentation after a line ending is part of the value.
  u8 in_html_text;
  base::Vec<MediaRecord> media;
  u8 fence_open;
  u8 failed;
  base::Vec<CompileLevel> levels;
  base::Vec<OpenNode> open;
  i32 index;
  NodePositions* positions;
  i32 hard_break_position;  // the positions entry of the break just closed, -1 for none
  SpreadWalk spreads;       // lists and items get their spread at their exit
  // Source bytes [start, end) still to be added to the value of a text node: the data and line
  // endings of a run of text are taken as one span while each piece starts where the last ended, and
  // written with one arena growth when the run ends (before the next event of any other kind).
  struct {
    Node* node;
    i32 start;
    i32 end;
    i32 position;  // the node's positions entry, -1 for none
  } pending_text;
};

const Event& Current(const CompileContext* c);
Node* TailMut(CompileContext* c);
// The open node below the tail in the current level, or null.
Node* BelowTail(CompileContext* c);
void TailPush(CompileContext* c, Node* node);
void OnExit(CompileContext* c);
void OnEnterData(CompileContext* c);
void OnExitData(CompileContext* c);
void GrowText(CompileContext* c, Node* text, const Event& enter, const Event& exit);
// Writes the pending text span into its node's value.
void FlushPendingText(CompileContext* c);
// The names whose enter and exit steps are only OnEnterData and OnExitData: spans of bytes that go to
// a text node as they are.
constexpr bool IsPlainTextPiece(Name name) {
  switch (name) {
    case Name::CharacterEscapeValue:
    case Name::CodeFlowChunk:
    case Name::CodeTextData:
    case Name::Data:
    case Name::FrontmatterChunk:
    case Name::HtmlFlowData:
    case Name::HtmlTextData:
    case Name::MathFlowChunk:
    case Name::MathTextData:
      return true;
    default:
      return false;
  }
}

// Whether a line ending inside the node becomes text.
inline bool TakesLineEnding(const Node* tail) {
  if (!tail) return false;
  switch ((NodeKind)tail->kind) {
    case NodeKind::Delete:
    case NodeKind::Emphasis:
    case NodeKind::Strong:
    case NodeKind::Heading:
    case NodeKind::Paragraph:
      return true;
    default:
      return false;
  }
}
void Buffer(CompileContext* c);
// Ends the newest scratch level and returns its root (null when it had none).
Node* Resume(CompileContext* c);
// The text of a resumed root, in the scratch arena or in the resumed node's own value; either way
// it stays unchanged while the arena lives, and is not to be written.
base::Str ResumeText(CompileContext* c);
// The plain text of a subtree with the alt text of the images in it, in out (the compiler's
// scratch): what an image's description reads as.
base::Str NodePlainTextTemp(base::Arena* arena, base::Arena* out, const Node* node);
void OnEnterMedia(CompileContext* c, NodeKind kind);
base::Str TrimEol(base::Str text, bool leading);
// The source bytes between the enter matching the current exit and the exit.
base::Str ExitSource(const CompileContext* c);
i32 FindPosition(const CompileContext* c, const Node* node);
// The enter event of the span whose exit is at exit.
i32 EnterOf(const base::Vec<Event>& events, i32 exit);

// The work of an event of one name, in a table by name: null where there is none.
using CompileStep = void (*)(CompileContext* c);
struct CompileSteps {
  CompileStep of[kNameCount];
};
extern const CompileSteps kCompileExitSteps;

// NodeFromPos inline: the compiler reads the tail's last child at every text piece.
inline Node* NodeAt(base::Arena* arena, u32 pos) {
  return pos == 0 ? nullptr : (Node*)base::ArenaPtrFromPosInline(arena, pos);
}

// NodeAppendChild inline, for the compiler's one link per node.
inline void NodeLinkLast(base::Arena* arena, Node* parent, Node* child) {
  if (!arena || !parent || !child) return;
  u32 pos = base::ArenaOffsetOfInline(arena, child);
  if (pos == 0) return;
  Node* last = NodeAt(arena, parent->last_child);
  child->next_sibling = last ? last->next_sibling : pos;
  if (last) last->next_sibling = pos;
  parent->last_child = pos;
}

// The tree store's writes for a caller that already holds the arena's mutex: the compiler takes it
// once for its whole pass instead of once per node and per text piece.
Node* NodeNewHeld(base::Arena* arena, NodeKind kind);
void NodeSetStrHeld(base::Arena* arena, Node* node, NodeStrKind kind, base::Str value);
void NodeGrowStrHeld(base::Arena* arena, Node* node, NodeStrKind kind, base::Str more);
void NodeSetPerKindHeld(base::Arena* arena, Node* node, u32 value);

}  // namespace markdown
