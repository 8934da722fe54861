// Editor decorations on a generated 10 MB text of 160,000 lines: N range decorations and N gutter
// marks (N = 100,000, then 200,000), beside GTK's text buffer holding the same ranges as tags
// (printed, not run by tests):
// - query: the decorations and marks meeting 60 lines in the middle, as the code editor asks for
//   its visible lines, against walking the tag toggles of the same 60 lines of the buffer;
// - typing: one character inserted in the middle through the edit path (every collection shifted),
//   with the decorations' shift alone beside it, against the buffer's insert at the same place.
// The buffer's tags cycle through 64 tags per kind (one tag per range would make a tag table of
// 200,000 entries, which is not how a buffer is used); ranges of one tag that overlap merge.
// Checks: the query takes at most the peer's walk; typing stays under 4 ms at 200,000 and grows
// about linearly (at most 3x for twice the decorations). Each figure is a median in milliseconds.
//   taskset -c 2 build/release/bench_gtk_editor_decorations

#include <gtk/gtk.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "generated_text.h"
#include "vorn/editor_view/decoration_marks.h"
#include "vorn/editor_view/range_decorations.h"
#include "vorn/text/input_state.h"

namespace {

using Clock = std::chrono::steady_clock;

double MsSince(Clock::time_point t0) { return std::chrono::duration<double, std::milli>(Clock::now() - t0).count(); }

double MedianOf(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

bool gWrong = false;

void Fail(const char* what) {
  fprintf(stderr, "benchmark FAILED: %s\n", what);
  gWrong = true;
}

constexpr int kLines = 160000;
constexpr int kVisible = 60;
constexpr int kTagsPerKind = 64;

// Byte ranges on character boundaries, 1 to 200 bytes long, spread over the text.
std::vector<vorn::Selection> Ranges(const std::string& text, int n, unsigned seed) {
  std::mt19937 rng(seed);
  std::vector<vorn::Selection> out;
  auto start = [&](int at) {
    while (at > 0 && (u8(text[at]) & 0xC0) == 0x80) at--;
    return at;
  };
  for (int i = 0; i < n; i++) {
    int s = start(int(rng() % text.size()));
    int e = start(std::min(int(text.size()) - 1, s + 1 + int(rng() % 200)));
    if (e <= s) e = s + 1;
    out.push_back(vorn::Selection{s, e});
  }
  return out;
}

struct Figures {
  double query = 0, type = 0, shift = 0;
  int found = 0;
};

// The byte ranges of lines [first, first + 60): one range, as the editor merges adjacent lines.
vorn::Selection VisibleBytes(vorn::InputState* s, int first) {
  vorn::InputLineStartsTable t = vorn::InputLineStarts(s);
  return vorn::Selection{t.starts[first], t.starts[first + kVisible]};
}

Figures VornFigures(const std::string& text, int n) {
  Figures f;
  auto* s = new vorn::InputState();
  s->mode = vorn::InputCodeEditor;
  vorn::InputSetValue(s, base::Str(text.data(), int(text.size())));
  std::vector<vorn::RangeDecoration> ranges;
  for (vorn::Selection r : Ranges(text, n, 117)) ranges.push_back(vorn::RangeDecoration::New(r));
  std::vector<vorn::GutterDecoration> marks;
  for (vorn::Selection r : Ranges(text, n, 118)) marks.push_back(vorn::GutterDecoration::New(r));
  vorn::RangeDecorationCollection rh = vorn::InputCreateRangeDecorationsCollection(s, ranges.data(), n);
  vorn::GutterDecorationCollection gh = vorn::InputCreateGutterDecorationsCollection(s, marks.data(), n);
  if (rh.GetRanges(nullptr, 0) != n || gh.GetRanges(nullptr, 0) != n) Fail("not every decoration was stored");
  vorn::Selection view = VisibleBytes(s, kLines / 2);
  std::vector<const vorn::RangeDecoration*> found(4096);
  std::vector<const vorn::GutterDecoration*> foundMarks(4096);
  std::vector<double> q;
  for (int run = 0; run < 201; run++) {
    auto t0 = Clock::now();
    int a = vorn::InputRangeDecorations(s, &view, 1, found.data(), int(found.size()));
    int b = vorn::InputGutterDecorations(s, vorn::Selection{view.start, view.end + 1}, foundMarks.data(),
                                         int(foundMarks.size()));
    q.push_back(MsSince(t0));
    f.found = a + b;
  }
  f.query = MedianOf(q);
  if (f.found <= 0) Fail("the query found nothing in 60 lines");
  int middle = vorn::Utf8ClipLeft(base::Str(text.data(), int(text.size())), int(text.size() / 2));
  std::vector<double> typed, shifted;
  for (int run = 0; run < 9; run++) {
    vorn::Selection at{middle, middle};
    auto t0 = Clock::now();
    vorn::InputReplaceTextInRange(s, nullptr, nullptr, &at, base::Str("x", 1));
    typed.push_back(MsSince(t0));
    t0 = Clock::now();
    vorn::InputDecorationsAdjustForEdit(s, at, 1);  // the shift alone, once more
    shifted.push_back(MsSince(t0));
    base::ResetTempArena();
  }
  f.type = MedianOf(typed);
  f.shift = MedianOf(shifted);
  if (rh.GetRanges(nullptr, 0) > n || gh.GetRanges(nullptr, 0) != n) Fail("typing changed the mark count");
  delete s;
  return f;
}

// Character offsets of byte offsets, for the buffer's iterators.
std::vector<int> CharOffsets(const std::string& text) {
  std::vector<int> chars(text.size() + 1);
  int c = 0;
  for (size_t i = 0; i < text.size(); i++) {
    chars[i] = c;
    if ((u8(text[i]) & 0xC0) != 0x80) c++;
  }
  chars[text.size()] = c;
  return chars;
}

Figures GtkFigures(const std::string& text, int n) {
  Figures f;
  GtkTextBuffer* tb = gtk_text_buffer_new(nullptr);
  gtk_text_buffer_set_text(tb, text.data(), int(text.size()));
  std::vector<int> chars = CharOffsets(text);
  GtkTextTag* tags[2 * kTagsPerKind];
  for (int i = 0; i < 2 * kTagsPerKind; i++) {
    tags[i] = gtk_text_tag_new(nullptr);
    gtk_text_tag_table_add(gtk_text_buffer_get_tag_table(tb), tags[i]);
    g_object_unref(tags[i]);  // the table holds it
  }
  auto apply = [&](const std::vector<vorn::Selection>& ranges, int tagBase) {
    for (size_t i = 0; i < ranges.size(); i++) {
      GtkTextIter a, b;
      gtk_text_buffer_get_iter_at_offset(tb, &a, chars[ranges[i].start]);
      gtk_text_buffer_get_iter_at_offset(tb, &b, chars[ranges[i].end]);
      gtk_text_buffer_apply_tag(tb, tags[tagBase + int(i % kTagsPerKind)], &a, &b);
    }
  };
  apply(Ranges(text, n, 117), 0);
  apply(Ranges(text, n, 118), kTagsPerKind);
  std::vector<double> q;
  for (int run = 0; run < 201; run++) {
    auto t0 = Clock::now();
    GtkTextIter it, end;
    gtk_text_buffer_get_iter_at_line(tb, &it, kLines / 2);
    gtk_text_buffer_get_iter_at_line(tb, &end, kLines / 2 + kVisible);
    GSList* open = gtk_text_iter_get_tags(&it);
    int seen = int(g_slist_length(open));
    g_slist_free(open);
    while (gtk_text_iter_forward_to_tag_toggle(&it, nullptr) && gtk_text_iter_compare(&it, &end) < 0) {
      GSList* on = gtk_text_iter_get_toggled_tags(&it, TRUE);
      seen += int(g_slist_length(on));
      g_slist_free(on);
    }
    q.push_back(MsSince(t0));
    f.found = seen;
  }
  f.query = MedianOf(q);
  int middle = chars[text.size() / 2];
  std::vector<double> typed;
  for (int run = 0; run < 9; run++) {
    GtkTextIter at;
    auto t0 = Clock::now();
    gtk_text_buffer_get_iter_at_offset(tb, &at, middle);
    gtk_text_buffer_insert(tb, &at, "x", 1);
    typed.push_back(MsSince(t0));
  }
  f.type = MedianOf(typed);
  g_object_unref(tb);
  return f;
}

}  // namespace

int main() {
  std::string text = GeneratedText(10u << 20, kLines);
  printf("text: %.1f MB, %d lines; query of %d lines in the middle, typing one character there\n",
         text.size() / 1048576.0, kLines + 1, kVisible);
  printf("%-34s %12s %12s %8s\n", "ms (median)", "vorn", "GtkText", "ratio");
  auto row = [](const char* name, double a, double b) { printf("%-34s %12.4f %12.4f %8.2f\n", name, a, b, b / a); };
  double typed100 = 0;
  for (int n : {100000, 200000}) {
    Figures v = VornFigures(text, n);
    Figures g = GtkFigures(text, n);
    char name[64];
    snprintf(name, sizeof name, "query, %dk of each kind", n / 1000);
    row(name, v.query, g.query);
    snprintf(name, sizeof name, "typing, %dk of each kind", n / 1000);
    row(name, v.type, g.type);
    printf("%-34s %12.4f   (the decorations' shift alone)\n", "  of which the shift", v.shift);
    printf("%-34s %12d %12d   (decorations met; toggles walked)\n", "  found", v.found, g.found);
    if (v.query > g.query) Fail("the query is slower than walking the buffer's tags");
    if (n == 100000) typed100 = v.type;
    if (n == 200000 && v.type >= 4) Fail("typing with 200,000 decorations of each kind takes 4 ms or more");
    if (n == 200000 && v.type > 3 * typed100) Fail("typing grows faster than the number of decorations");
  }
  return gWrong ? 1 : 0;
}
