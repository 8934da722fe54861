// Preparing a diff state's intra-line runs and syntax spans, file by file. The state lets go of
// a job only on the main thread, by clearing the job's state pointer, and the landing (also on
// the main thread) checks that pointer, so a cancelled job never writes into a state or a file;
// a job writes into the file it was made for, whatever the cursor says by then.
#include <cstring>

#include "vorn/base/exec.h"
#include "vorn/component/syntax.h"
#include "vorn/data_view/diff_state.h"

namespace vorn::component {

// --- Shared highlighter ---

DiffSharedHighlighter* DiffSharedHighlighterNew(DiffSyntaxHighlighter function, void* data,
                                                DiffHighlighterRelease release) {
  DiffSharedHighlighter* h = new (std::nothrow) DiffSharedHighlighter();
  if (!h) return nullptr;
  // The highlighter carries its own release callback, so whoever drops the last reference can
  // dispose of data without knowing where it came from.
  h->function = function;
  h->data = data;
  h->release = release;
  return h;
}

void DiffSharedHighlighterRetain(DiffSharedHighlighter* h) {
  if (!h) return;
  std::lock_guard<std::mutex> lock(h->mutex);
  h->refs++;
}

void DiffSharedHighlighterRelease(DiffSharedHighlighter* h) {
  if (!h) return;
  {
    // The lock's scope ends before the delete below, because the mutex is a member of the object
    // being freed. The callback also runs outside the lock.
    std::lock_guard<std::mutex> lock(h->mutex);
    if (--h->refs > 0) return;
  }
  if (h->release) h->release(h->data);
  delete h;
}

// --- Spans of one side ---

namespace {

// The style fields (weight to underline) that a highlighter's style and a line's span share, copied
// either way.
template <typename From, typename To>
void CopyStyleFields(const From& from, To* to) {
  to->weight = from.weight;
  to->italic = from.italic;
  to->has_foreground = from.has_foreground;
  to->foreground = from.foreground;
  to->has_background = from.has_background;
  to->background = from.background;
  to->underline = from.underline;
}

// The offset in a line's display text of a byte offset into its text: every tab before it
// widens it by the tab's width minus one.
int DisplayOffset(const DiffFileSide& side, const DiffSourceLine& line, int offset) {
  // With one tab of width 4 at byte 0, offset 3 becomes 3 + 3 = 6. A tab standing exactly at the
  // offset is not counted, so a span that begins on a tab covers its full width.
  int out = offset;
  for (int t = line.first_tab; t < line.first_tab + line.tab_count && t < side.tabs.len; t++) {
    if (side.tabs.els[t].source < offset) out += side.tabs.els[t].width - 1;
  }
  return out;
}

// Turns one style over the text of lines [first, last] into spans of those lines.
void StyleToSpans(const DiffSyntaxStyle& style, base::Str text, const DiffFileSide& side, int first, int last,
                  int file_index, DiffSide which, int max_line_length, u8 token, base::Vec<DiffSyntaxSpan>* out) {
  // Styles can come from a caller's highlighter, so their ranges are checked here before use. An
  // empty, reversed or overlong range is dropped whole, as is one that cuts through a UTF-8
  // character.
  if (style.start < 0 || style.start >= style.end || style.end > text.len) return;
  // start < end <= len: only the end can stand past the last byte.
  if (base::Utf8IsCont(text.s[style.start]) || (style.end < text.len && base::Utf8IsCont(text.s[style.end]))) return;
  // Style offsets count from the start of line first, while line offsets count from the start of
  // the side's source. Subtracting base_at brings the two together.
  int base_at = side.lines.els[first].start;
  // Binary search for the first line that ends after the style starts. It relies on the lines
  // standing in ascending order; if none qualifies, lo becomes last + 1 and the loop below does
  // nothing.
  int lo = first, hi = last + 1;
  while (lo < hi) {
    int mid = lo + (hi - lo) / 2;
    if (side.lines.els[mid].end - base_at > style.start) {
      hi = mid;
    } else {
      lo = mid + 1;
    }
  }
  // A style over several lines gives one span per line. For the text "ab", newline, "cd" and a
  // style [1, 5), the first line gets [1, 2) and the second, starting at 3, gets [-2, 2) clipped
  // to [0, 2).
  for (int i = lo; i <= last && side.lines.els[i].start - base_at < style.end; i++) {
    const DiffSourceLine& line = side.lines.els[i];
    // Skips just this line, so a style that runs across an overlong line still colours its
    // neighbours.
    if (line.text.len > max_line_length) continue;
    int from = style.start - (line.start - base_at), to = style.end - (line.start - base_at);
    if (from < 0) from = 0;
    if (to > line.text.len) to = line.text.len;
    // Nothing is left after clipping when the style touches just the line ending.
    if (from >= to) continue;
    DiffSyntaxSpan span;
    // Spans are kept in display offsets with tabs widened, unlike the byte offsets a highlighter
    // reports.
    span.start = DisplayOffset(side, line, from);
    span.end = DisplayOffset(side, line, to);
    CopyStyleFields(style, &span);
    span.file = file_index;
    span.side = which;
    span.line = i;
    span.token = token;
    if (!out->Append(span)) return;
  }
}

base::Str SideLanguage(const DiffFile& file, const DiffFileSide& side) {
  // A language set on the file wins even when it is empty, which then turns colouring off through
  // Colourless. Otherwise it is detected from the side's own path, so the two sides of a renamed
  // file may differ.
  if (file.has_language) return file.language;
  return DetectedLanguage(side.present ? side.path : file.path);
}

bool Colourless(base::Str language) { return language.len == 0 || base::StrEq(language, "text"); }

}  // namespace

// Appends to out the spans of one side, taking the text hunk by hunk. It reads nothing but the
// given file, so it serves both the live file on the calling thread and a job's snapshot on a
// worker. The spans carry file_index, since a snapshot does not know its place in the state.
void CollectSyntaxSide(const DiffFile* file, int file_index, DiffSide which, int max_line_length,
                       DiffSyntaxHighlighter function, void* data, base::Vec<DiffSyntaxSpan>* out) {
  const DiffFileSide& side = file->Side(which);
  int n = side.lines.len;
  if (n == 0) return;
  base::Str language = SideLanguage(*file, side);
  if (Colourless(language)) return;
  signed char lang = -1;
  // The built-in lexer needs a language it knows; a supplied function is handed the language name
  // and decides for itself.
  if (!function) {
    lang = SyntaxLangFor(language);
    if (lang < 0) return;
  }
  // Without hunks the whole side is one range, so a hunk list that was lost in copying would
  // change what gets coloured.
  int ranges = file->hunks.len > 0 ? file->hunks.len : 1;
  base::Vec<DiffSyntaxStyle> styles;
  for (int h = 0; h < ranges; h++) {
    int first = 0, end = n;
    if (file->hunks.len > 0) {
      const DiffHunk& hunk = file->hunks.els[h];
      first = which == DiffSide::Original ? hunk.original_start : hunk.modified_start;
      end = which == DiffSide::Original ? hunk.original_end : hunk.modified_end;
      if (first < 0) first = 0;
      if (end > n) end = n;
    }
    // A hunk that only adds lines has an empty range on the original side. Skipping it also keeps
    // end - 1 below from falling before first.
    if (first >= end) continue;
    int from = side.lines.els[first].start, to = side.lines.els[end - 1].end;
    base::Str text(side.source.s + from, to - from);
    styles.Clear();
    if (function) {
      function(data, language, text, &styles);
      for (const DiffSyntaxStyle& s : styles) {
        StyleToSpans(s, text, side, first, end - 1, file_index, which, max_line_length, 0, out);
      }
      continue;
    }
    SyntaxLexer lx;
    // The lexer starts afresh for each hunk and sees the hunk's text alone, so a construct opened
    // above the hunk is unknown to it.
    SyntaxLexStart(&lx, lang, text);
    while (SyntaxLexNext(&lx)) {
      if (lx.kind == SyntaxTokPlain) continue;
      DiffSyntaxStyle s;
      // The lexer's position is already past the token: a 3-byte token that leaves pos at 10
      // covers [7, 10).
      s.start = lx.pos - lx.tok.len;
      s.end = lx.pos;
      StyleToSpans(s, text, side, first, end - 1, file_index, which, max_line_length, lx.kind, out);
    }
  }
}

// Copies what CollectSyntaxSide reads of one side, so a worker need not touch the live file. It
// returns true with out left empty when there is nothing to colour, and false when a copy failed;
// callers tell the first case by out->lines being empty.
bool SnapshotDiffSyntaxSide(base::Arena* arena, const DiffFile& file, const DiffFileSide& side, DiffFileSide* out,
                            bool background_highlighter) {
  if (side.lines.len == 0) return true;
  base::Str language = SideLanguage(file, side);
  if (Colourless(language)) return true;
  if (!background_highlighter && SyntaxLangFor(language) < 0) return true;
  out->present = side.present;
  out->path = ui_diff_Own(arena, side.path);
  out->source = ui_diff_Own(arena, side.source);
  // A null copy of a non-empty string means the arena could not supply the memory.
  if ((side.path.len > 0 && !out->path.s) || (side.source.len > 0 && !out->source.s)) return false;
  if (!base::VecAppendVec(out->lines, side.lines) || !base::VecAppendVec(out->tabs, side.tabs)) return false;
  if (out->lines.len != side.lines.len || out->tabs.len != side.tabs.len) return false;
  // The copied lines still view the live file's source. Their text is pointed at the same offsets
  // in the copy, and display, which the collection does not read, is cleared so that no view of
  // the live file remains.
  for (DiffSourceLine& line : out->lines) {
    line.text = base::Str(out->source.s + line.start, line.content_end - line.start);
    line.display = base::Str();
  }
  return true;
}

// --- The span index ---

namespace {

void FreeLineIndex(DiffSyntaxLineIndex* ix, int side) {
  ix->first[side].Free();
  ix->order[side].Free();
}

// Merges the spans [b, e) of one side into that side's index of their file. The spans already
// indexed keep their places ahead of the new ones on every line, so each line lists its spans in
// the order they stand in `spans`. A failed allocation drops the side's index: its lines then
// answer no spans, as a short vector would.
void IndexSide(const base::Vec<DiffSyntaxSpan>& spans, int b, int e, int side, DiffSyntaxLineIndex* ix) {
  // The index is two flat arrays: the spans of line l are order[first[l]] up to, not including,
  // order[first[l + 1]]. So first holds one entry more than there are lines, and is empty before
  // any span is indexed.
  base::Vec<int>& first = ix->first[side];
  base::Vec<int>& order = ix->order[side];
  int old_lines = first.len > 0 ? first.len - 1 : 0;
  int lines = old_lines, added = 0;
  for (int i = b; i < e; i++) {
    const DiffSyntaxSpan& sp = spans.els[i];
    if (int(sp.side) != side || sp.line < 0) continue;
    if (sp.line >= lines) lines = sp.line + 1;
    added++;
  }
  if (added == 0) return;
  // The new arrays are built aside because the old ones are still read while merging. The counting
  // below adds onto starts, so it depends on Resize giving zeroed elements.
  base::Vec<int> starts, next, merged;
  if (!starts.Resize(lines + 1) || !next.Resize(lines) || !merged.Resize(order.len + added)) {
    FreeLineIndex(ix, side);
    return;
  }
  // Each line's count goes one slot to the right, at l + 1, so that the running sum turns counts
  // into start positions in place. Counts of 2, 0 and 1 are stored as 0, 2, 0, 1 and become 0, 2,
  // 2, 3.
  for (int l = 0; l < old_lines; l++) starts.els[l + 1] = first.els[l + 1] - first.els[l];
  for (int i = b; i < e; i++) {
    if (int(spans.els[i].side) == side && spans.els[i].line >= 0) starts.els[spans.els[i].line + 1]++;
  }
  for (int l = 0; l < lines; l++) {
    starts.els[l + 1] += starts.els[l];
    // next is the write position of each line; starts must stay unchanged, as it becomes the new
    // first.
    next.els[l] = starts.els[l];
  }
  // Old entries are placed before the new ones, which is what keeps the order of spans on a line.
  for (int l = 0; l < old_lines; l++) {
    for (int k = first.els[l]; k < first.els[l + 1]; k++) merged.els[next.els[l]++] = order.els[k];
  }
  for (int i = b; i < e; i++) {
    if (int(spans.els[i].side) == side && spans.els[i].line >= 0) merged.els[next.els[spans.els[i].line]++] = i;
  }
  first = static_cast<base::Vec<int>&&>(starts);
  order = static_cast<base::Vec<int>&&>(merged);
}

// Indexes the spans appended from `from` on. They come file by file, so each run of one file's
// spans is merged into that file's index once.
void IndexSyntaxSpans(DiffState* s, int from) {
  const base::Vec<DiffSyntaxSpan>& spans = s->syntax_spans;
  for (int b = from < 0 ? 0 : from; b < spans.len;) {
    int file = spans.els[b].file, e = b + 1;
    while (e < spans.len && spans.els[e].file == file) e++;
    // The index grows up to this file, leaving blank entries for files without spans. If it cannot
    // grow, the run is skipped and those lines answer no spans.
    if (file >= 0 && (file < s->syntax_index.len || s->syntax_index.AppendBlanks(file + 1 - s->syntax_index.len))) {
      for (int side = 0; side < 2; side++) IndexSide(spans, b, e, side, &s->syntax_index.els[file]);
    }
    b = e;
  }
}

// The index holds positions in syntax_spans, so both must be emptied together; between two clears,
// spans may be appended but not moved or removed.
void ClearSyntaxSpans(DiffState* s) {
  s->syntax_spans.Clear();
  for (DiffSyntaxLineIndex& ix : s->syntax_index) {
    for (int side = 0; side < 2; side++) FreeLineIndex(&ix, side);
  }
  s->syntax_index.Free();
}

// The indices in `syntax_spans` of one line's spans; null with a count of 0 when it has none.
const int* LineSpans(const DiffState* s, int file, DiffSide side, int line, int* count) {
  *count = 0;
  if (file < 0 || file >= s->syntax_index.len || line < 0) return nullptr;
  const DiffSyntaxLineIndex& ix = s->syntax_index.els[file];
  const base::Vec<int>& first = ix.first[int(side)];
  // A line past the last one indexed has no entry in first, which is the normal case for lines
  // after the last coloured one.
  if (line + 1 >= first.len) return nullptr;
  *count = first.els[line + 1] - first.els[line];
  return ix.order[int(side)].els + first.els[line];
}

}  // namespace

// --- The job ---

DiffPresentationJob::~DiffPresentationJob() {
  base::ArenaDelete(arena);
  // If the state has switched highlighters in the meantime, this can be the last reference, and
  // the release callback then runs from here.
  DiffSharedHighlighterRelease(highlighter);
}

// Once spawned, a job has two holders, the state and the pool, which may let go in either order.
// As with the highlighter, the lock must be given up before the job that contains it is deleted.
void DiffPresentationJobRelease(DiffPresentationJob* job) {
  {
    std::lock_guard<std::mutex> lock(job->mutex);
    if (--job->refs > 0) return;
  }
  delete job;
}

// Runs on the pool. It reads the job's own copies and leaves its results in the job; moving them
// into the state is left to DiffPresentationLanded.
void DiffPresentationWork(DiffPresentationJob* job) {
  PrepareDiffInline(job->input, job->unit, job->runs, job->starts);
  // Both sides are empty when syntax is not wanted or has nothing to colour, and the job was made
  // for its inline runs alone.
  if (!job->snapshot.original.lines.len && !job->snapshot.modified.lines.len) return;
  DiffSyntaxHighlighter function = job->highlighter ? job->highlighter->function : nullptr;
  void* data = job->highlighter ? job->highlighter->data : nullptr;
  for (DiffSide side : {DiffSide::Original, DiffSide::Modified}) {
    CollectSyntaxSide(&job->snapshot, job->file, side, job->syntax_max_line_length, function, data, &job->spans);
  }
}

void DiffPresentationLanded(DiffPresentationJob* job) {
  // Null after CancelJob; the results are then dropped along with the job.
  if (DiffState* s = job->state) {
    int fi = job->file;
    if (fi >= 0 && fi < s->files.len) {
      DiffFile* f = s->files.els[fi];
      for (int side = 0; side < 2; side++) {
        // The vectors are swapped by moves, so the file's previous ones end up in the job and are
        // freed with it.
        base::Vec<DiffRun> runs = static_cast<base::Vec<DiffRun>&&>(job->runs[side]);
        job->runs[side] = static_cast<base::Vec<DiffRun>&&>(f->inline_runs[side]);
        f->inline_runs[side] = static_cast<base::Vec<DiffRun>&&>(runs);
        base::Vec<int> starts = static_cast<base::Vec<int>&&>(job->starts[side]);
        job->starts[side] = static_cast<base::Vec<int>&&>(f->inline_starts[side]);
        f->inline_starts[side] = static_cast<base::Vec<int>&&>(starts);
      }
      // The spans land at the end of the shared list, and only that tail is indexed.
      int from = s->syntax_spans.len;
      base::VecAppendVec(s->syntax_spans, job->spans);
      IndexSyntaxSpans(s, from);
      // The cursor moves past a file here, at landing and not at spawn, so a file whose job was
      // cancelled is prepared again.
      if (s->presentation_next < fi + 1) s->presentation_next = fi + 1;
    }
    // The link is cut on both sides before the notification, so whoever reacts to it by asking for
    // more presentation finds no job in flight and can start the next file.
    s->job = nullptr;
    job->state = nullptr;
    DiffPresentationJobRelease(job);  // the state's reference
    NotifyEntity(s->app, s->entity, nullptr);
  }
  DiffPresentationJobRelease(job);  // the pool's
}

void DiffPresentationDiscard(DiffPresentationJob* job) {
  {
    std::lock_guard<std::mutex> lock(job->mutex);
    // The state may still point at this job and would otherwise wait for a landing that never
    // comes. EnsureFilePresentation reads the flag under the same lock and gives the job up.
    job->discarded = true;
  }
  DiffPresentationJobRelease(job);
}

// --- The state's side ---

namespace {

bool InlineWanted(const DiffState* s) { return s->inline_enabled; }

bool SyntaxWanted(const DiffState* s) {
  // The built-in lexer is used when no highlighter is set. A highlighter without a background one
  // gives false, because EnsureSyntax colours all files for it and a second pass would double the
  // spans.
  return s->background_highlighter || (!s->highlighter && s->syntax_max_line_length > 0);
}

// Lets go of the job in flight: a queued job is removed (its discard runs now), a running one
// finishes and its landing finds no state.
void CancelJob(DiffState* s) {
  DiffPresentationJob* job = s->job;
  if (!job) return;
  s->job = nullptr;
  // Cleared before ExecCancel, which may run the discard at once and drop the pool's reference.
  // The state's own reference is released last, so the job stays valid throughout.
  job->state = nullptr;
  ExecCancel(job->task);
  DiffPresentationJobRelease(job);
}

void PrepareFileNow(DiffState* s, int fi) {
  DiffFile* f = s->files.els[fi];
  if (InlineWanted(s)) f->PrepareInline(s->inline_unit, s->inline_max_line_length);
  if (!SyntaxWanted(s)) return;
  // A background highlighter's function is also called here, on the calling thread, when work is
  // done in place; it cannot count on running on the pool.
  DiffSharedHighlighter* h = s->background_highlighter;
  int from = s->syntax_spans.len;
  for (DiffSide side : {DiffSide::Original, DiffSide::Modified}) {
    CollectSyntaxSide(f, fi, side, s->syntax_max_line_length, h ? h->function : nullptr, h ? h->data : nullptr,
                      &s->syntax_spans);
  }
  IndexSyntaxSpans(s, from);
}

// NothingToDo lets the caller step over the file, while Failed makes it prepare the file in place.
enum class JobStart { Spawned, NothingToDo, Failed };

// Fills a job with copies of what file `fi` needs; false when a copy came out short.
bool FillJob(DiffState* s, DiffPresentationJob* job, int fi, bool* has_work) {
  const DiffFile* f = s->files.els[fi];
  *has_work = false;
  if (InlineWanted(s)) {
    if (!DiffInlinePairs(f, s->inline_max_line_length, job->arena, &job->input)) return false;
    *has_work = job->input.pairs.len > 0;
  }
  if (!SyntaxWanted(s)) return true;
  bool background = s->background_highlighter != nullptr;
  job->snapshot.path = ui_diff_Own(job->arena, f->path);
  job->snapshot.has_language = f->has_language;
  job->snapshot.language = ui_diff_Own(job->arena, f->language);
  if (!SnapshotDiffSyntaxSide(job->arena, *f, f->original, &job->snapshot.original, background) ||
      !SnapshotDiffSyntaxSide(job->arena, *f, f->modified, &job->snapshot.modified, background)) {
    return false;
  }
  // has_work keeps the answer of the inline part: a file with no colour may still have pairs to
  // compare.
  if (!job->snapshot.original.lines.len && !job->snapshot.modified.lines.len) return true;
  *has_work = true;
  if (!base::VecAppendVec(job->snapshot.hunks, f->hunks) || job->snapshot.hunks.len != f->hunks.len) return false;
  // The header still views the live file and the collection does not need it.
  for (DiffHunk& h : job->snapshot.hunks) h.header = base::Str();
  if (background) {
    job->highlighter = s->background_highlighter;
    // The job holds its own reference, so the state may replace its highlighter while the worker
    // is still calling this one.
    DiffSharedHighlighterRetain(job->highlighter);
  }
  return true;
}

JobStart StartJob(DiffState* s, int fi) {
  DiffPresentationJob* job = new (std::nothrow) DiffPresentationJob();
  if (!job) return JobStart::Failed;
  job->file = fi;
  job->unit = s->inline_unit;
  job->syntax_max_line_length = s->syntax_max_line_length;
  job->arena = base::ArenaNew();
  bool has_work = false;
  if (!job->arena || !FillJob(s, job, fi, &has_work)) {
    // Nobody else holds the job before it is spawned, so it is deleted directly; the destructor
    // gives back the arena and any highlighter reference.
    delete job;
    return JobStart::Failed;
  }
  if (!has_work) {
    delete job;
    return JobStart::NothingToDo;
  }
  // Set before the spawn, so the landing finds its state however soon it comes.
  job->state = s;
  job->task = ExecSpawn(base::MakeFunc0(&DiffPresentationWork, job), base::MakeFunc0(&DiffPresentationLanded, job),
                        base::MakeFunc0(&DiffPresentationDiscard, job));
  if (!job->task) {
    delete job;
    return JobStart::Failed;
  }
  s->job = job;
  return JobStart::Spawned;
}

}  // namespace

void InvalidateDiffPresentation(DiffState* s) {
  // Cancelling comes first, or a landing could later put results for the old settings into the
  // files cleared below.
  CancelJob(s);
  s->presentation_next = 0;
  // With a synchronous highlighter the spans belong to EnsureSyntax, which will not rebuild them
  // while syntax_ready is set, so they are kept here.
  bool synchronous = s->highlighter && !s->background_highlighter;
  if (!synchronous) ClearSyntaxSpans(s);
  for (DiffFile* f : s->files) {
    for (int side = 0; side < 2; side++) {
      f->inline_runs[side].Clear();
      f->inline_starts[side].Clear();
    }
  }
}

void DiffState::EnsureSyntax() {
  if (syntax_ready || !highlighter || background_highlighter) return;
  // Spans from an earlier highlighter may still be present, since InvalidateDiffPresentation
  // leaves them in the synchronous case.
  ClearSyntaxSpans(this);
  syntax_ready = true;
  for (int fi = 0; fi < files.len; fi++) {
    for (DiffSide side : {DiffSide::Original, DiffSide::Modified}) {
      CollectSyntaxSide(files.els[fi], fi, side, syntax_max_line_length, highlighter, highlighter_data, &syntax_spans);
    }
  }
  IndexSyntaxSpans(this, 0);
}

// Prepares files in order from the cursor. In the background it starts at most one job and
// returns; the landing's notification is the cue to call again. Of three files where the second
// needs nothing, one call spawns file 0, and after it lands the next call steps over 1 and spawns
// 2.
void DiffState::EnsureFilePresentation(bool background) {
  if (!InlineWanted(this) && !SyntaxWanted(this)) return;
  if (job) {
    bool discarded;
    {
      std::lock_guard<std::mutex> lock(job->mutex);
      discarded = job->discarded;
    }
    if (background && !discarded) return;  // one job at a time
    // Reached when the caller wants everything now or the job was discarded. The cursor still
    // stands at that job's file, so the loop below takes it up again.
    CancelJob(this);
  }
  while (presentation_next < files.len) {
    int fi = presentation_next;
    // A landing has to notify the entity and belongs to the main thread; without either condition
    // the file is prepared in place.
    if (background && entity.Valid() && ExecOnMainThread()) {
      JobStart started = StartJob(this, fi);
      if (started == JobStart::Spawned) return;
      if (started == JobStart::NothingToDo) {
        presentation_next++;
        continue;
      }
    }
    // Also the way out when a job could not be started, so a failed allocation costs time on this
    // thread and not the presentation.
    PrepareFileNow(this, fi);
    presentation_next++;
  }
}

// Everything is ready on return. At most one of the two calls produces spans, as SyntaxWanted is
// false exactly where EnsureSyntax does the work.
void DiffState::EnsurePresentation() {
  EnsureSyntax();
  EnsureFilePresentation(false);
}

// The pointer looks into the index itself, so it holds until spans are next indexed or cleared.
const int* DiffLineSyntaxSpans(const DiffState* s, int file, DiffSide side, int line, int* count) {
  return LineSpans(s, file, side, line, count);
}

int DiffState::SyntaxStyleCount(int file, DiffSide side, int line) const {
  int n = 0;
  LineSpans(this, file, side, line, &n);
  return n;
}

DiffSyntaxStyle DiffState::SyntaxStyleAt(int file, DiffSide side, int line, int n) const {
  DiffSyntaxStyle out;
  int count = 0;
  const int* spans = LineSpans(this, file, side, line, &count);
  if (n < 0 || n >= count) return out;
  const DiffSyntaxSpan& s = syntax_spans.els[spans[n]];
  // These are offsets into the line's display text, although the same type carries byte offsets
  // when a highlighter fills it in.
  out.start = s.start;
  out.end = s.end;
  CopyStyleFields(s, &out);
  return out;
}

// --- Highlighters ---

DiffState* DiffState::WithSyntaxHighlighter(DiffSyntaxHighlighter function, void* data) {
  DiffSharedHighlighterRelease(background_highlighter);
  background_highlighter = nullptr;
  highlighter = function;
  highlighter_data = data;
  syntax_ready = false;
  // Must follow the assignments above, since it reads both highlighter fields to decide whether
  // the old spans are cleared.
  InvalidateDiffPresentation(this);
  return this;
}

void DiffState::SetSyntaxHighlighter(DiffSyntaxHighlighter function, void* data, Ctx* ctx) {
  WithSyntaxHighlighter(function, data);
  EnsureSyntax();
  Notify(ctx);
}

// With no function set, colouring falls back to the built-in lexer, provided the maximum line
// length is above zero.
void DiffState::ClearSyntaxHighlighter(Ctx* ctx) { SetSyntaxHighlighter(nullptr, nullptr, ctx); }

DiffState* DiffState::WithBackgroundSyntaxHighlighter(DiffSyntaxHighlighter function, void* data,
                                                      DiffHighlighterRelease release) {
  DiffSharedHighlighterRelease(background_highlighter);
  background_highlighter = nullptr;
  highlighter = function;
  if (function) highlighter_data = data;
  syntax_ready = false;
  // At this point background_highlighter is still null, so a non-null function looks synchronous
  // and the old spans survive the call; the explicit clear below removes them.
  InvalidateDiffPresentation(this);
  if (function) {
    background_highlighter = DiffSharedHighlighterNew(function, data, release);
    ClearSyntaxSpans(this);
  } else if (release) {
    // Nothing takes over data without a function, so it is released at once.
    release(data);
  }
  return this;
}

void DiffState::SetBackgroundSyntaxHighlighter(DiffSyntaxHighlighter function, void* data,
                                               DiffHighlighterRelease release, Ctx* ctx) {
  WithBackgroundSyntaxHighlighter(function, data, release);
  Notify(ctx);
}

// Cancelling first cuts the job's pointer to the state, so a job still running can land after the
// state is gone.
void DiffStateReleasePresentation(DiffState* s) {
  CancelJob(s);
  DiffSharedHighlighterRelease(s->background_highlighter);
  s->background_highlighter = nullptr;
  ClearSyntaxSpans(s);
}

}  // namespace vorn::component
