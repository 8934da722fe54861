// The markdown machine: events with their points and links, the 32-bit state word, the tokenizer
// record that every construct's state functions read and write, the edit map and the resolver
// names. Constructs are groups of state functions `State Name(Tokenizer*)`, reached only through
// the state table (`Call`); they append events, and everything that rewrites events afterwards
// goes through the edit map.
#pragma once

#include <cstdlib>

#include "vorn/base/arena.h"
#include "vorn/base/str.h"
#include "vorn/base/types.h"
#include "vorn/base/vec.h"
#include "vorn/markdown/markdown.h"
#include "vorn/markdown/names.h"

namespace markdown {

// --- Names ---
#define MARKDOWN_ENUM_ITEM(n) n,
enum class Name : u8 { MARKDOWN_EVENT_NAMES(MARKDOWN_ENUM_ITEM) };
enum class StateName : u16 { MARKDOWN_STATE_NAMES(MARKDOWN_ENUM_ITEM) };
#undef MARKDOWN_ENUM_ITEM
constexpr int kNameCount = 141;
constexpr int kStateNameCount = 318;

bool IsVoidEvent(Name name);
const char* NameText(Name name);  // the enumerator's spelling

// --- Points, links, events ---
// Eight bytes: an event list holds one per event, and its size sets the memory every pass over the
// list moves. A point keeps no line: an event's line is the count of line endings before its index
// plus one (an index never sits between a CR and its LF), and a tokenizer counts the line it is on
// as it moves (Tokenizer::line). A column past the 30 bits it keeps (a line of hundreds of millions
// of tabs) wraps; it is read only modulo 4 at tab stops and as the distance between two points of
// one line, both of which stay exact (see ColumnsBetween).
struct Point {
  i32 column : 30;         // from 1, tab stops every 4 columns
  u32 virtual_spaces : 2;  // columns of the tab at index already passed (0 to 3)
  i32 index;               // byte offset
  Point() = default;
  constexpr Point(i32 column_, i32 index_, i32 virtual_spaces_)
      : column(column_), virtual_spaces((u32)virtual_spaces_), index(index_) {}
};
static_assert(sizeof(Point) == 8, "a point is two 32-bit words");
// Columns from a to b on one line, exact across a wrap of the stored column.
inline i32 ColumnsBetween(const Point& a, const Point& b) { return (b.column - a.column) & ((1 << 30) - 1); }
// By index, then virtual spaces.
inline bool PointBefore(const Point& a, const Point& b) {
  return a.index < b.index || (a.index == b.index && a.virtual_spaces < b.virtual_spaces);
}

struct Position {
  Point start;
  Point end;
};

enum class ContentKind : u8 { Flow, Content, String, Text };

// A chain of chunks is walked forward only: a chunk keeps the index of the next one, and whether
// one comes before it is a bit of Event::has_link (kLinkContinued). Nothing reads a previous chunk's
// index, and keeping one cost every event four bytes and every pass that moves links a second
// renumbering.
struct Link {
  i32 next;  // -1 none
};

enum EventKind : u8 { kEnter = 0, kExit = 1 };

// Bits of Event::has_link. Any bit set means linked; kLinkContinued marks a chunk that another
// links to, so that a chain starts at the linked enter without it.
constexpr u8 kLinked = 1;
constexpr u8 kLinkContinued = 4;

// Sixteen bytes; content is the kind of a linked chunk's chain and means nothing unlinked.
struct Event {
  u8 kind;  // EventKind
  Name name;
  u8 has_link;  // 0, or kLinked with kLinkContinued when a chunk links to this one
  ContentKind content;
  Point point;
  Link link;
};
static_assert(sizeof(Event) == 16, "an event is four 32-bit words");

// Whether a linked event starts its chain: no chunk links to it.
inline bool IsChainFirst(const Event& e) { return (e.has_link & kLinkContinued) == 0; }

// Event lists and the other vectors the machine appends to on every byte grow by doubling without
// zero-filling the room they gain (only the slot past the capacity is kept zero, as in every
// vector): a slot is always written before it is read, and attempts that roll back leave stale
// items past the length anyway. Zero-filling touched every page of a large list twice.
// With exact, an owned buffer that must grow takes room for count items and an eighth more: for a
// splice whose final length is known, doubling a list of millions of events would reserve room that
// no parse fills and that counts against the bytes kept between parses.
bool ReserveUnzeroedNT(base::VecNonTemplated* v, int elem, i32 count, bool exact = false);
template <typename T>
bool ReserveUnzeroed(base::Vec<T>* v, i32 count) {
  return ReserveUnzeroedNT(v->NT(), (int)sizeof(T), count);
}
template <typename T>
bool ReserveUnzeroedExact(base::Vec<T>* v, i32 count) {
  return ReserveUnzeroedNT(v->NT(), (int)sizeof(T), count, true);
}
// The room of a vector's buffer, owned or lent (a lent buffer has a negative capacity).
template <typename T>
i32 RoomOf(const base::Vec<T>& v) {
  return v.cap < 0 ? -v.cap : v.cap;
}
template <typename T>
bool AppendUnzeroed(base::Vec<T>* v, const T& item) {
  if (v->len >= RoomOf(*v) && !ReserveUnzeroed(v, v->len + 1)) return false;
  v->els[v->len++] = item;
  return true;
}
inline bool AppendEvent(base::Vec<Event>* events, const Event& event) { return AppendUnzeroed(events, event); }

// --- The state word: the kind in the low byte, the state name in the upper 16 bits ---
using State = u32;
enum class StateKind : u8 { Ok = 0, Nok = 1, Next = 2, Retry = 3 };
constexpr State kOk = 0;
constexpr State kNok = 1;
constexpr State Next(StateName n) { return 2u | ((u32)n << 16); }
constexpr State Retry(StateName n) { return 3u | ((u32)n << 16); }
constexpr StateKind KindOf(State s) { return (StateKind)(s & 0xFF); }
constexpr StateName NameOf(State s) { return (StateName)(s >> 16); }

struct Tokenizer;
using StateFn = State (*)(Tokenizer*);
#define MARKDOWN_DECLARE_STATE(n) State n(Tokenizer* t);
MARKDOWN_STATE_NAMES(MARKDOWN_DECLARE_STATE)
#undef MARKDOWN_DECLARE_STATE
extern const StateFn kStateFns[kStateNameCount];
State Call(Tokenizer* t, StateName name);

// --- Parse state and results ---
// Open addressing from an identifier to its first entry in a list (entry + 1; 0 empty).
struct IdentifierIndex {
  base::Vec<u32> slots;
  i32 indexed;  // entries of the list already in the slots
};

constexpr int kSpareEventBuffers = 6;

// A heap buffer of one of a parse's side lists (edit-map records, per-line lists), lent from list to
// list whatever their item type, as event buffers are.
struct ListBuffer {
  void* els = nullptr;
  i64 bytes = 0;
  ListBuffer() = default;
  ListBuffer(const ListBuffer&) = delete;  // one owner: the slots hand the pointer over by hand
  ListBuffer& operator=(const ListBuffer&) = delete;
  ~ListBuffer() { std::free(els); }
};
constexpr int kSpareListBuffers = 8;

struct ParseState {
  base::Arena* arena;    // the caller's result arena
  base::Arena* scratch;  // private to the parse
  const ParseOptions* options;
  const char* bytes;
  i32 length;
  base::Vec<base::Str> definitions;           // normalised identifiers (strings in scratch)
  base::Vec<base::Str> footnote_definitions;  // normalised identifiers (strings in scratch)
  // Hash indexes over the two lists, brought up to date on lookup (the lists only grow), so that
  // every label end asks in constant time instead of scanning every definition.
  IdentifierIndex definition_index;
  IdentifierIndex footnote_index;
  // Event buffers that finished tokenizers and edit maps gave back, lent to the next one that
  // needs a buffer: large lists are touched once per parse instead of every list growing from
  // fresh memory. Parse keeps them for the next parse on its thread before it returns.
  base::Vec<Event> spare_events[kSpareEventBuffers];
  bool spare_cold[kSpareEventBuffers];  // the spare's pages went back to the system
  // A pass that had given part of its list back ran out of memory: the events are lost, and the
  // parse has no result.
  u8 out_of_memory;
  // Side-list buffers, lent and kept between parses in the same way.
  ListBuffer spare_lists[kSpareListBuffers];
  // The index of the source's first CR (its length when it has none), found once for the bytes
  // and length it was looked up for: tokenizers read it at every start.
  const char* first_cr_of = nullptr;
  i32 first_cr_length = -1;
  i32 first_cr = 0;
};

// An empty event buffer: the largest spare, or a smaller one with its pages still in (not cold)
// when it holds at least half as much.
base::Vec<Event> EventBufferTake(ParseState* state);
// Keeps the buffer as a spare when it is larger than the smallest one, otherwise frees it. Cold: its
// pages went back to the system.
void EventBufferGive(ParseState* state, base::Vec<Event>* buffer, bool cold = false);
// As EventBufferGive for a list whose events are all dead: the whole large pages of its buffer go
// back to the system first, keeping the mapping, and the spare is marked cold. A parse moves its
// events from list to list a few times, and a list left behind would otherwise stay resident beside
// the next one and beside the tree until the parse ends.
void EventBufferGiveReleased(ParseState* state, base::Vec<Event>* buffer);
// Gives back the whole large pages of the buffer's room from item `from` on, keeping the mapping;
// the items there read as zero afterwards. For room past a list's length that an earlier, longer
// list left resident.
void EventBufferReleaseFrom(base::Vec<Event>* buffer, i32 from);
// The same for the items [from, to) of the buffer's room, whose events are dead.
void EventBufferReleaseRange(base::Vec<Event>* buffer, i32 from, i32 to);
// Released pages are given back in steps of at least this many bytes: a call per large page would
// cost a system call for every 2 MiB a pass copies.
constexpr i64 kReleaseStepBytes = 8ll << 20;
constexpr i32 kReleaseStepEvents = (i32)(kReleaseStepBytes / sizeof(Event));
// The bytes of an owned buffer's room; 0 for none or a lent one.
i64 BufferBytes(const base::Vec<Event>& v);
// Gives the tokenizer's own event buffer back and has it write into `room` (up to `cap` events) of
// a list it does not own; once it outgrows that room it moves to a buffer of its own.
void EventsLendRoom(ParseState* state, Tokenizer* t, Event* room, i32 cap);
// Keeps the buffer for the next parse on this thread, under the same rule and a bound on the bytes
// kept; the giver holds nothing afterwards. Parse starts with what earlier parses kept.
void EventBufferRetain(base::Vec<Event>* buffer, bool cold = false);

// Lends the largest spare list buffer to a vector without a buffer of its own; it grows from there
// like any other (its room past the length holds stale items, so only appends may fill it).
void ListBufferTakeNT(ParseState* state, base::VecNonTemplated* v, int elem);
// Keeps the vector's buffer as a spare when it is larger than the smallest one, otherwise frees it;
// the vector is empty afterwards.
void ListBufferGiveNT(ParseState* state, base::VecNonTemplated* v, int elem);
template <typename T>
void ListBufferTake(ParseState* state, base::Vec<T>* v) {
  if (state && v->cap == 0) ListBufferTakeNT(state, v->NT(), (int)sizeof(T));
}
template <typename T>
void ListBufferGive(ParseState* state, base::Vec<T>* v) {
  if (v->cap == 0) {  // no buffer to keep or free
    v->len = 0;
    v->els = nullptr;
    return;
  }
  if (state) ListBufferGiveNT(state, v->NT(), (int)sizeof(T));
  else v->Free();
}

bool ParseStateHasDefinition(ParseState* state, base::Str identifier);
bool ParseStateHasFootnoteDefinition(ParseState* state, base::Str identifier);

struct Subresult {
  u8 done;
  // Set by Subtokenize when the events it produced start chains of their own: a pass after one
  // without them would find nothing to tokenize.
  u8 chains_made;
  base::Vec<base::Str> footnote_definitions;
  base::Vec<base::Str> definitions;
};
void SubresultAppend(Subresult* target, Subresult* source);

// --- Edit map ---
// One queued splice: at index, remove events and insert a group of events. Groups at one index
// apply in a fixed order: those added "before" first, newest first, then the others in the order
// they were added. key holds the index in its upper half and that order in its lower half, so one
// sort by key puts every group in its place.
struct EditEntry {
  u64 key;
  i32 remove;
  i32 count;
  i32 pool_at;  // first event in the map's pool
};

// A distinct index of the sorted entries with the totals up to and including it.
struct EditGroup {
  i32 index;
  i32 remove;
  i32 first_entry;
  i32 removed_total;
  i32 inserted_total;
};

// A run of kept events: from its old index to its new one.
struct EditRun {
  i32 from;
  i32 to;
  i32 count;
};

// The inserted events live in one flat pool and every entry is a small fixed record, so queueing
// costs a copy of the events and nothing per record; applying sorts the entries once and rewrites
// the list in one linear pass. The buffers stay with the map between applications.
struct ParseState;
struct EditMap {
  ParseState* lender;  // where the pool comes from and goes back to; null: the heap
  base::Vec<EditEntry> edits;
  base::Vec<Event> pool;
  base::Vec<EditGroup> groups;
  base::Vec<EditRun> runs;
  base::Vec<i32> insert_at;
  u32 added;  // groups queued since the last application
};

void EditMapAdd(EditMap* map, i32 index, i32 remove, const Event* events, i32 count);
void EditMapAddBefore(EditMap* map, i32 index, i32 remove, const Event* events, i32 count);
// As EditMapAdd for events already written into the map's pool at pool_at (the caller moves the
// pool's length past them).
void EditMapAddPooled(EditMap* map, i32 index, i32 remove, i32 pool_at, i32 count);
// Room for about this many groups and inserted events, for a resolver that can tell: growing a
// long map by doubling would copy it each time.
void EditMapReserve(EditMap* map, i32 groups, i32 events);
void EditMapConsume(EditMap* map, base::Vec<Event>* events);
// Sorts and groups the queued entries for a pass that writes them itself as it copies the list
// (and then clears the map); false when a group removes events or an inserted event has a link.
bool EditMapPlanInserts(EditMap* map);
// Empties the map without applying it.
void EditMapClear(EditMap* map);
// The number of groups (sorted by index, with running totals) at or before old, searched from a
// count known not to exceed it.
i32 GroupsAtOrBefore(const base::Vec<EditGroup>& groups, i32 known, i32 old);
// The index an event will have once the first count groups (those at or before it) apply.
i32 NewIndex(const base::Vec<EditGroup>& groups, i32 count, i32 old);
// The first event in [from, to) that has a link, or to. Few events have one: the whole-list walks
// that look only for those pass over the others four at a time.
inline i32 NextLinkedEvent(const Event* els, i32 from, i32 to) {
  i32 i = from;
  while (i + 4 <= to && (els[i].has_link | els[i + 1].has_link | els[i + 2].has_link | els[i + 3].has_link) == 0)
    i += 4;
  while (i < to && !els[i].has_link) i++;
  return i;
}
// The first event in [from, to) with the given name, or to. The resolvers that look for one
// construct's events walk lists of millions in which few have its name: the names are compared
// four events at a time where the machine has vector compares.
i32 NextNamedEvent(const Event* els, i32 from, i32 to, Name name);
void EditMapFree(EditMap* map);

enum class ResolveName : u8 { LabelEnd, Attention, GfmTable, HeadingSetext, ListItem, Content, Data, String, Text };
constexpr int kResolveNameCount = 9;

// --- The tokenizer ---
struct LineStart {
  i32 index;
  i32 virtual_spaces;
};

struct Attempt {
  State ok;
  State nok;
  u8 is_check;
  u8 has_progress;
  i32 events_length;
  i32 stack_length;
  i32 previous;
  i32 current;
  Point point;
  i32 line;
  // Restored with the point: an exit right after a line ending takes the start of that line, and
  // a line ending consumed inside a failed attempt must not move it to the next line.
  Point line_start;
};

enum ContainerKind : u8 { kContainerBlockQuote = 0, kContainerListItem = 1, kContainerFootnote = 2 };

struct Container {
  u8 kind;
  u8 blank_initial;
  i32 size;
};

// A label start ("[", "![" or "[^") and, once its label end succeeded, the label: kind 0 image,
// 1 link, 2 footnote call, 3 footnote call tried as a link; the enter and exit indexes of the
// start's events; the index of the label end's enter and of the last event of the label end; the
// line (as the tokenizer counts it) of the start's exit, where the label's text starts.
struct LabelRecord {
  u8 kind;
  i32 start_enter;
  i32 start_exit;
  i32 end_enter;
  i32 end_last;
  i32 start_line;
};

// Where in a text no closer of a code span or inline math run follows: after a scan from an opener
// ran to the end without one, every run seen on the way is recorded by length (its last start), so a
// later opener of a length whose last run lies before it fails without scanning again.
struct RawTextRuns {
  i32 complete_from;    // -1 until a scan ran to the end; then the index its opener ended at
  base::Vec<i32> last;  // by run length: the start index of the last run seen, -1 none
};

// What the autolink-literal scans remember so that hostile text stays linear: the domain being read
// (where it started, the last underscore in its current and previous label, the last byte of kind
// other) and the last domain that failed with the same facts, which answer for any later domain
// starting inside it; and the last trail scan that failed, from where to the byte that failed it.
struct AutolinkScans {
  i32 domain_start;
  i32 label_underscore;
  i32 previous_label_underscore;
  i32 last_other;
  i32 failed_domain_start;  // -1 none
  i32 failed_domain_end;
  i32 failed_domain_underscore;
  i32 failed_domain_other;
  i32 trail_start;
  i32 failed_trail_start;  // -1 none
  i32 failed_trail_at;
};

// Byte classes for data and runs of plain bytes. A marker byte may start an inline construct, so
// text and string data stop there; a run stops at every marker and at tab, CR and LF, whose columns
// and lines only MoveOne keeps.
// Two markers start their construct only after some bytes: "h" and "H" (a literal autolink's
// protocol) never after an ASCII letter, "w" and "W" (its "www.") only after a boundary
// (IsWwwBoundary). Elsewhere the construct fails at once and the data goes on over the marker,
// so a run goes on over it too: English text would otherwise stop at nearly every word with an h
// or a w in it, and be merged back into one data span afterwards.
constexpr u8 kMarkerByte = 1;
constexpr u8 kRunStop = 2;
constexpr u8 kStartsAfterNonLetter = 4;
constexpr u8 kStartsAtWwwBoundary = 8;
struct ByteClasses {
  u8 of[256];
  u8 no_markers;  // only tab, CR and LF stop a run: ConsumeRun scans for them 16 bytes a step
};
constexpr ByteClasses MakeByteClasses(const char* markers) {
  ByteClasses classes = {};
  classes.no_markers = *markers == 0 ? 1 : 0;
  for (const char* m = markers; *m; m++) {
    u8 b = (u8)*m;
    classes.of[b] = kMarkerByte | kRunStop;
    if (b == 'h' || b == 'H') classes.of[b] |= kStartsAfterNonLetter;
    if (b == 'w' || b == 'W') classes.of[b] |= kStartsAtWwwBoundary;
  }
  for (u8 b : {(u8)'\t', (u8)'\r', (u8)'\n'}) classes.of[b] |= kRunStop;
  return classes;
}
// Whether a "www." literal may start after this character (-1: the start of the text).
inline bool IsWwwBoundary(i32 previous) {
  return previous < 0 || previous == '\t' || previous == '\n' || previous == ' ' || previous == '(' ||
         previous == '*' || previous == '_' || previous == '[' || previous == ']' || previous == '~';
}

// The container exits that one line of the document closed, placed when the flow's events are.
struct LineExits {
  i32 line;  // from 0, the document's first line
  base::ArenaVec<Event> exits;
};

struct Tokenizer {
  // Lists a reset keeps with their buffers, emptied (see TokenizerReset): they come first, so that
  // the rest of the record is zeroed in one go from `bytes` on.
  base::Vec<Event> events;
  base::Vec<Attempt> attempts;
  base::Vec<Name> stack;
  base::Vec<ResolveName> resolvers;
  base::Vec<Container> containers;
  base::Vec<LabelRecord> label_starts;
  base::Vec<LabelRecord> loose_label_starts;
  base::Vec<LabelRecord> labels;
  base::Vec<char> label_identifier;  // the identifier of the label end being tried
  base::Vec<i32> line_indent_ends;   // by line from first_line: where its indentation ends, -1 unknown
  RawTextRuns raw_text_runs[2];      // backtick, dollar
  // The source, as in the parse state: read at nearly every step, one load nearer.
  const u8* bytes;
  i32 length;
  // No CR LF pair ends at or before this index: every enter and exit asks whether its point lies
  // between a CR and its LF, and most sources hold no CR at all.
  i32 first_cr;
  // By line from first_line: where a line's content starts after the skip defined for it (an index
  // of -1: at the line's start). Only lines with a skip, and the lines before them, have an entry:
  // most tokenizers of a chain define none, and pass their lines without writing to the list.
  base::Vec<LineStart> line_content_starts;
  i32 line_slots_passed;  // the last line (from first_line) a line feed has moved onto, -1 none
  i32 first_line;         // the line at the start: 1
  Point line_start;
  i32 current;
  i32 previous;
  Point point;
  // The point's line: 1 at the tokenizer's start, one more after each line ending it moves over.
  // Lines are read only against first_line (the slots of the per-line lists) and against each other.
  i32 line;
  i32 push_end;  // the index the push under way stops at
  EditMap map;
  ParseState* parse_state;
  Tokenizer* flow_child;
  State flow_child_state;
  u8 has_flow_child_state;
  i32 containers_continued;
  i32 last_flow_chunk;
  // The exits of the containers that lines closed, only for the lines that closed any (most close
  // none), in line order; pending_lines counts the lines handed to the flow. A slot for every line
  // cost 24 bytes a line, held until the parse ends.
  base::Vec<LineExits> pending_container_exits;
  i32 pending_lines;
  i32 bulk_lines;  // lines of a code block the push under way takes besides its first
  u8 lazy_allowed;
  u8 first_paragraph_of_item;
  // Whitespace with one line ending.
  u8 eol_content_present;
  ContentKind eol_content;
  u8 eol_connect;
  u8 eol_ok;
  // Space-or-tab runs.
  u8 whitespace_connect;
  u8 whitespace_content_present;
  ContentKind whitespace_content;
  i32 whitespace_min;
  i32 whitespace_max;
  i32 whitespace_size;
  Name whitespace_name;
  // Labels (their lists come first).
  // Starts below this stack height that are links or footnote calls are inactive: a later link
  // closed while they were open. One mark instead of flagging each start.
  i32 label_inactive_below;
  // The last run of spaces and tabs that an item's continuation looked through: from its first
  // byte to the byte after it (0 when none yet). Every item open on a line asks whether the rest
  // of the line is blank from its own column; within one run the answer is the same.
  i32 blank_run_from;
  i32 blank_run_end;
  // For each title closing byte (double quote, single quote, ")"): the index after which a title
  // scan found no closer before the end, -1 none.
  i32 title_unclosed_from[3];
  // Inline raw HTML, for each terminator (see html_text.cpp): the index from which a scan ran to the
  // end without finding it, -1 none; and where the scan under way started.
  i32 html_unclosed_from[6];
  i32 html_scan_from;
  AutolinkScans autolink;
  base::Vec<base::Str> definitions;
  base::Vec<base::Str> footnote_definitions;
  // Shared construct scratch.
  u8 connect;
  u8 marker;
  u8 second_marker;
  const ByteClasses* inline_markers;  // of the text or string being tokenized; null: none
  u8 seen;
  i32 count_a;
  i32 count_b;
  i32 count_c;
  i32 range_start;  // where the inside of a code span or a title being scanned starts
  i32 range_end;
  Name name_1, name_2, name_3, name_4, name_5, name_6;
  // The last thematic break scan that failed: a scan starting between its start and the byte
  // where it failed, for the same marker, fails there too (nested list items ask from every marker).
  i32 break_scan_start;
  i32 break_failed_at;
  u8 break_failed_marker;
  u8 interrupt;
  u8 concrete;
  u8 lazy;
  u8 pierce;
};

Tokenizer* TokenizerNew(Point start, ParseState* parse_state);
// The tokenizer as TokenizerNew leaves it, at another start, its own lists keeping their buffers
// (with no event buffer taken: the caller gives it one).
void TokenizerReset(Tokenizer* t, Point start);
void TokenizerFree(Tokenizer* t);
void TokenizerAttempt(Tokenizer* t, State ok, State nok);
// Whether the construct that the start state begins is sure to fail on the current character
// without a change (CannotStart: its first byte is none it may start with, nor space or tab), and a
// read at the point gives that character again: an attempt of it would roll back to here and read
// it again, so the caller may go on to its nok state with a Retry instead. Known for the constructs
// tried at every line (MayStartWith); false for the others. Inline: callers name the construct, and
// the test folds to its case.
inline bool FailsAtOnce(const Tokenizer* t, StateName start);
void TokenizerCheck(Tokenizer* t, State ok, State nok);
State Push(Tokenizer* t, i32 from_index, i32 from_vs, i32 to_index, i32 to_vs, State state);
State PushImpl(Tokenizer* t, i32 from_index, i32 from_vs, i32 to_index, i32 to_vs, State state, bool flush);
// With inserts_out, edits the resolvers queued that only insert events without links are handed
// over there, planned (EditMapPlanInserts), instead of applied to the list: the caller's next pass
// over the whole list writes them as it writes the list. Any other edits are applied as always.
Subresult Flush(Tokenizer* t, State state, bool resolve, EditMap* inserts_out = nullptr);
void Enter(Tokenizer* t, Name name);
// A chunk of a chain of the given content, after the chunk at previous (-1: the chain's first).
void EnterLink(Tokenizer* t, Name name, ContentKind content, i32 previous = -1);
void Exit(Tokenizer* t, Name name);
// Consume for a tab, a line ending or the end of the bytes (Consume takes a plain byte itself).
void ConsumeOther(Tokenizer* t);
inline void Consume(Tokenizer* t);
// After a line feed: moves on to the content start defined for the new line (its container prefix).
void MoveToLineContent(Tokenizer* t);
// After Consume, by a state that would consume each following byte the same way and come back to
// itself: moves on over them at once, up to a byte whose class stops the run or the end of the push.
void ConsumeRun(Tokenizer* t, const ByteClasses& classes);
// The same for a run of one plain byte (a fence's marker, neither tab, CR nor LF): moves on over
// every following copy of it, up to the end of the push, and returns how many it passed.
i32 ConsumeSame(Tokenizer* t, u8 byte);
// The first index from at on, before end, that holds a tab, CR or LF; end when none does. The
// bytes hold length bytes (the scan may read up to there).
i32 LineBytesEnd(const u8* bytes, i32 at, i32 end, i32 length);
void MoveOne(Tokenizer* t);
// Where the content of the point's line starts: the tokenizer moves there when it reaches that line.
// The point lies on the tokenizer's line or a later one, which is counted from the bytes between.
inline void DefineSkip(Tokenizer* t, Point point);
// DefineSkip for any skip other than one to the line start the tokenizer stands on.
void DefineSkipAhead(Tokenizer* t, Point point);
// The line endings from index from up to to (negative when to lies before from), counted as MoveOne
// moves over them: a CR LF pair once, at its LF.
i32 LineEndingsBetween(const Tokenizer* t, i32 from, i32 to);
// An event around the current character alone: enter, consume, exit.
void EnterConsumeExit(Tokenizer* t, Name name);
// Every name slot back to Data, as each user of the slots leaves them.
void ResetNameSlots(Tokenizer* t);
void SubtokenizeLinkTo(base::Vec<Event>* events, i32 a, i32 b);
// The final event list of a document; the caller frees it.
base::Vec<Event> Parse(ParseState* state);
void ParseStateFree(ParseState* state);

// --- Subtokenizing and resolvers ---
Subresult Subtokenize(base::Vec<Event>* events, ParseState* state, bool filter, ContentKind content);
// Subtokenize for a parse's whole list: the same events, written in one pass into a new buffer.
// With release_parent, the old buffer goes back with its pages released (EventBufferGiveReleased):
// the caller's last pass, after which nothing reads the old list again. Inserts planned for the list
// (see Flush) are written with it, or applied before a pass that cannot write them; the map is
// empty afterwards.
Subresult SubtokenizeWhole(base::Vec<Event>* events, ParseState* state, bool filter, ContentKind content,
                           bool release_parent = false, EditMap* planned_inserts = nullptr);
// The content pass over a whole list whose content chunks were linked over lines, each chunk's exit
// taking the line ending after it: that line ending's two events, which open the gap before the
// next chunk, are left out as the list is written instead of being removed from the list first.
// False, with the list untouched, where the streamed pass cannot run.
// The map's queued inserts, where it holds nothing else, are written as the list is.
bool SubtokenizeJoinedContent(base::Vec<Event>* events, ParseState* state, EditMap* map, Subresult* out);
struct SliceMark {
  i32 chunk;  // parent index of the chunk's enter event
  i32 first;  // first child event of the slice
};
// The lists one division works in, kept by a caller that divides many chains in a row.
struct DivideScratch {
  base::Vec<SliceMark> slices;
  void Free() { slices.Free(); }
};
// Queues the child's events in place of the chunks of the chain at first. With pooled_at (not -1)
// the child's list is the map's own pool from that index, and nothing is copied.
void DivideEvents(EditMap* map, const base::Vec<Event>& parent, i32 first, base::Vec<Event>* child, i32* removed,
                  i32* added, i32 pooled_at, DivideScratch* scratch);
bool ResolveCall(Tokenizer* t, ResolveName name, Subresult* out);
void RegisterResolver(Tokenizer* t, ResolveName name);
void RegisterResolverBefore(Tokenizer* t, ResolveName name);

// --- Characters ---
int Classify(i32 code_point);  // 0 whitespace, 1 punctuation, 2 other
bool IsAsciiPunctuation(i32 c);
bool IsUnicodePunctuation(u32 code_point);
i32 CharAfterIndex(base::Str source, i32 index);
// The class (as Classify) of the character starting at index; the end of the source is whitespace.
int KindAfterIndex(base::Str source, i32 index);
i32 CharBeforeIndex(base::Str source, i32 index);
base::Str StrOwn(base::Arena* arena, const char* bytes, i32 length);
base::Str StrOwn(base::Arena* arena, base::Str s);

struct Slice {
  base::Str bytes;
  i32 before;
  i32 after;
};
base::Str SliceSerialize(base::Arena* arena, const Slice& slice);
Slice SliceFromPosition(base::Str source, const Position& position);
Slice SliceFromIndices(base::Str source, i32 start, i32 end);
Point PointShiftTo(Point point, base::Str source, i32 index);

// --- Event-list helpers ---
// An unlinked event made by a resolver.
Event MakeEvent(u8 kind, Name name, Point point);
i32 SkipTo(const base::Vec<Event>& events, i32 index, const Name* names, int count);
i32 SkipToBack(const base::Vec<Event>& events, i32 index, const Name* names, int count);
i32 SkipOpt(const base::Vec<Event>& events, i32 index, const Name* names, int count);
i32 SkipOptBack(const base::Vec<Event>& events, i32 index, const Name* names, int count);
Position PositionFromExitEvent(const base::Vec<Event>& events, i32 index);

// --- Whitespace partials (entry functions return the first state's name) ---
struct SpaceOrTabOptions {
  int min;
  int max;
  Name kind;
  bool connect;
  bool has_content;
  ContentKind content;
};
struct SpaceOrTabEolOptions {
  bool connect;
  bool has_content;
  ContentKind content;
};
constexpr int kNoBound = 2147483647;
StateName SpaceOrTab(Tokenizer* t);
StateName SpaceOrTabMinMax(Tokenizer* t, int min, int max);
StateName SpaceOrTabWithOptions(Tokenizer* t, const SpaceOrTabOptions& options);
StateName SpaceOrTabEol(Tokenizer* t);
StateName SpaceOrTabEolWithOptions(Tokenizer* t, const SpaceOrTabEolOptions& options);
// The run before a construct that may be indented: at most 3 columns while indented code is on,
// any number when it is off.
StateName LeadingIndent(Tokenizer* t, int min);

extern const ByteClasses kTextMarkers;
extern const ByteClasses kLineBytes;  // no markers: runs stop at tab, CR and LF
// Tag names of raw HTML blocks, each zero-terminated, the run ended by an empty name.
extern const char kHtmlRawNames[];
extern const char kHtmlBlockNames[];
extern const char kHtmlCdataOpen[];                  // "CDATA["
bool HtmlNameIn(const char* names, base::Str name);  // ASCII case ignored
extern const ByteClasses kStringMarkers;

// --- Resolvers and helpers of the constructs ---
void DataResolve(Tokenizer* t);
void HeadingSetextResolve(Tokenizer* t);
bool ContentResolve(Tokenizer* t, Subresult* out);
void LabelEndResolve(Tokenizer* t);
void AttentionResolve(Tokenizer* t);
void GfmTableResolve(Tokenizer* t);
// One cell of a table row, as event indexes (0 unset): where the exit of the cell before it goes,
// where it starts, its first data-like enter and its last data-like exit.
struct CellRange {
  i32 previous_end;
  i32 start;
  i32 first_data;
  i32 last_data;
};
// Writes the events of one cell through the edit map; row_end -1 when the row goes on.
void FlushCell(Tokenizer* t, const CellRange& range, bool in_delimiter_row, i32 row_end);
void ListItemResolve(Tokenizer* t);
void ResolveWhitespace(Tokenizer* t, bool hard_break, bool trim_whole);
void GfmAutolinkLiteralResolve(Tokenizer* t);
// Character reference values: the most characters and the characters allowed by marker ("&"
// named, "#" decimal, "x" hexadecimal).
int CharacterReferenceValueMax(unsigned char marker);
bool CharacterReferenceValueTest(unsigned char marker, unsigned char byte);
base::Str NormalizeIdentifier(base::Arena* arena, base::Str value);
// NormalizeIdentifier with every letter's case fully folded (ASCII letters stay capitals): the form
// in which definitions are recorded and labels looked up.
base::Str IdentifierKey(base::Arena* arena, base::Str value);

// Containers closing on a line: after its flow, because a new container starts, or at the end.
enum class Phase : u8 { After, Prefix, End };
void ExitContainers(Tokenizer* t, Phase phase);

// The compiler: the tree of a final event list, or null.
Node* ToMdastCompile(const base::Vec<Event>& events, ParseState* state, NodePositions* positions);
// Spread of lists and items: ListSpreads sets out[i] (out holds one byte per event) for every list
// and item entered at i, from the span at from to its exit (the whole list when from is 0), in one
// pass. With include_items a spread item spreads its list too.
void ListSpreads(const base::Vec<Event>& events, i32 from, bool include_items, base::Vec<u8>* out);
bool ListLoose(const base::Vec<Event>& events, i32 index, bool include_items);
bool ListItemLoose(const base::Vec<Event>& events, i32 index);
// The position of a table's column-alignment array (0 without delimiter cells).
u32 GfmTableAlign(const base::Vec<Event>& events, i32 index, base::Arena* arena);

// Byte of the source at an index (the caller checks the bound).
inline u8 ByteAt(const Tokenizer* t, i32 index) { return t->bytes[index]; }
inline bool IsSpaceOrTab(i32 c) { return c == ' ' || c == '\t'; }
inline bool IsAsciiAlpha(i32 c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
inline bool IsAsciiAlphanumeric(i32 c) { return IsAsciiAlpha(c) || (c >= '0' && c <= '9'); }
inline const ParseOptions& Options(const Tokenizer* t) { return *t->parse_state->options; }

// The bytes other than space and tab that a construct tried at every line may start with, after
// its indent: its start state fails at once on any other (it reads this set), and FailsAtOnce
// answers from it. Inline, so each caller's construct folds to its case; true for a construct that
// is not one of these (it may start with anything).
inline bool MayStartWith(StateName start, i32 c) {
  switch (start) {
    case StateName::BlankLineStart:
      return c == '\n';
    case StateName::BlockQuoteStart:
      return c == '>';
    case StateName::CodeIndentedStart:
      return false;
    case StateName::GfmFootnoteDefinitionStart:
      return c == '[';
    case StateName::HeadingAtxStart:
      return c == '#';
    case StateName::HeadingSetextStart:
      return c == '=' || c == '-';
    case StateName::HtmlFlowStart:
      return c == '<';
    case StateName::ListItemStart:
      return c == '*' || c == '-' || c == '+' || (c >= '0' && c <= '9');
    case StateName::RawFlowStart:
      return c == '`' || c == '~' || c == '$';
    case StateName::ThematicBreakStart:
      return c == '*' || c == '-' || c == '_';
    default:
      return true;
  }
}

// Whether the character is neither an indent nor a byte the construct may start with: its start
// state's first test.
inline bool CannotStart(StateName start, i32 c) { return !IsSpaceOrTab(c) && !MayStartWith(start, c); }

inline bool FailsAtOnce(const Tokenizer* t, StateName start) {
  i32 c = t->current;
  if (c < 0 || !CannotStart(start, c)) return false;
  i32 index = t->point.index;
  return index < t->push_end && index < t->length && ByteAt(t, index) == c;
}

// A plain byte (neither tab, CR nor LF) moves one column, in line: nearly every consumed byte is
// one, and consuming is done at almost every state.
// A line feed, the byte consumed next most often (at the end of every line in every tokenizer of
// a chain), moves to the next line in line too; only a line with a content start defined for it
// calls out to move there.
inline void Consume(Tokenizer* t) {
  i32 index = t->point.index;
  if (index < t->length && t->bytes[index] > '\r') {
    t->point.index = index + 1;
    t->point.column++;
    t->point.virtual_spaces = 0;
    t->previous = t->current;
    t->current = -1;
    return;
  }
  if (index < t->length && t->bytes[index] == '\n') {
    t->point.index = index + 1;
    t->point.virtual_spaces = 0;
    t->point.column = 1;
    t->line++;
    i32 slot = t->line - t->first_line;
    if (slot > t->line_slots_passed) t->line_slots_passed = slot;
    t->line_start = t->point;
    if (slot >= 0 && slot < t->line_content_starts.len) MoveToLineContent(t);
    t->previous = t->current;
    t->current = -1;
    return;
  }
  ConsumeOther(t);
}

// A skip to the very point the tokenizer stands on, at the start of its line, for which no entry
// is made yet, moves nothing and reads as no entry: the lines before it are passed, so filling them
// would write "starts where it starts" for each. Most lines of a document and most chunks of a
// chain after the first start so, where no container prefix comes before them: that test is made
// in line, without a call.
inline void DefineSkip(Tokenizer* t, Point point) {
  if (point.index == t->point.index && point.column == 1 && point.virtual_spaces == 0 && t->point.column == 1 &&
      t->line - t->first_line >= t->line_content_starts.len) {
    return;
  }
  DefineSkipAhead(t, point);
}

// On a line feed byte: the index where the next line's content starts, where consuming the line
// feed and reading the next character would be plain steps (the content start, after the skip
// defined for that line, lies before the push's end, is reached with no virtual spaces and holds
// neither a tab nor a CR); -1 otherwise.
inline i32 ContentStartAfterLineFeed(const Tokenizer* t) {
  i32 index = t->point.index;
  if (index >= t->length || t->bytes[index] != '\n') return -1;
  i32 at = index + 1;
  i32 slot = t->line + 1 - t->first_line;
  if (slot >= 0 && slot < t->line_content_starts.len) {
    const LineStart& start = t->line_content_starts.els[slot];
    if (start.virtual_spaces != 0) return -1;
    if (start.index > at) at = start.index;
  }
  if (at >= t->push_end || at >= t->length) return -1;
  u8 b = t->bytes[at];
  return b == '\t' || b == '\r' ? -1 : at;
}

// For a state that has consumed and would return Next to a state of its own construct: reads the
// next character as the feed loop would, when that read is a plain one (the point lies before the
// push's end, on a byte other than CR, whose read may move over it), so that the state goes on at
// once instead of a round through the loop. False leaves the current character as it was: the
// state returns Next and the loop reads.
inline bool PeekCurrent(Tokenizer* t) {
  i32 index = t->point.index;
  if (index >= t->push_end || index >= t->length) return false;
  u8 b = t->bytes[index];
  if (b == '\r') return false;
  t->current = b == '\t' ? (t->point.virtual_spaces != 0 ? ' ' : '\t') : b;
  return true;
}

}  // namespace markdown
