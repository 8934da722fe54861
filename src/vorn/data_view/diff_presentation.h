#pragma once
// The diff state's presentation data besides its rows: intra-line change runs and syntax colour
// spans, prepared file by file, one file per job on the worker pool, or at once on the main
// thread. A job works on its own copies only (its arena, the eligible pairs, a snapshot of the
// file's sides) and lands on the main thread, where it writes into the file it was made for.
//
//   EnsureFilePresentation ─┬─ job: copies ── ExecSpawn ── DiffPresentationWork (worker)
//                           │                              └─ DiffPresentationLanded (main)
//                           └─ at once: PrepareInline, CollectSyntaxSide

#include <mutex>

#include "vorn/base/arena.h"
#include "vorn/base/str.h"
#include "vorn/base/types.h"
#include "vorn/base/vec.h"
#include "vorn/data_view/diff_file.h"
#include "vorn/elements/color.h"

namespace vorn::component {

// One style range a highlighter returns, in byte offsets of the text it was given.
struct DiffSyntaxStyle {
  int start = 0, end = 0;
  u16 weight = 0;  // CSS scale, 0 for none
  bool italic = false;
  bool has_foreground = false;
  Rgba foreground = RgbaBlack();
  bool has_background = false;
  Rgba background = RgbaBlack();
  bool underline = false;
};

// One styled range of one line, in byte offsets of the line's display text (tabs expanded).
struct DiffSyntaxSpan {
  int start = 0, end = 0;
  u16 weight = 0;
  bool italic = false;
  bool has_foreground = false;
  Rgba foreground = RgbaBlack();
  bool has_background = false;
  Rgba background = RgbaBlack();
  bool underline = false;
  int file = 0;
  DiffSide side = DiffSide::Original;
  int line = 0;
  u8 token = 0;  // the built-in lexer's token kind (coloured by the theme); 0 for a caller's style
};

// One file's syntax spans by side and line, so that a line's lookup reads only its own spans:
// those of line l of a side are `order[side][first[side][l]]` up to (not including)
// `order[side][first[side][l + 1]]`, indices into the state's `syntax_spans` in the order the
// spans were appended there.
struct DiffSyntaxLineIndex {
  base::Vec<int> first[2];
  base::Vec<int> order[2];
};

using DiffSyntaxHighlighter = void (*)(void* data, base::Str language, base::Str text, base::Vec<DiffSyntaxStyle>* out);
using DiffHighlighterRelease = void (*)(void* data);

// A highlighter that may run on a worker: shared by the state and its jobs; the last reference
// calls `release` with the data, once.
struct DiffSharedHighlighter {
  DiffSyntaxHighlighter function = nullptr;
  void* data = nullptr;
  DiffHighlighterRelease release = nullptr;
  std::mutex mutex;
  int refs = 1;
};

DiffSharedHighlighter* DiffSharedHighlighterNew(DiffSyntaxHighlighter function, void* data,
                                                DiffHighlighterRelease release);
void DiffSharedHighlighterRetain(DiffSharedHighlighter* h);
void DiffSharedHighlighterRelease(DiffSharedHighlighter* h);

struct DiffState;

struct DiffPresentationJob {
  DiffState* state = nullptr;  // main thread only; null once the state let go of the job
  int task = 0;
  DiffInlineUnit unit = DiffInlineUnit::Word;
  base::Arena* arena = nullptr;
  DiffInlineInput input;
  int file = 0;
  int syntax_max_line_length = 0;
  DiffSharedHighlighter* highlighter = nullptr;
  DiffFile snapshot;
  base::Vec<DiffSyntaxSpan> spans;
  base::Vec<DiffRun> runs[2];
  base::Vec<int> starts[2];
  std::mutex mutex;  // guards refs and discarded
  int refs = 2;      // the state's and the pool's
  bool discarded = false;

  ~DiffPresentationJob();
};

void DiffPresentationWork(DiffPresentationJob* job);
void DiffPresentationLanded(DiffPresentationJob* job);
void DiffPresentationDiscard(DiffPresentationJob* job);
// Drops one reference; the last deletes the job.
void DiffPresentationJobRelease(DiffPresentationJob* job);

// Appends the spans of one side: per hunk (the whole side without hunks), with the highlighter,
// or the built-in lexer when `function` is null.
void CollectSyntaxSide(const DiffFile* file, int file_index, DiffSide side, int max_line_length,
                       DiffSyntaxHighlighter function, void* data, base::Vec<DiffSyntaxSpan>* out);
// Copies what colouring a side needs into the arena; true without copying when the side needs
// no colouring, false when a copy came out short.
bool SnapshotDiffSyntaxSide(base::Arena* arena, const DiffFile& file, const DiffFileSide& side, DiffFileSide* out,
                            bool background_highlighter);

}  // namespace vorn::component
