#pragma once
// The entity behind a diff viewer: the shown files, the display options, the per-file folding,
// revealed lines and conflict choices, and the flat list of display rows the viewer's virtual
// list shows, with the maps between source lines and rows. It also carries the viewer's scroll
// model, line and text selection and hover, which the viewer updates.
//
//   SetFiles ── Rebuild ─┬─ the user's place (scroll offset or request ── top row ── anchor line)
//                        ├─ per file: VisiblePairs ── rows (headers, separators, folds, lines)
//                        ├─ measured heights of the unchanged prefix and suffix kept
//                        └─ line maps, change rows, anchor row ── scroll request

#include "vorn/base/str.h"
#include "vorn/base/types.h"
#include "vorn/base/vec.h"
#include "vorn/data_view/diff_file.h"
#include "vorn/data_view/diff_presentation.h"
#include "vorn/headless_components/virtual_list.h"
#include "vorn/runtime/app.h"
#include "vorn/runtime/modifiers.h"

namespace vorn {
struct TextLayout;
}

namespace vorn::component {

enum class DiffMode : u8 { Split = 0, Unified = 1 };

enum class DiffRowKind : u8 {
  FileHeader = 0,
  FileMessage = 1,
  HunkSeparator = 2,
  Fold = 3,
  ConflictMarker = 4,
  Line = 5
};

enum class DiffConflictResolution : u8 { Current = 0, Incoming = 1, Both = 2 };

struct DiffRow {
  DiffRowKind kind = DiffRowKind::Line;
  int file = 0;
  int hunk = -1;      // a HunkSeparator's hunk
  int conflict = -1;  // a ConflictMarker's block
  DiffConflictPart part = DiffConflictPart::Current;
  int fold_from = 0, fold_to = 0;  // a Fold's pairs, half-open
  int original = -1, modified = -1;
  u8 changed = 0;  // a Line showing a change or an unresolved conflict line

  bool operator==(const DiffRow& o) const {
    return kind == o.kind && file == o.file && hunk == o.hunk && conflict == o.conflict && part == o.part &&
           fold_from == o.fold_from && fold_to == o.fold_to && original == o.original && modified == o.modified &&
           changed == o.changed;
  }
};

struct DiffResolution {
  base::Str path;  // heap copy
  int conflict = 0;
  DiffConflictResolution resolution = DiffConflictResolution::Current;
};

struct DiffExpandedRange {
  int file = 0;
  int from = 0, to = 0;  // pairs, half-open
};

inline bool DiffPathEq(base::Str a, base::Str b) { return a.len == b.len && base::StrEqRest(a, b); }

// Rows start at this height until the viewer measures them.
constexpr float kDiffRowHeight = 24;
// `layout_options` bit: file headers are shown.
constexpr u64 kDiffLayoutHeaders = 1ull << 1;

enum class DiffEventKind : u8 {
  SelectionBegan = 0,
  SelectionChanged = 1,
  SelectionEnded = 2,
  FileExpanded = 3,
  FileCollapsed = 4,
  ConflictChosen = 5,
};

// A character of a line's code as the viewer reports it: the line, the byte offset of the
// character in the line's text, and that text.
struct DiffTextPosition {
  DiffLinePosition position;
  int offset = 0;
  base::Str text;
};

// One code run as it was painted last: which line it shows, where its text starts in the line's
// display, where it was laid out and what of it the clip left visible, with a counted reference
// to its text layout (null for an empty run) that the next layout of the viewer releases.
struct DiffCodeRunGeometry {
  int file = 0;
  DiffSide side = DiffSide::Original;
  int line = 0;
  int offset = 0;
  base::Str text;
  float origin[2] = {0, 0};
  float size[2] = {0, 0};
  float visible[4] = {0, 0, 0, 0};
  TextLayout* layout = nullptr;
};

// Emitted to the observers of the state's entity.
struct DiffEvent {
  DiffEventKind kind = DiffEventKind::SelectionChanged;
  bool selected = false;  // the event carries a shown line selection
  base::Str path;
  DiffSide side = DiffSide::Original, end_side = DiffSide::Original;
  u64 line = 1, end_line = 1;
  int index = 0;  // the conflict of ConflictChosen
};

// How much of a hidden range one step reveals; any value but Last and First reveals it all.
enum class DiffFoldExpansion : u8 { Last = 0, First = 1, All = 2 };

struct DiffState {
  App* app = nullptr;
  base::Vec<DiffFile*> files;  // owned
  DiffMode mode = DiffMode::Unified;
  bool collapse_unchanged = true;
  int context_lines = 3;
  int expansion_lines = 20;
  int min_collapsed_lines = 2;
  base::Vec<base::Str> collapsed_paths;  // heap copies
  base::Vec<DiffResolution> resolutions;
  base::Vec<DiffExpandedRange> expanded;
  base::Vec<DiffRow> rows;
  base::Vec<int> file_rows;
  base::Vec<int> change_rows;
  base::Vec<int> original_rows, modified_rows;
  base::Vec<int> line_offsets;
  int anchor_row = 0;
  VirtualListScrollHandle scroll;
  base::Vec<float> row_heights;
  base::Vec<u8> row_measure;
  base::Vec<int> measure_rows;
  float layout_width = -1;
  float layout_font_size = 0;
  float layout_split_ratio = 0;
  u64 layout_options = 0;
  float scroll_x = 0;
  float max_scroll_x = 0;
  float code_width = 0;
  float code_font_size = 0;
  int number_digits = 0;
  int focus_handle = 0;
  bool line_selection = false;
  DiffLineRange selection;
  bool has_anchor = false;
  DiffLinePosition anchor;
  bool has_head = false;
  DiffLinePosition head;
  bool dragging_lines = false;
  int text_anchor_run = -1, text_head_run = -1;
  DiffSide text_side = DiffSide::Original;
  int text_range[2] = {0, 0};
  int text_unit_range[2] = {0, 0};
  int text_granularity = 1;
  bool text_dragging = false;
  bool text_selected = false;
  float bounds[4] = {0, 0, 0, 0};
  float pointer[2] = {0, 0};
  int scroll_timer = 0;
  bool inline_enabled = true;
  DiffInlineUnit inline_unit = DiffInlineUnit::Word;
  int inline_max_line_length = 1000;
  int presentation_next = 0;
  DiffPresentationJob* job = nullptr;
  int syntax_max_line_length = 1000;
  EntityId entity = kNoEntity;
  DiffSyntaxHighlighter highlighter = nullptr;
  void* highlighter_data = nullptr;
  DiffSharedHighlighter* background_highlighter = nullptr;
  bool syntax_ready = false;
  base::Vec<DiffSyntaxSpan> syntax_spans;
  // `syntax_spans` by file index; every span is indexed as it is appended, and the nested
  // vectors are freed whenever the spans are cleared.
  base::Vec<DiffSyntaxLineIndex> syntax_index;
  bool hover_reported = false;
  bool hover_on_text = false;
  DiffTextPosition hover_position;
  Modifiers hover_modifiers;
  base::Vec<DiffCodeRunGeometry> code_runs;

  DiffState() = default;
  DiffState(const DiffState&) = delete;
  DiffState& operator=(const DiffState&) = delete;
  ~DiffState();

  void Bind(App* app, EntityId self);
  // The state entity draws nothing itself: a viewer is drawn through a Diff builder.
  static El* Render(DiffState* state, Ctx* ctx);
  // Replaces the files (taking ownership of the given ones) and returns the view to the top.
  void SetFiles(DiffFile* const* list, int count, Ctx* ctx);
  // Hands the files to the caller and resets the state as SetFiles with no files does.
  base::Vec<DiffFile*> TakeFiles();
  DiffFile* const* Files(int* count) const;
  // Whether a file index names one of the files.
  bool HasFile(int file) const { return file >= 0 && file < files.len; }

  // --- Options: With for a state not yet shown (view to the top), Set for a live one (place
  // kept, nothing when the value stays, the calling entity notified) ---
  DiffState* WithMode(DiffMode value);
  void SetMode(DiffMode value, Ctx* ctx);
  DiffState* WithContextLines(bool enabled, int lines);
  void SetContextLines(bool enabled, int lines, Ctx* ctx);
  DiffState* WithExpansionLines(int lines);
  void SetExpansionLines(int lines, Ctx* ctx);
  DiffState* WithMinCollapsedLines(int lines);
  void SetMinCollapsedLines(int lines, Ctx* ctx);
  DiffState* WithInlineUnit(bool enabled, DiffInlineUnit unit);
  void SetInlineUnit(bool enabled, DiffInlineUnit unit, Ctx* ctx);
  DiffState* WithInlineMaxLineLength(int length);
  void SetInlineMaxLineLength(int length, Ctx* ctx);
  DiffState* WithSyntaxMaxLineLength(int length);
  void SetSyntaxMaxLineLength(int length, Ctx* ctx);

  // --- Presentation: intra-line runs and syntax spans ---
  // The spans of a synchronous highlighter for all files, once.
  void EnsureSyntax();
  // Intra-line data and background or built-in syntax spans of the files not yet prepared: with
  // `background` one file per job on the worker pool (when the state has its entity), else all
  // at once.
  void EnsureFilePresentation(bool background);
  void EnsurePresentation();
  int SyntaxStyleCount(int file, DiffSide side, int line) const;
  // The n-th span of a line; an empty style when there is none.
  DiffSyntaxStyle SyntaxStyleAt(int file, DiffSide side, int line, int n) const;
  DiffState* WithSyntaxHighlighter(DiffSyntaxHighlighter function, void* data);
  void SetSyntaxHighlighter(DiffSyntaxHighlighter function, void* data, Ctx* ctx);
  void ClearSyntaxHighlighter(Ctx* ctx);
  DiffState* WithBackgroundSyntaxHighlighter(DiffSyntaxHighlighter function, void* data,
                                             DiffHighlighterRelease release);
  void SetBackgroundSyntaxHighlighter(DiffSyntaxHighlighter function, void* data, DiffHighlighterRelease release,
                                      Ctx* ctx);

  // --- Folding ---
  void ExpandUnchanged(Ctx* ctx);
  void CollapseUnchanged(Ctx* ctx);
  bool IsFileCollapsed(base::Str path) const;
  void SetFilesCollapsed(const base::Str* paths, int count, bool collapsed, Ctx* ctx);
  void SetFileCollapsed(base::Str path, bool collapsed, Ctx* ctx);
  void SetAllFilesCollapsed(bool collapsed, Ctx* ctx);

  // --- Conflict resolution (files by display path, blocks by index) ---
  bool ConflictResolution(base::Str path, int conflict, DiffConflictResolution* out) const;
  void ResolveConflict(base::Str path, int conflict, bool resolved, DiffConflictResolution resolution, Ctx* ctx);
  // --- Line selection and navigation ---
  // Selects the range snapped to existing lines, or clears (also for a range that snaps to
  // nothing); no event.
  void SetSelectedLines(bool select, const DiffLineRange& range, Ctx* ctx);
  // The selected lines or text, NUL-terminated in the arena (the heap when null); null when
  // nothing is selected or an end line is gone.
  base::Str SelectedText(base::Arena* arena) const;
  bool HasLine(const DiffLinePosition& position) const;
  void ScrollToLine(const DiffLinePosition& position, Ctx* ctx);
  void ScrollToFile(base::Str path, Ctx* ctx);
  void NextChange(Ctx* ctx);
  void PreviousChange(Ctx* ctx);
  void ExpandFold(int file, int from, int to, DiffFoldExpansion expansion, Ctx* ctx);
  void ChooseConflict(int file, int conflict, bool resolved, DiffConflictResolution resolution, Ctx* ctx);
  void ToggleFileCollapsed(int file, Ctx* ctx);
  void BeginLineSelection(const DiffLinePosition& position, bool extend, Ctx* ctx);
  void DragLineSelection(const DiffLinePosition& position, Ctx* ctx);
  void EndLineSelection(Ctx* ctx);

  // The merged text once every block is resolved, NUL-terminated in the arena (the heap when
  // null); false with `out` untouched otherwise.
  bool ResolvedText(base::Arena* arena, base::Str path, base::Str* out) const;
};

// --- Line selection, navigation and keys ---

// The first file with the display path, or -1.
int DiffFileIndex(const DiffState* state, base::Str path);
// Notifies the state's entity (the caller's without one) through the context; nothing without.
void DiffNotify(DiffState* state, Ctx* ctx);
// Emits an event to the observers of the state's entity; a range fills the selection fields.
void DiffEmit(DiffState* state, Ctx* ctx, DiffEventKind kind, const DiffLineRange* range, int index);
void DiffResetTextSelection(DiffState* state);
// From the start to the line; on one side the upper line first; numbers at least 1.
DiffLineRange DiffRangeFrom(const DiffLinePosition& start, const DiffLinePosition& line);
bool CanExtend(const DiffState* state, const DiffLinePosition& anchor, const DiffLinePosition& position);
// Reveals the fold hiding the line; the row showing it, or -1.
int ExpandDiffLine(DiffState* state, const DiffLinePosition& position);
void MoveChange(DiffState* state, bool forward, Ctx* ctx);
void ClearDiffReviewSelection(DiffState* state, Ctx* ctx);
// The row at the top of the viewport, from the scroll model.
int DiffTopVisibleRow(const DiffState* state);

// The viewer's handlers. The action handlers answer whether they took the action; one they did
// not take travels on to other handlers.
bool OnDiffScrollAction(DiffState* state, Ctx* ctx, int argument);
bool OnDiffAction(DiffState* state, Ctx* ctx, u32 action);
void OnDiffHorizontalScroll(DiffState* state, Ctx* ctx, float offset);
void OnDiffGutterDown(DiffState* state, Ctx* ctx, int button, bool shift, const DiffLinePosition& position);
void OnDiffGutterMove(DiffState* state, Ctx* ctx, bool primary_held, const DiffLinePosition& position);
void OnDiffSelectionUp(DiffState* state, Ctx* ctx, int button);
void OnDiffSelectionOutside(DiffState* state, Ctx* ctx, int button);
// Button arguments: file << 32 | kind << 24 | fold start; file << 16 | conflict << 8 | choice.
void OnToggleFile(DiffState* state, Ctx* ctx, u64 argument);
void OnExpand(DiffState* state, Ctx* ctx, u64 argument);
void OnChoose(DiffState* state, Ctx* ctx, u64 argument);

// The indices in `syntax_spans` of one line's spans, in their stored order; null and 0 for none.
const int* DiffLineSyntaxSpans(const DiffState* state, int file, DiffSide side, int line, int* count);
// Releases the text layouts the painted code runs hold and forgets the runs.
void DiffReleaseCodeRuns(DiffState* state);

// Drops all prepared presentation data and the job in flight.
void InvalidateDiffPresentation(DiffState* state);
// Cancels the job, lets go of the background highlighter and frees the span index (the state's end).
void DiffStateReleasePresentation(DiffState* state);
// The index in `resolutions` of a block's record, or -1.
int DiffResolutionIndex(const DiffState* state, base::Str path, int conflict);
// Collapsing adds a heap copy of the path unless present; expanding removes it. True on a change.
bool UpdateFileCollapsed(DiffState* state, base::Str path, bool collapsed);

// Rebuilds the rows from the files and options. `reset` returns the view to the top, else the
// line at the top stays there; `keep_heights` keeps the measured heights of unchanged rows.
void Rebuild(DiffState* state, bool reset, bool keep_heights);
// Which pairs of a file are visible; `limit` holds, per pair, the end of the range that change
// blocks and folds are cut at (its hunk's end with `by_hunk`, else the pair count).
void VisiblePairs(const DiffState* state, int file, bool by_hunk, base::Vec<u8>* visible, base::Vec<int>* limit);
// The row showing the line or the Fold hiding it; -1 when none does.
int SourceRow(const DiffState* state, const DiffLinePosition& position);

}  // namespace vorn::component
