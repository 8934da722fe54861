// The diff model's records: the value records callers point into a diff with, the file's
// accessors and destruction, and the two steps every builder runs last (the line records with
// their expanded tabs and display chunks, and the patch order). A file's strings all live in its
// arena; the arena sits in a heap block sized from the file's text, so a patch of many small
// files takes no mapping per file (the kernel limits a process to about 65,000 of them).
#include "vorn/data_view/diff_file.h"

#include <cstdlib>
#include <cstring>

namespace vorn::component {

// --- Value records ---

DiffLinePosition DiffLinePosition::New(base::Str path, DiffSide side, u64 line) {
  // Line numbers count from 1, so 0 is raised to 1.
  DiffLinePosition p;
  p.path = path;
  p.side = side;
  p.line = line < 1 ? 1 : line;
  return p;
}

// Both ends are inclusive and start out on the same side. They are raised to 1 separately and not
// put in order: a range from 9 to 4 on one side covers no line.
DiffLineRange DiffLineRange::New(base::Str path, DiffSide side, u64 start, u64 end) {
  DiffLineRange r;
  r.path = path;
  r.side = side;
  r.line = start < 1 ? 1 : start;
  r.end_side = side;
  r.end_line = end < 1 ? 1 : end;
  return r;
}

// Lets a range begin on one side and end on the other; DiffDecorationCovers reads such a range
// differently from a one-sided one.
DiffLineRange DiffLineRange::WithEndSide(DiffSide side) const {
  DiffLineRange r = *this;
  r.end_side = side;
  return r;
}

DiffAnnotation DiffAnnotation::Line(base::Str text, DiffLinePosition position) {
  DiffAnnotation a;
  a.text = text;
  a.path = position.path;
  a.on_line = 1;
  a.position = position;
  return a;
}

// An annotation of the whole file. The position is only a filler, so `on_line` has to be checked
// before it is used.
DiffAnnotation DiffAnnotation::File(base::Str text, base::Str path) {
  DiffAnnotation a;
  a.text = text;
  a.path = path;
  a.on_line = 0;
  a.position = DiffLinePosition::New(base::Str(), DiffSide::Original, 1);
  return a;
}

DiffDecoration DiffDecoration::New(DiffLineRange range) {
  DiffDecoration d;
  d.range = range;
  return d;
}

// Works on a copy, as the other With methods of these value records do, so the result must be
// used. The flag marks the colour as set, which leaves every colour value usable.
DiffDecoration DiffDecoration::WithBackground(Rgba colour) const {
  DiffDecoration d = *this;
  d.background = colour;
  d.has_background = true;
  return d;
}

DiffSpanHighlight DiffSpanHighlight::New(DiffLinePosition position, ByteRange range) {
  DiffSpanHighlight h;
  h.position = position;
  h.range = range;
  return h;
}

DiffSpanHighlight DiffSpanHighlight::WithUnderline() const {
  DiffSpanHighlight h = *this;
  h.underline = true;
  return h;
}

DiffSpanHighlight DiffSpanHighlight::WithBackground(Rgba colour) const {
  DiffSpanHighlight h = *this;
  h.background = colour;
  h.has_background = true;
  return h;
}

DiffSpanHighlight DiffSpanHighlight::WithForeground(Rgba colour) const {
  DiffSpanHighlight h = *this;
  h.foreground = colour;
  h.has_foreground = true;
  return h;
}

DiffGutterMarker DiffGutterMarker::New(base::Str text, DiffLinePosition position) {
  DiffGutterMarker m;
  m.text = text;
  m.position = position;
  return m;
}

DiffGutterMarker DiffGutterMarker::WithLabel(base::Str label) const {
  DiffGutterMarker m = *this;
  m.label = label;
  return m;
}

// Two empty paths are equal without a look at their bytes.
static bool DiffSamePath(base::Str a, base::Str b) { return a.len == b.len && (a.len == 0 || base::StrEqRest(a, b)); }

bool SamePosition(const DiffLinePosition& a, const DiffLinePosition& b) {
  return a.side == b.side && a.line == b.line && DiffSamePath(a.path, b.path);
}

// On one side the range runs from `line` to `end_line`, both included. Across sides it is open on
// each: from original 10 to modified 12 it covers the original lines from 10 on and the modified
// lines up to 12.
static bool DiffDecorationCovers(const DiffLineRange& r, const DiffLinePosition& p) {
  if (!DiffSamePath(r.path, p.path)) return false;
  if (r.side == r.end_side) return p.side == r.side && r.line <= p.line && p.line <= r.end_line;
  if (p.side == r.side) return p.line >= r.line;
  return p.line <= r.end_line;
}

// Searches from the back, so where decorations overlap the later one in the list wins. The result
// points into the caller's list.
const DiffDecoration* DiffDecorationAt(const DiffDecoration* list, int count, const DiffLinePosition& position) {
  if (!list || count < 1) return nullptr;
  for (int i = count - 1; i >= 0; i--) {
    if (DiffDecorationCovers(list[i].range, position)) return &list[i];
  }
  return nullptr;
}

// Searches from the front, so of several markers on one line the first wins, the opposite of
// DiffDecorationAt.
const DiffGutterMarker* DiffGutterMarkerAt(const DiffGutterMarker* list, int count, const DiffLinePosition& position) {
  if (!list || count < 1) return nullptr;
  for (int i = 0; i < count; i++) {
    if (SamePosition(list[i].position, position)) return &list[i];
  }
  return nullptr;
}

// --- Hunks and conflict blocks ---

u64 DiffHunk::HiddenLinesBefore(const DiffHunk* previous) const {
  // Without a previous hunk the lines before this one start at line 1.
  u64 shown_end = previous ? previous->original_line_end : 1;
  // `original_line_end` is exclusive. A previous end of 11 and a start at 20 hide 9 lines, 11 to
  // 19; with no previous hunk a start at 4 hides 3. The comparison keeps the unsigned subtraction
  // from wrapping when the hunks touch or overlap.
  return original_line > shown_end ? original_line - shown_end : 0;
}

// The input lines of the whole block with its markers, from the opening marker to one past the
// closing one.
void DiffConflict::Lines(int* start, int* end) const {
  *start = marker_line;
  *end = end_line;
}

void DiffConflict::CurrentLines(int* start, int* end) const {
  *start = current_line;
  *end = current_line_end;
}

void DiffConflict::IncomingLines(int* start, int* end) const {
  *start = incoming_line;
  *end = incoming_line_end;
}

// Without base lines it returns false and leaves both outputs as they were.
bool DiffConflict::BaseLines(int* start, int* end) const {
  if (!has_base_lines) return false;
  *start = base_line;
  *end = base_line_end;
  return true;
}

// The return value tells whether there is a base part at all, which an empty label cannot. `label`
// may be null and is left alone when there is no base.
bool DiffConflict::BaseLabel(base::Str* label) const {
  if (label && has_base) *label = base_label;
  return has_base;
}

// Gives a part as a half-open range of indices into the modified side's lines, not as input line
// numbers. Only the base can be absent; the outputs are then not written.
bool DiffConflict::Part(DiffConflictPart part, int* start, int* end) const {
  if (part == DiffConflictPart::Current) {
    *start = current_start;
    *end = current_end;
    return true;
  }
  if (part == DiffConflictPart::Incoming) {
    *start = incoming_start;
    *end = incoming_end;
    return true;
  }
  if (!has_base) return false;
  *start = base_start;
  *end = base_end;
  return true;
}

base::Str DiffConflict::Label(DiffConflictPart part) const {
  if (part == DiffConflictPart::Base) return base_label;
  if (part == DiffConflictPart::Incoming) return incoming_label;
  return current_label;
}

// Whether content line `i` belongs to this block. The base bounds count only when there is a base.
bool DiffConflict::HasPart(int i) const {
  return (i >= current_start && i < current_end) || (has_base && i >= base_start && i < base_end) ||
         (i >= incoming_start && i < incoming_end);
}

// Any index outside the current and base parts is reported as Incoming, even one outside the
// block, so HasPart has to be asked first.
DiffConflictPart DiffConflict::PartOf(int i) const {
  if (i >= current_start && i < current_end) return DiffConflictPart::Current;
  if (has_base && i >= base_start && i < base_end) return DiffConflictPart::Base;
  return DiffConflictPart::Incoming;
}

// --- The file ---

DiffFile* DiffFile::NewWithArena(i64 need) {
  // Room for the arena's header and the 8-byte alignment of each string, rounded to whole KiB.
  i64 reserve = need < 0 ? 0 : need;
  // Adding 1023 before the division rounds up: a sum of 5000 before that step becomes 5120, which
  // is 5 KiB.
  reserve = (reserve + (i64)base::kArenaHeaderSize + 4096 + 1023) / 1024 * 1024;
  // A larger need is capped here and met by further blocks.
  if (reserve > (i64)kDiffArenaReserve) reserve = (i64)kDiffArenaReserve;
  DiffFile* file = new (std::nothrow) DiffFile();
  if (!file) return nullptr;
  file->arena_buffer = std::malloc((size_t)reserve);
  // From here on, deleting the file is the whole cleanup, since the destructor handles both the
  // buffer and the arena.
  if (!file->arena_buffer) {
    delete file;
    return nullptr;
  }
  base::ArenaParams params;
  params.reserveSize = (u64)reserve;
  params.commitStep = kDiffArenaCommitStep;
  params.buffer = file->arena_buffer;
  file->arena = base::ArenaAlloc(params);
  if (!file->arena) {
    delete file;
    return nullptr;
  }
  // A text that needs more than was foreseen chains blocks of the full size, so a misjudged
  // estimate costs one more mapping, not one per few kilobytes.
  file->arena->reserveSize = kDiffArenaReserve;
  return file;
}

// The arena lies inside `arena_buffer`, so it must be taken down before the buffer is freed. Every
// string the file owns goes with it.
DiffFile::~DiffFile() {
  base::ArenaDelete(arena);
  std::free(arena_buffer);
}

// The index of the first line numbered above `number` (`above`) or at least `number`; the line
// numbers of a side rise.
static int DiffFirstLineFrom(const base::Vec<DiffSourceLine>& lines, u64 number, bool above) {
  int lo = 0, hi = lines.len;
  while (lo < hi) {
    int mid = lo + (hi - lo) / 2;
    u64 at = lines.els[mid].number;
    // With `above` set, a line with the number itself is passed over too, so the search stops just
    // behind it.
    if (at < number || (above && at == number)) {
      lo = mid + 1;
    } else {
      hi = mid;
    }
  }
  return lo;
}

// The search finds the first line numbered at least `number`; a gap in the numbers gives a later
// line, which the comparison turns into -1.
int DiffFile::LineIndex(DiffSide side, u64 number) const {
  const base::Vec<DiffSourceLine>& lines = Side(side).lines;
  int i = DiffFirstLineFrom(lines, number, false);
  return i < lines.len && lines.els[i].number == number ? i : -1;
}

// The place of a side's line in `patch`. The index is not checked and must be a valid one of that
// side. DiffPatchOrder has to have run.
int DiffFile::PatchIx(DiffSide side, int index) const {
  const base::Vec<int>& ix = side == DiffSide::Original ? original_patch_ix : modified_patch_ix;
  return ix.els[index];
}

base::Str DiffFile::TextForLines(base::Arena* into, DiffSide side, u64 first, u64 last) const {
  const DiffFileSide& s = Side(side);
  int from = DiffFirstLineFrom(s.lines, first, false);
  // One before the first line above `last` is the last line wanted; it falls below `from` when the
  // range hits nothing.
  int to = DiffFirstLineFrom(s.lines, last, true) - 1;
  if (from >= s.lines.len || to < from) return base::Str();
  int start = s.lines.els[from].start, end = s.lines.els[to].end;
  return ui_diff_Own(into, base::Str(s.source.s + start, end - start));
}

bool DiffFile::OriginalPath(base::Str* out) const {
  if (original.present && out) *out = original.path;
  return original.present;
}

bool DiffFile::ModifiedPath(base::Str* out) const {
  if (modified.present && out) *out = modified.path;
  return modified.present;
}

// More than line counts matter: header lines, binary content or a missing side also count as a
// change. Conflict files are named by kind because their builder sets no added or removed counts.
bool DiffFile::HasChanges() const {
  return added > 0 || removed > 0 || header_lines.len > 0 || binary || !original.present || !modified.present ||
         kind == DiffFileKind::Conflicts;
}

bool DiffFile::IsTruncated() const {
  for (const DiffHunk& h : hunks) {
    if (h.truncated) return true;
  }
  return false;
}

// The flag, not the text, tells that a language was set, so an empty name set on purpose still
// overrides the detection.
base::Str DiffFile::Language() const { return has_language ? language : DetectedLanguage(path); }

DiffFile* DiffFile::WithLanguage(base::Str name) {
  base::Str copy = ui_diff_Own(arena, name);
  // If the copy of a non-empty name fails, the earlier choice stays in force.
  if (copy.s || name.len == 0) {
    language = copy;
    has_language = true;
  }
  return this;
}

// Copies a string with a terminating zero, into the arena or, without one, into malloc memory that
// the receiver must free. A null result means null input, a negative length or no memory. An empty
// but non-null text gives a non-null pointer, which lets callers tell it from a failure.
base::Str ui_diff_Own(base::Arena* arena, base::Str text) {
  if (!text.s || text.len < 0) return base::Str();
  char* p = nullptr;
  if (arena) {
    p = (char*)arena->Push((u64)text.len + 1, 8, false);
  } else {
    p = (char*)std::malloc((size_t)text.len + 1);
  }
  if (!p) return base::Str();
  if (text.len) std::memcpy(p, text.s, (size_t)text.len);
  p[text.len] = 0;
  return base::Str(p, text.len);
}

int DiffDigits(u64 value) {
  int digits = 1;
  while (value >= 10) {
    value /= 10;
    digits++;
  }
  return digits;
}

// Each record holds the start, the end without "\n" and the end with it: "a\nb" gives 0, 1, 2 and
// 2, 3, 3. A final newline opens no extra line, and an empty text gives none. A "\r" stays in the
// line; DiffFinishLine drops it.
bool DiffSplitLines(base::Str text, base::Vec<DiffTextLine>* lines) {
  lines->Clear();
  int at = 0;
  while (at < text.len) {
    const char* nl = (const char*)std::memchr(text.s + at, '\n', (size_t)(text.len - at));
    int stop = nl ? (int)(nl - text.s) : text.len;
    int end = nl ? stop + 1 : stop;
    if (!lines->Append(DiffTextLine{at, stop, end})) return false;
    at = end;
  }
  return true;
}

// --- Line records ---

// The length of the code point at i as its lead byte announces it; one byte when that would run
// past the end.
static int DiffLeadLength(base::Str text, int i) {
  int n = base::Utf8CharLen((u8)text.s[i]);
  return i + n > text.len ? 1 : n;
}

// Appends the chunks of one display text to a list.
static bool DiffAppendChunks(base::Str display, base::Vec<DiffChunk>* chunks) {
  if (display.len <= 0) return true;
  if (display.len <= kDiffChunkBytes) return chunks->Append(DiffChunk{0, display.len});
  int start = 0, i = 0;
  while (i < display.len) {
    int n = DiffLeadLength(display, i);
    // Closes the chunk before a code point that would overrun the limit, so none is split. With a
    // limit of 4, three ASCII letters and a two-byte character give the chunks 0 to 3 and 3 to 5.
    if (i + n - start > kDiffChunkBytes) {
      if (!chunks->Append(DiffChunk{start, i})) return false;
      start = i;
    }
    i += n;
  }
  return chunks->Append(DiffChunk{start, display.len});
}

bool DiffDisplayChunks(base::Str display, base::Vec<DiffChunk>* chunks) {
  chunks->Clear();
  return DiffAppendChunks(display, chunks);
}

// The display text of a line with tabs, written into the file's arena; its tab records go onto
// the side's list.
static bool DiffExpandTabs(DiffFile* file, DiffFileSide* side, base::Str text, base::Str* display) {
  // The first pass only measures, so that the arena gets one block of the exact size. Both passes
  // must step and count columns alike, or the second would write past it.
  i64 length = 0, column = 0;
  for (int i = 0; i < text.len;) {
    if (text.s[i] == '\t') {
      // A tab fills up to the next stop and is at least one column wide. With a tab width of 4,
      // "ab\tc" has the tab at column 2, so it becomes two spaces and the record is 2, 2, 2.
      // Columns count code points here, not bytes or display cells.
      int width = kDiffTabWidth - (int)(column % kDiffTabWidth);
      length += width;
      column += width;
      i++;
      continue;
    }
    int n = DiffLeadLength(text, i);
    length += n;
    column++;
    i += n;
  }
  if (length >= kDiffMaxBytes) return false;
  char* out = (char*)file->arena->Push((u64)length + 1, 8, false);
  if (!out) return false;
  int at = 0;
  column = 0;
  for (int i = 0; i < text.len;) {
    if (text.s[i] == '\t') {
      int width = kDiffTabWidth - (int)(column % kDiffTabWidth);
      if (!side->tabs.Append(DiffDisplayTab{i, at, width})) return false;
      std::memset(out + at, ' ', (size_t)width);
      at += width;
      column += width;
      i++;
      continue;
    }
    int n = DiffLeadLength(text, i);
    std::memcpy(out + at, text.s + i, (size_t)n);
    at += n;
    column++;
    i += n;
  }
  out[at] = 0;
  *display = base::Str(out, at);
  return true;
}

// Appends the record of one line from its byte range in the side's source. Tabs and chunks go onto
// lists shared by the whole side, and the line keeps its first index and count, so lines must be
// finished one after another.
bool DiffFinishLine(DiffFile* file, DiffFileSide* side, u64 number, int start, int end) {
  int size = side->source.len;
  // Clamps the range into the source with start not above end, so a bad range gives an empty line
  // instead of a read outside the text.
  start = start < 0 ? 0 : start > size ? size : start;
  end = end < start ? start : end > size ? size : end;
  int stop = end;
  // For "ab\r\n" at 0 to 4 the text is "ab" and `content_end` is 2, while `end` stays 4 and keeps
  // the line ending.
  if (stop > start && side->source.s[stop - 1] == '\n') stop--;
  if (stop > start && side->source.s[stop - 1] == '\r') stop--;
  DiffSourceLine line;
  line.number = number;
  line.text = base::Str(side->source.s + start, stop - start);
  line.start = start;
  line.end = end;
  line.content_end = stop;
  line.pair = -1;
  line.first_tab = side->tabs.len;
  // A line without tabs shares its bytes with the source; only a line with tabs costs arena space
  // for a second text.
  line.display = line.text;
  if (line.text.len > 0 && std::memchr(line.text.s, '\t', (size_t)line.text.len)) {
    if (!DiffExpandTabs(file, side, line.text, &line.display)) return false;
  }
  line.tab_count = side->tabs.len - line.first_tab;
  line.first_chunk = side->chunks.len;
  // An empty line gets no chunk, so `chunk_count` may be 0.
  if (!DiffAppendChunks(line.display, &side->chunks)) return false;
  line.chunk_count = side->chunks.len - line.first_chunk;
  return side->lines.Append(line);
}

// --- Patch order ---

static bool DiffAppendPatchRange(const DiffFile* file, int from, int to, base::Vec<DiffPatchEntry>* patch) {
  int i = from;
  while (i < to) {
    const DiffPair& p = file->pairs.els[i];
    if (!p.changed) {
      if (!patch->Append(DiffPatchEntry{p.original, p.modified})) return false;
      i++;
      continue;
    }
    // A run of adjacent changed pairs is written as all its original lines, then all its modified
    // ones. The changed pairs (4, 4) and (5, 5) give original 4 and 5, then modified 4 and 5. A
    // side of -1 in a pair adds no entry.
    int run_end = i;
    while (run_end < to && file->pairs.els[run_end].changed) run_end++;
    for (int j = i; j < run_end; j++) {
      int o = file->pairs.els[j].original;
      if (o >= 0 && !patch->Append(DiffPatchEntry{o, -1})) return false;
    }
    for (int j = i; j < run_end; j++) {
      int m = file->pairs.els[j].modified;
      if (m >= 0 && !patch->Append(DiffPatchEntry{-1, m})) return false;
    }
    i = run_end;
  }
  return true;
}

// Builds the patch and, for each side, the way back from a line to its entry. The pairs, the hunks
// and both sides' lines must be complete before this runs.
bool DiffPatchOrder(DiffFile* file) {
  int no = file->original.lines.len, nm = file->modified.lines.len;
  if (!file->original_patch_ix.Resize(no) || !file->modified_patch_ix.Resize(nm)) return false;
  // Lines that end up in no patch entry, such as those outside the hunks, keep index 0.
  for (int i = 0; i < no; i++) file->original_patch_ix.els[i] = 0;
  for (int i = 0; i < nm; i++) file->modified_patch_ix.els[i] = 0;
  base::Vec<DiffPatchEntry> patch;
  if (!patch.Reserve(no + nm)) return false;
  // Without hunks the patch covers all pairs; with them, only the pairs inside each hunk.
  if (file->hunks.len == 0) {
    if (!DiffAppendPatchRange(file, 0, file->pairs.len, &patch)) return false;
  } else {
    for (const DiffHunk& h : file->hunks) {
      if (!DiffAppendPatchRange(file, h.pair_start, h.pair_end, &patch)) return false;
    }
  }
  for (int k = 0; k < patch.len; k++) {
    const DiffPatchEntry& e = patch.els[k];
    if (e.original >= 0 && e.original < no) file->original_patch_ix.els[e.original] = k;
    if (e.modified >= 0 && e.modified < nm) file->modified_patch_ix.els[e.modified] = k;
  }
  // The list is moved in as the last step, so a failure above leaves the file's earlier patch in
  // place.
  file->patch = static_cast<base::Vec<DiffPatchEntry>&&>(patch);
  return true;
}

}  // namespace vorn::component
