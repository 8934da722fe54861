// Subtokenizing: every chain of linked chunks (content, string, text) is tokenized as one input by a
// fresh tokenizer that skips the container prefixes between the chunks, and its events are divided
// back over the chunks they came from, with their links renumbered to their final indexes. The
// passes over a parse's whole list write the new list front to back in one go (SubtokenizeWhole);
// short lists, and a whole list whose chains interleave, go through the edit map.

#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "vorn/markdown/tokenizer.h"

namespace markdown {

namespace {

// A list item's first paragraph may open with a task-list check.
bool IsFirstParagraphOfItem(const base::Vec<Event>& events, i32 index) {
  if (index < 2 || events[index - 1].kind != kEnter || events[index - 1].name != Name::Paragraph) return false;
  static const Name kSkip[] = {Name::BlankLineEnding, Name::Definition, Name::LineEnding, Name::SpaceOrTab};
  i32 at = SkipOptBack(events, index - 2, kSkip, 4);
  return at >= 0 && events[at].kind == kExit && events[at].name == Name::ListItemPrefix;
}

// A string of one chunk on one line with no tab, no line ending and neither of its markers (a
// backslash or an ampersand) is one data span over the whole chunk: the string machine, its data
// resolver (one span: nothing to join) and its whitespace resolver (no line edge inside the chunk)
// would make exactly that. Nearly every code fence's info string and link destination is one.
// Writes the two events at out and returns true for such a chain.
bool WritePlainString(const base::Vec<Event>& events, i32 index, const ParseState* state, Event* out) {
  const Event& enter = events.els[index];
  if (enter.content != ContentKind::String || enter.link.next >= 0 || index + 1 >= events.len) return false;
  const Event& exit = events.els[index + 1];
  Point from = enter.point, to = exit.point;
  if (from.virtual_spaces != 0 || to.virtual_spaces != 0 || to.index <= from.index || to.index > state->length) {
    return false;
  }
  for (i32 i = from.index; i < to.index; i++) {
    u8 b = (u8)state->bytes[i];
    if (b == '\\' || b == '&' || b == '\t' || b == '\r' || b == '\n') return false;
  }
  for (int k = 0; k < 2; k++) {
    Event& e = out[k];
    e.kind = k == 0 ? kEnter : kExit;
    e.name = Name::Data;
    e.has_link = 0;
    e.content = ContentKind::Flow;
    e.point = k == 0 ? from : Point(from.column + (to.index - from.index), to.index, 0);
    e.link = Link{-1};
  }
  return true;
}

// An event of a child list as the tokenizer writes it: unlinked, of flow content.
Event ChildEvent(u8 kind, Name name, Point point) {
  Event e;
  e.kind = kind;
  e.name = name;
  e.has_link = 0;
  e.content = ContentKind::Flow;
  e.point = point;
  e.link = Link{-1};
  return e;
}

// Content that cannot start a definition (its first byte is neither "[" nor an indent) is one
// paragraph: the content machine makes its enter, a data span of text content per chunk (each
// taking its line ending, linked to the one before) and its exit, and no resolver changes them.
// Where every chunk's bytes hold no tab and no CR, each line but the last ends with its line
// feed, the last holds a byte, and no chunk starts in a tab, the spans are known without the
// machine: they are written at out (room events) and their count returned; 0 for any other chain.
i32 WritePlainParagraph(const base::Vec<Event>& events, i32 index, const ParseState* state, Event* out, i32 room) {
  const u8* bytes = (const u8*)state->bytes;
  const Event& first = events.els[index];
  if (first.point.virtual_spaces != 0 || first.point.index >= state->length) return 0;
  u8 lead = bytes[first.point.index];
  if (lead == '[' || lead == ' ' || lead == '\t' || lead == '\r' || lead == '\n') return 0;
  i32 count = 1;
  for (i32 at = index; at >= 0; at = events.els[at].link.next) {
    if (at + 1 >= events.len || count + 3 > room) return 0;
    const Point from = events.els[at].point, to = events.els[at + 1].point;
    const bool last = events.els[at].link.next < 0;
    if (from.virtual_spaces != 0 || to.virtual_spaces != 0 || to.index <= from.index || to.index > state->length) {
      return 0;
    }
    // A line feed ends each chunk but the last, which holds none; no tab or CR anywhere.
    i32 end = last ? to.index : to.index - 1;
    if ((!last && bytes[end] != '\n') || LineBytesEnd(bytes, from.index, end, state->length) != end) return 0;
    Event enter = ChildEvent(kEnter, Name::Data, from);
    enter.has_link = kLinked;
    enter.content = ContentKind::Text;
    if (count > 1) {
      out[count - 2].link.next = count;
      enter.has_link |= kLinkContinued;
    }
    out[count] = enter;
    // A line's span ends where its line feed leaves the tokenizer, at the next line's start.
    Point exit = last ? Point(from.column + (to.index - from.index), to.index, 0) : Point(1, to.index, 0);
    out[count + 1] = ChildEvent(kExit, Name::Data, exit);
    count += 2;
  }
  out[0] = ChildEvent(kEnter, Name::Paragraph, first.point);
  out[count] = ChildEvent(kExit, Name::Paragraph, out[count - 1].point);
  return count + 1;
}

// Whether the text machine takes the byte at i of a chunk as data whatever follows: it is no byte
// an inline construct starts at (the markers, "@" of an address, "{"), no tab, CR or LF, and an
// h or w after no letter begins a literal only as "http" or "www" (of http:// and www.).
bool PlainTextByte(const u8* bytes, i32 i, i32 from, i32 length) {
  static constexpr ByteClasses kNotPlain = MakeByteClasses("!$&*<@[\\]_`{~\t\r\n");
  u8 b = bytes[i];
  if (kNotPlain.of[b]) return false;
  if (b != 'h' && b != 'H' && b != 'w' && b != 'W') return true;
  if (i > from && IsAsciiAlpha(bytes[i - 1])) return true;
  auto lower = [&](i32 k) { return k < length ? (u8)(bytes[k] | 0x20) : 0; };
  if (b == 'h' || b == 'H') return !(lower(i + 1) == 't' && lower(i + 2) == 't' && lower(i + 3) == 'p');
  return !(lower(i + 1) == 'w' && lower(i + 2) == 'w');
}

// The code span that opens with the single backtick at i of a line ending at end: its closing
// backtick's index when the next backtick on the line is one alone, with bytes between that hold
// no tab or CR, else -1 (a longer run, none on the line, or nothing between).
i32 SingleBacktickSpanEnd(const u8* bytes, i32 i, i32 end) {
  if (i + 1 >= end || bytes[i + 1] == '`') return -1;
  const u8* close = (const u8*)std::memchr(bytes + i + 2, '`', (size_t)(end - i - 2));
  if (!close) return -1;
  i32 j = (i32)(close - bytes);
  if (j + 1 < end && bytes[j + 1] == '`') return -1;
  for (i32 k = i + 1; k < j; k++) {
    if (bytes[k] == '\t' || bytes[k] == '\r') return -1;
  }
  return j;
}

// The code span that opens with the two backticks at i of a line ending at end: the index of its
// closing pair when a run of exactly two follows on the line, with bytes between that hold no tab or
// CR (runs of one or more than two backticks among them are data), else -1; *inner counts those
// runs.
i32 DoubleBacktickSpanEnd(const u8* bytes, i32 i, i32 end, i32* inner) {
  if (i + 2 >= end || bytes[i + 1] != '`' || bytes[i + 2] == '`') return -1;
  *inner = 0;
  for (i32 k = i + 2; k < end;) {
    u8 b = bytes[k];
    if (b == '\t' || b == '\r') return -1;
    if (b != '`') {
      k++;
      continue;
    }
    i32 run = 1;
    while (k + run < end && bytes[k + run] == '`') run++;
    if (run == 2) return k;
    ++*inner;
    k += run;
  }
  return -1;
}

// The events of the code span from the run of r backticks at i to the one at j, as the code span
// construct makes them: the span, its two sequences and the data between, a data span apiece for
// each run of backticks inside (inner says whether there are any) and for the bytes around them.
i32 PutCodeSpan(Event* out, i32 count, const u8* bytes, Point at, i32 i, i32 j, i32 r, bool inner) {
  auto p = [&](i32 index) { return Point(at.column + (index - at.index), index, 0); };
  auto data = [&](i32 from, i32 to) {
    out[count++] = ChildEvent(kEnter, Name::CodeTextData, p(from));
    out[count++] = ChildEvent(kExit, Name::CodeTextData, p(to));
  };
  out[count++] = ChildEvent(kEnter, Name::CodeText, p(i));
  out[count++] = ChildEvent(kEnter, Name::CodeTextSequence, p(i));
  out[count++] = ChildEvent(kExit, Name::CodeTextSequence, p(i + r));
  i32 from = i + r;
  for (i32 k = from; inner && k < j;) {
    if (bytes[k] != '`') {
      k++;
      continue;
    }
    i32 run = k;
    while (run < j && bytes[run] == '`') run++;
    if (k > from) data(from, k);
    data(k, run);
    from = k = run;
  }
  if (j > from) data(from, j);
  out[count++] = ChildEvent(kEnter, Name::CodeTextSequence, p(j));
  out[count++] = ChildEvent(kExit, Name::CodeTextSequence, p(j + r));
  out[count++] = ChildEvent(kExit, Name::CodeText, p(j + r));
  return count;
}

// The bytes the plain text writer looks at: those an inline construct may start at, and h and w,
// which may start a literal.
constexpr ByteClasses kPlainTextLook = MakeByteClasses("!$&*<@HW[\\]_`hw{~");

// The "]" of a label from the "[" at i of a line ending at end that holds only plain bytes on this
// line (some not a space, fewer than a label's limit), and no footnote call can open; -1 when the
// brackets may be anything else.
i32 PlainLabelEnd(const u8* bytes, i32 i, i32 end, const ParseState* state) {
  const ParseOptions& o = *state->options;
  if (!o.label_start_link || !o.label_end || i + 1 >= end || bytes[i + 1] == '^') return -1;
  // Only the bytes the writer looks at may be other than plain (see PlainTextByte).
  bool seen = false;
  i32 k = i + 1;
  for (; k < end; k++) {
    u8 b = bytes[k];
    if (kPlainTextLook.of[b]) {
      if (b == ']') break;
      if (b == '[' || b == '`' || !PlainTextByte(bytes, k, i + 1, state->length)) return -1;
    }
    seen = seen || b != ' ';
  }
  if (k >= end || k == i + 1 || k - i - 1 >= 1000) return -1;
  return seen ? k : -1;
}

// Whether the label between the "[" at i and the "]" at k names a definition.
bool LabelNamesDefinition(const u8* bytes, i32 i, i32 k, ParseState* state) {
  base::Arena* scratch = state->scratch;
  u64 mark = base::ArenaUsed(scratch);
  base::Str id = IdentifierKey(scratch, base::Str((const char*)bytes + i + 1, k - i - 1));
  bool defined = id.s && ParseStateHasDefinition(state, id);
  scratch->PopTo(mark);
  return defined;
}

// The ")" of a resource whose destination starts at d of a line ending at end and stands alone, when
// it is raw (no "<" and no parenthesis) and plain as a string (no escape, reference, control byte or
// space), so that the destination machine and the string machine make one data span of it; else -1.
i32 PlainDestinationEnd(const u8* bytes, i32 d, i32 end) {
  i32 m = d;
  for (; m < end && bytes[m] != ')'; m++) {
    u8 b = bytes[m];
    if (b <= ' ' || b == 0x7F || b == '(' || b == '<' || b == '\\' || b == '&') return -1;
  }
  return m < end && m > d ? m : -1;
}

// What the plain text writer makes of the brackets of a plain label (PlainLabelEnd) from the "[" at
// i of a line ending at end: its "]" at close (-1 when the brackets may be anything else), and
// whether they make a link, with the ")" of its resource at resource_end (-1 for none).
struct PlainLabel {
  i32 close = -1;
  i32 resource_end = -1;
  bool link = false;
};

PlainLabel ReadPlainLabel(const u8* bytes, i32 i, i32 end, ParseState* state) {
  PlainLabel label;
  i32 k = PlainLabelEnd(bytes, i, end, state);
  if (k < 0) return label;
  u8 after = k + 1 < end ? bytes[k + 1] : 0;
  if (after == '(') {
    // "[label](destination)": a link with its resource.
    i32 m = PlainDestinationEnd(bytes, k + 2, end);
    if (m >= 0) label = PlainLabel{k, m, true};
  } else if (after == '[') {
    // "[a][b]": when neither names a definition no full reference forms and the first's brackets are
    // data; the second is read as any other label after it.
    i32 k2 = PlainLabelEnd(bytes, k + 1, end, state);
    if (k2 >= 0 && !LabelNamesDefinition(bytes, i, k, state) && !LabelNamesDefinition(bytes, k + 1, k2, state)) {
      label.close = k;
    }
  } else {
    // A shortcut reference: a link when the label names a definition, else its brackets are data.
    label = PlainLabel{k, -1, LabelNamesDefinition(bytes, i, k, state)};
  }
  return label;
}

// A plain label from the "[" at i to the end of its line (ending at end) that closes on the next line,
// which the chunk from next_from to next_end holds whole (no prefix but spaces between): the index
// of its "]" there when every byte of the label is plain, it names no definition and neither "(" nor
// "[" follows, so that its brackets are data; -1 otherwise.
i32 UndefinedLabelOverLineEnd(const u8* bytes, i32 i, i32 end, i32 next_from, i32 next_end, ParseState* state) {
  const ParseOptions& o = *state->options;
  if (!o.label_start_link || !o.label_end || i + 1 >= end || bytes[i + 1] == '^' || next_from <= end) return -1;
  // An indent between the lines (a list item's) reads as the spaces a label's line ending folds into.
  for (i32 m = end + 1; m < next_from; m++) {
    if (bytes[m] != ' ') return -1;
  }
  bool seen = false;
  for (i32 m = i + 1; m < end; m++) {
    if (!PlainTextByte(bytes, m, i + 1, state->length) || bytes[m] == '`') return -1;
    seen = seen || bytes[m] != ' ';
  }
  i32 k = next_from;
  for (; k < next_end && bytes[k] != ']'; k++) {
    if (!PlainTextByte(bytes, k, next_from, state->length) || bytes[k] == '`') return -1;
    seen = seen || bytes[k] != ' ';
  }
  if (k >= next_end || !seen || k - i - 1 >= 1000) return -1;
  if (k + 1 < next_end && (bytes[k + 1] == '(' || bytes[k + 1] == '[')) return -1;
  return LabelNamesDefinition(bytes, i, k, state) ? -1 : k;
}

// Emphasis or strong emphasis from the run of one or two stars at i of a line whose text runs from
// from to end, over plain bytes on this line to a run as long, "*word*" or "**more words.**": the
// index of the closing run when the opening run can only open (it follows the line's start or a
// space and precedes a letter or digit) and the closing one can only close (it follows no space and
// precedes the line's end, a space, or punctuation after a letter or digit), else -1. The runs then
// pair with each other whatever else the text holds, as long as it holds no other star.
i32 PlainEmphasisEnd(const u8* bytes, i32 i, i32 from, i32 end, const ParseState* state, i32* run) {
  if (!state->options->attention || (i > from && bytes[i - 1] != ' ')) return -1;
  i32 r = 1;
  while (i + r < end && bytes[i + r] == '*') r++;
  if (r > 2 || i + r >= end || !IsAsciiAlphanumeric(bytes[i + r])) return -1;
  i32 c = i + r;
  for (; c < end && bytes[c] != '*'; c++) {
    if (!PlainTextByte(bytes, c, from, state->length)) return -1;
  }
  if (c + r > end || (r == 2 && bytes[c + 1] != '*')) return -1;
  u8 before = bytes[c - 1];
  i32 after = c + r < end ? bytes[c + r] : ' ';  // the line ending or the text's end reads as a space
  if (after == '*' || before == ' ' || before >= 0x80) return -1;
  if (after != ' ' && !(IsAsciiPunctuation((u8)after) && IsAsciiAlphanumeric(before))) return -1;
  *run = r;
  return c;
}

// The events of emphasis (one star a side) or strong emphasis (two) from the run at i to the run at
// c, as the attention resolver makes them.
i32 PutPlainEmphasis(Event* out, i32 count, Point at, i32 i, i32 c, i32 r) {
  auto p = [&](i32 index) { return Point(at.column + (index - at.index), index, 0); };
  const bool strong = r == 2;
  const Name group = strong ? Name::Strong : Name::Emphasis;
  const Name sequence = strong ? Name::StrongSequence : Name::EmphasisSequence;
  const Name text = strong ? Name::StrongText : Name::EmphasisText;
  out[count++] = ChildEvent(kEnter, group, p(i));
  out[count++] = ChildEvent(kEnter, sequence, p(i));
  out[count++] = ChildEvent(kExit, sequence, p(i + r));
  out[count++] = ChildEvent(kEnter, text, p(i + r));
  out[count++] = ChildEvent(kEnter, Name::Data, p(i + r));
  out[count++] = ChildEvent(kExit, Name::Data, p(c));
  out[count++] = ChildEvent(kExit, text, p(c));
  out[count++] = ChildEvent(kEnter, sequence, p(c));
  out[count++] = ChildEvent(kExit, sequence, p(c + r));
  out[count++] = ChildEvent(kExit, group, p(c + r));
  return count;
}

// The events of the link whose label runs from the "[" at i to the "]" at k, as the label start and
// end make them: a shortcut reference's once the label names a definition (m < 0), or, with the ")"
// of a plain resource at m, a resource link's.
i32 PutPlainLink(Event* out, i32 count, Point at, i32 i, i32 k, i32 m) {
  auto p = [&](i32 index) { return Point(at.column + (index - at.index), index, 0); };
  struct Made {
    u8 kind;
    Name name;
    i32 index;
  };
  const Made kLabel[] = {
      {kEnter, Name::Link, i},           {kEnter, Name::Label, i},          {kEnter, Name::LabelLink, i},
      {kEnter, Name::LabelMarker, i},    {kExit, Name::LabelMarker, i + 1}, {kExit, Name::LabelLink, i + 1},
      {kEnter, Name::LabelText, i + 1},  {kEnter, Name::Data, i + 1},       {kExit, Name::Data, k},
      {kExit, Name::LabelText, k},       {kEnter, Name::LabelEnd, k},       {kEnter, Name::LabelMarker, k},
      {kExit, Name::LabelMarker, k + 1}, {kExit, Name::LabelEnd, k + 1},    {kExit, Name::Label, k + 1}};
  for (const Made& e : kLabel) out[count++] = ChildEvent(e.kind, e.name, p(e.index));
  if (m >= 0) {
    const Made kResource[] = {{kEnter, Name::Resource, k + 1},
                              {kEnter, Name::ResourceMarker, k + 1},
                              {kExit, Name::ResourceMarker, k + 2},
                              {kEnter, Name::ResourceDestination, k + 2},
                              {kEnter, Name::ResourceDestinationRaw, k + 2},
                              {kEnter, Name::ResourceDestinationString, k + 2},
                              {kEnter, Name::Data, k + 2},
                              {kExit, Name::Data, m},
                              {kExit, Name::ResourceDestinationString, m},
                              {kExit, Name::ResourceDestinationRaw, m},
                              {kExit, Name::ResourceDestination, m},
                              {kEnter, Name::ResourceMarker, m},
                              {kExit, Name::ResourceMarker, m + 1},
                              {kExit, Name::Resource, m + 1}};
    for (const Made& e : kResource) out[count++] = ChildEvent(e.kind, e.name, p(e.index));
  }
  out[count++] = ChildEvent(kExit, Name::Link, p(m >= 0 ? m + 1 : k + 1));
  return count;
}

// The first byte of [i, end) of a chunk that starts at from that the plain text writer must look at,
// or one that may be (the caller asks kPlainTextLook), or end. Nearly every byte of prose needs no
// look: where the machine has vectors, sixteen are passed a step. Folded to small letters (OR 0x20),
// every marker is one of seven bytes or above "z" (a superset: "^", "|", "}" and DEL come along), and
// an h or w that follows a letter is passed as the writer passes it (PlainTextByte).
i32 NextLookByte(const u8* bytes, i32 i, i32 from, i32 end) {
#if defined(__SSE2__)
  if (i == from) {
    if (i >= end || kPlainTextLook.of[bytes[i]]) return i;
    i++;  // the vectors read the byte before each one, which for the chunk's first is not its own
  }
  const __m128i fold = _mm_set1_epi8(0x20);
  auto is = [](__m128i v, char c) { return _mm_cmpeq_epi8(v, _mm_set1_epi8(c)); };
  for (; i + 16 <= end; i += 16) {
    __m128i v = _mm_or_si128(_mm_loadu_si128((const __m128i*)(const void*)(bytes + i)), fold);
    __m128i before = _mm_or_si128(_mm_loadu_si128((const __m128i*)(const void*)(bytes + i - 1)), fold);
    __m128i marks = _mm_or_si128(_mm_cmpgt_epi8(v, _mm_set1_epi8('z')), _mm_or_si128(is(v, '!'), is(v, '$')));
    marks =
        _mm_or_si128(marks, _mm_or_si128(_mm_or_si128(is(v, '&'), is(v, '*')), _mm_or_si128(is(v, '<'), is(v, '`'))));
    // A letter before: its folded value minus "a" below 26, as a signed compare past the sign flip.
    __m128i letter =
        _mm_cmplt_epi8(_mm_add_epi8(before, _mm_set1_epi8((char)(0x80 - 'a'))), _mm_set1_epi8((char)(-128 + 26)));
    __m128i word_start = _mm_andnot_si128(letter, _mm_or_si128(is(v, 'h'), is(v, 'w')));
    int mask = _mm_movemask_epi8(_mm_or_si128(marks, word_start));
    if (mask != 0) return i + __builtin_ctz((unsigned)mask);
  }
#else
  (void)from;
#endif
  while (i < end && !kPlainTextLook.of[bytes[i]]) i++;
  return i;
}

// A text whose chunks (a paragraph's lines, each but the last ending with its line feed, the next
// starting at or after the next line's start, past the prefixes of its containers) hold only plain
// bytes, code spans of one or two backticks that close on their line, shortcut references of plain
// labels, plain labels with a plain destination alone, plain labels that stay data (naming no
// definition before another such label, or over one line ending), plain emphasis on one line
// (PlainEmphasisEnd) and backslashes that end a line but the last, with no space at either end of a
// line, is data, code spans, links, emphasis, hard breaks and line endings: the text machine makes a
// data span of each run of plain bytes, the constructs' events, and a line ending after each line
// but the last (ending at the next line's start, from where the skip to the next chunk moves on);
// its resolvers (data, whitespace, e-mail literals) leave them as they are. The events are written
// at out (room events) and their count returned; 0 for any other chain.
i32 WritePlainText(const base::Vec<Event>& events, i32 index, ParseState* state, Event* out, i32 room) {
  const u8* bytes = (const u8*)state->bytes;
  i32 count = 0;
  i32 data_close = -1;  // the "]" of a label over a line ending that is data
  for (i32 at = index; at >= 0; at = events.els[at].link.next) {
    if (at + 1 >= events.len || count + 4 > room) return 0;
    const Point from = events.els[at].point, to = events.els[at + 1].point;
    const i32 next = events.els[at].link.next;
    if (from.virtual_spaces != 0 || to.virtual_spaces != 0 || to.index <= from.index || to.index > state->length) {
      return 0;
    }
    i32 end = next < 0 ? to.index : to.index - 1;
    if (end <= from.index || bytes[from.index] == ' ' || bytes[end - 1] == ' ') return 0;
    if (next >= 0 && (bytes[end] != '\n' || to.column != 1 || events.els[next].point.index < to.index)) return 0;
    auto point_at = [&](i32 i) { return Point(from.column + (i - from.index), i, 0); };
    i32 data_from = from.index;
    for (i32 i = from.index; i < end; i++) {
      i = NextLookByte(bytes, i, from.index, end);
      if (i >= end || !kPlainTextLook.of[bytes[i]] || i == data_close) continue;
      if (bytes[i] == '[') {
        // A task-list check may open an item's first paragraph.
        if (i == from.index && at == index && state->options->gfm_task_list_item &&
            IsFirstParagraphOfItem(events, index))
          return 0;
        const PlainLabel label = ReadPlainLabel(bytes, i, end, state);
        i32 k = label.close, m = label.resource_end;
        if (k < 0 && next >= 0 && next + 1 < events.len && events.els[next].point.virtual_spaces == 0) {
          const i32 next_to = events.els[next + 1].point.index;
          const i32 next_end = events.els[next].link.next >= 0 ? next_to - 1 : next_to;
          i32 close = UndefinedLabelOverLineEnd(bytes, i, end, events.els[next].point.index, next_end, state);
          if (close >= 0) {  // the brackets are data; the next line passes over the "]"
            data_close = close;
            continue;
          }
        }
        if (k < 0 || count + 34 > room) return 0;
        if (!label.link) {  // the brackets and the label are data
          i = k;
          continue;
        }
        if (i > data_from) {
          out[count++] = ChildEvent(kEnter, Name::Data, point_at(data_from));
          out[count++] = ChildEvent(kExit, Name::Data, point_at(i));
        }
        count = PutPlainLink(out, count, from, i, k, m);
        i = m >= 0 ? m : k;
        data_from = i + 1;
        continue;
      }
      if (bytes[i] == '*') {
        i32 r = 0;
        i32 c = PlainEmphasisEnd(bytes, i, from.index, end, state, &r);
        if (c < 0 || count + 14 > room) return 0;
        if (i > data_from) {
          out[count++] = ChildEvent(kEnter, Name::Data, point_at(data_from));
          out[count++] = ChildEvent(kExit, Name::Data, point_at(i));
        }
        count = PutPlainEmphasis(out, count, from, i, c, r);
        i = c + r - 1;
        data_from = c + r;
        continue;
      }
      if (bytes[i] == '\\' && i + 1 == end && next >= 0 && i > data_from && bytes[i - 1] != ' ' &&
          state->options->hard_break_escape) {
        // A backslash that ends a line but the last is a hard break (one after a backslash, an
        // escape, never gets here: that one returned).
        if (count + 6 > room) return 0;
        out[count++] = ChildEvent(kEnter, Name::Data, point_at(data_from));
        out[count++] = ChildEvent(kExit, Name::Data, point_at(i));
        out[count++] = ChildEvent(kEnter, Name::HardBreakEscape, point_at(i));
        out[count++] = ChildEvent(kExit, Name::HardBreakEscape, point_at(end));
        data_from = end;
        continue;
      }
      if (bytes[i] != '`') {
        if (!PlainTextByte(bytes, i, from.index, state->length)) return 0;
        continue;
      }
      // A span of one backtick a side, or of two with any other runs inside as data.
      i32 inner = 0, r = i + 1 < end && bytes[i + 1] == '`' ? 2 : 1;
      i32 j = !state->options->code_text ? -1
              : r == 1                   ? SingleBacktickSpanEnd(bytes, i, end)
                                         : DoubleBacktickSpanEnd(bytes, i, end, &inner);
      if (j < 0 || count + 14 + 4 * inner > room) return 0;
      if (i > data_from) {
        out[count++] = ChildEvent(kEnter, Name::Data, point_at(data_from));
        out[count++] = ChildEvent(kExit, Name::Data, point_at(i));
      }
      count = PutCodeSpan(out, count, bytes, from, i, j, r, inner > 0);
      i = j + r - 1;
      data_from = j + r;
    }
    if (count + 4 > room) return 0;
    if (end > data_from) {
      out[count++] = ChildEvent(kEnter, Name::Data, point_at(data_from));
      out[count++] = ChildEvent(kExit, Name::Data, point_at(end));
    }
    if (next >= 0) {
      out[count++] = ChildEvent(kEnter, Name::LineEnding, point_at(end));
      out[count++] = ChildEvent(kExit, Name::LineEnding, to);
    }
  }
  return count;
}

StateName StartOf(ContentKind kind) {
  if (kind == ContentKind::Content) return StateName::ContentDefinitionBefore;
  if (kind == ContentKind::String) return StateName::StringStart;
  return StateName::TextStart;
}

// Feeds every chunk of the chain that starts at index and flushes; the events stay in the tokenizer.
Subresult TokenizeChain(Tokenizer* t, const base::Vec<Event>& events, i32 index) {
  State state = Next(StartOf(events[index].content));
  for (i32 at = index; at >= 0 && at + 1 < events.len;) {
    const Event& enter = events[at];
    const Point& end = events[at + 1].point;
    if (at != index) DefineSkip(t, enter.point);
    state = Push(t, enter.point.index, enter.point.virtual_spaces, end.index, end.virtual_spaces, state);
    at = enter.link.next;
  }
  return Flush(t, state, true);
}

// Splits the child events over the chain's chunks: a slice ends where an event lies past its chunk.
void MarkSlices(const base::Vec<Event>& parent, i32 first, const base::Vec<Event>& child,
                base::Vec<SliceMark>* slices) {
  i32 chunk = first;
  i32 start = 0;
  // A point as one number in PointBefore's order; the current chunk's end is kept as one, the last
  // chunk's as past every point.
  auto order = [](const Point& p) { return ((u64)(u32)p.index << 2) | p.virtual_spaces; };
  auto bound_of = [&](i32 c) { return parent[c].link.next >= 0 ? order(parent[c + 1].point) : ~0ull; };
  u64 bound = bound_of(chunk);
  for (i32 k = 0; k < child.len; k++) {
    const u64 at = order(child[k].point);
    while (at > bound) {
      slices->Append(SliceMark{chunk, start});
      start = k;
      chunk = parent[chunk].link.next;
      bound = bound_of(chunk);
    }
  }
  if (child.len == 0) return;
  slices->Append(SliceMark{chunk, start});
  // Chunks past the last event hold nothing of the child: they go too, so no link dangles.
  for (chunk = parent[chunk].link.next; chunk >= 0; chunk = parent[chunk].link.next) {
    slices->Append(SliceMark{chunk, child.len});
  }
}

// Room for the events of the chain that starts at index: two per byte of its chunks, which few texts
// pass (those that do move to a buffer of their own).
i32 ChainRoom(const base::Vec<Event>& events, i32 index) {
  i64 bytes = 0;
  for (i32 at = index; at >= 0 && at + 1 < events.len; at = events[at].link.next) {
    bytes += events[at + 1].point.index - events[at].point.index;
  }
  i64 room = 2 * bytes + 64;
  return room > (1 << 24) ? (1 << 24) : (i32)room;
}

// Whether the events hold the first chunk of a chain that is still to be tokenized.
bool HasChainStart(const base::Vec<Event>& events) {
  for (i32 i = NextLinkedEvent(events.els, 0, events.len); i < events.len;
       i = NextLinkedEvent(events.els, i + 1, events.len)) {
    if (events.els[i].kind == kEnter && IsChainFirst(events.els[i])) return true;
  }
  return false;
}

bool IsChainStart(const Event& e, bool filter, ContentKind content) {
  return e.kind == kEnter && e.has_link && IsChainFirst(e) && (!filter || e.content == content);
}

// Marks the child's slices in scratch->slices and renumbers the child's own links to the indexes its
// events will have; false when there is nothing to divide. gap_drop parent events at the start of
// each gap between two chunks are left out of the new list (see SubtokenizeJoinedContent). A child
// known to hold no linked event (linked false) has no links to renumber.
bool DivideChild(const base::Vec<Event>& parent, i32 first, base::Vec<Event>* child, i32 removed, i32 added,
                 DivideScratch* scratch, i32 gap_drop, bool linked = true) {
  base::Vec<SliceMark>& slices = scratch->slices;
  slices.len = 0;
  i32 shift = added - removed;
  if (parent[first].link.next < 0) {
    // A chain of one chunk, as most are: every child event lands in it, at its own index past the
    // chunk's, so the links are renumbered without a slice list.
    if (child->len == 0 || !slices.Append(SliceMark{first, 0})) return false;
    if (!linked) return true;
    i32 offset = first + shift;
    for (i32 k = NextLinkedEvent(child->els, 0, child->len); k < child->len;
         k = NextLinkedEvent(child->els, k + 1, child->len)) {
      Event& e = child->els[k];
      if (e.link.next >= 0 && e.link.next < child->len) e.link.next += offset;
    }
    return true;
  }
  MarkSlices(parent, first, *child, &slices);
  if (slices.len == 0) return false;
  if (!linked) return true;
  // Only linked events are pointed at: the index of each one a link names is worked out from its
  // slice (the last one starting at or before it; several start at one event when chunks before
  // it hold nothing), found among the few slices by halving.
  auto new_index = [&](i32 k) {
    i32 lo = 0, hi = slices.len;
    while (lo < hi) {
      i32 mid = lo + (hi - lo) / 2;
      if (slices[mid].first <= k) lo = mid + 1;
      else hi = mid;
    }
    i32 j = lo - 1;
    return k + slices[j].chunk - (2 + gap_drop) * j + shift;
  };
  for (i32 k = NextLinkedEvent(child->els, 0, child->len); k < child->len;
       k = NextLinkedEvent(child->els, k + 1, child->len)) {
    Event& e = child->els[k];
    if (e.link.next >= 0 && e.link.next < child->len) e.link.next = new_index(e.link.next);
  }
  return true;
}

// Tokenizes one chain; the strings of a text (the destinations and titles of its links) are then
// tokenized in the text's own short list while it is at hand, instead of by one more pass over
// the whole document. A content chain keeps its texts for the pass over the whole list: whether a
// paragraph opens a list item is read from the events around it.
Subresult TokenizeChainAndStrings(Tokenizer* t, ParseState* state, const base::Vec<Event>& events, i32 index,
                                  ContentKind content) {
  Subresult sub = TokenizeChain(t, events, index);
  if (content == ContentKind::Text || content == ContentKind::String) {
    while (HasChainStart(t->events)) {
      Subresult inner = Subtokenize(&t->events, state, false, ContentKind::Flow);
      SubresultAppend(&sub, &inner);
      if (inner.done || !inner.chains_made) break;
    }
  }
  return sub;
}

}  // namespace

void DivideEvents(EditMap* map, const base::Vec<Event>& parent, i32 first, base::Vec<Event>* child, i32* removed,
                  i32* added, i32 pooled_at, DivideScratch* scratch) {
  if (!DivideChild(parent, first, child, *removed, *added, scratch, 0)) return;
  const base::Vec<SliceMark>& slices = scratch->slices;
  for (i32 j = 0; j < slices.len; j++) {
    i32 end = j + 1 < slices.len ? slices[j + 1].first : child->len;
    const Event* part = child->els + slices[j].first;
    if (pooled_at >= 0) EditMapAddPooled(map, slices[j].chunk, 2, pooled_at + slices[j].first, end - slices[j].first);
    else EditMapAdd(map, slices[j].chunk, 2, part, end - slices[j].first);
  }
  *removed += 2 * slices.len;
  *added += child->len;
}

Subresult Subtokenize(base::Vec<Event>* events, ParseState* state, bool filter, ContentKind content) {
  Subresult result = {};
  result.done = 1;
  EditMap map = {};
  map.lender = state;
  // The pool that every chain's events are copied into takes the largest spare before the chains'
  // tokenizers take theirs.
  map.pool = EventBufferTake(state);
  i32 removed = 0, added = 0;
  DivideScratch divide = {};
  Tokenizer* t = nullptr;
  for (i32 index = 0; index < events->len; index++) {
    const Event& e = (*events)[index];
    if (!IsChainStart(e, filter, content)) continue;
    i32 pool_at = map.pool.len;
    if (ReserveUnzeroed(&map.pool, pool_at + 2) && WritePlainString(*events, index, state, map.pool.els + pool_at)) {
      base::Vec<Event> plain;
      plain.els = map.pool.els + pool_at;
      plain.len = 2;
      plain.cap = -2;
      result.done = 0;
      DivideEvents(&map, *events, index, &plain, &removed, &added, pool_at, &divide);
      map.pool.len = pool_at + 2;
      plain.els = nullptr;
      plain.len = plain.cap = 0;
      continue;
    }
    // One tokenizer serves every chain of the pass, its lists keeping their buffers.
    if (t) TokenizerReset(t, e.point);
    else t = TokenizerNew(e.point, state);
    if (!t) continue;
    if (state->options->gfm_task_list_item && IsFirstParagraphOfItem(*events, index)) t->first_paragraph_of_item = 1;
    // The child writes its events straight into the room at the end of the map's pool, so they are
    // not copied there afterwards; one that outgrows the room moves to a buffer of its own.
    i32 at = map.pool.len;
    bool lent = ReserveUnzeroed(&map.pool, at + ChainRoom(*events, index));
    if (lent) {
      EventsLendRoom(state, t, map.pool.els + at, map.pool.cap - at);
    }
    Subresult sub = TokenizeChainAndStrings(t, state, *events, index, e.content);
    SubresultAppend(&result, &sub);
    bool in_pool = lent && t->events.els == map.pool.els + at;
    // A chain that produced nothing stays as it is; only one that changed asks for another pass,
    // which has work only when the chain's events start chains of their own.
    // Otherwise the map copies the child's events, so its buffer goes back for the next chain at once.
    if (t->events.len > 0) {
      result.done = 0;
      if (HasChainStart(t->events)) result.chains_made = 1;
      DivideEvents(&map, *events, index, &t->events, &removed, &added, in_pool ? at : -1, &divide);
    }
    if (in_pool) {
      map.pool.len = at + t->events.len;
      t->events.els = nullptr;
      t->events.len = t->events.cap = 0;
    }
  }
  TokenizerFree(t);
  divide.Free();
  EditMapConsume(&map, events);
  EditMapFree(&map);
  return result;
}

namespace {

// The final list of a streamed pass, written front to back.
struct StreamedList {
  const base::Vec<Event>* parent;
  base::Vec<Event> out;
  base::Vec<i32> linked;        // parent indexes of the linked events copied, ascending
  base::Vec<EditGroup> groups;  // one per chunk replaced or stretch inserted, with running totals
  i32 copied;                   // parent events before this index are in out
  i32 removed;                  // parent events left out so far
  i32 added;                    // events written in their place or inserted so far
  const EditMap* pending;       // inserts queued for the parent list and written with it, or null
  i32 pending_next;             // the next of its groups to write
  // The parent index the next pending inserts go before, past every index when none are left.
  i32 PendingAt() const {
    return pending && pending_next < pending->groups.len ? pending->groups.els[pending_next].index : 0x7FFFFFFF;
  }
};

// A group at the end of the list, its fields written in its slot: a record built aside and copied
// in whole is read back before its parts have reached memory, which stalls every chunk placed.
bool AppendGroup(base::Vec<EditGroup>* groups, i32 index, i32 remove, i32 removed_total, i32 inserted_total) {
  if (groups->len >= RoomOf(*groups) && !ReserveUnzeroed(groups, groups->len + 1)) return false;
  EditGroup& g = groups->els[groups->len++];
  g.index = index;
  g.remove = remove;
  g.first_entry = 0;
  g.removed_total = removed_total;
  g.inserted_total = inserted_total;
  return true;
}

// Room for count events in out. It grows by an eighth past what is asked, not by doubling: the list
// is near its final length when it outgrows the room reserved up front, and its buffer is kept
// between parses.
bool OutRoom(StreamedList* s, i32 count) { return ReserveUnzeroedExact(&s->out, count); }

// Copies parent events [from, to) to the end of out; the walk that found them noted the linked ones.
bool CopyRun(StreamedList* s, i32 from, i32 to) {
  if (to <= from) return true;
  if (!OutRoom(s, s->out.len + (to - from))) return false;
  const Event* src = s->parent->els;
  std::memcpy((void*)(s->out.els + s->out.len), (const void*)(src + from), sizeof(Event) * (size_t)(to - from));
  s->out.len += to - from;
  return true;
}

// The events of the pending map's next group, at the end of out.
bool WritePending(StreamedList* s) {
  const EditMap& map = *s->pending;
  i32 g = s->pending_next++;
  i32 end = g + 1 < map.groups.len ? map.groups.els[g + 1].first_entry : map.edits.len;
  for (i32 k = map.groups.els[g].first_entry; k < end; k++) {
    const EditEntry& e = map.edits.els[k];
    if (e.count <= 0) continue;
    if (!OutRoom(s, s->out.len + e.count)) return false;
    std::memcpy((void*)(s->out.els + s->out.len), (const void*)(map.pool.els + e.pool_at),
                sizeof(Event) * (size_t)e.count);
    s->out.len += e.count;
    s->added += e.count;
  }
  return AppendGroup(&s->groups, map.groups.els[g].index, 0, s->removed, s->added);
}

// Copies parent events [from, to) with the pending inserts that go before them and before to.
bool CopyParent(StreamedList* s, i32 from, i32 to) {
  for (i32 at = s->PendingAt(); at <= to; at = s->PendingAt()) {
    if (at < from || !CopyRun(s, from, at) || !WritePending(s)) return false;
    from = at;
  }
  return CopyRun(s, from, to);
}

// The parent's links renumbered as the edit map does for its kept events: each kept event's next.
void RepointCopied(StreamedList* s) {
  const base::Vec<EditGroup>& groups = s->groups;
  if (groups.len == 0) return;
  i32 parent_len = s->parent->len;
  i32 r = 0;
  for (i32 i : s->linked) {
    r = GroupsAtOrBefore(groups, r, i);
    Event& e = s->out[NewIndex(groups, r, i)];
    i32 next = e.link.next;
    if (next < 0 || next >= parent_len) continue;
    e.link.next = NewIndex(groups, GroupsAtOrBefore(groups, next >= i ? r : 0, next), next);
  }
}

// Places the child's events, which sit at the end of out from at, over the chain's chunks: the
// slices move apart and the parent's events between the chunks fill the gaps, less the first
// gap_drop of each gap. False when the chunks are out of order or another chain to tokenize starts
// between them.
bool PlaceChain(StreamedList* s, i32 at, i32 count, const base::Vec<SliceMark>& slices, bool filter,
                ContentKind content, i32 gap_drop, i32* removed, i32* added) {
  const base::Vec<Event>& parent = *s->parent;
  // Pending inserts inside the chain's span would land among its slices.
  if (s->PendingAt() <= slices[slices.len - 1].chunk + 1) return false;
  i32 gaps = 0;
  for (i32 j = 1; j < slices.len; j++) {
    i32 from = slices[j - 1].chunk + 2 + gap_drop, to = slices[j].chunk;
    if (to < from) return false;
    for (i32 i = from; i < to; i++) {
      if (IsChainStart(parent[i], filter, content)) return false;
    }
    gaps += to - from;
  }
  if (!OutRoom(s, at + count + gaps)) return false;
  Event* els = s->out.els + at;
  // Slices move towards the end, the last first; then the gaps fill front to back.
  i32 shift = gaps;
  for (i32 j = slices.len - 1; j >= 1 && shift > 0; j--) {
    i32 end = j + 1 < slices.len ? slices[j + 1].first : count;
    std::memmove((void*)(els + slices[j].first + shift), (const void*)(els + slices[j].first),
                 sizeof(Event) * (size_t)(end - slices[j].first));
    shift -= slices[j].chunk - (slices[j - 1].chunk + 2 + gap_drop);
  }
  i32 placed = 0;
  for (i32 j = 1; j < slices.len; j++) {
    i32 from = slices[j - 1].chunk + 2 + gap_drop, to = slices[j].chunk;
    Event* dst = els + slices[j].first + placed;
    for (i32 i = from; i < to; i++) {
      // Copied whole: a member-wise copy of the event's bit fields costs several times more.
      std::memcpy((void*)dst++, (const void*)(parent.els + i), sizeof(Event));
      if (parent.els[i].has_link && !AppendUnzeroed(&s->linked, i)) return false;
    }
    placed += to - from;
  }
  for (i32 j = 0; j < slices.len; j++) {
    i32 end = j + 1 < slices.len ? slices[j + 1].first : count;
    *removed += 2;
    *added += end - slices[j].first;
    if (!AppendGroup(&s->groups, slices[j].chunk, 2, *removed, *added)) return false;
    if (gap_drop > 0 && j + 1 < slices.len) {
      *removed += gap_drop;
      if (!AppendGroup(&s->groups, slices[j].chunk + 2, gap_drop, *removed, *added)) return false;
    }
  }
  s->out.len = at + count + gaps;
  s->copied = slices[slices.len - 1].chunk + 2;
  return true;
}

// How a pass that releases its parent's pages behind it may do so: whether the pass cannot give up
// for its chains' sake (every chain's chunks come in order with room between them, and no chain
// starts inside another's span), so that no fallback ever reads the parent again; and how far
// before the events not yet copied it still reads, at most (a task-list check looks back from a
// paragraph over the events before it).
struct ParentRelease {
  bool sure;
  i32 lookback;
};

ParentRelease PlanParentRelease(const base::Vec<Event>& events, bool filter, ContentKind content, bool task_items) {
  ParentRelease plan = {true, 2};
  i32 span_end = 0;
  for (i32 index = NextLinkedEvent(events.els, 0, events.len); index < events.len;
       index = NextLinkedEvent(events.els, index + 1, events.len)) {
    if (!IsChainStart(events.els[index], filter, content)) continue;
    if (index < span_end) return ParentRelease{false, 0};
    i32 chunk = index;
    for (i32 next = events.els[chunk].link.next; next >= 0; next = events.els[chunk].link.next) {
      if (next < chunk + 2 || next + 1 >= events.len) return ParentRelease{false, 0};
      chunk = next;
    }
    span_end = chunk + 2;
    if (task_items && index >= 2 && events.els[index - 1].kind == kEnter &&
        events.els[index - 1].name == Name::Paragraph) {
      static const Name kSkip[] = {Name::BlankLineEnding, Name::Definition, Name::LineEnding, Name::SpaceOrTab};
      i32 at = SkipOptBack(events, index - 2, kSkip, 4);
      i32 back = index - (at > 0 ? at : 0);
      if (back > plan.lookback) plan.lookback = back;
    }
  }
  return plan;
}

// The pass over a whole list, written once, front to back, into a buffer of its own: the events
// between chains are copied as they come, each chain's child writes its events straight into the
// room after them, and the chunks of a chain over several lines move apart for the events between
// them. The edit map would instead write every child's events into its pool, renumber the links of
// the whole list and move it within itself: three passes over a list of millions of events where
// this makes one. False, with the list untouched, when a chain's chunks are out of order or another
// chain to tokenize starts between them: the caller then takes the edit map.
bool SubtokenizeStreamed(base::Vec<Event>* events, ParseState* state, bool filter, ContentKind content, i32 gap_drop,
                         const EditMap* pending, bool release_parent, Subresult* out_result) {
  // The parent's room past its length may hold pages an earlier, longer list left in: nothing reads
  // them, and while the new list is written they would count beside it.
  EventBufferReleaseFrom(events, events->len + 1);
  Subresult result = {};
  result.done = 1;
  StreamedList s = {};
  s.parent = events;
  s.pending = pending;
  // The side lists take buffers that earlier passes and parses gave back, instead of growing from
  // nothing into fresh memory on every pass.
  ListBufferTake(state, &s.groups);
  ListBufferTake(state, &s.linked);
  s.out = EventBufferTake(state);
  bool ok = ReserveUnzeroed(&s.out, events->len + events->len / 2);
  i32& removed = s.removed;
  i32& added = s.added;
  DivideScratch divide = {};
  Tokenizer* t = nullptr;
  // One walk finds the chains to tokenize and notes the linked events that are copied as they are
  // (those between a chain's chunks are noted as the chain is placed, and the walk passes over them).
  // The parent list is only read until the pass ends: its buffer and length are read once.
  const Event* parent_els = events->els;
  const i32 parent_len = events->len;
  // The last pass gives the parent's pages back as the copying passes them, so the two lists never
  // lie in memory whole at once; only where it cannot give up for the chains' sake, since its
  // fallback reads the whole parent.
  ParentRelease release = {false, 0};
  if (release_parent && BufferBytes(*events) >= 2 * kReleaseStepBytes) {
    release = PlanParentRelease(*events, filter, content, state->options->gfm_task_list_item);
  }
  i32 released = 0;  // parent events before this index are gone
  for (i32 index = NextLinkedEvent(parent_els, 0, parent_len); ok && index < parent_len;
       index = NextLinkedEvent(parent_els, index + 1, parent_len)) {
    const Event& e = parent_els[index];
    if (!IsChainStart(e, filter, content)) {
      if (index >= s.copied && !AppendUnzeroed(&s.linked, index)) ok = false;
      continue;
    }
    if (index < s.copied || !CopyParent(&s, s.copied, index)) {
      ok = false;
      break;
    }
    s.copied = index;
    // The child writes its events straight into the room at the end of the list; one that outgrows
    // the room moves to a buffer of its own and is copied back.
    i32 at = s.out.len;
    if (!OutRoom(&s, at + ChainRoom(*events, index))) {
      ok = false;
      break;
    }
    // A plain string's or paragraph's events are written without a tokenizer; the room lent to one
    // holds them.
    base::Vec<Event> plain;
    i32 plain_count = 0;
    if (e.content == ContentKind::String) {
      plain_count = WritePlainString(*events, index, state, s.out.els + at) ? 2 : 0;
    } else if (e.content == ContentKind::Content) {
      plain_count = WritePlainParagraph(*events, index, state, s.out.els + at, s.out.cap - at);
    } else if (e.content == ContentKind::Text) {
      plain_count = WritePlainText(*events, index, state, s.out.els + at, s.out.cap - at);
    }
    const bool is_plain = plain_count > 0;
    if (is_plain) {
      plain.els = s.out.els + at;
      plain.len = plain_count;
      plain.cap = -(s.out.cap - at);
    } else {
      if (t) TokenizerReset(t, e.point);
      else t = TokenizerNew(e.point, state);
      if (!t) {
        ok = false;
        break;
      }
      if (state->options->gfm_task_list_item && IsFirstParagraphOfItem(*events, index)) t->first_paragraph_of_item = 1;
      EventsLendRoom(state, t, s.out.els + at, s.out.cap - at);
      Subresult sub = TokenizeChainAndStrings(t, state, *events, index, e.content);
      SubresultAppend(&result, &sub);
    }
    base::Vec<Event>& child = is_plain ? plain : t->events;
    i32 count = child.len;
    bool divided = false;
    if (count > 0) {
      result.done = 0;
      // A plain string's or text's events have no links: neither the look for chains nor the
      // renumbering of links need pass over them.
      const bool linked = !is_plain || e.content == ContentKind::Content;
      if (linked && HasChainStart(child)) result.chains_made = 1;
      divided = DivideChild(*events, index, &child, removed, added, &divide, gap_drop, linked);
    }
    if (divided && child.els != s.out.els + at) {
      ok = OutRoom(&s, at + count);
      if (ok) std::memcpy((void*)(s.out.els + at), (const void*)child.els, sizeof(Event) * (size_t)count);
    }
    if (child.els == s.out.els + at) {
      child.els = nullptr;
      child.len = child.cap = 0;
    }
    // A chain that produced nothing stays as it is: its chunks are copied with the events around,
    // its first one noted here as a linked event and the others as the walk reaches them. Events
    // between its chunks that are to be left out would be copied with them: the pass gives up.
    if (ok && divided) {
      ok = PlaceChain(&s, at, count, divide.slices, filter, content, gap_drop, &removed, &added);
    } else if (gap_drop > 0 && e.link.next >= 0) {
      ok = false;
    } else {
      s.out.len = at;
      if (ok && !AppendUnzeroed(&s.linked, index)) ok = false;
    }
    if (release.sure && s.copied - release.lookback - released >= kReleaseStepEvents) {
      i32 upto = s.copied - release.lookback;
      EventBufferReleaseRange(events, released, upto);
      released = upto;
    }
  }
  TokenizerFree(t);
  divide.Free();
  ok = ok && CopyParent(&s, s.copied, events->len);
  if (ok) {
    RepointCopied(&s);
    if (release_parent) EventBufferGiveReleased(state, events);
    else EventBufferGive(state, events);
    *events = static_cast<base::Vec<Event>&&>(s.out);
    *out_result = static_cast<Subresult&&>(result);
  } else {
    EventBufferGive(state, &s.out);
    result.footnote_definitions.Free();
    result.definitions.Free();
    if (released > 0) {
      // Out of memory after part of the parent went: nothing is left to fall back on.
      events->len = 0;
      state->out_of_memory = 1;
      ok = true;
    }
  }
  ListBufferGive(state, &s.linked);
  ListBufferGive(state, &s.groups);
  return ok;
}

}  // namespace

Subresult SubtokenizeWhole(base::Vec<Event>* events, ParseState* state, bool filter, ContentKind content,
                           bool release_parent, EditMap* planned_inserts) {
  Subresult result = {};
  EditMap* pending = planned_inserts && planned_inserts->edits.len > 0 ? planned_inserts : nullptr;
  if (SubtokenizeStreamed(events, state, filter, content, 0, pending, release_parent, &result)) {
    if (pending) EditMapClear(pending);
    return result;
  }
  if (pending) EditMapConsume(pending, events);
  return Subtokenize(events, state, filter, content);
}

bool SubtokenizeJoinedContent(base::Vec<Event>* events, ParseState* state, EditMap* map, Subresult* out) {
  if (!EditMapPlanInserts(map)) return false;
  if (!SubtokenizeStreamed(events, state, true, ContentKind::Content, 2, map->edits.len > 0 ? map : nullptr, false,
                           out)) {
    return false;
  }
  EditMapClear(map);
  return true;
}

}  // namespace markdown
