// The inline side of the markdown build: mdast inline nodes become marked runs with source
// segments. Paired inline HTML tags are matched once per item list with a stack per tag name (so
// a line of unclosed tags stays linear); unpaired tags toggle marks that stay in force until
// closed. Nesting deeper than kMaxDocumentDepth is built as the plain text of the subtree.
#include <cstring>

#include "vorn/rich_text/document_parse.h"
#include "vorn/rich_text/html_util.h"
#include "vorn/rich_text/markdown_build.h"
#include "vorn/rich_text/source_align.h"

namespace vorn {

namespace {

using markdown::NodeKind;
using markdown::NodeStrKind;

// The node's bytes in the whole source; empty when its position is unknown.
base::Str NodeSourceBytes(const MdBuild* b, const markdown::Node* n) {
  // An unknown position returns a Str with a null s, while a known but empty range has a non-null
  // one. BuildClaimed relies on that difference.
  i32 s = -1, e = -1;
  if (!MdNodeRange(b, n, &s, &e)) return base::Str();
  return base::Str(b->source.s + s, e - s);
}

// Adds text to the current block together with the segments that map it back to the node's source.
// isText is true for text nodes only and turns on the backslash handling in MdSourceSegments. With
// an unknown position the text is still added, with no segments.
void AddSegmented(MdBuild* b, const markdown::Node* n, base::Str text, bool isText) {
  base::Vec<SourceSegment> segs;
  MdSourceSegments(b, n, text, isText, segs);
  base_text_AddText(b, text, &segs);
}

// --- Paired inline HTML ---

constexpr const char* kPairedNames[] = {"strong", "b", "em", "i", "s", "del", "strike", "u", "mark"};
// Parallel to kPairedNames: entry i is the mark of name i, so both tables must be edited together.
// Several names share one mark, such as "s", "del" and "strike".
constexpr u8 kPairedMarks[] = {kMarkBold,          kMarkBold,          kMarkItalic,
                               kMarkItalic,        kMarkStrikethrough, kMarkStrikethrough,
                               kMarkStrikethrough, kMarkUnderline,     kMarkHighlight};
constexpr int kPairedCount = (int)(sizeof(kPairedNames) / sizeof(kPairedNames[0]));
// Tag names longer than the longest honoured one are never paired or toggled.
constexpr int kTagNameSize = 16;

// Ignores case, so "STRONG" gives 0. An empty name, which MdInlineHtmlTag reports for an overlong
// tag, gives -1.
int PairedIndex(base::Str name) {
  for (int i = 0; i < kPairedCount; i++) {
    if (base::StrEqI(name, kPairedNames[i])) return i;
  }
  return -1;
}

struct ItemTag {
  int paired = -1;  // index in kPairedNames, -1 for other tags
  bool closing = false;
  base::Str attributes;
};

// False for a node that is not HTML or whose text is not a tag. True with paired at -1 is a tag
// outside the paired names, which MatchPairs passes over.
bool ReadItemTag(const MdBuild* b, const MdInlineItem& it, ItemTag* tag) {
  if (MdNodeKind(it.node) != NodeKind::Html) return false;
  char name[kTagNameSize];
  bool closing = false;
  base::Str attrs;
  if (!MdInlineHtmlTag(MdNodeStr(b, it.node, NodeStrKind::Value), &closing, name, kTagNameSize, &attrs)) return false;
  tag->paired = PairedIndex(base::Str(name));
  tag->closing = closing;
  tag->attributes = attrs;
  return true;
}

// partner[i] = the index of the closing tag of the opening paired tag at i, else -1.
void MatchPairs(const MdBuild* b, const MdInlineItem* items, int count, base::Vec<int>& partner) {
  partner.Resize(count);
  // One stack of open item indexes per name, so a closing tag is matched without searching back
  // through other tags. A "b" is closed by "b" only, not by "strong", although both set the same
  // mark.
  base::Vec<int> open[kPairedCount];
  for (int i = 0; i < count; i++) {
    partner[i] = -1;
    ItemTag tag;
    if (!ReadItemTag(b, items[i], &tag) || tag.paired < 0) continue;
    base::Vec<int>& stack = open[tag.paired];
    if (!tag.closing) {
      stack.Append(i);
    } else if (stack.len > 0) {
      // The innermost open tag takes the closing one. For items <b>, <b>, x, </b> the second gets
      // partner 3 and the first stays at -1. A closing tag with an empty stack is passed over, so
      // partner is set on opening tags only.
      partner[stack[stack.len - 1]] = i;
      stack.len--;
    }
  }
}

struct InlineRange {
  const MdInlineItem* items;
  const int* partner;
};

void BuildItemRange(MdBuild* b, const InlineRange& r, int from, int to, int depth);

// Builds the items between an opening tag and its partner with the tag's mark added, then restores
// the saved state. Marks and highlight are saved whole instead of clearing the bit afterwards: in
// <b><strong>x</strong>y</b>, clearing bold at </strong> would make y lose the bold of the outer
// tag.
void BuildPaired(MdBuild* b, const InlineRange& r, int open, int depth) {
  ItemTag tag;
  // The result needs no check: MatchPairs has already read this same item as a tag with a paired
  // name.
  ReadItemTag(b, r.items[open], &tag);
  u8 marks = b->marks, has_highlight = b->has_highlight;
  Rgba highlight = b->highlight;
  u8 bit = kPairedMarks[tag.paired];
  b->marks |= bit;
  if (bit == kMarkHighlight) {
    base::Str color, style;
    MdInlineHtmlAttr(b->arena, tag.attributes, "color", &color);
    MdInlineHtmlAttr(b->arena, tag.attributes, "style", &style);
    b->highlight = MarkColorFromValues(color, style);
    // Set even when the tag names no color, so the inner mark replaces an outer highlight instead
    // of inheriting its color. The saved values bring the outer one back.
    b->has_highlight = 1;
  }
  BuildItemRange(b, r, open + 1, r.partner[open], depth + 1);
  b->marks = marks;
  b->highlight = highlight;
  b->has_highlight = has_highlight;
}

void BuildUnpairedHtml(MdBuild* b, const markdown::Node* n) {
  base::Str value = MdNodeStr(b, n, NodeStrKind::Value);
  // Inside an HTML block the tag is kept as literal text and changes no marks.
  if (b->current && b->current->kind == MdKind::Html) return base_text_AddText(b, value);
  char name[kTagNameSize];
  bool closing = false;
  base::Str attrs;
  // A paired name reaching this point has no effect and shows no text: an unclosed <b> does not
  // make the rest of the line bold.
  if (MdInlineHtmlTag(value, &closing, name, kTagNameSize, &attrs) && PairedIndex(base::Str(name)) >= 0) return;
  HtmlInlineTag t = HtmlParseInlineTag(b->arena, value);
  if (!t.valid) return;
  if (t.line_break) return base_text_AddText(b, base::Str("\n"));
  if (t.is_image) return base_text_AddImage(b, t.src, t.alt, t.width, t.height, nullptr, base::Str(""));
  if (t.closing) {
    // Unlike a paired tag there is no saved state to return to, so closing clears the bit
    // outright. Closing a link also drops its address and title, which later runs would otherwise
    // pick up.
    b->marks &= (u8)~t.mark;
    if (t.mark == kMarkLink) b->link = b->link_title = base::Str();
    return;
  }
  b->marks |= t.mark;
  if (t.mark == kMarkLink) {
    b->link = t.href;
    b->link_title = t.title;
  }
}

// --- Inline kinds ---

void BuildChildrenMarked(MdBuild* b, const markdown::Node* n, u8 bit, int depth) {
  u8 marks = b->marks;
  b->marks |= bit;
  MdInlineChildren(b, n, depth + 1);
  b->marks = marks;
}

// The link fields of the build are copied into the runs made below, so they must be set before the
// children are built and put back after them.
void BuildLink(MdBuild* b, const markdown::Node* n, base::Str url, base::Str title, int depth) {
  base::Str link = b->link, link_title = b->link_title;
  b->link = url;
  b->link_title = title;
  BuildChildrenMarked(b, n, kMarkLink, depth);
  b->link = link;
  b->link_title = link_title;
}

// With no matching definition the children are still built as a link, with an empty address and
// title.
void BuildLinkReference(MdBuild* b, const markdown::Node* n, int depth) {
  const MdDefinition* d = MdDefFind(b, MdNodeStr(b, n, NodeStrKind::Identifier));
  BuildLink(b, n, d ? d->url : base::Str(""), d ? d->title : base::Str(""), depth);
}

void BuildImageReference(MdBuild* b, const markdown::Node* n) {
  const MdDefinition* d = MdDefFind(b, MdNodeStr(b, n, NodeStrKind::Identifier));
  if (d) return base_text_AddImage(b, d->url, MdNodeStr(b, n, NodeStrKind::Alt), 0, 0, n, d->title);
  // Without a definition there is no image to show, so the reference appears as it was written. If
  // its position is unknown too, nothing is added.
  base::Str bytes = NodeSourceBytes(b, n);
  if (bytes.len > 0) AddSegmented(b, n, bytes, false);
}

// The value keeps its white space unfolded, unlike a text node, and uses the code variant of the
// segments.
void BuildInlineCode(MdBuild* b, const markdown::Node* n) {
  base::Str value = MdNodeStr(b, n, NodeStrKind::Value);
  base::Vec<SourceSegment> segs;
  MdCodeSourceSegments(b, n, value, segs);
  u8 marks = b->marks;
  b->marks |= kMarkCode;
  base_text_AddText(b, value, &segs);
  b->marks = marks;
}

void BuildInlineMath(MdBuild* b, const markdown::Node* n) {
  base::Str text = NodeSourceBytes(b, n);
  // Shows the span as written, delimiters included. Only when the source bytes are not available
  // is it rebuilt with single dollar signs: the value x+1 becomes "$x+1$".
  if (text.len <= 0) {
    base::StrBuilder sb;
    sb.arena = b->arena;
    sb.Append("$");
    sb.Append(MdNodeStr(b, n, NodeStrKind::Value));
    sb.Append("$");
    text = sb.TakeStr();
  }
  AddSegmented(b, n, text, false);
}

void BuildFootnoteReference(MdBuild* b, const markdown::Node* n) {
  u8 marks = b->marks;
  b->marks |= kMarkItalic;
  AddSegmented(b, n, MdFootnoteLabel(b, n, ""), false);
  b->marks = marks;
}

// Turns a plugin's claim into one atomic run, which MdTrimRunJoins neither trims nor removes.
// Strings are copied into the build's arena, so the plugin may reuse its own buffers; data is kept
// as a bare pointer and must stay valid for as long as the run is used.
void BuildClaimed(MdBuild* b, const MdInlineItem& it, const MarkdownNode& out) {
  MdRun* run =
      b->current ? MdRunNew(b->arena, b->marks, b->highlight, b->has_highlight, b->link, b->link_title) : nullptr;
  if (!run) return;
  base::Str bytes = NodeSourceBytes(b, it.node);
  run->plugin_name = base::StrDup(b->arena, out.name);
  // A text the plugin left empty is replaced by the node's source bytes when there are any. The
  // markdown below falls back in the same way, so a plugin that fills neither still yields what
  // was written.
  run->plugin_text = base::StrDup(b->arena, out.text.len > 0 || bytes.len <= 0 ? out.text : bytes);
  run->plugin_markdown = base::StrDup(b->arena, out.markdown.len > 0 || bytes.len <= 0 ? out.markdown : bytes);
  run->plugin_data = out.data;
  if (bytes.s) {
    // NodeSourceBytes returns a view into the whole source, so the pointer difference is the
    // offset in it.
    run->plugin_src_start = (i32)(bytes.s - b->source.s);
    run->plugin_src_end = run->plugin_src_start + bytes.len;
    run->plugin_has_src = 1;
  }
  run->atomic = 1;
  run->text = run->plugin_text;
  MdRunLink(b->current, run);
}

void BuildByKind(MdBuild* b, const markdown::Node* n, int depth) {
  bool nests = markdown::NodeHasChildren(MdNodeKind(n));
  // Stops the recursion: at the limit the subtree becomes one plain text under the marks already
  // in force, losing its inner marks, links and segments. Leaf kinds do not recurse and are built
  // normally at any depth.
  if (nests && depth + 1 >= kMaxDocumentDepth) return base_text_AddText(b, markdown::NodeToString(b->arena, n));
  switch (MdNodeKind(n)) {
    case NodeKind::Text:
      return AddSegmented(b, n, MdFoldWhitespace(b->arena, MdNodeStr(b, n, NodeStrKind::Value)), true);
    case NodeKind::Strong:
      return BuildChildrenMarked(b, n, kMarkBold, depth);
    case NodeKind::Emphasis:
      return BuildChildrenMarked(b, n, kMarkItalic, depth);
    case NodeKind::Delete:
      return BuildChildrenMarked(b, n, kMarkStrikethrough, depth);
    case NodeKind::InlineCode:
      return BuildInlineCode(b, n);
    case NodeKind::InlineMath:
      return BuildInlineMath(b, n);
    case NodeKind::Break:
      return AddSegmented(b, n, base::Str("\n"), false);
    case NodeKind::Link:
      return BuildLink(b, n, MdNodeStr(b, n, NodeStrKind::Url), MdNodeStr(b, n, NodeStrKind::Title), depth);
    case NodeKind::LinkReference:
      return BuildLinkReference(b, n, depth);
    case NodeKind::Image:
      return base_text_AddImage(b, MdNodeStr(b, n, NodeStrKind::Url), MdNodeStr(b, n, NodeStrKind::Alt), 0, 0, n,
                                MdNodeStr(b, n, NodeStrKind::Title));
    case NodeKind::ImageReference:
      return BuildImageReference(b, n);
    case NodeKind::FootnoteReference:
      return BuildFootnoteReference(b, n);
    case NodeKind::Html:
      return BuildUnpairedHtml(b, n);
    default:
      return;
  }
}

// Each item carries the position table and base it was parsed with; items from RescueMath differ
// from their neighbours. Both must be in place before the claim or the build looks up a source
// range, and nested children inherit them. They are put back afterwards for the next item.
void BuildItem(MdBuild* b, const MdInlineItem& it, int depth) {
  markdown::NodePositions* positions = b->positions;
  i32 base = b->base;
  b->positions = it.positions;
  b->base = it.base;
  MarkdownNode claimed;
  if (MdClaimedInline(b, it, &claimed)) {
    BuildClaimed(b, it, claimed);
  } else {
    BuildByKind(b, it.node, depth);
  }
  b->positions = positions;
  b->base = base;
}

void BuildItemRange(MdBuild* b, const InlineRange& r, int from, int to, int depth) {
  // Pairing is off inside an HTML block, where tags stay as text, and at the depth limit. There
  // the tags go through BuildItem one at a time and the contents keep the marks they had.
  bool pairs = b->current && b->current->kind != MdKind::Html && depth + 1 < kMaxDocumentDepth;
  for (int i = from; i < to; i++) {
    if (pairs && r.partner[i] > i) {
      BuildPaired(b, r, i, depth);
      i = r.partner[i];
      continue;
    }
    BuildItem(b, r.items[i], depth);
  }
}

// --- Inline math rescue ---

bool MathLooksLikeMarkdown(base::Str s) {
  for (int i = 0; i < s.len; i++) {
    // strchr also matches the terminating NUL of its list, so a NUL byte in the text has to be
    // ruled out separately.
    if (std::strchr("!&*<[\\_`~", s.s[i]) && s.s[i]) return true;
    if (s.s[i] == ':' && i + 2 < s.len && s.s[i + 1] == '/' && s.s[i + 2] == '/') return true;
    if (s.s[i] == 'w' && i + 3 < s.len && s.s[i + 1] == 'w' && s.s[i + 2] == 'w' && s.s[i + 3] == '.') return true;
  }
  return false;
}

// The inline children of the span's markdown when it parses as one paragraph not of plain text.
bool RescueMath(MdBuild* b, const markdown::Node* math, base::Vec<MdInlineItem>& items,
                base::Vec<markdown::NodePositions*>& owned) {
  i32 s = -1, e = -1;
  if (!MdNodeRange(b, math, &s, &e)) return false;
  base::Str span(b->source.s + s, e - s);
  if (!MathLooksLikeMarkdown(span)) return false;
  markdown::ParseOptions o = MdParseOptions(b->extensions);
  // With math left on, the span would parse as the same math node again.
  o.math_flow = o.math_text = o.frontmatter = 0;
  markdown::NodePositions* pos = new markdown::NodePositions();
  markdown::Node* root = markdown::ToMdast(b->arena, span, o, pos);
  markdown::Node* para =
      root && markdown::NodeChildCount(b->arena, root) == 1 ? markdown::NodeFirstChild(b->arena, root) : nullptr;
  bool plain = true;
  if (para && MdNodeKind(para) == NodeKind::Paragraph) {
    // Plain stays true when every child is text. "$a_1$" passes the character test because of "_",
    // but parses to text alone, so it remains math; "$5 *or* $" contains an emphasis and is
    // rescued.
    for (markdown::Node* c : markdown::NodeKids(b->arena, para)) plain &= MdNodeKind(c) == NodeKind::Text;
  }
  if (!para || MdNodeKind(para) != NodeKind::Paragraph || plain) {
    delete pos;
    return false;
  }
  // The items point into this table, so the caller has to keep it until they are built. On the
  // failing path above nothing was handed over and it is deleted at once.
  owned.Append(pos);
  // The second parse counts positions from the start of the span; s as the item's base shifts them
  // to the whole source.
  for (markdown::Node* c : markdown::NodeKids(b->arena, para)) items.Append(MdInlineItem{c, pos, s});
  return true;
}

// --- Whitespace ---

bool FoldSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// Ranges of East Asian characters that are written without spaces between words. Hangul syllables
// (0xAC00 to 0xD7A3) are not included, so a line break between Korean words still becomes a space.
bool WideCodePoint(u32 c) {
  return (c >= 0x2E80 && c <= 0x303E) || (c >= 0x3041 && c <= 0x312F) || (c >= 0x3190 && c <= 0x4DBF) ||
         (c >= 0x4E00 && c <= 0xA4CF) || (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFE30 && c <= 0xFE4F) ||
         (c >= 0xFF01 && c <= 0xFF9F) || (c >= 0xFFE0 && c <= 0xFFE6) || (c >= 0x1AFF0 && c <= 0x1B2FF) ||
         (c >= 0x20000 && c <= 0x3FFFD);
}

// Looks at the character that ends just before at; WideAt looks at the one that starts there. Both
// are false at the edge of the text, so a break there is not treated as one between wide
// characters.
bool WideBefore(base::Str s, int at) {
  if (at <= 0) return false;
  u32 cp = 0;
  base::Utf8At(s, base::Utf8Prev(s, at), &cp);
  return WideCodePoint(cp);
}

bool WideAt(base::Str s, int at) {
  if (at >= s.len) return false;
  u32 cp = 0;
  base::Utf8At(s, at, &cp);
  return WideCodePoint(cp);
}

// A single space needs no work, so common text is returned as it is, without an allocation.
bool NeedsFolding(base::Str v) {
  for (int i = 0; i < v.len; i++) {
    char c = v.s[i];
    if (c == '\t' || c == '\n' || c == '\r' || (c == ' ' && i + 1 < v.len && v.s[i + 1] == ' ')) return true;
  }
  return false;
}

int LineBreaksIn(base::Str v, int from, int to) {
  int n = 0;
  for (int i = from; i < to; i++) {
    // Counts "\r\n" once: the carriage return is passed over when a line feed follows within the
    // range, and the line feed is counted. A lone "\r" counts as a break.
    if (v.s[i] == '\n' || (v.s[i] == '\r' && !(i + 1 < to && v.s[i + 1] == '\n'))) n++;
  }
  return n;
}

// --- Trimming at run joins ---

bool IsBareLineFeed(const MdRun* r) { return r->marks == 0 && r->text.len == 1 && r->text.s[0] == '\n'; }

// Cuts the first bytes of a run and keeps its segments in step. With cut 2, a linear segment of
// text 0 to 5 from source 10 to 15 becomes text 0 to 3 from source 12 to 15. The text itself is
// not copied; the view starts later.
void DropLeadingBlanks(MdRun* r, int cut) {
  int kept = 0;
  for (int i = 0; i < r->segment_count; i++) {
    SourceSegment s = r->segments[i];
    if (s.text_end <= cut) continue;
    if (s.text_start < cut) {
      // A segment that is not linear has no byte-for-byte mapping to split, so one that crosses
      // the cut is dropped whole.
      if (!s.linear) continue;
      s.src_start += cut - s.text_start;
      s.text_start = cut;
    }
    s.text_start -= cut;
    s.text_end -= cut;
    r->segments[kept++] = s;
  }
  r->segment_count = kept;
  r->text = base::Str(r->text.s + cut, r->text.len - cut);
}

}  // namespace

bool MdNodeRange(const MdBuild* b, const markdown::Node* node, i32* start, i32* end) {
  u32 s = 0, e = 0;
  // The outputs are written only on success, so callers may preset them. The sums are made in 64
  // bits, so a large position cannot overflow before the bounds check.
  if (!b || !node || !markdown::NodePosition(b->positions, node, &s, &e)) return false;
  i64 from = (i64)s + b->base, to = (i64)e + b->base;
  if (from < 0 || to < from || to > b->source.len) return false;
  *start = (i32)from;
  *end = (i32)to;
  return true;
}

// The entry for a block's whole inline content. Trimming waits until all runs exist, because
// blanks at a join depend on the run before.
void MdInline(MdBuild* b, const markdown::Node* node) {
  MdInlineChildren(b, node, 0);
  MdTrimRunJoins(b->current);
}

void MdInlineChildren(MdBuild* b, const markdown::Node* node, int depth) {
  if (!b || !node) return;
  base::Vec<MdInlineItem> items;
  base::Vec<markdown::NodePositions*> owned;
  for (markdown::Node* c : markdown::NodeKids(b->arena, node)) {
    MdInlineItem it{c, b->positions, b->base};
    MarkdownNode claimed;
    // A plugin's claim on the math node takes priority over the rescue. The claim is only tested
    // here and its result thrown away; BuildItem asks again, so a parser may see the same node
    // twice and must answer alike both times.
    bool math = MdNodeKind(c) == NodeKind::InlineMath && !MdClaimedInline(b, it, &claimed);
    if (!math || !RescueMath(b, c, items, owned)) items.Append(it);
  }
  MdInlineItems(b, items.els, items.len, depth);
  // Only now, after all items are built, may the rescued position tables go.
  for (markdown::NodePositions* p : owned) delete p;
}

void MdInlineItems(MdBuild* b, const MdInlineItem* items, int count, int depth) {
  if (!b || !items || count <= 0) return;
  base::Vec<int> partner;
  MatchPairs(b, items, count, partner);
  BuildItemRange(b, InlineRange{items, partner.els}, 0, count, depth);
}

bool MdClaimedInline(MdBuild* b, const MdInlineItem& item, MarkdownNode* out) {
  const MarkdownExtensions* ext = b->extensions;
  if (!ext || ext->inline_parsers.Size() == 0) return false;
  MarkdownParseContext ctx;
  ctx.arena = b->arena;
  // The text starts at the item's base, so node positions index it directly and the context's own
  // base stays 0.
  ctx.text = base::Str(b->source.s + item.base, b->source.len - item.base);
  ctx.positions = item.positions;
  // Parsers are asked in the order they were registered and the first claim wins. The record is
  // reset for each, so fields written by a parser that then declined do not reach the next.
  for (const MarkdownBlockParser& p : ext->inline_parsers) {
    *out = MarkdownNode();
    if (p.parse && p.parse(item.node, &ctx, p.data, out)) return true;
  }
  return false;
}

u8 MdInlineHtmlMark(base::Str name) {
  int i = PairedIndex(name);
  return i < 0 ? 0 : kPairedMarks[i];
}

bool MdInlineHtmlTag(base::Str html, bool* closing, char* name, int size, base::Str* attributes) {
  int i = 0;
  if (size > 0) name[0] = 0;
  if (html.len < 3 || html.s[0] != '<') return false;
  i = 1;
  *closing = html.s[i] == '/';
  if (*closing) i++;
  int from = i;
  while (i < html.len &&
         (((html.s[i] | 0x20) >= 'a' && (html.s[i] | 0x20) <= 'z') || (html.s[i] >= '0' && html.s[i] <= '9')))
    i++;
  if (i == from) return false;
  int n = i - from < size - 1 ? i - from : size - 1;
  // An overlong name is reported as empty, not cut short, since a shortened one could equal a
  // known name. The call still returns true because the text is a tag. With size 16, names of up
  // to 15 letters are kept.
  if (i - from >= size) n = 0;  // too long to be a name we know
  std::memcpy(name, html.s + from, (size_t)n);
  name[n] = 0;
  // Finds the last ">" and steps over it and a "/" before it: <mark color="red"/> leaves the
  // attribute text ' color="red"'. Without a ">" the attributes are empty.
  int end = html.len;
  while (end > i && html.s[end - 1] != '>') end--;
  if (end > i) end--;
  if (end > i && html.s[end - 1] == '/') end--;
  *attributes = base::Str(html.s + i, end - i);
  return true;
}

bool MdInlineHtmlAttr(base::Arena* arena, base::Str attributes, base::Str name, base::Str* value) {
  // Reading an attribute runs the HTML parser over the tag: skipped when the name is not there.
  if (base::StrFindI(attributes, name) < 0) {
    *value = base::Str("");
    return false;
  }
  *value = HtmlAttrValue(arena, attributes, name);
  // An attribute that is present with an empty value counts as absent.
  return value->len > 0;
}

base::Str MdFoldWhitespace(base::Arena* arena, base::Str v) {
  // Returns the caller's own bytes here, but an arena copy when folding is needed, so the result
  // must not be modified in place.
  if (!NeedsFolding(v)) return v;
  // Folding never lengthens the text, so its own length plus a NUL is enough.
  char* out = (char*)base::Alloc(arena, v.len + 1);
  if (!out) return base::Str();
  int n = 0;
  for (int i = 0; i < v.len;) {
    if (!FoldSpace(v.s[i])) {
      out[n++] = v.s[i++];
      continue;
    }
    int from = i;
    while (i < v.len && FoldSpace(v.s[i])) i++;
    // A run with exactly one line break between two wide characters vanishes: "漢\n字" becomes "漢字",
    // while "a \n b" becomes "a b". The end of the text fails WideAt, so a trailing run is kept as
    // one space.
    bool vanishes = from > 0 && LineBreaksIn(v, from, i) == 1 && WideBefore(v, from) && WideAt(v, i);
    if (!vanishes) out[n++] = ' ';
  }
  out[n] = 0;
  return base::Str(out, n);
}

// Walks the runs once, remembering whether the next one starts at a line start or after a blank.
// "a " followed by " b" becomes "a " and "b", which folding inside each text node alone cannot
// achieve.
void MdTrimRunJoins(MdNode* node) {
  if (!node) return;
  bool line_start = true;
  MdRun* prev = nullptr;
  for (MdRun* r = node->first_run; r;) {
    MdRun* next = r->next;
    if (r->image.len > 0 || (r->atomic & 1)) {
      line_start = false;
      prev = r;
      r = next;
      continue;
    }
    if (IsBareLineFeed(r)) {
      line_start = true;
      prev = r;
      r = next;
      continue;
    }
    // Inline code keeps its leading blanks, as they are part of the code.
    if (line_start && !(r->marks & kMarkCode) && r->text.len > 0) {
      int cut = 0;
      while (cut < r->text.len && (r->text.s[cut] == ' ' || r->text.s[cut] == '\t')) cut++;
      if (cut > 0) DropLeadingBlanks(r, cut);
    }
    // The flag is left as it was when an empty run is unlinked, so the blanks of the run after it
    // are still trimmed.
    if (r->text.len <= 0) {
      if (prev) {
        prev->next = next;
      } else {
        node->first_run = next;
      }
      r = next;
      continue;
    }
    char last = r->text.s[r->text.len - 1];
    line_start = last == ' ' || last == '\t';
    prev = r;
    r = next;
  }
  // The last run may have been unlinked, so the tail is set again; it is null when no run is left.
  node->last_run = prev;
}

// --- Source segments ---

void MdSourceSegments(MdBuild* b, const markdown::Node* node, base::Str text, bool isText,
                      base::Vec<SourceSegment>& out) {
  i32 s = -1, e = -1;
  if (!MdNodeRange(b, node, &s, &e) || text.len <= 0) return;
  // The vector may already hold segments of earlier text, so the fix below must look at the first
  // one added by this call.
  int first = out.len;
  AlignedSourceSegments(b->arena, base::Str(b->source.s + s, e - s), text, s, true, true, out);
  // Handles a text node whose range begins just after a backslash, so that the first character
  // also covers the backslash in the source.
  bool escaped = isText && s > 0 && b->source.s[s - 1] == '\\';
  if (!escaped || out.len <= first || out[first].text_start != 0) return;
  int c = base::Utf8CharLen((u8)text.s[0]);
  if (c > text.len) c = text.len;
  SourceSegment seg = out[first];
  // Only the first character takes in the backslash, so the rest is split off and stays linear.
  // With the backslash at 4 and the text "*ab" from source 5 to 8, the result is text 0 to 1 from
  // source 4 to 6, not linear, and text 1 to 3 from source 6 to 8.
  if (seg.linear && seg.text_end > c) {
    SourceSegment rest = {c, seg.text_end, seg.src_start + c, seg.src_end, 1};
    out.InsertAt(first + 1, rest);
    out[first].text_end = c;
    out[first].src_end = seg.src_start + c;
  }
  out[first].src_start -= 1;
  out[first].linear = 0;
}

namespace {

// The range of a fenced block's content: after the opening fence line, before a closing fence.
void NarrowFence(base::Str src, i32* s, i32* e) {
  // Works on offsets in the whole source. For "```\nab\n```" at 0 to 10 the range becomes 4 to 7,
  // that is "ab\n".
  const char* p = src.s;
  int i = *s;
  while (i < *e && FoldSpace(p[i])) i++;
  char fence = i < *e ? p[i] : 0;
  int run = 0;
  while (i + run < *e && p[i + run] == fence) run++;
  // Fewer than three fence characters means there is no fence, as in indented code or a span in
  // single backticks; the range is left alone.
  if ((fence != '`' && fence != '~') || run < 3) return;
  int lf = i;
  while (lf < *e && p[lf] != '\n') lf++;
  int from = lf < *e ? lf + 1 : *e;
  int end = *e;
  while (end > from && FoldSpace(p[end - 1])) end--;
  int line = end;
  while (line > from && p[line - 1] != '\n') line--;
  int k = line;
  while (k < end && (p[k] == ' ' || p[k] == '\t')) k++;
  int closing = 0;
  while (k + closing < end && p[k + closing] == fence) closing++;
  // A closing fence must be at least as long as the opening one and have nothing after it: a line
  // of three backticks does not close a block opened with four. When the last line is no such
  // fence it counts as content and the end stays.
  bool fence_line = closing >= run && k + closing == end;
  *s = from;
  *e = fence_line ? line : *e;
  if (*e < *s) *e = *s;
}

}  // namespace

void MdCodeSourceSegments(MdBuild* b, const markdown::Node* node, base::Str text, base::Vec<SourceSegment>& out) {
  i32 s = -1, e = -1;
  if (!MdNodeRange(b, node, &s, &e) || text.len <= 0) return;
  // Narrowing first keeps the fence lines and the language word out of the alignment, where they
  // could be matched against equal text in the code.
  NarrowFence(b->source, &s, &e);
  AlignedSourceSegments(b->arena, base::Str(b->source.s + s, e - s), text, s, false, false, out);
}

}  // namespace vorn
