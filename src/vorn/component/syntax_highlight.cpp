// The syntax highlighting adapter: the whole-text pass (runs, bracket, SQL and Python folds), the
// highlighter slots over it, and the render step that keeps an editor's colours current, lexing
// large texts on the worker pool after a quiet period.

#include "vorn/component/syntax_highlight.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>

#include "vorn/base/arena.h"
#include "vorn/base/exec.h"
#include "vorn/base/kit_clock.h"
#include "vorn/component/builder.h"
#include "vorn/component/syntax_python_folds.h"
#include "vorn/elements/el_records.h"
#include "vorn/runtime/window.h"
#include "vorn/text/input_state.h"

namespace vorn::component {

// --- White space of fold ends ---

namespace {

// The byte length of the Unicode white-space character (line feed excluded) at pos; 0 if none.
i32 FoldWhitespaceAt(base::Str text, i32 pos) {
  // The length is tested before the first byte is read, and the longer forms look at left before
  // their later bytes, so a character cut off by the end of the text counts as none.
  if (pos >= text.len) return 0;
  const u8* t = reinterpret_cast<const u8*>(text.s);
  u8 c = t[pos];
  if (c == '\t' || c == '\v' || c == '\f' || c == '\r' || c == ' ') return 1;
  i32 left = text.len - pos;
  // These two-byte forms are U+0085 and U+00A0.
  if (c == 0xC2 && left >= 2 && (t[pos + 1] == 0x85 || t[pos + 1] == 0xA0)) return 2;
  if (left < 3) return 0;
  u8 b = t[pos + 1], d = t[pos + 2];
  if (c == 0xE1 && b == 0x9A && d == 0x80) return 3;  // U+1680
  // The range is U+2000 to U+200A, plus U+2028, U+2029 and U+202F.
  if (c == 0xE2 && b == 0x80 && (d <= 0x8A || d == 0xA8 || d == 0xA9 || d == 0xAF) && d >= 0x80) return 3;
  if (c == 0xE2 && b == 0x81 && d == 0x9F) return 3;  // U+205F
  if (c == 0xE3 && b == 0x80 && d == 0x80) return 3;  // U+3000
  return 0;
}

bool FoldBlank(u8 c) { return c == ' ' || c == '\t'; }

// Lowers the bytes of a but not those of b, so b must be given in lower case: "SELECT" equals
// "select", but nothing with a letter equals "Select".
bool FoldEqualsIgnoreCase(base::Str a, const char* b) {
  i32 n = i32(std::strlen(b));
  if (a.len != n) return false;
  for (i32 i = 0; i < n; i++) {
    u8 x = u8(a.s[i]), y = u8(b[i]);
    if (x >= 'A' && x <= 'Z') x = u8(x + 32);
    if (x != y) return false;
  }
  return true;
}

}  // namespace

// Tries widths 1, 2 and 3 backwards from end and accepts one when the character starting there has
// exactly that width. For U+00A0 ending at 7, width 1 sees the lone byte 0xA0 at 6 and fails, then
// width 2 starts at 5 and matches.
i32 FoldWhitespaceBefore(base::Str text, i32 from, i32 end) {
  for (i32 w = 1; w <= 3; w++) {
    i32 at = end - w;
    if (at < from || at < 0) break;
    if (FoldWhitespaceAt(text, at) == w) return w;
  }
  return 0;
}

// Moves by whole characters, so the result never lands inside a multi-byte space. A line feed has
// width 0 in FoldWhitespaceAt and ends the loop.
i32 SkipFoldWhitespace(base::Str text, i32 pos, bool alsoSeparators) {
  while (pos < text.len) {
    if (alsoSeparators && (text.s[pos] == ';' || text.s[pos] == ',')) {
      pos++;
      continue;
    }
    i32 w = FoldWhitespaceAt(text, pos);
    if (w == 0) break;
    pos += w;
  }
  return pos;
}

bool HasCodeAfterFold(base::Str text, i32 pos) {
  pos = SkipFoldWhitespace(text, pos, true);
  if (pos >= text.len || text.s[pos] == '\n' || text.s[pos] == '#') return false;
  if (pos + 1 < text.len &&
      ((text.s[pos] == '-' && text.s[pos + 1] == '-') || (text.s[pos] == '/' && text.s[pos + 1] == '/')))
    return false;
  return true;
}

// --- The whole-text pass ---

namespace {

// An open bracket awaiting its closer. Its line and line start are saved because the pass has
// moved on by the time the closer is met.
struct SynHlOpen {
  i32 offset = 0;
  i32 line = 0;
  i32 lineStart = 0;
  u8 closer = 0;
};

}  // namespace

u8 FoldCloserOf(u8 c) { return c == '(' ? ')' : c == '[' ? ']' : c == '{' ? '}' : 0; }

void AppendFold(base::Vec<FoldRange>* folds, i32 start, i32 end) {
  if (end > start + 1) folds->Append(FoldRange{start, end});
}

// One walk over the tokens builds both lists. Line numbers come from the line feeds inside the
// tokens, so they are right only while the lexer hands out all the bytes of the text in order.
void SynHlLexPass(signed char lang, base::Str text, base::Vec<HlRun>* runs, base::Vec<FoldRange>* folds) {
  runs->Clear();
  folds->Clear();
  if (lang < 0 || lang >= kSyntaxLangs || !text.s || text.len <= 0) return;
  base::Str name = SyntaxLangName(lang);
  bool sql = base::StrEq(name, "sql");
  bool python = base::StrEq(name, "python");
  PythonFoldScanner scanner(text, folds);
  const char* t = text.s;
  i32 line = 0, lineStart = 0;
  SynHlOpen stack[kSynHlBracketStack];
  i32 depth = 0;
  i32 selectLine = -1, fromLine = -1, lastCodeLine = -1;
  SyntaxLexer lx;
  SyntaxLexStart(&lx, lang, text);
  while (SyntaxLexNext(&lx)) {
    i32 end = lx.pos;
    i32 start = end - lx.tok.len;
    SyntaxTok kind = lx.kind;
    if (python) scanner.Token(&lx);
    // The depth is taken before the token's own brackets are counted, so a select or a ';' inside
    // parentheses neither starts nor ends the outer statement.
    bool sqlHere = sql && depth == 0;
    if (sqlHere) {
      if (kind == SyntaxTokKeyword && selectLine < 0 && FoldEqualsIgnoreCase(lx.tok, "select")) {
        selectLine = line;
        fromLine = -1;
        lastCodeLine = -1;
      } else if (kind == SyntaxTokKeyword && selectLine >= 0 && fromLine < 0 && FoldEqualsIgnoreCase(lx.tok, "from")) {
        fromLine = line;
      }
      if (selectLine >= 0 && kind != SyntaxTokString && kind != SyntaxTokComment && lx.tok.len == 1 &&
          lx.tok.s[0] == ';') {
        if (line > selectLine) {
          i32 stop = line + (HasCodeAfterFold(text, end) ? 0 : 1);
          AppendFold(folds, selectLine, stop);
          if (fromLine > selectLine) AppendFold(folds, fromLine, stop);
        }
        selectLine = -1;
        fromLine = -1;
        sqlHere = false;
      }
    }
    bool brackets = kind != SyntaxTokString && kind != SyntaxTokComment;
    // Computed after the select test above, so the line of the select itself counts. Strings count
    // as code here, though their brackets do not.
    bool sqlCode = sqlHere && selectLine >= 0 && kind != SyntaxTokComment;
    for (i32 i = start; i < end; i++) {
      u8 c = u8(t[i]);
      // Line feeds are counted before the bracket test because strings and comments can span lines
      // and must still move the line number.
      if (c == '\n') {
        line++;
        lineStart = i + 1;
        continue;
      }
      if (sqlCode && c > ' ') lastCodeLine = line;
      if (!brackets) continue;
      if (u8 closer = FoldCloserOf(c)) {
        // Beyond the stack's size only the depth grows; nothing is stored for that bracket, so it
        // can never give a fold.
        if (depth < kSynHlBracketStack) stack[depth] = SynHlOpen{i, line, lineStart, closer};
        depth++;
        continue;
      }
      if (!FoldIsCloser(c)) continue;
      if (depth == 0) continue;
      // The innermost bracket was not recorded, so its kind is unknown and whichever closer comes
      // takes one level off.
      if (depth > kSynHlBracketStack) {
        depth--;
        continue;
      }
      // Finds the nearest opener of the same kind and drops the unclosed ones above it. In "( [ )"
      // the ')' matches entry 0, the depth becomes 0 and the '[' is forgotten.
      i32 k = depth - 1;
      while (k >= 0 && stack[k].closer != c) k--;
      if (k < 0) continue;  // a closer nothing opened: ignored
      depth = k;
      const SynHlOpen& o = stack[k];
      // Tested after the depth has been lowered, so a pair on one line is still closed although it
      // gives no fold.
      if (o.line >= line) continue;
      if (python) {
        scanner.Add(PythonFoldPos{o.line, o.lineStart, o.offset}, PythonFoldPos{line, lineStart, i + 1});
        continue;
      }
      // Asks whether nothing but white space follows the opener on its line. Comments are not
      // skipped here, so an opener followed by one does not end its line.
      i32 after = SkipFoldWhitespace(text, o.offset + 1, false);
      bool openerEndsLine = after >= text.len || t[after] == '\n';
      i32 j = i;
      while (j > lineStart && FoldBlank(u8(t[j - 1]))) j--;
      bool closerFirst = j == lineStart;
      i32 stop = openerEndsLine && closerFirst ? line : line + (HasCodeAfterFold(text, i + 1) ? 0 : 1);
      AppendFold(folds, o.line, stop);
    }
    if (kind != SyntaxTokPlain) {
      // Extending the last run keeps the list free of touching runs of one kind. Tokens arrive in
      // text order, so it is also sorted, which the search in SynHlStyles needs.
      if (runs->len > 0 && runs->Last().end == start && runs->Last().kind == kind) {
        runs->Last().end = end;
      } else {
        runs->Append(HlRun{start, end, kind});
      }
    }
  }
  // A statement that reaches the end without ';' folds up to its last line of code, leaving
  // trailing blank lines and comments outside. With select on 0, from on 2 and last code on 4, the
  // folds are [0, 5) and [2, 5).
  if (sql && selectLine >= 0 && lastCodeLine > selectLine) {
    AppendFold(folds, selectLine, lastCodeLine + 1);
    if (fromLine > selectLine && fromLine < lastCodeLine) AppendFold(folds, fromLine, lastCodeLine + 1);
  }
  if (python) scanner.Finish();
}

void SynHlLexInto(signed char lang, base::Str text, base::Vec<HlRun>* runs, base::Vec<FoldRange>* folds) {
  SynHlLexPass(lang, text, runs, folds);
  if (base::StrEq(SyntaxLangName(lang), "python")) {
    std::sort(folds->begin(), folds->end(), [](const FoldRange& a, const FoldRange& b) {
      return a.start != b.start ? a.start < b.start : a.end > b.end;
    });
  }
}

// --- Slots ---

base::Str SynHlLanguage(void* user) {
  auto* a = static_cast<SynHlAdapter*>(user);
  return a ? SyntaxLangName(a->language) : base::Str("");
}

// The edit is not used: the whole text is lexed again. A large text just gets a new due time, so
// steady typing keeps pushing the lex back while the old runs and folds stay in use.
void SynHlUpdate(void* user, const InputEdit* edit, const char* text, i32 len, bool folding) {
  (void)edit;
  (void)folding;
  auto* a = static_cast<SynHlAdapter*>(user);
  if (!a) return;
  i64 version = a->owner ? i64(a->owner->version) : 0;
  if (len <= kSynHlSyncLimit) {
    SynHlLexInto(a->language, base::Str(text, len), &a->runs, &a->folds);
    a->upToDate = true;
    a->lexedVersion = version;
    a->syncLexes++;
    return;
  }
  a->upToDate = false;
  a->debounceVersion = version;
  a->dueTime = TimeNow() + kSynHlDebounceSeconds;
}

// One pass over the last entry's text stands for the whole batch, as SynHlUpdate ignores the edits
// themselves.
void SynHlUpdateBatch(void* user, const InputEditWithText* edits, i32 count, bool folding) {
  if (count < 1) return;
  const InputEditWithText& last = edits[count - 1];
  SynHlUpdate(user, &last.edit, last.text, last.textLen, folding);
}

int SynHlStyles(void* user, Selection range, const HighlightStyleResolver* resolver, base::Arena* arena,
                TextSpan** out) {
  *out = nullptr;
  auto* a = static_cast<SynHlAdapter*>(user);
  i32 from = std::min(range.start, range.end), to = std::max(range.start, range.end);
  if (!a || a->runs.len == 0 || from >= to) return 0;
  const HlRun* runs = a->runs.els;
  i32 n = a->runs.len;
  // Runs are sorted and disjoint, so their ends rise too and can be searched. For runs [0,3),
  // [5,9), [12,15) and the range 3 to 13, first is 1, last becomes 3, and the spans are [5,9) and
  // [12,13).
  i32 first = i32(std::upper_bound(runs, runs + n, from, [](i32 v, const HlRun& r) { return v < r.end; }) - runs);
  i32 last = first;
  while (last < n && runs[last].start < to) last++;
  if (last == first) return 0;
  i32 count = last - first;
  u64 bytes = u64(count) * sizeof(TextSpan);
  // Sized for one span per run, the most the loop can write. Without an arena the block is on the
  // heap and passes to the caller.
  auto* spans = static_cast<TextSpan*>(arena ? arena->Push(bytes, alignof(TextSpan), true) : std::calloc(1, bytes));
  if (!spans) return 0;
  int written = 0;
  for (i32 i = first; i < last; i++) {
    i32 s = std::max(runs[i].start, from), e = std::min(runs[i].end, to);
    if (s >= e) continue;
    SyntaxTok kind = runs[i].kind;
    Rgba color = SyntaxTokColor(kind, ThemeMode(a->themeMode), a->fallback);
    // The resolver writes to a probe, so the theme's colour stands when it declines, and just the
    // colour is taken from its answer.
    if (resolver && resolver->style) {
      TextSpan probe;
      probe.color = Rgba{0, 0, 0, 255};
      if (resolver->Style(SyntaxTokCaptureName(kind), &probe)) color = probe.color;
    }
    // Merges by colour, not by kind: touching runs of different kinds become one span when their
    // colours are equal.
    if (written > 0 && spans[written - 1].end == s && spans[written - 1].color == color) {
      spans[written - 1].end = e;
      continue;
    }
    TextSpan span;
    span.start = s;
    span.end = e;
    span.color = color;
    spans[written++] = span;
  }
  if (written == 0) {
    if (!arena) std::free(spans);
    return 0;
  }
  *out = spans;
  return written;
}

// Gives the folds of the whole text whatever range is asked for. They are copied because a later
// lex replaces the adapter's own list; without an arena the caller owns the copy.
int SynHlFoldRanges(void* user, base::Str text, Selection range, base::Arena* arena, FoldRange** out) {
  (void)text;
  (void)range;
  *out = nullptr;
  auto* a = static_cast<SynHlAdapter*>(user);
  if (!a || a->folds.len == 0) return 0;
  u64 bytes = u64(a->folds.len) * sizeof(FoldRange);
  auto* copy = static_cast<FoldRange*>(arena ? arena->Push(bytes, alignof(FoldRange), false) : std::malloc(bytes));
  if (!copy) return 0;
  std::memcpy(copy, a->folds.els, bytes);
  *out = copy;
  return a->folds.len;
}

namespace {

void SynHlJobFree(SynHlJob* job) {
  if (!job) return;
  std::free(job->text);
  delete job;
}

}  // namespace

// Frees the adapter but leaves the input's slots as they are, so the caller must reset them, as
// SynHlRefresh does.
void SynHlDrop(void* user) {
  auto* a = static_cast<SynHlAdapter*>(user);
  if (!a) return;
  if (SynHlJob* job = a->pendingJob) {
    // The owner goes first: a job that already runs finds it cleared when it completes and only
    // frees itself. A job still queued is removed, and its discard frees it here.
    job->owner = nullptr;
    ExecCancel(int(a->jobId));
    a->pendingJob = nullptr;
  }
  delete a;
}

// --- Background lex ---

void (*gSynHlWorkBeginHook)() = nullptr;

// Runs on a pool thread, so it works on the job's own copy and lists and must not touch the owner
// or the input.
void SynHlLexWork(SynHlJob* job) {
  if (gSynHlWorkBeginHook) gSynHlWorkBeginHook();
  SynHlLexInto(job->language, base::Str(job->text, job->len), &job->runs, &job->folds);
}

void SynHlLexDone(SynHlJob* job) {
  if (SynHlAdapter* a = job->owner) {
    a->pendingJob = nullptr;
    a->jobId = 0;
    a->runs = static_cast<base::Vec<HlRun>&&>(job->runs);
    a->folds = static_cast<base::Vec<FoldRange>&&>(job->folds);
    a->upToDate = true;
    // This is the version the copy was taken at. If the text changed meanwhile, it differs from
    // the input's and the next SynHlRefresh starts another round.
    a->lexedVersion = job->version;
    a->poolLexes++;
    NotifyEntity(job->app, job->entity, nullptr);
  }
  SynHlJobFree(job);
}

// Starts no lex itself. It notifies the entity, and the SynHlRefresh of the render that follows
// sees that the due time has passed.
void SynHlDebounceElapsed(void* data, Ctx* ctx, const void* event) {
  (void)data;
  (void)event;
  if (ctx) NotifyEntity(ctx->app, ctx->self, ctx->window);
}

namespace {

void SynHlStartJob(Ctx* ctx, SynHlAdapter* a, InputState* input) {
  auto* job = new (std::nothrow) SynHlJob();
  if (!job) return;
  job->owner = a;
  job->app = CtxApp(ctx);
  job->entity = ctx ? ctx->self : EntityId{};
  job->version = i64(input->version);
  job->language = a->language;
  job->len = input->text.len;
  job->text = static_cast<char*>(std::malloc(size_t(job->len) + 1));
  if (!job->text) {
    SynHlJobFree(job);
    return;
  }
  std::memcpy(job->text, InputCStr(input), size_t(job->len));
  job->text[job->len] = 0;
  // Set before the spawn, so that a completion finds it in place to clear.
  a->pendingJob = job;
  int id = ExecSpawn(base::MakeFunc0(SynHlLexWork, job), base::MakeFunc0(SynHlLexDone, job),
                     base::MakeFunc0(SynHlJobFree, job));
  // An id of 0 means the job was not taken, so it is freed here. The adapter stays out of date and
  // a later refresh tries again.
  if (id == 0) {
    a->pendingJob = nullptr;
    SynHlJobFree(job);
    return;
  }
  // The id is stored only while the job is still pending; after a completion inside the spawn, job
  // would be freed and the id stale.
  if (a->pendingJob == job) a->jobId = u32(id);
}

void SynHlInstall(InputState* input, SynHlAdapter* a) {
  InputHighlighter h;
  h.user_data = a;
  h.language = SynHlLanguage;
  h.update = SynHlUpdate;
  h.update_batch = SynHlUpdateBatch;
  h.styles = SynHlStyles;
  h.fold_ranges = SynHlFoldRanges;
  h.drop = SynHlDrop;
  input->highlighter = h;
}

}  // namespace

// The update slot serves as the identity mark: user_data is cast only when that slot holds this
// adapter's function.
SynHlAdapter* SynHlAdapterOf(const InputState* input) {
  if (!input || input->highlighter.update != SynHlUpdate) return nullptr;
  return static_cast<SynHlAdapter*>(input->highlighter.user_data);
}

void SynHlRefresh(Ctx* ctx, InputState* input, signed char lang, u8 themeMode, Rgba foreground) {
  if (!input) return;
  if (lang < 0 || lang >= kSyntaxLangs) {
    if (input->highlighter.drop) input->highlighter.drop(input->highlighter.user_data);
    input->highlighter = InputHighlighter{};
    return;
  }
  SynHlAdapter* a = SynHlAdapterOf(input);
  if (!a) {
    if (input->highlighter.drop) input->highlighter.drop(input->highlighter.user_data);
    input->highlighter = InputHighlighter{};
    a = new (std::nothrow) SynHlAdapter();
    if (!a) return;
    a->owner = input;
    a->language = lang;
    SynHlInstall(input, a);
  } else if (a->language != lang) {
    a->language = lang;
    a->upToDate = false;
  }
  // Colours are looked up when spans are built, so a change of theme needs no new lex.
  a->themeMode = themeMode;
  a->fallback = foreground;
  i64 version = i64(input->version);
  if (!a->upToDate || a->lexedVersion != version) {
    if (input->text.len <= kSynHlSyncLimit) {
      InputDriveHighlighter(input, input->layoutMode.folding && input->layoutMode.kind == LayoutModeCodeEditor);
      a->upToDate = true;
      a->lexedVersion = version;
    } else if (!a->pendingJob) {
      // Reached only with no job pending, so an adapter has at most one job in flight; newer text
      // waits for it to complete.
      double now = TimeNow();
      if (a->debounceVersion != version) {
        a->debounceVersion = version;
        a->dueTime = now + kSynHlDebounceSeconds;
      }
      if (now < a->dueTime) {
        Window* w = ctx ? ctx->window : nullptr;
        // A pending timer is enough only if it fires no earlier than the due time. With one set
        // for 10.15 and the due time moved to 10.25, another is armed.
        bool armed = a->armedDeadline > now && a->armedDeadline >= a->dueTime;
        if (w && !armed) {
          // The cast rounds down, so 1 ms is added to keep the timer from firing early: 30.4 ms
          // left gives 31.
          int ms = int((a->dueTime - now) * 1000) + 1;
          if (WindowArmTimer(w, ms, ListenerOf(ctx->self, SynHlDebounceElapsed), false)) a->armedDeadline = a->dueTime;
        }
      } else {
        SynHlStartJob(ctx, a, input);
      }
    }
  }
  // The passes here read the whole text, so the recorded edits are of no further use.
  if (input->highlightPending) InputSkipHighlighterEdits(input);
}

// The span is left untouched when the name has no colour; otherwise it is reset first, so nothing
// but the colour is set.
bool SynHlResolveStyle(void* user, base::Str name, TextSpan* span) {
  auto* r = static_cast<const SynHlResolver*>(user);
  if (!r || !span) return false;
  Rgba color;
  if (!HighlightNameColor(name, ThemeMode(r->themeMode), r->fallback, &color)) return false;
  *span = TextSpan{};
  span->color = color;
  return true;
}

}  // namespace vorn::component
