// The document level of the markdown machine: containers (block quotes, list items, footnote
// definitions) line by line, the rest of every line handed to the flow tokenizer, lazy continuation,
// and where the exits of closed containers land: before the line ending of the line they closed
// after, or at the end of the document.

#include "vorn/markdown/tokenizer.h"

namespace markdown {

namespace {

State ContinuationOf(u8 kind) {
  if (kind == kContainerFootnote) return Retry(StateName::GfmFootnoteDefinitionContStart);
  if (kind == kContainerListItem) return Retry(StateName::ListItemContStart);
  return Retry(StateName::BlockQuoteContStart);
}

// Swaps the record at the end of the stack with the one at containers_continued.
void SwapNewRecord(Tokenizer* t) {
  i32 last = t->containers.len - 1;
  i32 at = t->containers_continued;
  if (at >= last) return;
  Container c = t->containers[at];
  t->containers[at] = t->containers[last];
  t->containers[last] = c;
}

State TryNewContainer(Tokenizer* t, u8 kind, StateName start, StateName nok) {
  t->containers[t->containers_continued].kind = kind;
  TokenizerAttempt(t, Next(StateName::DocumentContainerNewAfter), Next(nok));
  return Retry(start);
}

// Whether the flow tokenizer's line may be continued lazily by the next one.
bool FlowAllowsLazy(const Tokenizer* flow) {
  for (Name n : flow->stack) {
    if (n == Name::Content || n == Name::GfmTableHead) return true;
  }
  static const Name kLineEnding[] = {Name::LineEnding};
  i32 at = SkipOptBack(flow->events, flow->events.len - 1, kLineEnding, 1);
  if (at < 0 || at >= flow->events.len) return false;
  Name n = flow->events[at].name;
  return n == Name::Content || n == Name::HeadingSetextUnderline;
}

Name ContainerName(u8 kind) {
  if (kind == kContainerFootnote) return Name::GfmFootnoteDefinition;
  if (kind == kContainerListItem) return Name::ListItem;
  return Name::BlockQuote;
}

void DropOpenName(Tokenizer* t, Name name) {
  for (i32 i = t->stack.len - 1; i >= 0; i--) {
    if (t->stack[i] == name) {
      t->stack.RemoveAt(i);
      return;
    }
  }
}

// Where the exits of containers closed at the line ending whose exit is at index go: before the
// line ending, or, when flow constructs close right after it, after those, so spans stay nested.
i32 ExitInsertionIndex(const base::Vec<Event>& events, i32 index, Point* point) {
  i32 at = index - 1;
  *point = events[at].point;
  i32 next = index + 1;
  if (next >= events.len || events[next].kind != kExit) return at;
  while (next < events.len && events[next].kind == kExit) next++;
  *point = events[next - 1].point;
  return next;
}

// Queues the pending exits of each line in the flow's edit map at that line's line ending; returns
// the slot that no line ending took (the last line's).
i32 PlaceLineExits(Tokenizer* t, Tokenizer* flow) {
  i32 line = 0;
  const base::Vec<Event>& events = flow->events;
  for (i32 i = 0; i < events.len; i++) {
    const Event& e = events[i];
    if (e.kind != kExit || (e.name != Name::LineEnding && e.name != Name::BlankLineEnding)) continue;
    if (line < t->pending_container_exits.len && t->pending_container_exits[line].count > 0) {
      Point point = {};
      i32 at = ExitInsertionIndex(events, i, &point);
      base::Vec<Event> copy;
      for (Event ex : t->pending_container_exits[line]) {
        ex.point = point;
        copy.Append(ex);
      }
      EditMapAdd(&flow->map, at, 0, copy.els, copy.len);
    }
    line++;
  }
  return line;
}

void ResolveDocument(Tokenizer* t) {
  Tokenizer* flow = t->flow_child;
  i32 last = PlaceLineExits(t, flow);
  EditMapConsume(&flow->map, &flow->events);
  for (i32 i = 0; i < t->events.len; i++) {
    const Event& e = t->events[i];
    if (e.kind == kEnter && e.name == Name::Data && e.has_link && e.content == ContentKind::Flow) {
      i32 removed = 0, added = 0;
      DivideEvents(&t->map, t->events, i, &flow->events, &removed, &added, true);
      break;
    }
  }
  EditMapConsume(&t->map, &t->events);
  if (last < t->pending_container_exits.len) {
    for (Event ex : t->pending_container_exits[last]) {
      ex.point = t->point;
      AppendEvent(&t->events, ex);
    }
  }
  base::VecAppendVec(t->resolvers, flow->resolvers);
  base::VecAppendVec(t->definitions, flow->definitions);
  base::VecAppendVec(t->footnote_definitions, flow->footnote_definitions);
}

}  // namespace

State DocumentStart(Tokenizer* t) {
  if (!t->flow_child) {
    t->flow_child = TokenizerNew(t->point, t->parse_state);
    if (!t->flow_child) return kNok;
  }
  TokenizerAttempt(t, Next(StateName::DocumentBeforeFrontmatter), Next(StateName::DocumentBeforeFrontmatter));
  return Retry(StateName::BomStart);
}

State DocumentBeforeFrontmatter(Tokenizer* t) {
  TokenizerAttempt(t, Next(StateName::DocumentContainerNewBefore), Next(StateName::DocumentContainerNewBefore));
  return Retry(StateName::FrontmatterStart);
}

State DocumentContainerExistingBefore(Tokenizer* t) {
  if (t->containers_continued < t->containers.len) {
    TokenizerAttempt(t, Next(StateName::DocumentContainerExistingAfter), Next(StateName::DocumentContainerNewBefore));
    return ContinuationOf(t->containers[t->containers_continued].kind);
  }
  return Retry(StateName::DocumentContainerNewBefore);
}

State DocumentContainerExistingAfter(Tokenizer* t) {
  t->containers_continued++;
  return Retry(StateName::DocumentContainerExistingBefore);
}

State DocumentContainerNewBefore(Tokenizer* t) {
  Tokenizer* flow = t->flow_child;
  if (t->containers_continued == t->containers.len) {
    t->interrupt = flow->interrupt;
    if (flow->concrete) return Retry(StateName::DocumentContainersAfter);
  }
  if (!t->containers.Append(Container{kContainerBlockQuote, 0, 0})) return Retry(StateName::DocumentContainersAfter);
  SwapNewRecord(t);
  return TryNewContainer(t, kContainerBlockQuote, StateName::BlockQuoteStart,
                         StateName::DocumentContainerNewBeforeNotBlockQuote);
}

State DocumentContainerNewBeforeNotBlockQuote(Tokenizer* t) {
  return TryNewContainer(t, kContainerListItem, StateName::ListItemStart, StateName::DocumentContainerNewBeforeNotList);
}

State DocumentContainerNewBeforeNotList(Tokenizer* t) {
  return TryNewContainer(t, kContainerFootnote, StateName::GfmFootnoteDefinitionStart,
                         StateName::DocumentContainerNewBeforeNotGfmFootnoteDefinition);
}

State DocumentContainerNewBeforeNotGfmFootnoteDefinition(Tokenizer* t) {
  SwapNewRecord(t);
  t->containers.len--;
  return Retry(StateName::DocumentContainersAfter);
}

State DocumentContainerNewAfter(Tokenizer* t) {
  Container record = t->containers[t->containers_continued];
  SwapNewRecord(t);
  t->containers.len--;
  if (t->containers_continued < t->containers.len) ExitContainers(t, Phase::Prefix);
  t->flow_child->pierce = 1;
  t->containers.Append(record);
  t->containers_continued++;
  t->interrupt = 0;
  return Retry(StateName::DocumentContainerNewBefore);
}

State DocumentContainersAfter(Tokenizer* t) {
  Tokenizer* flow = t->flow_child;
  flow->lazy = t->containers_continued != t->containers.len ? 1 : 0;
  // Frontmatter belongs to the document alone: the flow starts where the first content does,
  // which after frontmatter is some lines on.
  if (t->last_flow_chunk < 0) {
    while (flow->point.index < t->parse_state->length && PointBefore(flow->point, t->point)) MoveOne(flow);
  }
  DefineSkip(flow, t->point);
  if (t->current < 0) return Retry(StateName::DocumentFlowEnd);
  EnterLink(t, Name::Data, ContentKind::Flow, t->last_flow_chunk);
  i32 at = t->events.len - 1;
  if (t->last_flow_chunk >= 0) t->events[t->last_flow_chunk].link.next = at;
  t->last_flow_chunk = at;
  return Retry(StateName::DocumentFlowInside);
}

State DocumentFlowInside(Tokenizer* t) {
  if (t->current < 0) {
    Exit(t, Name::Data);
    return Retry(StateName::DocumentFlowEnd);
  }
  if (t->current == '\n') {
    Consume(t);
    Exit(t, Name::Data);
    return Next(StateName::DocumentFlowEnd);
  }
  Consume(t);
  return Next(StateName::DocumentFlowInside);
}

State DocumentFlowEnd(Tokenizer* t) {
  Tokenizer* flow = t->flow_child;
  State resume = t->has_flow_child_state ? t->flow_child_state : Next(StateName::FlowStart);
  t->has_flow_child_state = 0;
  t->pending_container_exits.Append(base::ArenaVec<Event>{});
  t->flow_child_state =
      Push(flow, flow->point.index, flow->point.virtual_spaces, t->point.index, t->point.virtual_spaces, resume);
  t->has_flow_child_state = 1;
  bool lazy_ok = FlowAllowsLazy(flow);
  flow->pierce = 0;
  if (flow->lazy && t->lazy_allowed && lazy_ok) t->containers_continued = t->containers.len;
  if (t->containers_continued != t->containers.len) ExitContainers(t, Phase::After);
  t->containers_continued = 0;
  if (t->current < 0) {
    ExitContainers(t, Phase::End);
    ResolveDocument(t);
    return kOk;
  }
  t->lazy_allowed = lazy_ok ? 1 : 0;
  t->interrupt = 0;
  return Retry(StateName::DocumentContainerExistingBefore);
}

void ExitContainers(Tokenizer* t, Phase phase) {
  Tokenizer* flow = t->flow_child;
  i32 keep = t->containers_continued;
  if (phase != Phase::After) {
    State state = t->has_flow_child_state ? t->flow_child_state : Next(StateName::FlowStart);
    t->has_flow_child_state = 0;
    Subresult ended = Flush(flow, state, false);
    base::VecAppendVec(flow->definitions, ended.definitions);
    base::VecAppendVec(flow->footnote_definitions, ended.footnote_definitions);
  }
  if (keep < t->containers.len) {
    base::ArenaVec<Event> exits = {};
    for (i32 i = t->containers.len - 1; i >= keep; i--) {
      Event e = {};
      e.kind = kExit;
      e.name = ContainerName(t->containers[i].kind);
      e.point = t->point;
      e.link = Link{-1, -1};
      exits.Append(t->parse_state->scratch, e);
      DropOpenName(t, e.name);
    }
    t->containers.len = keep;
    i32 slot = t->pending_container_exits.len - (phase == Phase::After ? 2 : 1);
    if (slot >= 0) {
      base::ArenaVec<Event>& target = t->pending_container_exits[slot];
      for (const Event& e : exits) target.Append(t->parse_state->scratch, e);
    }
  }
  flow->interrupt = 0;
}

}  // namespace markdown
