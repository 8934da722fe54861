// Markdown parsing of large generated documents: block quotes and lists nested 10k and 100k deep,
// 10k and 100k link reference definitions, as many ATX headings, sibling list items and character
// references, and paragraphs of as many lines; and hostile inline text: as many unclosed emphasis
// markers (openers, closers, mixed with underscores, and one star run on each side of a word), open
// brackets followed by links, brackets opened and closed beside as many definitions, a ladder of
// unclosed backtick runs, unclosed resource titles, unclosed raw HTML comments, instructions,
// declarations, CDATA sections and attribute values in either quote, table rows, a row of as many
// cells, "www.a_" repeated and a URL path of as many exclamation marks. For each it prints the time
// of the events alone (best of a few runs, as wall time and as the process's CPU time, which a busy
// machine does not inflate), the scratch bytes that used (its private arena plus the event list),
// the CPU time of the whole parse into a tree and the bytes of the tree's arena, the ratio of the
// 100k time to the 10k time (a linear parser stays near 10), and the time of Debian's cmark-gfm
// parsing the same text into its own tree.
//
// Then the inputs that once grew faster than their size (images nested in image descriptions,
// lists nested by indentation), each at n and 2n bytes beside the peer, with the ratio of the two
// times (a linear parse stays near 2).
//
// First of all it parses CommonMark's own spec text fifty times over (about 10 MB; the text comes from
// the npm package under tools/commonmark-spec or from the file MVX_COMMONMARK_SPEC names, and the
// benchmark fails saying so when neither is there) beside cmark-gfm with its extensions, and prints
// our time and peak memory over the peer's; then the instructions of one parse of each, counted by
// valgrind (the processor's counters are not there on every machine, and a count does not vary with
// the load of a shared one): the program runs itself under `valgrind --tool=cachegrind
// --cache-sim=no` with the argument --count-instructions and ours, cmark-gfm or none (the reading
// of the text alone), and a parse's figure is its run's "I refs" less the reading's. Then it parses a 10 MB document of
// varied markdown (every construct, every switch on, positions recorded) into a tree, beside cmark-gfm with its table,
// strikethrough, autolink and task-list extensions, each in a child process of its own so that each one's peak resident
// memory is its own; it prints MB/s, arena and scratch bytes per input byte, and the peak RSS growth.
//
// Every family runs twice. First with the allocator as it comes: the 100k inputs' buffers pass
// glibc's 32 MiB ceiling for reusing freed mappings, so whatever a parse does not keep for the next
// one on its thread (event buffers past the kept bound, the other lists) comes as fresh pages from
// the kernel with a page fault per page, which the 10k parses (served from freed heap memory) do
// not pay. Then with freed memory kept in the process (mallopt), where both sizes run on reused
// memory and the ratio shows the parser's own growth.
#include <cmark-gfm-core-extensions.h>
#include <cmark-gfm.h>
#include <malloc.h>
#include <stdio.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>

#include "vorn/base/arena.h"
#include "vorn/markdown/tokenizer.h"

namespace {

constexpr int kRuns = 3;

// Families whose name contains this text run; all when it is empty (the first argument).
const char* g_only = "";
// Size of the varied document; the second argument gives it in MB.
size_t g_varied_bytes = 10u << 20;

bool g_wrong = false;  // a figure measured less than it names; the program ends with status 1

std::string NestedQuotes(int n) { return std::string((size_t)n, '>') + " a\n"; }

std::string NestedLists(int n) {
  std::string s;
  for (int i = 0; i < n; i++) s += "- ";
  return s + "a\n";
}

std::string SiblingItems(int n) {
  std::string s;
  for (int i = 0; i < n; i++) s += "- item " + std::to_string(i) + "\n";
  return s;
}

std::string CharacterReferences(int n) {
  static const char* const kRefs[] = {"&amp; ", "&#35; ", "&#x1F600; ", "&CounterClockwiseContourIntegral; "};
  std::string s;
  for (int i = 0; i < n; i++) {
    s += kRefs[i % 4];
    if (i % 10 == 9) s += "\n";
  }
  return s;
}

std::string Definitions(int n) {
  std::string s;
  for (int i = 0; i < n; i++) s += "[label " + std::to_string(i) + "]: /url/" + std::to_string(i) + " \"title\"\n";
  return s;
}

std::string Headings(int n) {
  std::string s;
  for (int i = 0; i < n; i++) s += "## Heading number " + std::to_string(i) + " ##\n";
  return s;
}

std::string LongParagraphs(int n) {
  std::string s;
  for (int i = 0; i < n; i++) {
    s += "words of a long paragraph that runs on and on, line " + std::to_string(i) + "\n";
    if (i % 5000 == 4999) s += "\n";
  }
  return s;
}

std::string Repeat(const std::string& piece, int n) {
  std::string s;
  s.reserve(piece.size() * (size_t)n);
  for (int i = 0; i < n; i++) s += piece;
  return s;
}

std::string UnclosedOpeners(int n) { return Repeat("*a ", n); }
std::string UnclosedClosers(int n) { return Repeat("a* ", n); }

std::string MixedUnclosedEmphasis(int n) {
  static const char* const kPieces[] = {"*a ", "_a ", "a* ", "a_ ", "_a_b "};
  std::string s;
  for (int i = 0; i < n; i++) s += kPieces[i % 5];
  return s;
}

std::string StarRunsAroundAWord(int n) { return std::string((size_t)n, '*') + "a" + std::string((size_t)n, '*'); }

std::string BracketsThenLinks(int n) { return std::string((size_t)n, '[') + Repeat("[a](b) ", n); }

std::string BracketsBesideDefinitions(int n) {
  return Definitions(n) + "\n" + std::string((size_t)n, '[') + std::string((size_t)n, ']');
}

// Runs of one, two, three... backticks, each followed by a word, about ten bytes per unit of n.
std::string BacktickLadder(int n) {
  std::string s;
  for (int run = 1; s.size() < (size_t)n * 10; run++) s += std::string((size_t)run, '`') + "a ";
  return s;
}

std::string UnclosedTitles(int n) { return Repeat("[a](b (c ", n); }

// Inline raw HTML that never closes, after a word so that no HTML block starts.
std::string UnclosedComments(int n) { return "a " + Repeat("<!-- ", n); }
std::string UnclosedInstructions(int n) { return "a " + Repeat("<? ", n); }
std::string UnclosedAttributeValues(int n) { return "a " + Repeat("<a b='", n); }
std::string UnclosedDoubleQuotedValues(int n) { return "a " + Repeat("<a b=\"", n); }
std::string UnclosedDeclarations(int n) { return "a " + Repeat("<!x ", n); }
std::string UnclosedCdata(int n) { return "a " + Repeat("<![CDATA[ ", n); }

std::string TableRows(int n) { return "a|b\n-|-\n" + Repeat("c|d\n", n); }
std::string WideRow(int n) { return Repeat("a|", n) + "\n" + Repeat("-|", n) + "\n" + Repeat("b|", n) + "\n"; }

// n images, each in the description of the next: "![![![a](b)](b)](b)", six bytes a level.
std::string NestedImages(int n) { return Repeat("![", n) + "a" + Repeat("](b)", n); }

// n list items, each indented two columns more than the one before: about n * n bytes.
std::string IndentedLists(int n) {
  std::string s;
  s.reserve((size_t)n * (size_t)(n + 4));
  for (int i = 0; i < n; i++) s += std::string((size_t)i * 2, ' ') + "- a\n";
  return s;
}

std::string WwwUnderscores(int n) { return Repeat("www.a_", n); }
std::string ExclamationsInAPath(int n) { return "http://a.b/c" + std::string((size_t)n, '!') + "d"; }

double CpuMs() {
  timespec ts;
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
  return ts.tv_sec * 1e3 + ts.tv_nsec / 1e6;
}

struct Timing {
  double wall_ms = 1e300;
  double cpu_ms = 1e300;
};

Timing Best(const std::function<void()>& run) {
  Timing best;
  for (int i = 0; i < kRuns; i++) {
    auto start = std::chrono::steady_clock::now();
    double cpu_start = CpuMs();
    run();
    double cpu = CpuMs() - cpu_start;
    double wall = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    if (wall < best.wall_ms) best.wall_ms = wall;
    if (cpu < best.cpu_ms) best.cpu_ms = cpu;
  }
  return best;
}

// The event list of a whole parse; returns the scratch bytes it used (its private arena plus the
// list's events; the buffer under the list may be larger, one that an earlier parse left for the
// next) and sets the number of events and the furthest byte offset an event reaches.
u64 EventsAlone(const std::string& source, const markdown::ParseOptions& options, int* count, i32* reach) {
  base::Arena* scratch = base::ArenaNew();
  markdown::ParseState state = {};
  state.scratch = scratch;
  state.options = &options;
  state.bytes = source.data();
  state.length = (i32)source.size();
  base::Vec<markdown::Event> events = markdown::Parse(&state);
  *count = events.len;
  *reach = 0;
  for (int i = 0; i < events.len; i++) *reach = events[i].point.index > *reach ? events[i].point.index : *reach;
  u64 bytes = base::ArenaUsed(scratch) + (u64)events.len * sizeof(markdown::Event);
  markdown::EventBufferRetain(&events);  // as the entry point does, for the next parse
  markdown::ParseStateFree(&state);
  base::ArenaDelete(scratch);
  return bytes;
}

// --- The 10 MB document ---

// One section of varied markdown; i makes its labels, footnotes and URLs its own.
std::string VariedSection(int i) {
  std::string n = std::to_string(i);
  std::string s;
  s += "# Section " + n + "\n\nSetext title " + n + "\n---\n\n";
  s += "Some *emphasis*, **strong**, ~~deleted~~ and _under_ text with `code " + n + "` spans.\n";
  s += "A [link](http://example.com/" + n + " \"title\") and a [reference][r" + n + "] and ![image](i" + n +
       ".png).\n\n[r" + n + "]: /url/" + n + " 'Title " + n + "'\n\n";
  s += "- item one\n  - nested *item*\n    1. ordered\n    2. second\n- [x] done task\n- [ ] open task\n\n";
  s += "> quoted text\n> > nested quote " + n + "\n> - list in quote\n\n";
  s += "| left | center | right |\n|:--|:-:|--:|\n| a" + n + " | `b\\|c` | **d** |\n| e | f | g |\n\n";
  s += "```c\nint main(void) { return " + n + "; }\n```\n\n";
  s += "Visit www.example" + n + ".com/path?q=1, https://host.org/a_(b) or mail to user" + n + "@example.org.\n\n";
  s += "<div class=\"box\">\n<p>raw block</p>\n</div>\n\nInline <span title='t'>html</span> <!-- note --> here.\n\n";
  s += "A footnote call[^f" + n + "] in text.\n\n[^f" + n + "]: The note " + n + ".\n    Its second line.\n\n";
  s += "$$\nx^2 + y^2\n$$\n\nInline $$a + b$$ math.\n\n";
  s += "Entities &amp; &copy; &#35; &#x1F600; and escapes \\* \\_.\n\n";
  return s;
}

std::string VariedDocument(size_t bytes) {
  std::string s;
  s.reserve(bytes + 4096);
  for (int i = 0; s.size() < bytes; i++) s += VariedSection(i);
  return s;
}

// cmark-gfm with its table, strikethrough, autolink and task-list extensions, parsing into its tree.
void PeerParse(const std::string& source) {
  cmark_parser* parser = cmark_parser_new(CMARK_OPT_DEFAULT);
  for (const char* name : {"table", "strikethrough", "autolink", "tasklist"}) {
    cmark_syntax_extension* ext = cmark_find_syntax_extension(name);
    if (ext) cmark_parser_attach_syntax_extension(parser, ext);
  }
  cmark_parser_feed(parser, source.data(), source.size());
  cmark_node_free(cmark_parser_finish(parser));
  cmark_parser_free(parser);
}

long KbFromStatus(const char* key) {
  FILE* f = fopen("/proc/self/status", "r");
  if (!f) return 0;
  char line[256];
  long kb = 0;
  size_t key_len = strlen(key);
  while (fgets(line, sizeof(line), f)) {
    if (strncmp(line, key, key_len) == 0) kb = atol(line + key_len);
  }
  fclose(f);
  return kb;
}

// What a child process measured.
struct Whole {
  double wall_ms;
  double cpu_ms;
  u64 arena_bytes;
  u64 scratch_bytes;
  long rss_growth_kb;
};

// Runs measure in a child process; the child's peak RSS less its RSS at the start is its growth.
Whole InChild(const std::function<Whole()>& measure) {
  Whole w = {};
  int fds[2];
  if (pipe(fds) != 0) return w;
  pid_t pid = fork();
  if (pid == 0) {
    close(fds[0]);
    long start_kb = KbFromStatus("VmRSS:");
    Whole got = measure();
    got.rss_growth_kb = KbFromStatus("VmHWM:") - start_kb;
    ssize_t written = write(fds[1], &got, sizeof(got));
    _exit(written == (ssize_t)sizeof(got) ? 0 : 1);
  }
  close(fds[1]);
  if (pid > 0) {
    if (read(fds[0], &w, sizeof(w)) != (ssize_t)sizeof(w)) w = Whole{};
    waitpid(pid, nullptr, 0);
  }
  close(fds[0]);
  return w;
}

Whole OursWhole(const std::string& source) {
  markdown::ParseOptions options;
  memset(&options, 1, sizeof(options));
  Whole w = {};
  Timing t = Best([&] {
    base::Arena* arena = base::ArenaNew();
    markdown::NodePositions positions;
    markdown::ToMdast(arena, base::Str(source.data(), (int)source.size()), options, &positions);
    w.arena_bytes = base::ArenaUsed(arena) + (u64)positions.entries.cap * sizeof(markdown::NodePositionEntry);
    base::ArenaDelete(arena);
  });
  w.wall_ms = t.wall_ms;
  w.cpu_ms = t.cpu_ms;
  // The parse's private scratch, measured by the same tokenizing run outside the entry point.
  int events = 0;
  i32 reach = 0;
  w.scratch_bytes = EventsAlone(source, options, &events, &reach);
  return w;
}

Whole PeerWhole(const std::string& source) {
  Whole w = {};
  Timing t = Best([&] { PeerParse(source); });
  w.wall_ms = t.wall_ms;
  w.cpu_ms = t.cpu_ms;
  return w;
}

// The peer allocates with malloc: it has no arena or scratch figures, only its RSS.
void WholeRow(const char* who, const Whole& w, size_t bytes) {
  double mb = (double)bytes / 1e6;
  printf("%-10s %10.1f %10.1f %10.1f", who, w.wall_ms, w.cpu_ms, mb / (w.cpu_ms / 1e3));
  if (w.arena_bytes > 0)
    printf(" %14.2f %14.2f", (double)w.arena_bytes / (double)bytes, (double)w.scratch_bytes / (double)bytes);
  else printf(" %14s %14s", "-", "-");
  printf(" %12.1f\n", w.rss_growth_kb / 1024.0);
}

void VariedDocumentFigures() {
  if (!strstr("varied document", g_only)) return;
  std::string source = VariedDocument(g_varied_bytes);
  printf("varied document of %.1f MB, every switch on, positions recorded (best of %d)\n", source.size() / 1e6, kRuns);
  printf("%-10s %10s %10s %10s %14s %14s %12s\n", "", "wall ms", "cpu ms", "MB/s (cpu)", "arena B/B", "scratch B/B",
         "peak RSS MB");
  WholeRow("ours", InChild([&] { return OursWhole(source); }), source.size());
  WholeRow("cmark-gfm", InChild([&] { return PeerWhole(source); }), source.size());
  printf("\n");
}

// --- CommonMark's own spec text ---

// The spec text comes from the npm package that scripts/install-deps puts under tools/ (never from
// the repository), or from the file MVX_COMMONMARK_SPEC names. Empty when neither can be read.
std::string SpecText(std::string* path) {
  const char* env = getenv("MVX_COMMONMARK_SPEC");
  *path = env && *env ? env : MVX_SOURCE_DIR "/tools/commonmark-spec/node_modules/commonmark-spec/spec.txt";
  std::string text;
  FILE* f = fopen(path->c_str(), "rb");
  if (!f) return text;
  char buf[65536];
  for (size_t got; (got = fread(buf, 1, sizeof(buf), f)) > 0;) text.append(buf, got);
  fclose(f);
  return text;
}

constexpr int kSpecCopies = 50;

// The spec text fifty times over (about 10 MB), ours beside cmark-gfm with its extensions, each in
// a child process of its own; the goal is at most the peer's time and at most its peak memory.
void SpecTextFigures() {
  if (!strstr("commonmark spec text", g_only)) return;
  std::string path;
  std::string one = SpecText(&path);
  if (one.empty()) {
    fprintf(stderr,
            "benchmark FAILED: CommonMark's spec text is missing: cannot read %s (run scripts/install-deps, which "
            "installs the npm package commonmark-spec under tools/commonmark-spec, or set MVX_COMMONMARK_SPEC to "
            "a copy of spec.txt)\n\n",
            path.c_str());
    g_wrong = true;
    return;
  }
  std::string source = Repeat(one, kSpecCopies);
  printf("CommonMark spec text x%d, %.1f MB, every switch on, positions recorded (best of %d)\n", kSpecCopies,
         source.size() / 1e6, kRuns);
  printf("%-10s %10s %10s %10s %14s %14s %12s\n", "", "wall ms", "cpu ms", "MB/s (cpu)", "arena B/B", "scratch B/B",
         "peak RSS MB");
  Whole ours = InChild([&] { return OursWhole(source); });
  Whole peer = InChild([&] { return PeerWhole(source); });
  WholeRow("ours", ours, source.size());
  WholeRow("cmark-gfm", peer, source.size());
  printf("ours / cmark-gfm: cpu time %.2fx, wall time %.2fx, peak RSS %.2fx\n\n", ours.cpu_ms / peer.cpu_ms,
         ours.wall_ms / peer.wall_ms, (double)ours.rss_growth_kb / (double)peer.rss_growth_kb);
}

// --- Instructions of one parse of the spec text, under valgrind ---

constexpr const char* kCountArgument = "--count-instructions";

// The child's side: one parse of the spec text by who ("ours", "cmark-gfm", or "none" to read the
// text only), then the exit.
int CountedParse(const char* who) {
  std::string path;
  std::string source = Repeat(SpecText(&path), kSpecCopies);
  if (source.empty()) return 1;
  if (strcmp(who, "ours") == 0) {
    markdown::ParseOptions options;
    memset(&options, 1, sizeof(options));
    base::Arena* arena = base::ArenaNew();
    markdown::NodePositions positions;
    markdown::ToMdast(arena, base::Str(source.data(), (int)source.size()), options, &positions);
    base::ArenaDelete(arena);
  } else if (strcmp(who, "cmark-gfm") == 0) {
    PeerParse(source);
  }
  return 0;
}

// The "I refs" total valgrind prints for the program run with who, or -1 when it could not run.
double InstructionsUnderValgrind(const char* who) {
  char exe[4096];
  ssize_t n = readlink("/proc/self/exe", exe, sizeof(exe) - 1);
  if (n <= 0) return -1;
  exe[n] = 0;
  std::string command = std::string("valgrind --tool=cachegrind --cache-sim=no --cachegrind-out-file=/dev/null '") +
                        exe + "' " + kCountArgument + " " + who + " 2>&1";
  FILE* p = popen(command.c_str(), "r");
  if (!p) return -1;
  char line[512];
  double refs = -1;
  while (fgets(line, sizeof(line), p)) {
    const char* at = strstr(line, "I refs:");
    if (!at) at = strstr(line, "I   refs:");
    if (!at) continue;
    std::string digits;
    for (const char* c = strchr(at, ':') + 1; *c; c++) {
      if (*c >= '0' && *c <= '9') digits += *c;
    }
    if (!digits.empty()) refs = atof(digits.c_str());
  }
  int status = pclose(p);
  return status == 0 ? refs : -1;
}

void SpecTextInstructions() {
  if (!strstr("commonmark spec text", g_only)) return;
  double none = InstructionsUnderValgrind("none");
  double ours = InstructionsUnderValgrind("ours");
  double peer = InstructionsUnderValgrind("cmark-gfm");
  if (none < 0 || ours < 0 || peer < 0) {
    fprintf(stderr,
            "benchmark FAILED: the instruction counts need valgrind (Debian's valgrind package), which did not "
            "run\n\n");
    g_wrong = true;
    return;
  }
  printf("instructions of one parse of the spec text x%d (valgrind, less the %.0f M of reading the text)\n",
         kSpecCopies, none / 1e6);
  printf("%-10s %10.0f M\n%-10s %10.0f M\nours / cmark-gfm: instructions %.2fx\n\n", "ours", (ours - none) / 1e6,
         "cmark-gfm", (peer - none) / 1e6, (ours - none) / (peer - none));
}

struct Figures {
  Timing ours;
  Timing tree;
  Timing peer;
  u64 scratch_bytes = 0;
  u64 tree_bytes = 0;
  int events = 0;
  i32 reach = 0;  // the furthest byte offset an event reaches
  size_t source_bytes = 0;
};

// The peer is quadratic on some of the hostile inputs: its 100k run is left out when its 10k run
// took longer than this, and shows as a dash.
constexpr double kPeerSkipMs = 200;

Figures Measure(const std::string& source, bool with_peer) {
  markdown::ParseOptions options;
  memset(&options, 1, sizeof(options));
  Figures f;
  f.source_bytes = source.size();
  f.ours = Best([&] { f.scratch_bytes = EventsAlone(source, options, &f.events, &f.reach); });
  f.tree = Best([&] {
    base::Arena* arena = base::ArenaNew();
    markdown::ToMdast(arena, base::Str(source.data(), (int)source.size()), options);
    f.tree_bytes = base::ArenaUsed(arena);
    base::ArenaDelete(arena);
  });
  if (with_peer) f.peer = Best([&] { PeerParse(source); });
  return f;
}

bool PeerRan(const Figures& f) { return f.peer.cpu_ms < 1e299; }

void Row(int n, const Figures& f) {
  printf("%8d %10.2f %10.2f %14llu %10d %10.2f %12llu", n, f.ours.wall_ms, f.ours.cpu_ms,
         (unsigned long long)f.scratch_bytes, f.events, f.tree.cpu_ms, (unsigned long long)f.tree_bytes);
  if (PeerRan(f)) printf(" %10.2f %10.2f\n", f.peer.wall_ms, f.peer.cpu_ms);
  else printf(" %10s %10s\n", "-", "-");
}

void Family(const char* name, std::string (*make)(int)) {
  if (!strstr(name, g_only)) return;
  Figures small = Measure(make(10000), true);
  Figures large = Measure(make(100000), small.peer.cpu_ms <= kPeerSkipMs);
  // Whatever the input, the events cover it to its last byte and the tree holds something: an
  // event list that ends short of the input means the parse stopped early. (The event count
  // need not grow with the input: a paragraph of unclosed markers is one run of text, 6 events
  // at any size.)
  for (const Figures* f : {&small, &large}) {
    if ((size_t)f->reach != f->source_bytes || f->tree_bytes == 0) {
      fprintf(stderr, "benchmark FAILED: %s: the events of %zu bytes reach byte %d, a tree of %llu bytes\n", name,
              f->source_bytes, f->reach, (unsigned long long)f->tree_bytes);
      g_wrong = true;
    }
  }
  printf("%s\n%8s %10s %10s %14s %10s %10s %12s %10s %10s\n", name, "n", "wall ms", "cpu ms", "scratch bytes", "events",
         "tree cpu", "tree bytes", "peer wall", "peer cpu");
  Row(10000, small);
  Row(100000, large);
  printf("100k / 10k CPU time: events %.1fx, tree %.1fx", large.ours.cpu_ms / small.ours.cpu_ms,
         large.tree.cpu_ms / small.tree.cpu_ms);
  if (PeerRan(large)) printf(", cmark-gfm %.1fx\n\n", large.peer.cpu_ms / small.peer.cpu_ms);
  else printf(", cmark-gfm not run at 100k (over %.0f ms at 10k)\n\n", kPeerSkipMs);
}

// --- Inputs that once took more than linear time ---

// The CPU time of a whole parse into a tree and of the peer's parse, best of a few runs.
struct TreeAndPeer {
  double ours_ms;
  double peer_ms;
};

TreeAndPeer TreeTimes(const std::string& source) {
  markdown::ParseOptions options;
  memset(&options, 1, sizeof(options));
  Timing ours = Best([&] {
    base::Arena* arena = base::ArenaNew();
    markdown::ToMdast(arena, base::Str(source.data(), (int)source.size()), options);
    base::ArenaDelete(arena);
  });
  Timing peer = Best([&] { PeerParse(source); });
  return TreeAndPeer{ours.cpu_ms, peer.cpu_ms};
}

// One input at n and at 2n bytes (arguments of make chosen for each size): both times, our time
// over the peer's, and the 2n time over the n time (a linear parse stays near 2).
void Doubling(const char* name, std::string (*make)(int), int arg_n, int arg_2n) {
  if (!strstr(name, g_only)) return;
  std::string small = make(arg_n), large = make(arg_2n);
  TreeAndPeer a = TreeTimes(small), b = TreeTimes(large);
  printf("%s\n%12s %12s %12s %10s\n", name, "bytes", "ours cpu ms", "peer cpu ms", "ours/peer");
  printf("%12zu %12.2f %12.2f %10.2f\n", small.size(), a.ours_ms, a.peer_ms, a.ours_ms / a.peer_ms);
  printf("%12zu %12.2f %12.2f %10.2f\n", large.size(), b.ours_ms, b.peer_ms, b.ours_ms / b.peer_ms);
  printf("2n / n CPU time: ours %.2fx, cmark-gfm %.2fx (linear: about 2)\n\n", b.ours_ms / a.ours_ms,
         b.peer_ms / a.peer_ms);
}

void Superlinear() {
  printf("== inputs that grew faster than their size\n\n");
  // 16,000 levels are 96 KB; lists 2,000 deep are 4 MB, and 2,828 deep twice that.
  Doubling("images nested in descriptions", NestedImages, 16000, 32000);
  Doubling("lists nested by indentation", IndentedLists, 2000, 2828);
}

void Families() {
  Family("nested quotes", NestedQuotes);
  Family("nested lists", NestedLists);
  Family("sibling list items", SiblingItems);
  Family("character references", CharacterReferences);
  Family("definitions", Definitions);
  Family("headings", Headings);
  Family("long paragraphs", LongParagraphs);
  Family("unclosed emphasis openers", UnclosedOpeners);
  Family("unclosed emphasis closers", UnclosedClosers);
  Family("mixed unclosed emphasis", MixedUnclosedEmphasis);
  Family("star runs around a word", StarRunsAroundAWord);
  Family("open brackets then links", BracketsThenLinks);
  Family("brackets beside definitions", BracketsBesideDefinitions);
  Family("backtick ladder", BacktickLadder);
  Family("unclosed titles", UnclosedTitles);
  Family("unclosed comments", UnclosedComments);
  Family("unclosed instructions", UnclosedInstructions);
  Family("unclosed attribute values", UnclosedAttributeValues);
  Family("unclosed double-quoted values", UnclosedDoubleQuotedValues);
  Family("unclosed declarations", UnclosedDeclarations);
  Family("unclosed CDATA sections", UnclosedCdata);
  Family("table rows", TableRows);
  Family("one row of many cells", WideRow);
  Family("www.a_ repeated", WwwUnderscores);
  Family("exclamation marks in a URL path", ExclamationsInAPath);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc > 2 && strcmp(argv[1], kCountArgument) == 0) {
    cmark_gfm_core_extensions_ensure_registered();
    return CountedParse(argv[2]);
  }
  if (argc > 1) g_only = argv[1];
  if (argc > 2 && atof(argv[2]) > 0) g_varied_bytes = (size_t)(atof(argv[2]) * (1 << 20));
  cmark_gfm_core_extensions_ensure_registered();
  SpecTextFigures();
  SpecTextInstructions();
  VariedDocumentFigures();
  Superlinear();
  printf("== freed memory returned to the kernel (glibc defaults)\n\n");
  Families();
  mallopt(M_MMAP_THRESHOLD, 1 << 30);
  mallopt(M_TRIM_THRESHOLD, 1 << 30);
  printf("== freed memory kept in the process\n\n");
  Families();
  return g_wrong ? 1 : 0;
}
