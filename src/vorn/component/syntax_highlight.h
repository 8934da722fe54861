#pragma once
// The syntax highlighting adapter: plugs the syntax lexer into an input state's highlighter slots.
// Per code editor it keeps the coloured runs of the whole text and its fold ranges (matching
// brackets for most languages, select statements for SQL, the Python fold scanner's suites and
// expressions for Python). Texts up to 256 KiB are lexed at once on every change; larger ones on
// the worker pool, from a private copy, once the text has been quiet for 150 ms.
//
//   edit ── InputDriveHighlighter ── SynHlUpdate ── SynHlLexInto (small) | stale + due time (large)
//   render ── SynHlRefresh ── install / language ── drive now (small)
//                          └─ large: debounce timer ── ExecSpawn(SynHlLexWork, SynHlLexDone)
//   view ── SynHlStyles (runs of a range as coloured spans) ── SynHlFoldRanges
//
// The job's owner pointer is the only link between a background lex and its adapter: the drop
// clears it before trying to cancel, so a job that outlives its editor frees itself unseen.

#include "vorn/base/str.h"
#include "vorn/base/types.h"
#include "vorn/base/vec.h"
#include "vorn/component/syntax.h"
#include "vorn/elements/color.h"
#include "vorn/runtime/app.h"
#include "vorn/text/fold_map.h"
#include "vorn/text/input_highlight.h"

namespace vorn {
struct App;
struct Ctx;
struct InputState;
struct TextSpan;
}  // namespace vorn

namespace vorn::component {

// One coloured run: [start, end) of kind 1..12. A run list is sorted, disjoint, and never holds
// two touching runs of one kind (they are merged).
struct HlRun {
  i32 start = 0;
  i32 end = 0;
  SyntaxTok kind = SyntaxTokPlain;
};

// Texts above this many bytes are lexed on the worker pool after a quiet period.
inline constexpr i32 kSynHlSyncLimit = 0x40000;
inline constexpr double kSynHlDebounceSeconds = 0.15;
// Open brackets a pass remembers; deeper ones are only counted.
inline constexpr int kSynHlBracketStack = 64;

// Lexes the whole text with row `lang` into coloured runs and fold ranges (end > start + 1).
// Nothing for lang -1 or an empty text. Python folds come sorted by start, longer first; the
// others in the order their closers were met.
void SynHlLexInto(signed char lang, base::Str text, base::Vec<HlRun>* runs, base::Vec<FoldRange>* folds);
// The same pass with the folds left in the order they were found (Python's unsorted).
void SynHlLexPass(signed char lang, base::Str text, base::Vec<HlRun>* runs, base::Vec<FoldRange>* folds);

// From pos, past Unicode white space other than the line feed (and past ';' and ',' when asked);
// stops at a line feed, the end or any other character.
i32 SkipFoldWhitespace(base::Str text, i32 pos, bool alsoSeparators);
// Whether code follows pos on its line: false at the end, at a line feed, and before "--", "//"
// or "#" (a comment); white space, ';' and ',' are skipped first.
bool HasCodeAfterFold(base::Str text, i32 pos);
// The byte length of the Unicode white-space character (not the line feed) that ends at `end`
// and starts at or after `from`; 0 when none does.
i32 FoldWhitespaceBefore(base::Str text, i32 from, i32 end);
// The closing bracket of an opening one ('(', '[', '{'); 0 for any other byte.
u8 FoldCloserOf(u8 c);
// Whether c closes a bracket.
inline bool FoldIsCloser(u8 c) { return c == ')' || c == ']' || c == '}'; }
// Appends the fold [start, end) of lines when it hides at least one line.
void AppendFold(base::Vec<FoldRange>* folds, i32 start, i32 end);

struct SynHlJob;

// The adapter behind an input's highlighter slots (heap; freed by SynHlDrop).
struct SynHlAdapter {
  InputState* owner = nullptr;
  signed char language = -1;
  i64 lexedVersion = -1;
  bool upToDate = false;
  base::Vec<HlRun> runs;
  base::Vec<FoldRange> folds;
  u8 themeMode = 0;
  Rgba fallback = Rgba{0, 0, 0, 255};
  SynHlJob* pendingJob = nullptr;
  u32 jobId = 0;
  double dueTime = 0;
  i64 debounceVersion = -1;
  double armedDeadline = 0;
  // Whole-text passes installed: lexed on the main thread, and brought by a pool job.
  u32 syncLexes = 0;
  u32 poolLexes = 0;
};

// A background lex: what SynHlLexWork reads and fills on a pool thread.
struct SynHlJob {
  SynHlAdapter* owner = nullptr;  // cleared when the adapter is dropped first
  App* app = nullptr;
  EntityId entity;
  Window* window = nullptr;
  i64 version = 0;
  signed char language = -1;
  char* text = nullptr;  // private NUL-terminated copy
  i32 len = 0;
  base::Vec<HlRun> runs;
  base::Vec<FoldRange> folds;
};

// --- Slots (user data = the adapter) ---
base::Str SynHlLanguage(void* user);
void SynHlUpdate(void* user, const InputEdit* edit, const char* text, i32 len, bool folding);
void SynHlUpdateBatch(void* user, const InputEditWithText* edits, i32 count, bool folding);
int SynHlStyles(void* user, Selection range, const HighlightStyleResolver* resolver, base::Arena* arena,
                TextSpan** out);
int SynHlFoldRanges(void* user, base::Str text, Selection range, base::Arena* arena, FoldRange** out);
void SynHlDrop(void* user);

// The adapter installed in the input, or null when its highlighter is not this one.
SynHlAdapter* SynHlAdapterOf(const InputState* input);
// The render step: installs (or replaces) the adapter for `lang` (drops any highlighter for -1),
// stores the theme's mode and foreground, and re-lexes now (small texts) or debounces a
// background lex (large ones). Consumes the input's recorded edits.
void SynHlRefresh(Ctx* ctx, InputState* input, signed char lang, u8 themeMode, Rgba foreground);

// A seam for tests that must hold a background lex while it runs: called on the pool thread as
// SynHlLexWork begins. Null in the program.
extern void (*gSynHlWorkBeginHook)();

// The pool side and its completion (main thread), and the debounce timer's callback.
void SynHlLexWork(SynHlJob* job);
void SynHlLexDone(SynHlJob* job);
void SynHlDebounceElapsed(void* data, Ctx* ctx, const void* event);

// The style resolver handed to the editor view: user data is a SynHlResolver.
struct SynHlResolver {
  u8 themeMode = 0;
  Rgba fallback;
};
bool SynHlResolveStyle(void* user, base::Str name, TextSpan* span);

}  // namespace vorn::component
