// Exit events of the syntax-tree compiler: closing nodes, turning scratch levels into fields
// (code values, labels, identifiers, destinations), decoding character references, the line
// endings that become text, and the list, heading and reference details that only exits know.

#include "vorn/markdown/char_ref.h"
#include "vorn/markdown/compile.h"

namespace markdown {

namespace {

bool IsIdentifierUpper(char ch) { return ch >= 'A' && ch <= 'Z'; }

// The value argument is evaluated before TailMut runs here, so SetTail(c, kind, ResumeText(c))
// first ends the scratch level and then writes to the node that was open around it. Reading the
// tail before the resume would pick a node of the scratch level instead.
void SetTail(CompileContext* c, NodeStrKind kind, base::Str value) {
  NodeSetStrHeld(c->arena, TailMut(c), kind, value);
}

// The identifier of a label: its source bytes without the block quote prefixes of its later lines,
// normalised and case-folded (ASCII in small letters), so that a label over several quoted lines
// matches its references.
// enter and exit are the label's own events.
base::Str LabelIdentifierOf(CompileContext* c, i32 enter, i32 exit) {
  const base::Vec<Event>& events = *c->events;
  i32 total = events[exit].point.index - events[enter].point.index;
  // The copy below can only leave bytes out, so the length of the source span is enough room. A
  // null p, from an empty span or a failed push, skips the loop and gives the key of an empty
  // string.
  char* p = total > 0 ? (char*)c->scratch->Push((u64)total, 1, false) : nullptr;
  i32 n = 0, quote_depth = 0;
  for (i32 i = enter; p && i < exit; i++) {
    // The depth is updated before the bytes between event i and event i + 1 are copied, so a
    // prefix's own bytes are skipped from its enter on and copying resumes right at its exit. For
    // a label written as "a", a line ending, "> b", the "> " is dropped and the key is made from
    // "a", the line ending and "b".
    if (events[i].name == Name::BlockQuotePrefix) quote_depth += events[i].kind == kEnter ? 1 : -1;
    if (quote_depth > 0) continue;
    for (i32 b = events[i].point.index; b < events[i + 1].point.index && n < total; b++) p[n++] = c->bytes[b];
  }
  base::Str id = IdentifierKey(c->scratch, base::Str(p ? p : "", n));
  for (i32 i = 0; i < id.len; i++) {
    // Only A to Z are changed, in place, and bytes of multi-byte characters stay as they are. The
    // cast relies on the key being memory that may be written.
    if (IsIdentifierUpper(id.s[i])) ((char*)id.s)[i] = (char)(id.s[i] - 'A' + 'a');
  }
  return id;
}

base::Str LabelIdentifier(CompileContext* c) { return LabelIdentifierOf(c, EnterOf(*c->events, c->index), c->index); }

// The resume comes first so that the tail is the labelled node again. The label keeps the compiled
// text, while the identifier is made from the source bytes of the same span.
void ExitLabelString(CompileContext* c) {
  base::Str label = ResumeText(c);
  SetTail(c, NodeStrKind::Label, label);
  SetTail(c, NodeStrKind::Identifier, LabelIdentifier(c));
}

// Each marker exit overwrites reference_marker, so the last one before the value decides how it is
// read: for &#x41; the marker goes from '&' to '#' to 'x', and "41" is decoded with 'x'. It
// returns to 0 so that no marker outlives its reference.
void ExitCharacterReferenceValue(CompileContext* c) {
  base::Str value = CharacterReferenceDecodeTemp(ExitSource(c), c->reference_marker);
  NodeGrowStrHeld(c->arena, TailMut(c), NodeStrKind::Value, value);
  c->reference_marker = 0;
}

void ExitCodeFlow(CompileContext* c, bool leading) {
  SetTail(c, NodeStrKind::Value, TrimEol(ResumeText(c), leading));
  OnExit(c);
  // Without this reset the next block's opening fence would be taken for a closing one by
  // ExitFence and start no scratch level.
  c->fence_open = 0;
}

// The opening fence starts the scratch level that collects the content; the closing fence finds
// fence_open set and starts none, as ExitCodeFlow resumes just one. The info and meta strings exit
// before their fence does, so they still reach the code node itself.
void ExitFence(CompileContext* c) {
  if (c->fence_open) return;
  Buffer(c);
  c->fence_open = 1;
}

// The bytes of the one space or line ending (CR LF counted as one) that pads a code span at the
// start (from_end false) or at the end of text; 0 when that side has none.
i32 CodePaddingLen(base::Str text, bool from_end) {
  if (text.len == 0) return 0;
  char c = from_end ? text.s[text.len - 1] : text.s[0];
  if (c == ' ') return 1;
  // From the end the pair is recognised by its '\n' and the byte before it, from the start by its
  // '\r' and the byte after it. So "a\r\n" has an end padding of 2 and "a\n" one of 1; a lone '\r'
  // falls through to the last line and counts 1.
  if (from_end && c == '\n') return text.len >= 2 && text.s[text.len - 2] == '\r' ? 2 : 1;
  if (!from_end && c == '\r') return text.len >= 2 && text.s[1] == '\n' ? 2 : 1;
  return c == '\n' || c == '\r' ? 1 : 0;
}

// A line ending inside a code span reads as a space: one space or line ending is stripped from
// each end when both ends have one and the text is not made of spaces and line endings alone.
base::Str StripCodePadding(base::Str text) {
  i32 head = CodePaddingLen(text, false), tail = CodePaddingLen(text, true);
  if (head == 0 || tail == 0) return text;
  bool blank = true;
  for (i32 i = 0; i < text.len && blank; i++) blank = text.s[i] == ' ' || text.s[i] == '\n' || text.s[i] == '\r';
  // This test also keeps the length below from going negative, as head and tail can cover the same
  // bytes: "\r\n" alone gives 2 and 2 for a text of 2 bytes. Text with any other byte has separate
  // paddings, so " a " becomes 3 - 1 - 1 = 1 byte.
  if (blank) return text;
  return base::Str(text.s + head, text.len - head - tail);
}

// Code spans: pipes escaped inside table cells lose the backslash; then the padding goes.
void ExitCodeText(CompileContext* c) {
  base::Str text = ResumeText(c);
  // The unescaped text goes to a new buffer because what ResumeText returns must not be written.
  // Bytes are only dropped, so text.len is enough; if the push fails the text is used as it
  // stands.
  char* p = c->in_table && text.len > 0 ? (char*)c->scratch->Push((u64)text.len, 1, false) : nullptr;
  if (p) {
    i32 n = 0;
    for (i32 i = 0; i < text.len; i++) {
      // Only a backslash directly before a pipe goes: a\|b becomes a|b, and in \\| the first
      // backslash stays while the second is dropped, leaving \|.
      if (!(text.s[i] == '\\' && i + 1 < text.len && text.s[i + 1] == '|')) p[n++] = text.s[i];
    }
    text = base::Str(p, n);
  }
  SetTail(c, NodeStrKind::Value, StripCodePadding(text));
  OnExit(c);
}

void ExitMedia(CompileContext* c) {
  Node* node = TailMut(c);
  MediaRecord media = c->media.len > 0 ? c->media[c->media.len - 1] : MediaRecord{0, 0, {}, {}, -1, -1};
  // The record is popped for every media node, reference or not, so that the enclosing one finds
  // its own record on top again.
  if (c->media.len > 0) c->media.len--;
  OnExit(c);
  if (!node || !media.is_reference) return;
  // A full reference got its identifier from ExitReferenceString; shortcut and collapsed ones are
  // identified by their label text. So [Foo][bar] keeps "bar", while [Foo][] gets "foo" here.
  if (media.reference_kind != 2 && media.label_enter >= 0 && media.label_exit > media.label_enter)
    media.identifier = LabelIdentifierOf(c, media.label_enter, media.label_exit);
  // The node is changed in place, which keeps its children and its place in the tree. A footnote
  // call skips this block, keeps its kind and only gets the identifier and label below.
  if (node->kind == (u8)NodeKind::Link || node->kind == (u8)NodeKind::Image) {
    node->kind = (u8)(node->kind == (u8)NodeKind::Link ? NodeKind::LinkReference : NodeKind::ImageReference);
    // The mask keeps the low six flag bits and clears the top two before the reference kind is put
    // in.
    node->flags = (u8)((node->flags & 0x3F) | (media.reference_kind << kNodeReferenceKindShift));
    NodeClearStr(c->arena, node, NodeStrKind::Url);
    NodeClearStr(c->arena, node, NodeStrKind::Title);
  }
  NodeSetStrHeld(c->arena, node, NodeStrKind::Identifier, media.identifier);
  NodeSetStrHeld(c->arena, node, NodeStrKind::Label, media.label);
}

void ExitLabelText(CompileContext* c) {
  Node* root = Resume(c);
  base::Str text = {};
  if (root) {
    int n = NodeToStringLen(c->arena, root);
    char* p = (char*)c->scratch->Push((u64)n + 1, 1, false);
    if (p) text = base::Str(p, NodeToStringFill(c->arena, root, p, 0));
  }
  if (c->media.len > 0) {
    // The event index is kept for ExitMedia, which makes the identifier from it once the node has
    // proved to be a reference.
    c->media[c->media.len - 1].label_exit = c->index;
    c->media[c->media.len - 1].label = text;
  }
  Node* tail = TailMut(c);
  if (!tail) return;
  if (tail->kind == (u8)NodeKind::Image) {
    base::Str alt = root ? NodePlainTextTemp(c->arena, c->scratch, root) : text;
    // An image keeps its description only as this flat text; the compiled children are not linked
    // to it.
    NodeSetStrHeld(c->arena, tail, NodeStrKind::Alt, alt);
  }
  // Siblings form a ring in which the last child points to the first, so copying last_child alone
  // hands the whole list to the link.
  if (tail->kind == (u8)NodeKind::Link && root) tail->last_child = root->last_child;
}

// This runs after the label text's exit, so for [a][b] the label "b" replaces the "a" stored by
// ExitLabelText. The level is resumed before the check for a record so that it is ended in either
// case.
void ExitReferenceString(CompileContext* c) {
  base::Str identifier = LabelIdentifier(c);
  base::Str label = ResumeText(c);
  if (c->media.len == 0) return;
  MediaRecord& m = c->media[c->media.len - 1];
  m.reference_kind = 2;
  m.identifier = identifier;
  m.label = label;
}

void ExitAutolink(CompileContext* c, const char* scheme) {
  base::Str bytes = ExitSource(c);
  // The text node showing the address has to be closed first; only then is the tail the link whose
  // Url is grown, scheme before bytes.
  OnExitData(c);
  Node* link = TailMut(c);
  if (scheme[0]) NodeGrowStrHeld(c->arena, link, NodeStrKind::Url, base::Str(scheme, (int)strlen(scheme)));
  NodeGrowStrHeld(c->arena, link, NodeStrKind::Url, bytes);
}

void ExitLiteralAutolink(CompileContext* c) {
  Name name = Current(c).name;
  const char* scheme = name == Name::GfmAutolinkLiteralEmail ? "mailto:"
                       : name == Name::GfmAutolinkLiteralWww ? "http://"
                                                             : "";
  ExitAutolink(c, scheme);
  // A literal autolink has no outer event of its own, so the link is closed here as well; in the
  // other form the exit of Autolink does that.
  OnExit(c);
}

// The check sits inside the item's paragraph, so the item is the node below the tail.
// kNodeHasChecked alone means an unchecked task, and it is also what makes ExitListItem call
// DropTaskSpace.
void ExitTaskCheck(CompileContext* c, bool checked) {
  Node* item = BelowTail(c);
  if (!item || item->kind != (u8)NodeKind::ListItem) return;
  item->flags |= kNodeHasChecked;
  if (checked) item->flags |= kNodeChecked;
}

// A task item's first text loses the whitespace after its check box.
void DropTaskSpace(CompileContext* c, Node* item) {
  Node* paragraph = NodeFirstChild(c->arena, item);
  if (!paragraph || paragraph->kind != (u8)NodeKind::Paragraph) return;
  Node* text = NodeFirstChild(c->arena, paragraph);
  if (!text || text->kind != (u8)NodeKind::Text) return;
  base::Str value = NodeGetStr(c->arena, text, NodeStrKind::Value);
  i32 drop = 0;
  // At most one space, tab or line ending goes: two spaces leave one, and CR LF counts as one
  // ending of 2 bytes.
  if (value.len > 0 && (value.s[0] == ' ' || value.s[0] == '\t' || value.s[0] == '\n')) drop = 1;
  else if (value.len > 0 && value.s[0] == '\r') drop = value.len > 1 && value.s[1] == '\n' ? 2 : 1;
  if (drop == 0) return;
  // A text that held nothing but the dropped whitespace, as before emphasis, is unlinked rather
  // than left empty. Being the first child, it is removed by pointing the last child at its
  // successor; if it was the only child, the paragraph becomes empty.
  if (drop == value.len) {
    Node* last = NodeAt(c->arena, paragraph->last_child);
    if (last == text) paragraph->last_child = 0;
    else last->next_sibling = text->next_sibling;
    return;
  }
  NodeSetStrHeld(c->arena, text, NodeStrKind::Value, base::Str(value.s + drop, value.len - drop));
  i32 at = FindPosition(c, text);
  // The start moves with the value, so a text that began at offset 5 and lost one space now begins
  // at 6.
  if (at >= 0) c->positions->entries[at].start += (u32)drop;
}

void ExitListItem(CompileContext* c) {
  Node* item = TailMut(c);
  if (item && (item->flags & kNodeHasChecked)) DropTaskSpace(c, item);
  OnExit(c);
}

void ExitListItemValue(CompileContext* c) {
  Node* list = BelowTail(c);
  // Only the first item's number counts: once kNodeStartSet is on, later values are ignored, so a
  // list numbered 3, 7, 8 starts at 3.
  if (!list || list->kind != (u8)NodeKind::List || (list->flags & kNodeStartSet)) return;
  base::Str digits = ExitSource(c);
  u32 value = 0;
  // The span must hold decimal digits only, as nothing is checked here: "12" goes 1, then 1 * 10 +
  // 2 = 12. Up to nine digits fit a u32.
  for (i32 i = 0; i < digits.len; i++) value = value * 10 + (u32)(digits.s[i] - '0');
  NodeSetPerKindHeld(c->arena, list, value);
  list->flags |= kNodeStartSet;
}

void ExitHeadingSequence(CompileContext* c, bool setext) {
  Node* heading = TailMut(c);
  if (!heading || heading->kind != (u8)NodeKind::Heading) return;
  base::Str bytes = ExitSource(c);
  if (setext) NodeSetPerKindHeld(c->arena, heading, bytes.len > 0 && bytes.s[0] == '-' ? 2 : 1);
  else if (NodePerKind(c->arena, heading) == 0) NodeSetPerKindHeld(c->arena, heading, (u32)bytes.len);
}

void ExitLineEnding(CompileContext* c) {
  // The line ending between a setext heading's text and its underline adds no text; the flag stays
  // set until the heading's exit.
  if (c->setext_text_after) return;
  if (c->hard_break_after) {
    // The line ending belongs to the break before it: it only extends the break's source range and
    // adds no text.
    if (c->hard_break_position >= 0) c->positions->entries[c->hard_break_position].end = (u32)Current(c).point.index;
    c->hard_break_after = 0;
    c->hard_break_position = -1;
    return;
  }
  Node* tail = TailMut(c);
  if (!TakesLineEnding(tail)) return;
  // Most line endings follow text, which they extend as a data span from their enter to their exit
  // would: without opening and closing it again.
  Node* last = NodeAt(c->arena, tail->last_child);
  const Event& exit = Current(c);
  const Event* enter = c->index > 0 ? &(*c->events)[c->index - 1] : nullptr;
  // The previous event must be this line ending's own enter, as GrowText takes the span from that
  // pair. Otherwise, or with no text to extend, the general path below opens a text node.
  if (last && last->kind == (u8)NodeKind::Text && enter && enter->kind == kEnter && enter->name == exit.name) {
    GrowText(c, last, *enter, exit);
    i32 position = FindPosition(c, last);
    if (position >= 0) c->positions->entries[position].end = (u32)exit.point.index;
    return;
  }
  // OnEnterData works on the current event, so the index steps back to the enter for that call and
  // returns before the exit is handled.
  c->index--;
  OnEnterData(c);
  c->index++;
  OnExitData(c);
}

void ExitHardBreak(CompileContext* c) {
  // The positions entry has to be read while the break is still on the stack of open nodes;
  // ExitLineEnding uses it later to extend the range.
  i32 position = c->open.len > 0 ? c->open[c->open.len - 1].position : -1;
  OnExit(c);
  c->hard_break_after = 1;
  c->hard_break_position = position;
}

// The step of each exit name; null for the names whose exit does nothing, which the pass then
// passes over without a call. A table instead of one switch function: that function saved and
// restored the registers of every step inlined into it at every exit, half of which have no work.
constexpr CompileStep ExitStepOf(Name name) {
  switch (name) {
    case Name::AutolinkProtocol:
      return [](CompileContext* c) { ExitAutolink(c, ""); };
    case Name::AutolinkEmail:
      return [](CompileContext* c) { ExitAutolink(c, "mailto:"); };
    case Name::GfmAutolinkLiteralEmail:
    case Name::GfmAutolinkLiteralMailto:
    case Name::GfmAutolinkLiteralProtocol:
    case Name::GfmAutolinkLiteralWww:
    case Name::GfmAutolinkLiteralXmpp:
      return ExitLiteralAutolink;
    case Name::CharacterReferenceMarker:
      return [](CompileContext* c) { c->reference_marker = '&'; };
    case Name::CharacterReferenceMarkerNumeric:
      return [](CompileContext* c) { c->reference_marker = '#'; };
    case Name::CharacterReferenceMarkerHexadecimal:
      return [](CompileContext* c) { c->reference_marker = 'x'; };
    case Name::CharacterReferenceValue:
      return ExitCharacterReferenceValue;
    case Name::CharacterReference:
    case Name::Autolink:
    case Name::BlockQuote:
    case Name::Definition:
    case Name::Emphasis:
    case Name::GfmFootnoteDefinition:
    case Name::GfmStrikethrough:
    case Name::GfmTableCell:
    case Name::GfmTableRow:
    case Name::HeadingAtx:
    case Name::ListOrdered:
    case Name::ListUnordered:
    case Name::Paragraph:
    case Name::Strong:
    case Name::ThematicBreak:
      return OnExit;
    case Name::CodeFenced:
    case Name::MathFlow:
      return [](CompileContext* c) { ExitCodeFlow(c, true); };
    case Name::CodeIndented:
      return [](CompileContext* c) { ExitCodeFlow(c, false); };
    case Name::CodeFencedFence:
    case Name::MathFlowFence:
      return ExitFence;
    case Name::CodeFencedFenceInfo:
      return [](CompileContext* c) { SetTail(c, NodeStrKind::Lang, ResumeText(c)); };
    case Name::CodeFencedFenceMeta:
    case Name::MathFlowFenceMeta:
      return [](CompileContext* c) { SetTail(c, NodeStrKind::Meta, ResumeText(c)); };
    case Name::CodeText:
    case Name::MathText:
      return ExitCodeText;
    case Name::DefinitionDestinationString:
    case Name::ResourceDestinationString:
      return [](CompileContext* c) { SetTail(c, NodeStrKind::Url, ResumeText(c)); };
    case Name::DefinitionTitleString:
    case Name::ResourceTitleString:
      return [](CompileContext* c) { SetTail(c, NodeStrKind::Title, ResumeText(c)); };
    case Name::DefinitionLabelString:
    case Name::GfmFootnoteDefinitionLabelString:
      return ExitLabelString;
    case Name::Frontmatter:
      return [](CompileContext* c) { ExitCodeFlow(c, true); };
    case Name::GfmFootnoteCall:
    case Name::Image:
    case Name::Link:
      return ExitMedia;
    case Name::GfmTable:
      return [](CompileContext* c) {
        OnExit(c);
        c->in_table = 0;
      };
    case Name::GfmTaskListItemValueChecked:
      return [](CompileContext* c) { ExitTaskCheck(c, true); };
    case Name::GfmTaskListItemValueUnchecked:
      return [](CompileContext* c) { ExitTaskCheck(c, false); };
    case Name::HardBreakEscape:
    case Name::HardBreakTrailing:
      return ExitHardBreak;
    case Name::HeadingAtxSequence:
      return [](CompileContext* c) { ExitHeadingSequence(c, false); };
    case Name::HeadingSetext:
      return [](CompileContext* c) {
        c->setext_text_after = 0;
        OnExit(c);
      };
    case Name::HeadingSetextText:
      return [](CompileContext* c) { c->setext_text_after = 1; };
    case Name::HeadingSetextUnderlineSequence:
      return [](CompileContext* c) { ExitHeadingSequence(c, true); };
    case Name::HtmlFlow:
    case Name::HtmlText:
      return [](CompileContext* c) {
        c->in_html_text = 0;
        SetTail(c, NodeStrKind::Value, ResumeText(c));
        OnExit(c);
      };
    case Name::SpaceOrTab:
      return [](CompileContext* c) {
        if (c->in_html_text) OnExitData(c);
      };
    case Name::LabelText:
      return ExitLabelText;
    case Name::LineEnding:
      return ExitLineEnding;
    case Name::ListItem:
      return ExitListItem;
    case Name::ListItemValue:
      return ExitListItemValue;
    case Name::ReferenceString:
      return ExitReferenceString;
    default:
      return IsPlainTextPiece(name) ? OnExitData : nullptr;
  }
}

constexpr CompileSteps ExitSteps() {
  CompileSteps steps = {};
  // The table is indexed by the numeric value of a name, so names must run from 0 to kNameCount -
  // 1 without passing it.
  for (int n = 0; n < kNameCount; n++) steps.of[n] = ExitStepOf((Name)n);
  return steps;
}

}  // namespace

// constinit makes the build fail if the table can no longer be computed at compile time, so it is
// filled before any code runs and does not depend on initialisation order.
constinit const CompileSteps kCompileExitSteps = ExitSteps();

}  // namespace markdown
