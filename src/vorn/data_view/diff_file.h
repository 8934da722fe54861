#pragma once
// The data views' diff model: a diff held as `DiffFile` records, one per file, each owning the
// shown text of both sides in its own arena, its line records, aligned pairs, hunks, header
// lines, conflict blocks and intra-line change runs. Three builders fill it: the unified and Git
// diff parser (diff_parse.cpp), the conflict-marker parser and the excerpt builder
// (diff_conflicts.cpp); the intra-line diff (diff_inline.cpp) adds the change runs.
//
// Layers: vorn/base (arenas, vectors, strings), vorn/elements (colours), vorn/text (byte ranges,
// grapheme and word boundaries).
//
//   DiffFile::ParseWith ── per file: SideBuild ── FinishOpen ─┬─ DiffFinishLine (tabs, chunks)
//   DiffFile::ParseConflicts / Excerpts ──────────────────────┴─ DiffPatchOrder
//   DiffFile::PrepareInline ── PrepareDiffInline ── DiffChangedRuns ── InlineMatcher

#include "vorn/base/arena.h"
#include "vorn/base/str.h"
#include "vorn/base/types.h"
#include "vorn/base/vec.h"
#include "vorn/elements/color.h"
#include "vorn/text/lsp.h"

namespace vorn::component {

enum class DiffSide : u8 { Original = 0, Modified = 1 };

enum class DiffFileKind : u8 {
  Added = 0,
  Deleted = 1,
  Modified = 2,
  Renamed = 3,
  Copied = 4,
  Unchanged = 5,  // text shown without changes, built from excerpts
  Conflicts = 6,  // a text with conflict markers
};

enum class DiffConflictPart : u8 { Current = 0, Base = 1, Incoming = 2 };

// What a file's arena may reserve at most; a file needs less and reserves what its text needs.
constexpr u64 kDiffArenaReserve = 64ull << 20;
constexpr u64 kDiffArenaCommitStep = 64ull << 10;
// Offsets are int: a text or a display line of this many bytes or more is refused.
constexpr i64 kDiffMaxBytes = 0x7fffffff;
// Display texts are cut into chunks of at most this many bytes, at code point boundaries.
constexpr int kDiffChunkBytes = 512;
// Tabs expand to the next multiple of this many columns.
constexpr int kDiffTabWidth = 4;

// Our own messages for failures the parse cannot recover from.
inline constexpr const char* kDiffNoMemory = "not enough memory for this diff";
inline constexpr const char* kDiffTooLarge = "diff is too large";

struct DiffSourceLine {
  u64 number = 0;       // 1-based line number in the side's file
  base::Str text;       // inside the side's source, without its line ending
  base::Str display;    // `text`, or a copy in the arena with every tab expanded
  int start = 0;        // byte offset of the line in the source
  int end = 0;          // just past the line, line ending included
  int content_end = 0;  // just past the text
  int pair = -1;        // the counterpart's index on the other side, -1 for none
  int first_tab = 0, tab_count = 0;
  int first_chunk = 0, chunk_count = 0;
};

struct DiffDisplayTab {
  int source = 0;   // byte offset of the tab in the line's text
  int display = 0;  // byte offset in the display where its spaces begin
  int width = 0;    // spaces, 1 to 4
};

struct DiffChunk {
  int start = 0, end = 0;  // byte offsets in the line's display
};

struct DiffFileSide {
  bool present = false;
  base::Str path;
  base::Str source;
  base::Vec<DiffSourceLine> lines;
  base::Vec<DiffDisplayTab> tabs;
  base::Vec<DiffChunk> chunks;
};

struct DiffPair {
  int original = -1;
  int modified = -1;
  u8 changed = 0;
};

struct DiffPatchEntry {
  int original = -1;
  int modified = -1;
};

struct DiffHunk {
  int pair_start = 0, pair_end = 0;
  int original_start = 0, original_end = 0;
  int modified_start = 0, modified_end = 0;
  base::Str header;  // the whole "@@ " line, section heading included
  u64 original_line = 0;
  u64 original_line_end = 0;
  bool truncated = false;

  // Original lines not shown between `previous` (null for the first hunk) and this one.
  u64 HiddenLinesBefore(const DiffHunk* previous) const;
};

struct DiffConflict {
  int current_start = 0, current_end = 0;
  bool has_base = false;
  int base_start = 0, base_end = 0;
  int incoming_start = 0, incoming_end = 0;
  int marker_line = 0, end_line = 0;
  int current_line = 0, current_line_end = 0;
  bool has_base_lines = false;
  int base_line = 1, base_line_end = 1;
  int incoming_line = 0, incoming_line_end = 0;
  base::Str current_label, base_label, incoming_label;

  void Lines(int* start, int* end) const;
  void CurrentLines(int* start, int* end) const;
  void IncomingLines(int* start, int* end) const;
  bool BaseLines(int* start, int* end) const;
  bool BaseLabel(base::Str* label) const;
  bool Part(DiffConflictPart part, int* start, int* end) const;
  base::Str Label(DiffConflictPart part) const;
  bool HasPart(int line_index) const;
  DiffConflictPart PartOf(int line_index) const;
};

struct DiffLinePosition {
  base::Str path;
  DiffSide side = DiffSide::Original;
  u64 line = 1;

  static DiffLinePosition New(base::Str path, DiffSide side, u64 line);
};

struct DiffLineRange {
  base::Str path;
  DiffSide side = DiffSide::Original;
  u64 line = 1;
  DiffSide end_side = DiffSide::Original;
  u64 end_line = 1;

  static DiffLineRange New(base::Str path, DiffSide side, u64 start, u64 end);
  DiffLineRange WithEndSide(DiffSide side) const;
};

struct DiffAnnotation {
  base::Str text;
  base::Str path;
  u8 on_line = 0;
  DiffLinePosition position;

  static DiffAnnotation Line(base::Str text, DiffLinePosition position);
  static DiffAnnotation File(base::Str text, base::Str path);
};

struct DiffDecoration {
  DiffLineRange range;
  bool has_background = false;
  Rgba background = RgbaBlack();

  static DiffDecoration New(DiffLineRange range);
  DiffDecoration WithBackground(Rgba colour) const;
};

struct DiffSpanHighlight {
  DiffLinePosition position;
  ByteRange range;
  bool has_background = false, has_foreground = false, underline = false;
  Rgba background = RgbaBlack();
  Rgba foreground = RgbaBlack();

  static DiffSpanHighlight New(DiffLinePosition position, ByteRange range);
  DiffSpanHighlight WithUnderline() const;
  DiffSpanHighlight WithBackground(Rgba colour) const;
  DiffSpanHighlight WithForeground(Rgba colour) const;
};

struct DiffGutterMarker {
  base::Str text;
  DiffLinePosition position;
  base::Str label;

  static DiffGutterMarker New(base::Str text, DiffLinePosition position);
  DiffGutterMarker WithLabel(base::Str label) const;
};

struct DiffExcerpt {
  u64 first_line = 1;  // 0 and 1 both mean 1
  base::Str text;
};

struct DiffParseError {
  int line = 0;
  base::Str message;  // a static English sentence
};

struct DiffParseOptions {
  bool allow_truncated = false;
};

// --- Intra-line records (diff_inline.cpp) ---

enum class DiffInlineUnit : u8 { Word = 0, Grapheme = 1 };

struct Tok {
  int start = 0, end = 0;
};

struct DiffRun {
  int start = 0, end = 0;
};

struct DiffInlinePair {
  int original = -1, modified = -1;
  base::Str original_text, modified_text;
};

struct DiffInlineInput {
  int original_count = 0;
  int modified_count = 0;
  base::Vec<DiffInlinePair> pairs;
};

// --- The file ---

struct DiffFile {
  base::Arena* arena = nullptr;
  DiffFileKind kind = DiffFileKind::Modified;
  base::Str path;
  bool has_language = false;
  base::Str language;
  DiffFileSide original;
  DiffFileSide modified;
  base::Vec<DiffPair> pairs;
  base::Vec<DiffHunk> hunks;
  base::Vec<base::Str> header_lines;
  bool binary = false;
  int added = 0;
  int removed = 0;
  int number_digits = 1;
  base::Vec<DiffPatchEntry> patch;
  base::Vec<int> original_patch_ix;
  base::Vec<int> modified_patch_ix;
  base::Vec<DiffConflict> conflicts;
  base::Vec<DiffRun> inline_runs[2];
  base::Vec<int> inline_starts[2];
  // Heap memory the arena lives in (small files), freed after the arena; null when mapped.
  void* arena_buffer = nullptr;

  DiffFile() = default;
  DiffFile(const DiffFile&) = delete;
  DiffFile& operator=(const DiffFile&) = delete;
  ~DiffFile();

  // A file whose arena reserves what `need` bytes of strings take (at most the 64 MiB of a
  // file); null when no memory can be had.
  static DiffFile* NewWithArena(i64 need);

  // --- Builders ---
  static bool Parse(base::Str text, base::Vec<DiffFile*>* out, DiffParseError* error);
  static bool ParseWith(base::Str text, DiffParseOptions options, base::Vec<DiffFile*>* out, DiffParseError* error);
  static DiffFile* ParseConflicts(base::Str path, base::Str text, DiffParseError* error);
  static DiffFile* Excerpts(base::Str path, const DiffExcerpt* excerpts, int count);
  static DiffFile* Unchanged(base::Str path, base::Str text);

  // --- Accessors ---
  DiffFileSide& Side(DiffSide side) { return side == DiffSide::Original ? original : modified; }
  const DiffFileSide& Side(DiffSide side) const { return side == DiffSide::Original ? original : modified; }
  int LinesCount(DiffSide side) const { return Side(side).lines.len; }
  base::Str Source(DiffSide side) const { return Side(side).source; }
  const DiffSourceLine* Lines(DiffSide side) const { return Side(side).lines.els; }
  u64 LineNumber(DiffSide side, int index) const { return Side(side).lines.els[index].number; }
  int LineIndex(DiffSide side, u64 number) const;
  int PatchIx(DiffSide side, int index) const;
  base::Str TextForLines(base::Arena* into, DiffSide side, u64 first, u64 last) const;
  bool OriginalPath(base::Str* path) const;
  bool ModifiedPath(base::Str* path) const;
  bool HasChanges() const;
  bool IsSingleColumn() const { return kind == DiffFileKind::Unchanged || kind == DiffFileKind::Conflicts; }
  bool IsTruncated() const;
  base::Str Language() const;
  DiffFile* WithLanguage(base::Str name);

  // --- Intra-line ---
  int InlineCount(DiffSide side, int index) const;
  const DiffRun* InlineAt(DiffSide side, int index, int* count) const;
  void PrepareInline(DiffInlineUnit unit, int max_line_length);
};

// --- Value lookups over caller-held arrays ---
const DiffDecoration* DiffDecorationAt(const DiffDecoration* list, int count, const DiffLinePosition& position);
const DiffGutterMarker* DiffGutterMarkerAt(const DiffGutterMarker* list, int count, const DiffLinePosition& position);
bool SamePosition(const DiffLinePosition& a, const DiffLinePosition& b);

// A NUL-terminated copy in the arena (the heap when null); a null or negative-length input
// gives a null string, and so does a failed allocation.
base::Str ui_diff_Own(base::Arena* arena, base::Str text);

// Clears `chunks` and fills it with the chunks of one display text.
bool DiffDisplayChunks(base::Str display, base::Vec<DiffChunk>* chunks);

// Appends the record of the line [start, end) of the side's source (already in the arena),
// with its display text, tabs and chunks. False when memory runs out or the display would not
// fit an int.
bool DiffFinishLine(DiffFile* file, DiffFileSide* side, u64 number, int start, int end);

// Recomputes `patch` and the two patch-index vectors from the pairs and hunks.
bool DiffPatchOrder(DiffFile* file);

// One line of an input text: [start, end) holds it with its "\n"; `stop` is where its "\n" begins
// (equal to `end` for a last line without one).
struct DiffTextLine {
  int start = 0, stop = 0, end = 0;
};
// Cuts a text at "\n"; a final "\n" does not start an empty line, empty lines inside are kept.
bool DiffSplitLines(base::Str text, base::Vec<DiffTextLine>* lines);

// The decimal digits of a number, at least 1.
int DiffDigits(u64 value);

// --- Conflict markers and languages (diff_conflicts.cpp) ---

// The line (its "\n" and then "\r" taken off) is exactly the marker, or the marker, a space
// and a label; the label is the rest trimmed of spaces and tabs.
bool MarkerLabel(base::Str line, base::Str marker, base::Str* label);
// The language name of a path, a static string ("text" when none is known).
base::Str DetectedLanguage(base::Str path);

// --- Intra-line diff (diff_inline.cpp) ---

enum class InlineEditKind : u8 { Equal = 0, Delete = 1, Insert = 2 };

struct InlineEdit {
  InlineEditKind kind = InlineEditKind::Equal;
  int first_pos = 0;
  int second_pos = 0;
  int count = 0;
};

// The linear-space difference of two token sequences (Myers' middle snake, divide and conquer)
// and the compaction of its edit script.
struct InlineMatcher {
  base::Str first, second;
  const base::Vec<Tok>* first_tokens = nullptr;
  const base::Vec<Tok>* second_tokens = nullptr;
  base::Vec<int> forward;
  base::Vec<int> backward;
  base::Vec<InlineEdit> edits;

  bool Match(int first_from, int first_to, int second_from, int second_to);
  bool FindMiddle(int first_from, int first_to, int second_from, int second_to, int* x, int* y);
  bool Compact(InlineEditKind kind);
  bool Shift(int* position, int direction);

  bool Equal(int first_index, int second_index) const;
  bool EqualSecond(int a, int b) const;
  bool Emit(InlineEditKind kind, int first_pos, int second_pos, int count);
};

bool DiffTokens(base::Str text, DiffInlineUnit unit, base::Vec<Tok>* out);
void DiffChangedRuns(base::Str first, base::Str second, DiffInlineUnit unit, base::Vec<DiffRun>* first_runs,
                     base::Vec<DiffRun>* second_runs);
bool PushRun(base::Vec<DiffRun>* runs, int start, int end, base::Str text, bool merge_whitespace);
// The changed pairs with a line on both sides, each no longer than the maximum, with their texts
// (copied into `copy_into` when given). False, with no pairs, when memory runs out.
bool DiffInlinePairs(const DiffFile* file, int max_line_length, base::Arena* copy_into, DiffInlineInput* out);
void PrepareDiffInline(const DiffInlineInput& input, DiffInlineUnit unit, base::Vec<DiffRun> runs[2],
                       base::Vec<int> starts[2]);
bool DiffHasLineEndingChange(const DiffFile* file, DiffSide side, int index, int other_index);

}  // namespace vorn::component
