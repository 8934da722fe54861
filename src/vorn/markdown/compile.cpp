// The syntax-tree compiler: one forward pass over the final events. Enter events open nodes as the
// last child of the tail (the innermost open node of the newest level), exit events close the tail
// and must match its enter event's name, data events grow one text node in place, and scratch levels
// collect text that only becomes a field (code values, labels, destinations). Every node opened gets
// one positions entry, from its enter event's byte to its exit event's.

#include <cstdlib>
#include <cstring>

#include "vorn/markdown/compile.h"

namespace markdown {

namespace {

i32 TextIndex(const Point& point) { return point.index + (point.virtual_spaces > 0 ? 1 : 0); }

// Columns of a tab still ahead of a point inside it (tab stops every 4 columns, from column 1).
i32 ColumnsLeftInTab(const Point& point) { return 4 - ((point.column - 1) & 3); }

// The positions entries go straight into the caller's list when it comes empty: taken at room for
// one entry per enter event, which no parse fills and whose untouched part costs no memory, and cut
// back to its length at the end. Otherwise they are collected in a list kept for the next parse on
// this thread (up to this many bytes) and appended to the caller's list once at the end.
constexpr i64 kKeptEntryBytes = 64ll << 20;
thread_local base::Vec<NodePositionEntry> g_kept_entries;

// Gives back a list's room past its length when it grew to more than it holds.
void CutToLength(base::Vec<NodePositionEntry>* list, i32 cap_before) {
  i32 want = list->len > cap_before ? list->len : cap_before;
  if (want < 16) want = 16;
  if (list->cap <= want) return;
  auto* kept = (NodePositionEntry*)std::realloc(list->els, (size_t)(want + 1) * sizeof(NodePositionEntry));
  if (!kept) return;
  std::memset((void*)(kept + want), 0, sizeof(NodePositionEntry));
  list->els = kept;
  list->cap = want;
}

void GrowSpaces(CompileContext* c, Node* node, i32 count) {
  static const char kSpaces[4] = {' ', ' ', ' ', ' '};
  if (count > 0) NodeGrowStrHeld(c->arena, node, NodeStrKind::Value, base::Str(kSpaces, count < 4 ? count : 4));
}

}  // namespace

// --- Steps ---

const Event& Current(const CompileContext* c) { return (*c->events)[c->index]; }

Node* TailMut(CompileContext* c) {
  const CompileLevel& level = c->levels[c->levels.len - 1];
  return c->open.len > level.open_base ? c->open[c->open.len - 1].node : level.root;
}

Node* BelowTail(CompileContext* c) {
  const CompileLevel& level = c->levels[c->levels.len - 1];
  i32 below = c->open.len - 2;
  if (below >= level.open_base) return c->open[below].node;
  return below == level.open_base - 1 ? level.root : nullptr;
}

i32 FindPosition(const CompileContext* c, const Node* node) {
  if (!c->positions || !node) return -1;
  const base::Vec<NodePositionEntry>& entries = c->positions->entries;
  for (i32 i = entries.len - 1; i >= 0; i--) {
    if (entries[i].node == node) return i;
  }
  return -1;
}

void TailPush(CompileContext* c, Node* node) {
  Node* parent = TailMut(c);
  if (parent && node) NodeLinkLast(c->arena, parent, node);
  OpenNode entry = {node, c->index, -1};
  if (c->positions && node) {
    u32 at = (u32)Current(c).point.index;
    if (AppendUnzeroed(&c->positions->entries, NodePositionEntry{node, at, at})) {
      entry.position = c->positions->entries.len - 1;
    }
  }
  if (!AppendUnzeroed(&c->open, entry)) c->failed = 1;
}

void OnExit(CompileContext* c) {
  const CompileLevel& level = c->levels[c->levels.len - 1];
  if (c->open.len <= level.open_base) {
    c->failed = 1;
    return;
  }
  OpenNode top = c->open[c->open.len - 1];
  if ((*c->events)[top.event].name != Current(c).name) {
    c->failed = 1;
    return;
  }
  c->open.len--;
  if (top.position >= 0) c->positions->entries[top.position].end = (u32)Current(c).point.index;
}

void OnEnterData(CompileContext* c) {
  Node* tail = TailMut(c);
  Node* last = tail ? NodeAt(c->arena, tail->last_child) : nullptr;
  if (last && last->kind == (u8)NodeKind::Text) {
    if (!AppendUnzeroed(&c->open, OpenNode{last, c->index, FindPosition(c, last)})) c->failed = 1;
    return;
  }
  TailPush(c, NodeNewHeld(c->arena, NodeKind::Text));
}

i32 EnterOf(const base::Vec<Event>& events, i32 exit) {
  Name name = events[exit].name;
  i32 depth = 0;
  for (i32 i = exit; i >= 0; i--) {
    if (events[i].name != name) continue;
    depth += events[i].kind == kExit ? 1 : -1;
    if (depth == 0) return i;
  }
  return exit;
}

base::Str ExitSource(const CompileContext* c) {
  i32 start = TextIndex((*c->events)[EnterOf(*c->events, c->index)].point);
  i32 end = TextIndex(Current(c).point);
  if (end > c->length) end = c->length;
  if (start > end) start = end;
  return base::Str(c->bytes + start, end - start);
}

// The bytes of the span from enter to exit, with the columns of a tab it starts or ends inside as
// spaces (a code line that begins inside a tab keeps the tab's remaining width).
void GrowText(CompileContext* c, Node* text, const Event& enter, const Event& exit) {
  if (enter.point.virtual_spaces > 0) GrowSpaces(c, text, ColumnsLeftInTab(enter.point));
  i32 start = TextIndex(enter.point);
  i32 end = exit.point.index < c->length ? exit.point.index : c->length;
  if (end > start) NodeGrowStrHeld(c->arena, text, NodeStrKind::Value, base::Str(c->bytes + start, end - start));
  if (exit.point.virtual_spaces > 0 && end >= start) GrowSpaces(c, text, exit.point.virtual_spaces);
}

void FlushPendingText(CompileContext* c) {
  Node* text = c->pending_text.node;
  if (!text) return;
  c->pending_text.node = nullptr;
  i32 start = c->pending_text.start, end = c->pending_text.end;
  if (end > start) NodeGrowStrHeld(c->arena, text, NodeStrKind::Value, base::Str(c->bytes + start, end - start));
}

void OnExitData(CompileContext* c) {
  Node* text = TailMut(c);
  if (c->open.len > c->levels[c->levels.len - 1].open_base && text) {
    GrowText(c, text, (*c->events)[c->open[c->open.len - 1].event], Current(c));
  }
  OnExit(c);
}

void Buffer(CompileContext* c) {
  if (!c->levels.Append(CompileLevel{NodeNewHeld(c->arena, NodeKind::Paragraph), c->open.len})) c->failed = 1;
}

Node* Resume(CompileContext* c) {
  if (c->levels.len <= 1) {
    c->failed = 1;
    return nullptr;
  }
  CompileLevel level = c->levels[c->levels.len - 1];
  c->levels.len--;
  if (c->open.len != level.open_base) c->failed = 1;
  return level.root;
}

base::Str ResumeText(CompileContext* c) {
  Node* root = Resume(c);
  if (!root) return base::Str();
  // Most scratch levels hold a single text node: its value is read where it lies, without a copy or
  // a walk of the subtree. Nothing reaches the node once its level is resumed, so its bytes stay as
  // they are while the arena lives (an arena only grows).
  Node* only = NodeAt(c->arena, root->last_child);
  bool single = only && only->kind == (u8)NodeKind::Text && NodeAt(c->arena, only->next_sibling) == only;
  if (c->pending_text.node) {
    // The steps that read their level's text first leave its pending span unwritten: when every byte
    // of the single text node is still pending, the bytes are read in the source and never copied
    // into the scratch node.
    if (single && c->pending_text.node == only && !NodeHasStr(c->arena, only, NodeStrKind::Value)) {
      c->pending_text.node = nullptr;
      return base::Str(c->bytes + c->pending_text.start, c->pending_text.end - c->pending_text.start);
    }
    FlushPendingText(c);
  }
  if (single) return NodeGetStr(c->arena, only, NodeStrKind::Value);
  int n = NodeToStringLen(c->arena, root);
  char* p = (char*)c->scratch->Push((u64)n + 1, 1, false);
  if (!p) return base::Str();
  int end = NodeToStringFill(c->arena, root, p, 0);
  p[end] = 0;
  return base::Str(p, end);
}

void OnEnterMedia(CompileContext* c, NodeKind kind) {
  TailPush(c, NodeNewHeld(c->arena, kind));
  c->media.Append(MediaRecord{0, 1, base::Str(), base::Str(), -1, -1});
}

base::Str TrimEol(base::Str text, bool leading) {
  if (leading && text.len > 0) {
    i32 drop = text.s[0] == '\n' ? 1 : (text.s[0] == '\r' ? (text.len > 1 && text.s[1] == '\n' ? 2 : 1) : 0);
    text.s += drop;
    text.len -= drop;
  }
  if (text.len > 0 && text.s[text.len - 1] == '\n') {
    text.len -= text.len > 1 && text.s[text.len - 2] == '\r' ? 2 : 1;
  } else if (text.len > 0 && text.s[text.len - 1] == '\r') {
    text.len--;
  }
  return text;
}

// --- Enter events ---

namespace {

void OpenNew(CompileContext* c, NodeKind kind) { TailPush(c, NodeNewHeld(c->arena, kind)); }

void OpenBuffered(CompileContext* c, NodeKind kind) {
  OpenNew(c, kind);
  Buffer(c);
}

void OpenList(CompileContext* c, bool ordered) {
  Node* list = NodeNewHeld(c->arena, NodeKind::List);
  if (list && ordered) list->flags |= kNodeOrdered;
  TailPush(c, list);
}

void OpenTable(CompileContext* c) {
  Node* table = NodeNewHeld(c->arena, NodeKind::Table);
  if (table) NodeSetPerKindHeld(c->arena, table, GfmTableAlign(*c->events, c->index, c->arena));
  TailPush(c, table);
  c->in_table = 1;
}

void OpenFrontmatter(CompileContext* c) {
  u8 first = Current(c).point.index < c->length ? (u8)c->bytes[Current(c).point.index] : 0;
  OpenBuffered(c, first == '+' ? NodeKind::Toml : NodeKind::Yaml);
}

void SetNewestMediaKind(CompileContext* c, bool collapsed) {
  if (c->media.len == 0) return;
  MediaRecord& m = c->media[c->media.len - 1];
  if (collapsed) m.reference_kind = 1;
  else m.is_reference = 0;
}

void CompileEnter(CompileContext* c) {
  switch (Current(c).name) {
    case Name::Autolink:
      return OpenNew(c, NodeKind::Link);
    case Name::GfmAutolinkLiteralEmail:
    case Name::GfmAutolinkLiteralMailto:
    case Name::GfmAutolinkLiteralProtocol:
    case Name::GfmAutolinkLiteralWww:
    case Name::GfmAutolinkLiteralXmpp:
      OpenNew(c, NodeKind::Link);
      return OnEnterData(c);
    case Name::AutolinkEmail:
    case Name::AutolinkProtocol:
    case Name::CharacterReference:
      return OnEnterData(c);
    case Name::BlockQuote:
      return OpenNew(c, NodeKind::Blockquote);
    case Name::CodeFenced:
      return OpenNew(c, NodeKind::Code);
    case Name::CodeIndented:
      return OpenBuffered(c, NodeKind::Code);
    case Name::CodeText:
      return OpenBuffered(c, NodeKind::InlineCode);
    case Name::MathFlow:
      return OpenNew(c, NodeKind::Math);
    case Name::MathText:
      return OpenBuffered(c, NodeKind::InlineMath);
    case Name::CodeFencedFenceInfo:
    case Name::CodeFencedFenceMeta:
    case Name::MathFlowFenceMeta:
    case Name::DefinitionDestinationString:
    case Name::DefinitionLabelString:
    case Name::DefinitionTitleString:
    case Name::GfmFootnoteDefinitionLabelString:
    case Name::ReferenceString:
    case Name::ResourceDestinationString:
    case Name::ResourceTitleString:
      return Buffer(c);
    case Name::LabelText:
      if (c->media.len > 0) c->media[c->media.len - 1].label_enter = c->index;
      return Buffer(c);
    case Name::Definition:
      return OpenNew(c, NodeKind::Definition);
    case Name::Emphasis:
      return OpenNew(c, NodeKind::Emphasis);
    case Name::Strong:
      return OpenNew(c, NodeKind::Strong);
    case Name::GfmStrikethrough:
      return OpenNew(c, NodeKind::Delete);
    case Name::Frontmatter:
      return OpenFrontmatter(c);
    case Name::GfmFootnoteCall:
      return OnEnterMedia(c, NodeKind::FootnoteReference);
    case Name::Image:
      return OnEnterMedia(c, NodeKind::Image);
    case Name::Link:
      return OnEnterMedia(c, NodeKind::Link);
    case Name::GfmFootnoteDefinition:
      return OpenNew(c, NodeKind::FootnoteDefinition);
    case Name::GfmTable:
      return OpenTable(c);
    case Name::GfmTableRow:
      return OpenNew(c, NodeKind::TableRow);
    case Name::GfmTableCell:
      return OpenNew(c, NodeKind::TableCell);
    case Name::HardBreakEscape:
    case Name::HardBreakTrailing:
      return OpenNew(c, NodeKind::Break);
    case Name::HeadingAtx:
    case Name::HeadingSetext:
      return OpenNew(c, NodeKind::Heading);
    case Name::HtmlText:
      c->in_html_text = 1;
      return OpenBuffered(c, NodeKind::Html);
    case Name::HtmlFlow:
      return OpenBuffered(c, NodeKind::Html);
    case Name::SpaceOrTab:
      if (c->in_html_text) OnEnterData(c);
      return;
    case Name::ListOrdered:
      return OpenList(c, true);
    case Name::ListUnordered:
      return OpenList(c, false);
    case Name::ListItem:
      return OpenNew(c, NodeKind::ListItem);
    case Name::Paragraph:
      return OpenNew(c, NodeKind::Paragraph);
    case Name::ThematicBreak:
      return OpenNew(c, NodeKind::ThematicBreak);
    case Name::Reference:
      return SetNewestMediaKind(c, true);
    case Name::Resource:
      return SetNewestMediaKind(c, false);
    default:
      if (IsPlainTextPiece(Current(c).name)) OnEnterData(c);
      return;
  }
}

}  // namespace

// --- The pass ---

namespace {

// Enter events whose step does nothing: the pending text is not written before them.
constexpr bool EnterWithoutWork(Name name) {
  switch (name) {
    case Name::CodeFencedFence:
    case Name::CodeFencedFenceSequence:
    case Name::CodeTextSequence:
    case Name::MathFlowFence:
    case Name::MathFlowFenceSequence:
    case Name::MathTextSequence:
      return true;
    default:
      return false;
  }
}

// Exit steps that start by reading their scratch level's text (ResumeText), which takes the pending
// span itself, before they touch the tree.
constexpr bool ReadsLevelFirst(Name name) {
  switch (name) {
    case Name::CodeFenced:
    case Name::CodeFencedFenceInfo:
    case Name::CodeFencedFenceMeta:
    case Name::CodeIndented:
    case Name::CodeText:
    case Name::DefinitionDestinationString:
    case Name::DefinitionLabelString:
    case Name::DefinitionTitleString:
    case Name::Frontmatter:
    case Name::GfmFootnoteDefinitionLabelString:
    case Name::HtmlFlow:
    case Name::HtmlText:
    case Name::MathFlow:
    case Name::MathFlowFenceMeta:
    case Name::MathText:
    case Name::ResourceDestinationString:
    case Name::ResourceTitleString:
      return true;
    default:
      return false;
  }
}

// Per name: whether its enter (kEnterPasses) or its exit (kExitPasses) may pass with the pending text
// unwritten, whether it is a text piece or a line ending that ExtendPendingText may take, and whether
// its steps do nothing outside inline raw HTML (kQuietOutsideHtml: space and tab runs, which are
// mostly the indentation of lines inside containers).
constexpr u8 kEnterPasses = 1, kExitPasses = 2, kTextPiece = 4, kQuietOutsideHtml = 8;
struct PendingRules {
  u8 of[kNameCount];
};
constexpr PendingRules MakePendingRules() {
  PendingRules t = {};
  for (int n = 0; n < kNameCount; n++) {
    Name name = (Name)n;
    t.of[n] = (u8)((EnterWithoutWork(name) ? kEnterPasses : 0) | (ReadsLevelFirst(name) ? kExitPasses : 0) |
                   (IsPlainTextPiece(name) || name == Name::LineEnding ? kTextPiece : 0) |
                   (name == Name::SpaceOrTab ? kQuietOutsideHtml : 0));
  }
  return t;
}
constexpr PendingRules kPendingRules = MakePendingRules();

// A text piece or line-ending span whose enter is at index and whose exit follows it, compiled as the
// steps of its two events would: its bytes go to the text node that is the tail's last child, or to
// a new one, through the pending span, and the node's positions entry ends at the exit. False, with
// nothing done, where the steps have more to do: virtual spaces to write, a line ending after setext
// text or a hard break or in a node that takes none.
bool ExtendPendingText(CompileContext* c, const Event* els, i32 index) {
  const Event& enter = els[index];
  const Event& exit = els[index + 1];
  if (exit.kind != kExit || exit.name != enter.name || enter.point.virtual_spaces > 0 ||
      exit.point.virtual_spaces > 0) {
    return false;
  }
  Node* tail = TailMut(c);
  if (!tail) return false;
  if (enter.name == Name::LineEnding && (c->setext_text_after || c->hard_break_after || !TakesLineEnding(tail))) {
    return false;
  }
  i32 start = enter.point.index;
  i32 end = exit.point.index < c->length ? exit.point.index : c->length;
  auto& pending = c->pending_text;
  Node* last = NodeAt(c->arena, tail->last_child);
  if (!last || last->kind != (u8)NodeKind::Text) {
    FlushPendingText(c);
    last = NodeNewHeld(c->arena, NodeKind::Text);
    if (!last) return false;
    NodeLinkLast(c->arena, tail, last);
    pending.node = last;
    pending.start = pending.end = start;
    pending.position = -1;
    if (c->positions && AppendUnzeroed(&c->positions->entries, NodePositionEntry{last, (u32)start, (u32)start})) {
      pending.position = c->positions->entries.len - 1;
    }
  } else if (pending.node != last || pending.end != start) {
    FlushPendingText(c);
    pending.node = last;
    pending.start = pending.end = start;
    pending.position = FindPosition(c, last);
  }
  if (end > start) pending.end = end;
  if (pending.position >= 0) c->positions->entries[pending.position].end = (u32)exit.point.index;
  return true;
}

// After ExtendPendingText took the pair whose exit is at index: the text-piece and line-ending pairs
// that follow it, each starting where the pending span ends, go into that span in one loop (code
// lines and paragraph lines are runs of them), up to the first pair the steps would treat otherwise
// or that is a direct child of an open list or item, whose spread the walk must see. Such a pair
// leaves the spread walk as it found it. Returns the index of the last exit taken.
i32 ExtendPendingRun(CompileContext* c, const Event* els, i32 count, i32 index) {
  auto& pending = c->pending_text;
  if (!pending.node || c->spreads.top_depth + 1 == c->spreads.depth) return index;
  const Node* tail = TailMut(c);
  const bool endings = !c->setext_text_after && !c->hard_break_after && tail && TakesLineEnding(tail);
  while (index + 2 < count) {
    const Event& enter = els[index + 1];
    const Event& exit = els[index + 2];
    if (enter.kind != kEnter || !(kPendingRules.of[(u8)enter.name] & kTextPiece) || exit.kind != kExit ||
        exit.name != enter.name || enter.point.virtual_spaces > 0 || exit.point.virtual_spaces > 0 ||
        enter.point.index != pending.end || (enter.name == Name::LineEnding && !endings)) {
      break;
    }
    i32 end = exit.point.index < c->length ? exit.point.index : c->length;
    if (end > pending.end) pending.end = end;
    if (pending.position >= 0) c->positions->entries[pending.position].end = (u32)exit.point.index;
    index += 2;
  }
  return index;
}

// A list or item closing at the current exit is the newest open node, entered at enter.
void MarkSpread(CompileContext* c, i32 enter) {
  if (c->open.len == 0) return;
  const OpenNode& top = c->open[c->open.len - 1];
  if (top.event == enter && top.node) top.node->flags |= kNodeSpread;
}

}  // namespace

Node* ToMdastCompile(const base::Vec<Event>& events, ParseState* state, NodePositions* positions) {
  // Every node and text piece of the tree goes into this arena: its mutex is taken once here, and
  // the store's writes below assume it is held.
  base::ArenaLockScope hold(state->arena);
  // The tree's first pages are filled by the system in one go instead of one fault per page as
  // nodes and text reach them: as much as a low estimate of the tree (four bytes an event and half
  // a byte a source byte; the varied document's tree takes five bytes a source byte, or an event),
  // up to a few megabytes, past which the arena commits whole large pages that fault once each.
  constexpr u64 kPrefaultMost = 4ull << 20;
  u64 expected = (u64)events.len * 4 + (u64)state->length / 2;
  base::ArenaPrefault(state->arena, expected < kPrefaultMost ? expected : kPrefaultMost);
  Node* root = NodeNewHeld(state->arena, NodeKind::Root);
  if (!root) return nullptr;
  CompileContext c = {};
  c.arena = state->arena;
  c.scratch = state->scratch;
  c.events = &events;
  c.bytes = state->bytes;
  c.length = state->length;
  NodePositions collected;
  i32 cap_before = positions ? positions->entries.cap : 0;
  bool direct = positions && positions->entries.len == 0 && cap_before >= 0 &&
                ReserveUnzeroed(&positions->entries, events.len / 2 + 1);
  if (direct) {
    c.positions = positions;
  } else if (positions) {
    collected.entries = static_cast<base::Vec<NodePositionEntry>&&>(g_kept_entries);
    collected.entries.len = 0;
    c.positions = &collected;
  }
  c.hard_break_position = -1;
  if (!c.levels.Append(CompileLevel{root, 0})) return nullptr;
  // The list is not changed by the pass: its buffer and length are read once.
  const Event* els = events.els;
  const i32 count = events.len;
  for (i32 i = 0; i < count && !c.failed; i++) {
    c.index = i;
    SpreadSpan closed;
    const Name name = els[i].name;
    const u8 rules = kPendingRules.of[(u8)name];
    if (els[i].kind == kEnter) {
      c.spreads.Enter(events, i);
      // Most events of a document are the data and line endings of its text: a pair that extends
      // the text being built only moves the end of its pending span. A quiet pair passes as it is.
      if ((rules & (kTextPiece | kQuietOutsideHtml)) && i + 1 < count &&
          ((rules & kTextPiece) ? ExtendPendingText(&c, els, i)
                                : !c.in_html_text && els[i + 1].kind == kExit && els[i + 1].name == name)) {
        i++;
        if (c.spreads.Exit(events, false, &closed) && closed.spread) MarkSpread(&c, closed.enter);
        if (rules & kTextPiece) i = ExtendPendingRun(&c, els, count, i);
        continue;
      }
      if (c.pending_text.node && !(rules & kEnterPasses)) FlushPendingText(&c);
      CompileEnter(&c);
      continue;
    }
    // The pending text is written before a step that touches the tree: not before none, nor before
    // a closing fence (its step does nothing once the fence is open).
    CompileStep step = kCompileExitSteps.of[(u8)name];
    if (c.pending_text.node && step && !(rules & kExitPasses) &&
        !(c.fence_open && (name == Name::CodeFencedFence || name == Name::MathFlowFence))) {
      FlushPendingText(&c);
    }
    if (c.spreads.Exit(events, false, &closed) && closed.spread) MarkSpread(&c, closed.enter);
    if (step) step(&c);
  }
  FlushPendingText(&c);
  bool whole = !c.failed && c.levels.len == 1 && c.open.len == 0;
  if (direct) {
    CutToLength(&positions->entries, cap_before);
  } else if (positions) {
    // The caller's list is fresh memory: taken at its size, in whole large pages when it is large.
    if (positions->entries.len == 0 && positions->entries.cap >= 0)
      ReserveUnzeroed(&positions->entries, collected.entries.len);
    whole = whole && base::VecAppendVec(positions->entries, collected.entries);
    if ((i64)collected.entries.cap * (i64)sizeof(NodePositionEntry) <= kKeptEntryBytes) {
      g_kept_entries = static_cast<base::Vec<NodePositionEntry>&&>(collected.entries);
    }
  }
  return whole ? root : nullptr;
}

}  // namespace markdown
