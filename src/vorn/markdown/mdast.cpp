// The markdown entry (`ToMdast`: a private scratch arena, the tokenizer, the compiler, sorted
// positions) and the readers of the tree it returns: text of a subtree, unist positions, children
// and source ranges. Subtree walks keep their own stack, so a deeply nested tree cannot exhaust
// the call stack.

#include <cstdlib>
#include <cstring>

#include "vorn/markdown/tokenizer.h"

namespace markdown {

namespace {

bool IsLiteral(u8 kind) {
  switch ((NodeKind)kind) {
    case NodeKind::Toml:
    case NodeKind::Yaml:
    case NodeKind::InlineCode:
    case NodeKind::InlineMath:
    case NodeKind::Html:
    case NodeKind::Text:
    case NodeKind::Code:
    case NodeKind::Math:
      return true;
    default:
      return false;
  }
}

struct WalkFrame {
  Node* last;  // the parent's last child: the frame ends after it
  Node* at;    // the next child to visit, null when done
};

// The open frames of a subtree walk: the first ones on the call stack, deeper ones in a heap list.
// The compiler turns tens of thousands of short scratch subtrees into strings per document, and a
// heap list for each walk cost more than the walk.
class WalkStack {
 public:
  bool Push(WalkFrame frame) {
    if (depth_ < kLocal) local_[depth_] = frame;
    else if (!spill_.Append(frame)) return false;
    depth_++;
    return true;
  }
  void Pop() {
    depth_--;
    if (depth_ >= kLocal) spill_.len--;
  }
  bool Empty() const { return depth_ == 0; }
  WalkFrame& Top() { return depth_ <= kLocal ? local_[depth_ - 1] : spill_[spill_.len - 1]; }

 private:
  static constexpr i32 kLocal = 32;
  WalkFrame local_[kLocal];
  i32 depth_ = 0;
  base::Vec<WalkFrame> spill_;
};

// Calls fn with the Value of every literal node of the subtree, in document order; with_alt also
// gives the Alt of every image on the way (an image's description is the plain text of its
// label, images inside it included).
template <typename Fn>
void ForEachText(base::Arena* arena, const Node* node, Fn fn, bool with_alt = false) {
  if (!arena || !node) return;
  if (IsLiteral(node->kind)) {
    fn(NodeGetStr(arena, node, NodeStrKind::Value));
    return;
  }
  if (!NodeHasChildren((NodeKind)node->kind) || node->last_child == 0) return;
  WalkStack stack;
  Node* last = NodeFromPos(arena, node->last_child);
  if (!stack.Push(WalkFrame{last, NodeFromPos(arena, last->next_sibling)})) return;
  while (!stack.Empty()) {
    WalkFrame& top = stack.Top();
    Node* child = top.at;
    if (!child) {
      stack.Pop();
      continue;
    }
    top.at = child == top.last ? nullptr : NodeFromPos(arena, child->next_sibling);
    if (IsLiteral(child->kind)) {
      fn(NodeGetStr(arena, child, NodeStrKind::Value));
    } else if (with_alt && (child->kind == (u8)NodeKind::Image || child->kind == (u8)NodeKind::ImageReference)) {
      fn(NodeGetStr(arena, child, NodeStrKind::Alt));
    } else if (NodeHasChildren((NodeKind)child->kind) && child->last_child != 0) {
      Node* child_last = NodeFromPos(arena, child->last_child);
      stack.Push(WalkFrame{child_last, NodeFromPos(arena, child_last->next_sibling)});
    }
  }
}

int CompareEntries(const void* a, const void* b) {
  const Node* x = ((const NodePositionEntry*)a)->node;
  const Node* y = ((const NodePositionEntry*)b)->node;
  return x < y ? -1 : (x > y ? 1 : 0);
}

// Nodes are mostly made in arena order, so the entries often come sorted already.
bool SortedByNode(const base::Vec<NodePositionEntry>& entries) {
  for (i32 i = 1; i < entries.len; i++) {
    if (CompareEntries(&entries[i - 1], &entries[i]) > 0) return false;
  }
  return true;
}

// Columns advance to the next tab stop of width 4 at a tab.
i32 ColumnAfterTab(i32 column) {
  i32 rem = column % 4;
  return column + (rem != 0 ? 5 - rem : 1);
}

// The scratch arena of the parses on this thread: emptied after each parse and kept, so the pages it
// committed serve the next one (blocks chained past its first go when it is emptied).
struct ScratchHolder {
  base::Arena* arena = nullptr;
  ~ScratchHolder() { base::ArenaDelete(arena); }
};
thread_local ScratchHolder g_scratch;

base::Arena* ThreadScratch() {
  if (!g_scratch.arena) {
    base::ArenaParams params;
    params.reserveSize = 64ull << 20;
    params.commitStep = 64ull << 10;
    g_scratch.arena = base::ArenaAlloc(params);
  }
  return g_scratch.arena;
}

}  // namespace

Node* ToMdast(base::Arena* arena, base::Str source, const ParseOptions& options, NodePositions* positions) {
  base::Arena* scratch = ThreadScratch();
  // Decoded numeric references pass through the calling thread's temp arena; a pool thread that
  // nobody resets would otherwise keep every parse's share. A tree that lives there stays.
  base::Arena* temp = base::GetTempArena();
  u64 temp_mark = base::ArenaUsed(temp);
  Node* root = nullptr;
  if (scratch && source.len >= 0) {
    ParseState state = {};
    state.arena = arena;
    state.scratch = scratch;
    state.options = &options;
    state.bytes = source.s ? source.s : "";
    state.length = source.s ? source.len : 0;
    base::Vec<Event> events = Parse(&state);
    root = state.out_of_memory ? nullptr : ToMdastCompile(events, &state, positions);
    EventBufferRetain(&events);
    ParseStateFree(&state);
    scratch->Reset();
    // A tree whose arena grew past 4 GiB has positions stored as 0: it would read as truncated.
    if (root && base::ArenaUsed(arena) > 0xFFFFFFFFull) root = nullptr;
  }
  if (temp && temp != arena) temp->PopTo(temp_mark);
  if (positions) {
    if (!root) positions->entries.Clear();
    else if (positions->entries.len >= 2 && !SortedByNode(positions->entries)) {
      std::qsort(positions->entries.els, (size_t)positions->entries.len, sizeof(NodePositionEntry), CompareEntries);
    }
  }
  return root;
}

Node* ToMdast(base::Arena* arena, base::Str source, const ParseOptions& options) {
  return ToMdast(arena, source, options, nullptr);
}

int NodeToStringLen(base::Arena* arena, const Node* node) {
  i64 n = 0;
  ForEachText(arena, node, [&](base::Str s) { n += s.len; });
  return n > 0x7FFFFFFF ? 0x7FFFFFFF : (int)n;
}

int NodeToStringFill(base::Arena* arena, const Node* node, char* buffer, int at) {
  ForEachText(arena, node, [&](base::Str s) {
    if (s.len > 0) std::memcpy(buffer + at, s.s, (size_t)s.len);
    at += s.len;
  });
  return at;
}

base::Str NodePlainTextTemp(base::Arena* arena, base::Arena* out, const Node* node) {
  i64 n = 0;
  ForEachText(
      arena, node, [&](base::Str s) { n += s.len; }, true);
  if (n > 0x7FFFFFFF) return base::Str();
  char* p = (char*)out->Push((u64)n + 1, 1, false);
  if (!p) return base::Str();
  i32 at = 0;
  ForEachText(
      arena, node,
      [&](base::Str s) {
        if (s.len > 0) std::memcpy(p + at, s.s, (size_t)s.len);
        at += s.len;
      },
      true);
  p[at] = 0;
  return base::Str(p, at);
}

base::Str NodeToString(base::Arena* arena, const Node* node) {
  int n = NodeToStringLen(arena, node);
  char* p = arena ? (char*)arena->Push((u64)n + 1, 8, false) : (char*)std::malloc((size_t)n + 1);
  if (!p) return base::Str();
  int end = NodeToStringFill(arena, node, p, 0);
  p[end] = 0;
  return base::Str(p, end);
}

UnistPosition GetUnistPosition(base::Str source, u32 start, u32 end) {
  UnistPosition u = {1, 1, 0, 1, 1, 0};
  if (!source.s || source.len <= 0) return u;
  i64 stop = end < (u32)source.len ? (i64)end : (i64)source.len;
  i32 line = 1, column = 1;
  bool have_start = false;
  for (i64 i = 0; i < stop; i++) {
    if (i == (i64)start) {
      u.start_line = line;
      u.start_column = column;
      u.start_offset = (i32)start;
      have_start = true;
    }
    u8 b = (u8)source.s[i];
    if (b == '\t') column = ColumnAfterTab(column);
    else if (b == '\n' || (b == '\r' && !(i + 1 < source.len && source.s[i + 1] == '\n'))) line++, column = 1;
    else if (b != '\r') column++;
  }
  u.end_line = line;
  u.end_column = column;
  u.end_offset = (i32)stop;
  if (!have_start) {
    u.start_line = line;
    u.start_column = column;
    u.start_offset = (i32)((i64)start < stop ? (i64)start : stop);
  }
  return u;
}

// --- Tree readers ---

bool NodePosition(const NodePositions* positions, const Node* node, u32* start, u32* end) {
  if (!positions || !node) return false;
  int lo = 0, hi = positions->entries.len;
  while (lo < hi) {
    int mid = (lo + hi) / 2;
    if (positions->entries[mid].node < node) lo = mid + 1;
    else hi = mid;
  }
  if (lo >= positions->entries.len || positions->entries[lo].node != node) return false;
  if (start) *start = positions->entries[lo].start;
  if (end) *end = positions->entries[lo].end;
  return true;
}

Node* NodeFirstChild(base::Arena* arena, const Node* node) {
  if (!arena || !node || node->last_child == 0) return nullptr;
  Node* last = NodeFromPos(arena, node->last_child);
  return last ? NodeFromPos(arena, last->next_sibling) : nullptr;
}

Node* NodeChild(base::Arena* arena, const Node* node, int index) {
  if (index < 0) return nullptr;
  for (Node* c : NodeKids(arena, node)) {
    if (index-- == 0) return c;
  }
  return nullptr;
}

int NodeChildCount(base::Arena* arena, const Node* node) {
  int n = 0;
  for (Node* c : NodeKids(arena, node)) {
    (void)c;
    n++;
  }
  return n;
}

NodeKidsRange::Iterator NodeKidsRange::begin() const {
  Node* first = NodeFirstChild(arena, parent);
  if (!first) return end();
  return Iterator{arena, NodeFromPos(arena, parent->last_child), first};
}

NodeKidsRange NodeKids(base::Arena* arena, const Node* node) { return NodeKidsRange{arena, node}; }

}  // namespace markdown
