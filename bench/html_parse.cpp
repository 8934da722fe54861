// HTML parsing speed and memory. First 10 MB of generated HTML (nested blocks, tables, formatting,
// references, attributes, comments, scripts) parsed by our parser and by Debian's gumbo in the
// same process: MB/s and the peak bytes each holds (our arena, gumbo's allocations counted through
// its allocator hooks). Then hostile inputs at 10k and 100k: nesting, unclosed tags, reopened
// formatting, text split by stray end tags, fostered text, one tag with that many attributes and
// a long comment streamed a byte at a time; each prints time and bytes and the 100k / 10k time
// ratio (a linear parser stays near 10).
#include <gumbo.h>
#include <stdio.h>
#include <time.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>

#include "vorn/base/arena.h"
#include "vorn/html/html.h"

namespace {

constexpr int kRuns = 3;

double CpuMs() {
  timespec ts;
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
  return ts.tv_sec * 1e3 + ts.tv_nsec / 1e6;
}

// Best CPU time of a few runs (a busy machine does not inflate it).
double BestCpuMs(const std::function<void()>& run) {
  double best = 1e300;
  for (int i = 0; i < kRuns; i++) {
    double start = CpuMs();
    run();
    double t = CpuMs() - start;
    if (t < best) best = t;
  }
  return best;
}

// --- The realistic document ---

std::string Block(int i) {
  std::string n = std::to_string(i);
  std::string s;
  s += "<div class=\"section s" + n + "\" id=sec" + n + " data-index='" + n + "'>\n";
  s += "<h2 title=\"Section &quot;" + n + "&quot;\">Section " + n + " &amp; more</h2>\n";
  s += "<!-- section " + n + " starts here -->\n";
  s += "<p>Some <b>bold</b>, <i>italic <em>nested</em></i> and <a href=\"/page?x=" + n +
       "&amp;y=2\">linked</a> text with &copy; &eacute;&#233;&#x1F600; references.</p>\n";
  s += "<ul><li>one<li>two <span>three</span><li><b>four</b></li></ul>\n";
  s += "<table class=grid><tr><th>Name<th>Value<tr><td>a<td>" + n + "<tr><td>b<td><code>x &lt; y</code></table>\n";
  s += "<div><div><div><p>deep " + n + "<br><img src=\"i" + n + ".png\" alt='pic'></div></div></div>\n";
  s += "<script>var x" + n + " = a < b && c > d; // </div> is not a tag here\n</script>\n";
  s += "<p>Misnested <b>bold <i>both</b> italic</i> end.\n";
  s += "</div>\n";
  return s;
}

std::string Document(size_t bytes) {
  std::string s =
      "<!DOCTYPE html><html lang=en><head><title>Generated</title><style>p { margin: 0 }</style></head><body>\n";
  for (int i = 0; s.size() < bytes; i++) s += Block(i);
  return s + "</body></html>\n";
}

struct GumboCount {
  size_t live = 0;
  size_t peak = 0;
};

void* CountedAlloc(void* user, size_t size) {
  GumboCount* c = (GumboCount*)user;
  size_t* p = (size_t*)malloc(size + 16);
  if (!p) return nullptr;
  p[0] = size;
  c->live += size;
  if (c->live > c->peak) c->peak = c->live;
  return (char*)p + 16;
}

void CountedFree(void* user, void* ptr) {
  if (!ptr) return;
  size_t* p = (size_t*)((char*)ptr - 16);
  ((GumboCount*)user)->live -= p[0];
  free(p);
}

bool gWrong = false;  // a parse gave no document; the program ends with status 1

void Expect(bool ok, const char* what) {
  if (ok) return;
  std::fprintf(stderr, "benchmark FAILED: %s\n", what);
  gWrong = true;
}

void Realistic() {
  std::string doc = Document(10u << 20);
  double mb = doc.size() / 1048576.0;
  u64 ours = 0;
  double oursMs = BestCpuMs([&] {
    base::Arena* arena = base::ArenaNew();
    html5ever::Node* root =
        html5ever::Parse(arena, base::Str(doc.data(), (int)doc.size()), base::Str(), html5ever::ParseOptions{}, false);
    ours = base::ArenaUsed(arena);
    // The tree keeps the document's text: far less than a quarter of its size means it was cut.
    Expect(root && ours > doc.size() / 4, "the generated document parsed into no tree of its size");
    base::ArenaDelete(arena);
  });
  GumboCount count;
  double peerMs = BestCpuMs([&] {
    GumboOptions options = kGumboDefaultOptions;
    options.allocator = CountedAlloc;
    options.deallocator = CountedFree;
    options.userdata = &count;
    GumboOutput* out = gumbo_parse_with_options(&options, doc.data(), doc.size());
    gumbo_destroy_output(&options, out);
  });
  printf("generated document, %.1f MB\n%10s %10s %10s %14s\n", mb, "parser", "cpu ms", "MB/s", "peak bytes");
  printf("%10s %10.1f %10.1f %14llu\n", "ours", oursMs, mb / (oursMs / 1000), (unsigned long long)ours);
  printf("%10s %10.1f %10.1f %14llu\n\n", "gumbo", peerMs, mb / (peerMs / 1000), (unsigned long long)count.peak);
}

// --- Hostile inputs ---

std::string Repeat(const std::string& s, int n) {
  std::string out;
  out.reserve(s.size() * (size_t)n);
  for (int i = 0; i < n; i++) out += s;
  return out;
}

std::string Nesting(int n) { return Repeat("<div>", n) + "x" + Repeat("</div>", n); }
std::string Unclosed(int n) { return Repeat("<span class=a>", n) + "x"; }
std::string Reopen(int n) { return Repeat("<b>", n) + Repeat("<i>", n) + Repeat("</b>", n); }
std::string SplitText(int n) { return Repeat("x</a>", n); }
std::string Fostered(int n) { return "<table>" + Repeat("x<!---->", n) + "</table>"; }
std::string Attributes(int n) {
  std::string s = "<p";
  for (int i = 0; i < n; i++) s += " a" + std::to_string(i) + "=v";
  return s + ">";
}

struct Figures {
  double ms = 0;
  u64 bytes = 0;
};

Figures OneShot(const std::string& src) {
  Figures f;
  f.ms = BestCpuMs([&] {
    base::Arena* arena = base::ArenaNew();
    Expect(html5ever::Parse(arena, base::Str(src.data(), (int)src.size()), base::Str(), html5ever::ParseOptions{},
                            false) != nullptr,
           "a hostile input parsed into no document");
    f.bytes = base::ArenaUsed(arena);
    base::ArenaDelete(arena);
  });
  return f;
}

// A comment of ten bytes per n, fed to the streaming parser a byte at a time.
Figures StreamedComment(int n) {
  std::string src = "<!--" + std::string((size_t)n * 10, 'c') + "-->";
  Figures f;
  f.ms = BestCpuMs([&] {
    base::Arena* arena = base::ArenaNew();
    html5ever::Parser* p = html5ever::ParserNew(arena, html5ever::ParseOptions{});
    for (char& c : src) html5ever::ParserProcess(p, base::Str(&c, 1));
    html5ever::ParserFinish(p);
    f.bytes = base::ArenaUsed(arena);
    base::ArenaDelete(arena);
  });
  return f;
}

void Hostile(const char* name, const std::function<Figures(int)>& measure) {
  Figures small = measure(10000);
  Figures large = measure(100000);
  printf("%-28s %10.2f %12llu %10.2f %12llu %8.1fx\n", name, small.ms, (unsigned long long)small.bytes, large.ms,
         (unsigned long long)large.bytes, large.ms / (small.ms > 0.001 ? small.ms : 0.001));
}

}  // namespace

int main() {
  Realistic();
  printf("%-28s %10s %12s %10s %12s %9s\n", "hostile input", "10k ms", "10k bytes", "100k ms", "100k bytes", "ratio");
  Hostile("nesting", [](int n) { return OneShot(Nesting(n)); });
  Hostile("unclosed tags", [](int n) { return OneShot(Unclosed(n)); });
  Hostile("reopened formatting", [](int n) { return OneShot(Reopen(n)); });
  Hostile("text split by x</a>", [](int n) { return OneShot(SplitText(n)); });
  Hostile("fostered text", [](int n) { return OneShot(Fostered(n)); });
  Hostile("attributes in one tag", [](int n) { return OneShot(Attributes(n)); });
  Hostile("comment, a byte per chunk", StreamedComment);
  return gWrong ? 1 : 0;
}
