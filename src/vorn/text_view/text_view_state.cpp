// The text view state and its parse jobs. Sources up to kTextViewSyncParseMax bytes parse on the
// main thread inside the frame that needs them; larger ones and streamed appends go to the worker
// pool with private copies. A result is committed only while it is still wanted: its generation
// is at least the required one (a replaced text never shows a result of the text it replaced) and
// newer than the shown parse (while text streams in, every landed parse is shown).
//
// HTML always re-parses its whole text: an element opened before an append ("<b>a" then "b</b>")
// would be split by a parse of the new piece alone.
#include "vorn/text_view/text_view_state.h"

#include <climits>
#include <cstdlib>
#include <cstring>
#include <new>

#include "vorn/base/exec.h"
#include "vorn/rich_text/document_parse.h"
#include "vorn/text/runtime_services.h"

namespace vorn {

namespace {

// Gives a malloc'd copy with a closing NUL, which the holder frees with std::free. Even an empty
// text gets its one byte, so null means only that memory ran out; a negative length counts as 0.
char* TvsHeapCopy(const char* s, int n) {
  if (n < 0) n = 0;
  char* p = static_cast<char*>(std::malloc(size_t(n) + 1));
  if (!p) return nullptr;
  if (n > 0) std::memcpy(p, s, size_t(n));
  p[n] = 0;
  return p;
}

base::Arena* TvsNewArena() { return base::ArenaAlloc(base::ArenaParams{}); }

// Frees a parse with all it owns: the arenas, which hold the document's nodes, and the heap text.
// The document pointer needs no step of its own.
void TvsParseFree(TextViewParse* p) {
  if (!p) return;
  for (base::Arena* a : p->arenas) base::ArenaDelete(a);
  p->arenas.Free();
  std::free(p->source);
  delete p;
}

// Pushes a replaced parse (or what an incremental commit retired) into the history, freeing the
// oldest entry.
void TvsPushHistory(TextViewState* s, TextViewParse* old) {
  if (!old) return;
  TvsParseFree(s->history[kTextViewParseHistory - 1]);
  // Shifting runs from the oldest slot down, so that each entry is moved before its slot is
  // written over; slot 0 is then free for the new one.
  for (int i = kTextViewParseHistory - 1; i > 0; i--) s->history[i] = s->history[i - 1];
  s->history[0] = old;
}

// A null source parses as an empty text. The offset matters to markdown alone: callers pass 0 with
// HTML.
MdNode* TvsParse(base::Arena* arena, const char* source, int len, bool html, const MarkdownExtensions* extensions,
                 int offset) {
  base::Str text(source ? source : "", source ? len : 0);
  if (html) return HtmlParse(arena, text);
  return MdParseWithExtensions(arena, text, extensions, offset);
}

void TvsNotify(TextViewState* s, App* app, Window* window) {
  if (app && s->self.Valid()) NotifyEntity(app, s->self, window);
}

// Clears the given window's selection and that of every other open window that involves the view.
void TvsClearSelections(TextViewState* s, App* app, Window* window) {
  if (window && window->selection) WindowSelectionClear(window);
  if (!app) return;
  for (Window* w : app->windows) {
    if (w == window || !w || !w->open || !w->selection) continue;
    if (TextViewSelectionInvolves(w, s->self)) WindowSelectionClear(w);
  }
}

// A spawned job is shared by the state and the pool, and whichever lets go last frees it. The
// acquire-release count makes what one thread wrote to the job visible to the thread that deletes
// it.
void TvsJobRelease(TextViewParseJob* job) {
  if (job->owners.fetch_sub(1, std::memory_order_acq_rel) == 1) TextViewParseJobDiscard(job);
}

// The pool's word that it dropped the job: free memory only, this may be any thread.
void TvsJobPoolDiscard(TextViewParseJob* job) {
  // The flag goes up before the pool's share is given back: a state that still holds its own share
  // can then read it in StartParse and give up waiting.
  job->discarded.store(true, std::memory_order_release);
  TvsJobRelease(job);
}

// The acknowledgement has two owners, the state and the posted task, and either may end first.
void TvsBaselineRelease(TextViewBaselineAck* ack) {
  if (ack->owners.fetch_sub(1, std::memory_order_acq_rel) == 1) delete ack;
}

// The main loop has turned since the synchronous parse: appends may continue it again.
void TextViewBaselineAcked(TextViewBaselineAck* ack) {
  // A null state means that TvsDetachBaseline has already given up the state's share, because the
  // state died or began a newer baseline. Only the queue's share is then left to release.
  if (TextViewState* s = ack->state) {
    s->baseline_pending = false;
    s->baseline = nullptr;
    ack->state = nullptr;
    TvsBaselineRelease(ack);  // the state's share
  }
  TvsBaselineRelease(ack);  // the queue's share
}

void TvsBaselineDropped(TextViewBaselineAck* ack) { TvsBaselineRelease(ack); }

void TvsDetachBaseline(TextViewState* s) {
  if (!s->baseline) return;
  // Cutting the pointer first keeps the posted task, which may still run later, from touching a
  // dead state or clearing the flag of a newer baseline.
  s->baseline->state = nullptr;
  TvsBaselineRelease(s->baseline);
  s->baseline = nullptr;
}

bool TvsMotionSame(const TextViewMotion& a, const TextViewMotion& b) {
  return a.fadeMs == b.fadeMs && a.staggerMs == b.staggerMs && std::memcmp(&a.easing, &b.easing, sizeof(Easing)) == 0;
}

// Copies the items by value into the arena's list; whatever an item points to is shared with the
// source list.
template <class T>
void TvsCopyList(base::Arena* arena, base::ArenaVec<T>* to, const base::ArenaVec<T>& from) {
  for (const T& item : from) to->Append(arena, item);
}

// A null string stays null and takes no arena memory.
base::Str TvsArenaStr(base::Arena* arena, base::Str s) { return s.s ? base::StrDup(arena, s) : s; }

bool TvsHasLists(const MarkdownExtensions& e) {
  return e.block_parsers.Size() > 0 || e.block_renderers.Size() > 0 || e.inline_parsers.Size() > 0 ||
         e.inline_renderers.Size() > 0 || e.block_surfaces.Size() > 0;
}

// The job's private copy of the state's extension set; a set without list entries is only its
// switches and needs no arena of its own.
void TvsGiveJobExtensions(TextViewParseJob* j, const MarkdownExtensions& set) {
  if (!TvsHasLists(set)) {
    j->extensions = CopyParserExtensions(nullptr, set);
    return;
  }
  j->extensions_arena = TvsNewArena();
  if (j->extensions_arena) j->extensions = CopyParserExtensions(j->extensions_arena, set);
}

}  // namespace

// --- Creation and release ---

Entity<TextViewState> NewTextViewState(App* app, base::Str text, TextViewFormat format) {
  if (!app) return Entity<TextViewState>{kNoEntity};
  Entity<TextViewState> e = EntityNewState<TextViewState>(app);
  TextViewState* s = EntityGet(app, e);
  if (!s) return e;
  s->self = e.id;
  s->format = format;
  int n = text.s && text.len > 0 ? text.len : 0;
  s->source = TvsHeapCopy(n ? text.s : "", n);
  // If the copy failed the length is 0 as well, so a null source is never paired with a positive
  // length.
  s->source_len = s->source ? n : 0;
  // Both counters start at 1: the first text is itself the oldest one whose parse may be shown.
  s->generation = s->required_generation = 1;
  // The first parse runs with the default configuration: it carries that configuration's
  // fingerprint, so that a view showing the state with default extensions takes it as it is
  // instead of parsing the whole text again (and counting it as replaced) in its first frame.
  if (format == TextViewMarkdown) s->fingerprint = MarkdownExtensions{}.ParserFingerprint();
  // A text within the synchronous limit is parsed before this returns, so the caller gets a state
  // that already has its document.
  s->StartParse(app, nullptr, nullptr, false);
  return e;
}

Entity<TextViewState> TextViewState::Markdown(App* app, base::Str text) {
  return NewTextViewState(app, text, TextViewMarkdown);
}

Entity<TextViewState> TextViewState::Html(App* app, base::Str text) {
  return NewTextViewState(app, text, TextViewHtml);
}

TextViewState::~TextViewState() {
  if (extensions_arena) base::ArenaDelete(extensions_arena);
  std::free(source);
  RenderedIndexFree(rendered);
  RangeHighlightFrameFree(highlights);
  TvsParseFree(parse);
  for (TextViewParse* h : history) TvsParseFree(h);
  fades.Free();
  accessibility_lines.Free();
  tasks.Free();
  block_metrics.blocks.Free();
  if (job) {
    // A worker may still be parsing for this state. With the pointer cleared, ParseLanded finds no
    // state and only drops the pool's share, which frees the job.
    job->state = nullptr;
    TvsJobRelease(job);  // the state's share; the landing frees the rest
  }
  TvsDetachBaseline(this);
}

// --- Text changes ---

void TextViewState::SetText(base::Str text, App* app, Window* window) {
  int n = text.s && text.len > 0 ? text.len : 0;
  // Setting the same text again changes nothing: no revision, no notification, no lost selection.
  if (n == source_len && (n == 0 || std::memcmp(text.s, source, size_t(n)) == 0)) return;
  // A markdown text that merely extends the old one is treated as a push, which keeps the
  // selection and allows an incremental parse. From "abc" to "abcd" only "d" is pushed; "abx"
  // takes the replacing path below.
  if (format == TextViewMarkdown && source_len > 0 && n > source_len &&
      std::memcmp(text.s, source, size_t(source_len)) == 0) {
    PushStr(base::Str(text.s + source_len, n - source_len), app, window);
    return;
  }
  if (motion.fadeMs > 0) fade_pending = fade_reset = true;
  // The copy is made before the old buffer is freed, since the new text may be a slice of that
  // buffer.
  char* copy = TvsHeapCopy(n ? text.s : "", n);
  std::free(source);
  source = copy;
  source_len = copy ? n : 0;
  // A selection's offsets name the text being replaced, so it is cleared.
  Changed(app, window, false);
  generation++;
  // Raising the required generation makes any parse in flight stale and rules out an incremental
  // one until the new text has landed. With a job running at generation 4, both counters become 5:
  // its result is dropped on landing, since 4 < 5, and ParseLanded starts again.
  required_generation = generation;
  StartParse(app, window, nullptr, false);
}

void TextViewState::PushStr(base::Str text, App* app, Window* window) {
  if (!text.s || text.len <= 0) return;
  // The sum is taken in 64 bits, with one byte for the closing NUL. A piece that would pass the
  // int range is refused whole.
  if (i64(source_len) + i64(text.len) + 1 > i64(INT_MAX)) return;
  if (motion.fadeMs > 0) {
    fade_pending = true;
    fade_reset = false;
  }
  // The piece may come from the buffer that is about to move.
  i64 inside = source && text.s >= source && text.s < source + source_len ? text.s - source : -1;
  // realloc may move the buffer, so a piece lying inside it was noted as an offset and is found
  // again in the new block. On failure the old buffer and its length still hold.
  char* grown = static_cast<char*>(std::realloc(source, size_t(source_len) + size_t(text.len) + 1));
  if (!grown) return;
  const char* piece = inside >= 0 ? grown + inside : text.s;
  std::memmove(grown + source_len, piece, size_t(text.len));
  source = grown;
  source_len += text.len;
  source[source_len] = 0;
  revision++;
  TvsNotify(this, app, window);
  // The required generation stays where it is: a parse still in flight is of a prefix of this
  // text, so it may be shown on the way.
  generation++;
  StartParse(app, window, nullptr, false);
}

// Each change raises revision; layout_revision moves only when the selection is not kept.
void TextViewState::Changed(App* app, Window* window, bool keep_selection) {
  revision++;
  if (!keep_selection) {
    layout_revision++;
    TvsClearSelections(this, app, window);
  }
  TvsNotify(this, app, window);
}

// --- Settings ---

void TextViewState::SetSelectable(bool on, App* app, Window* window) {
  if (selectable == on) return;
  selectable = on;
  revision++;
  if (!on) TvsClearSelections(this, app, window);
  TvsNotify(this, app, window);
}

void TextViewState::SetScrollable(bool on, App* app, Window* window) {
  if (scrollable == on) return;
  scrollable = on;
  revision++;
  TvsNotify(this, app, window);
}

void TextViewState::SetSelectionFormat(SelectionFormat f, App* app, Window* window) {
  if (selection_format == f) return;
  selection_format = f;
  revision++;
  TvsNotify(this, app, window);
}

// The new motion is stored even when it equals the old one, but only a real difference raises the
// revision and notifies.
void TextViewState::SetMotion(TextViewMotion m, App* app, Window* window) {
  bool same = TvsMotionSame(motion, m);
  motion = m;
  if (!(m.fadeMs > 0)) {
    fade_pending = fade_reset = false;
    // The list is emptied but keeps its storage.
    fades.len = 0;
  }
  if (same) return;
  revision++;
  TvsNotify(this, app, window);
}

// --- Queries ---

base::Str TextViewState::Source() const {
  // This is the text of the shown parse, not the latest text set: while a job runs, it may lag
  // behind source.
  return parse && parse->source ? base::Str(parse->source, parse->source_len) : base::Str();
}

RenderedText TextViewState::RenderedText() const {
  // The type is qualified because the method of the same name hides it here.
  vorn::RenderedText t;
  t.state = self;
  t.revision = rendered_revision;
  t.text = RenderedIndexText(rendered);
  t.source = RenderedIndexSource(rendered);
  t.index = rendered;
  return t;
}

const MdNode* TextViewState::ParsedDocument() const { return parse ? parse->document : nullptr; }

int TextViewState::ParsedBlockCount() const {
  int n = 0;
  for (const MdNode* c = parse && parse->document ? parse->document->first_child : nullptr; c; c = c->next) n++;
  return n;
}

TextViewAccessibilityText TextViewState::AccessibilityText(Window* window) {
  base::Str text = RenderedIndexText(rendered);
  // The lines are split once per rendered revision and reused until it changes. They are views
  // into the rendered text, not copies. "a\n\nb\n" gives "a", "" and "b": a closing newline adds
  // no empty line.
  if (accessibility_revision != rendered_revision) {
    accessibility_lines.len = 0;
    int start = 0;
    for (int i = 0; i < text.len; i++) {
      if (text.s[i] != '\n') continue;
      accessibility_lines.Append(base::Str(text.s + start, i - start));
      start = i + 1;
    }
    if (start < text.len) accessibility_lines.Append(base::Str(text.s + start, text.len - start));
    accessibility_revision = rendered_revision;
  }
  TextViewAccessibilityText out;
  out.text = text;
  out.lines = accessibility_lines.els;
  out.line_count = accessibility_lines.len;
  // Worked out on each call, since the selection can change while the rendered revision stays the
  // same.
  out.selected = TextViewSelectionInvolves(window, self);
  return out;
}

TextViewAccessibilityText TextViewAccessibility(void* pair) {
  auto* p = static_cast<TextViewAccessibilityPair*>(pair);
  if (!p || !p->state) return TextViewAccessibilityText{};
  return p->state->AccessibilityText(p->window);
}

// A view is involved if select-all names it, if a pending reflow names it as either view, or if
// one of its recorded text hits overlaps the selected range. The hits are the last resort, as they
// cover only what the window has recorded.
bool TextViewSelectionInvolves(Window* w, EntityId view) {
  if (!w || !w->selection || !view.Valid()) return false;
  const WindowSelection& sel = *w->selection;
  if (sel.selectAllView == view) return true;
  if (sel.pendingReflow.valid && (sel.pendingReflow.view == view || sel.pendingReflow.secondView == view)) return true;
  if (!sel.HasRange()) return false;
  // The focus may lie before the anchor when the selection was dragged backwards, so the two are
  // put in order first.
  int lo = sel.anchor < sel.focus ? sel.anchor : sel.focus;
  int hi = sel.anchor < sel.focus ? sel.focus : sel.anchor;
  for (const TextHit& h : w->paint.textHits) {
    // A negative scope key means that hits of any scope count.
    if (!(h.owner == view) || (sel.scopeKey >= 0 && h.scope != sel.scopeKey)) continue;
    // An atom or custom block takes one position, however long its text is.
    int len = h.atom || h.customBlock ? 1 : h.text.len;
    // Both ranges are half-open and must share a position: a hit over [10, 15) is not involved in
    // a selection over [15, 20). An empty hit never is.
    if (len > 0 && h.textStart < hi && h.textStart + len > lo) return true;
  }
  return false;
}

// --- Parsing ---

MarkdownExtensions CopyParserExtensions(base::Arena* arena, const MarkdownExtensions& set) {
  // Renderer and surface names are copied into the arena, while callbacks and data pointers are
  // passed on as they are, so the data must outlive the copy. A null arena will do for a set whose
  // lists are all empty, because nothing is then appended.
  MarkdownExtensions out;
  out.revision = set.revision;
  out.parser_revision = set.parser_revision;
  out.mdx = set.mdx;
  out.frontmatter = set.frontmatter;
  out.raw_html_off = set.raw_html_off;
  TvsCopyList(arena, &out.block_parsers, set.block_parsers);
  TvsCopyList(arena, &out.inline_parsers, set.inline_parsers);
  for (const MarkdownBlockRenderer& r : set.block_renderers)
    out.block_renderers.Append(arena, MarkdownBlockRenderer{TvsArenaStr(arena, r.name), r.render, r.data});
  for (const MarkdownInlineRenderer& r : set.inline_renderers)
    out.inline_renderers.Append(arena,
                                MarkdownInlineRenderer{TvsArenaStr(arena, r.name), r.render, r.render_inline, r.data});
  for (const MarkdownBlockSurface& r : set.block_surfaces)
    out.block_surfaces.Append(arena, MarkdownBlockSurface{TvsArenaStr(arena, r.name), r.surface, r.data});
  return out;
}

void TextViewState::StartParse(App* app, Window* /*window*/, const MarkdownExtensions* set, bool sync) {
  // A null set keeps the present configuration. HTML ignores a set altogether, so its fingerprint
  // below is 0 and a change of extensions does not cause a new parse.
  if (set && format == TextViewMarkdown) {
    base::Arena* arena = TvsNewArena();
    if (arena) {
      // The new copy is complete before the old arena goes, since the given set may itself have
      // lists there. Without a new arena the old extensions and their fingerprint stay together.
      extensions = CopyParserExtensions(arena, *set);
      if (extensions_arena) base::ArenaDelete(extensions_arena);
      extensions_arena = arena;
      fingerprint = set->ParserFingerprint();
      mdx = set->mdx;
      frontmatter = set->frontmatter;
      custom_parsers = set->block_parsers.Size() > 0 || set->inline_parsers.Size() > 0;
    }
  }
  u64 fp = format == TextViewMarkdown ? fingerprint : 0;
  if (job && job->discarded.load(std::memory_order_acquire)) {
    // The pool dropped it (shutting down): it will never land.
    job->state = nullptr;
    TvsJobRelease(job);
    job = nullptr;
  }
  // One job runs at a time. Later requests, synchronous ones too, only leave a mark, and
  // ParseLanded starts a single parse of whatever the text is by then.
  if (job) {
    reparse_requested = true;
    return;
  }
  // Nothing to do when the shown parse already has this generation, configuration and format.
  if (parse && parsed_generation == generation && parse->fingerprint == fp && parse->format == format) return;

  bool html = format == TextViewHtml;
  // Continuing the shown parse needs the same configuration, a shown parse that is not of a
  // replaced text, no synchronous baseline waiting for its acknowledgement, and a source that
  // begins with exactly the parsed text. Otherwise the whole text is parsed from 0.
  bool incremental = !html && parse && parse->fingerprint == fp && !parse->html && parse->format == format &&
                     required_generation <= parsed_generation && !baseline_pending && source_len > parse->source_len &&
                     std::memcmp(source, parse->source, size_t(parse->source_len)) == 0;
  int offset = 0;
  if (incremental) {
    // Appended text may still belong to the last block, so parsing restarts where that block
    // began. After "# T\n\nPara" (9 bytes, last block at 5), adding " more" parses from 5 and the
    // commit replaces the paragraph. If the block's start is unknown, parsing begins at 9 and the
    // block stays.
    offset = parse->source_len;
    const MdNode* last = parse->document ? parse->document->last_child : nullptr;
    if (last && last->block_src_start >= 0 && last->block_src_start <= parse->source_len)
      offset = last->block_src_start;
  }
  // Size decides only for whole parses: an incremental one goes to the pool unless sync is set.
  // Off the main thread the parse is always done in place.
  bool run_sync = (!incremental && source_len <= kTextViewSyncParseMax) || sync || !ExecOnMainThread();
  if (run_sync) {
    base::Arena* arena = TvsNewArena();
    // The parse reads a copy, which the commit keeps beside the document, because a later push may
    // move or free source itself.
    char* copy = TvsHeapCopy(source ? source : "", source_len);
    if (!arena || !copy) {
      if (arena) base::ArenaDelete(arena);
      std::free(copy);
      return;
    }
    MdNode* doc = TvsParse(arena, copy, source_len, html, &extensions, offset);
    // From here the commit owns the arena and the copy, whether it succeeds or not.
    TextViewCommit(this, app, arena, doc, copy, source_len, incremental, offset, generation, fp);
    if (!incremental && app && self.Valid()) {
      // An older acknowledgement is cut loose first; otherwise its late arrival would end the wait
      // that starts here.
      TvsDetachBaseline(this);
      auto* ack = new (std::nothrow) TextViewBaselineAck();
      if (ack) {
        ack->state = this;
        baseline = ack;
        baseline_pending = true;
        // The task either runs or is dropped, and both callbacks give back the queue's share.
        PostMainTask(MainTask{base::MakeFunc0(&TextViewBaselineAcked, ack), base::MakeFunc0(&TvsBaselineDropped, ack)});
      }
    }
    return;
  }

  auto* j = new (std::nothrow) TextViewParseJob();
  if (!j) return;
  j->source = TvsHeapCopy(source ? source : "", source_len);
  if (!j->source) {
    delete j;
    return;
  }
  j->source_len = source_len;
  j->offset = offset;
  j->incremental = incremental;
  j->html = html;
  j->format = format;
  j->fingerprint = fp;
  j->generation = generation;
  j->app = app;
  // The job gets its own extension set because the state may replace its set, and free the old
  // arena, while the worker still reads.
  if (!html) TvsGiveJobExtensions(j, extensions);
  j->state = this;
  // The job is recorded before it is spawned, so that ParseLanded, which clears the field, also
  // works on the refused path below.
  job = j;
  int id = ExecSpawn(base::MakeFunc0(&TextViewParseWork, j), base::MakeFunc0(&ParseLanded, j),
                     base::MakeFunc0(&TvsJobPoolDiscard, j));
  if (id == 0) {
    // Refused: the pool never saw it, so its share is settled by landing it here.
    TextViewParseWork(j);
    ParseLanded(j);
  }
}

// Works on the job alone and never reads the state, which may change or die meanwhile. If no arena
// can be had, the document stays null and CommitParsedUpdate passes the job over.
void TextViewParseWork(TextViewParseJob* job) {
  job->arena = TvsNewArena();
  if (job->arena)
    job->document = TvsParse(job->arena, job->source, job->source_len, job->html, &job->extensions, job->offset);
  // The parser's copy of the extensions has served its purpose. The set is reset along with its
  // arena so that no list points into freed memory.
  if (job->extensions_arena) {
    base::ArenaDelete(job->extensions_arena);
    job->extensions_arena = nullptr;
    job->extensions = MarkdownExtensions();
  }
}

void ParseLanded(TextViewParseJob* job) {
  TextViewState* s = job->state;
  if (!s) {
    TvsJobRelease(job);  // the state died and let go of its share already
    return;
  }
  // Read now, because the job is gone by the time the follow-up parse starts.
  App* app = job->app;
  // Cleared before the follow-up, or StartParse would take this finished job for a running one and
  // only leave a mark.
  s->job = nullptr;
  CommitParsedUpdate(job);
  job->state = nullptr;
  TvsJobRelease(job);  // the state's share
  TvsJobRelease(job);  // the pool's share
  // Text may have arrived, or a parse been asked for, while the job ran; one more parse catches up
  // with all of it.
  if (s->reparse_requested || s->parsed_generation != s->generation) {
    s->reparse_requested = false;
    s->StartParse(app, nullptr, nullptr, false);
  }
}

void CommitParsedUpdate(TextViewParseJob* job) {
  TextViewState* s = job->state;
  if (!s || !job->document || !job->arena) return;
  u64 fp = s->format == TextViewMarkdown ? s->fingerprint : 0;
  // Results may skip generations but never go back. With 3 shown and 5 required, a result of
  // generation 4 is dropped, while 6 is shown even if the text is already at 7.
  if (job->fingerprint != fp || job->format != s->format || job->generation < s->required_generation ||
      job->generation <= s->parsed_generation)
    return;  // stale: freed with the job
  TextViewCommit(s, job->app, job->arena, job->document, job->source, job->source_len, job->incremental, job->offset,
                 job->generation, job->fingerprint);
  // The commit took these three, even if it failed, so the job must not free them again.
  job->arena = nullptr;
  job->document = nullptr;
  job->source = nullptr;
  // More text is still to land after this result, so the fade request is raised again for the
  // parse that brings it.
  if (job->generation < s->generation && s->motion.fadeMs > 0 && !s->fade_pending) s->fade_pending = true;
}

// Frees only what the job still holds; after a commit that is little more than the job itself.
void TextViewParseJobDiscard(TextViewParseJob* job) {
  if (!job) return;
  if (job->arena) base::ArenaDelete(job->arena);
  if (job->extensions_arena) base::ArenaDelete(job->extensions_arena);
  std::free(job->source);
  delete job;
}

void TextViewCommit(TextViewState* s, App* app, base::Arena* arena, MdNode* document, char* source, int source_len,
                    bool incremental, int offset, u64 generation, u64 fp) {
  // Takes ownership of arena and source on every path. An incremental commit splices the new
  // blocks into the shown document; any other replaces the parse and retires the old one whole.
  TextViewParse* p = s->parse;
  bool appended = false;
  if (incremental && p && p->document) {
    // Judged before parsed_generation is updated further down, which would change the comparison.
    appended = s->required_generation <= s->parsed_generation;
    // What this commit retires goes to the history, where it outlives the frames that may still
    // point into it.
    auto* retired = new (std::nothrow) TextViewParse();
    MdNode* doc = p->document;
    // An offset short of the old text's end means that the last block was parsed again, so its old
    // version leaves the document.
    if (offset < p->source_len && doc->last_child) {
      MdNode* last = doc->last_child;
      // Blocks are linked forwards only. The remembered block before the last spares a walk
      // through the list, but is used only if it still points at the last one.
      MdNode* prev = p->before_last && p->before_last->next == last ? p->before_last : nullptr;
      if (!prev && doc->first_child != last) {
        for (MdNode* c = doc->first_child; c != last; c = c->next) prev = c;
      }
      if (prev) {
        prev->next = nullptr;
      } else {
        doc->first_child = nullptr;
      }
      doc->last_child = prev;
      // The re-parsed block came from the newest arena that still has blocks in the document.
      for (int i = p->arena_blocks.len - 1; i >= 0; i--) {
        // Each later arena counts its blocks still in the document. Counts of 1, 2 become 1, 1
        // when the last block goes; on reaching 0 the second arena is retired, since no block
        // needs it any more.
        if (p->arena_blocks[i] == 0) continue;
        if (--p->arena_blocks[i] == 0 && retired && i > 0) {  // the first arena holds the root
          retired->arenas.Append(p->arenas[i]);
          p->arenas.RemoveAt(i);
          p->arena_blocks.RemoveAt(i);
        }
        break;
      }
    }
    int added = 0;
    p->before_last = nullptr;
    for (MdNode* c = document ? document->first_child : nullptr; c;) {
      // Read before the node is appended, since that relinks it.
      MdNode* next = c->next;
      // After the loop this is the block before the new last one: appending B and C to a document
      // ending in A sets it to A, then to B.
      p->before_last = doc->last_child;
      MdNodeAppend(doc, c);
      added++;
      c = next;
    }
    // The blocks now belong to the shown document, so the temporary root lets go of them.
    if (document) document->first_child = document->last_child = nullptr;
    if (added > 0) {
      p->arenas.Append(arena);
      p->arena_blocks.Append(added);
    } else if (retired) {
      // A parse without blocks left nothing in use in its arena.
      retired->arenas.Append(arena);
    } else {
      // With no history entry to take it, the arena stays with the parse and is freed together
      // with it.
      p->arenas.Append(arena);
      p->arena_blocks.Append(0);
    }
    if (retired) {
      retired->source = p->source;
      retired->source_len = p->source_len;
      TvsPushHistory(s, retired);
    } else {
      std::free(p->source);
    }
    p->source = source;
    p->source_len = source_len;
  } else {
    auto* fresh = new (std::nothrow) TextViewParse();
    // Without memory the old parse stays shown and parsed_generation stays behind.
    if (!fresh) {
      base::ArenaDelete(arena);
      std::free(source);
      return;
    }
    fresh->arenas.Append(arena);
    // For the first arena this is a mark, not a count: 1 even with five blocks. That is enough,
    // because this arena holds the root and is never retired on its own.
    fresh->arena_blocks.Append(document ? document->first_child ? 1 : 0 : 0);
    fresh->document = document;
    fresh->source = source;
    fresh->source_len = source_len;
    TvsPushHistory(s, s->parse);
    s->parse = p = fresh;
  }
  p->html = s->format == TextViewHtml;
  p->format = s->format;
  p->fingerprint = fp;
  s->parsed_generation = generation;
  // An append passes the offset from which blocks are new; a replacement passes -1.
  s->ReconcileRangeHighlights(p->document, base::Str(p->source, p->source_len), kStreamFadeNextFrame, appended,
                              appended ? offset : -1);
  TvsNotify(s, app, nullptr);
}

// Builds a job as StartParse would and parses it at once, but commits nothing and does not record
// it in the state.
TextViewParseJob* TextViewParseNowForTest(TextViewState* s, App* app) {
  if (!s) return nullptr;
  u64 fp = s->format == TextViewMarkdown ? s->fingerprint : 0;
  auto* j = new (std::nothrow) TextViewParseJob();
  if (!j) return nullptr;
  bool html = s->format == TextViewHtml;
  TextViewParse* p = s->parse;
  // These are the conditions of StartParse and must change together with them.
  j->incremental = !html && p && p->fingerprint == fp && !p->html && p->format == s->format &&
                   s->required_generation <= s->parsed_generation && !s->baseline_pending &&
                   s->source_len > p->source_len && std::memcmp(s->source, p->source, size_t(p->source_len)) == 0;
  if (j->incremental) {
    j->offset = p->source_len;
    const MdNode* last = p->document ? p->document->last_child : nullptr;
    if (last && last->block_src_start >= 0 && last->block_src_start <= p->source_len) j->offset = last->block_src_start;
  }
  j->source = TvsHeapCopy(s->source ? s->source : "", s->source_len);
  j->source_len = j->source ? s->source_len : 0;
  j->html = html;
  j->format = s->format;
  j->fingerprint = fp;
  j->generation = s->generation;
  j->app = app;
  if (!html) TvsGiveJobExtensions(j, s->extensions);
  j->state = s;
  // The caller holds the only share, so the job does not suit ParseLanded, which gives back two.
  j->owners.store(1);
  TextViewParseWork(j);
  return j;
}

// --- Entity handlers ---

void TextViewState::OnScroll(TextViewState* s, Ctx* ctx, const ScrollEvent* e) {
  if (!s || !e) return;
  s->scroll_y = e->offsetY;
  if (ctx) TvsNotify(s, ctx->app, ctx->window);
}

void TextViewState::OnLineClamp(TextViewState* s, Ctx* ctx, const LineClampEvent* e) {
  if (!s || !e) return;
  bool clamped = e->clamped != 0;
  // A repeated report of the same clamping ends here, so that it does not cause another
  // notification.
  if (clamped == s->clamped) return;
  s->clamped = clamped;
  if (ctx) TvsNotify(s, ctx->app, ctx->window);
}

void TextViewState::OnFadeTick(TextViewState* s, Ctx* ctx, const TickEvent* /*e*/) {
  if (!s) return;
  // The timer has fired, so the field is cleared before the view is notified.
  s->fade_timer = 0;
  if (ctx) TvsNotify(s, ctx->app, ctx->window);
}

}  // namespace vorn
