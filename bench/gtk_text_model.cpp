// The text editing model on a generated 100 MB text of 1.6 million lines in mixed scripts, beside
// the toolkit's text buffer on the same text (printed, not run by tests):
// - load: InputSetValue, against gtk_text_buffer_set_text of a source buffer (as a step that
//   cannot be undone, as a file load is);
// - line index: InputLineStarts built afresh, against gtk_text_buffer_get_line_count, with
//   `wc -l` on the same bytes as the floor of counting lines;
// - one character inserted at the middle, then undone and redone: the edit pipeline with its
//   history, against an insert at the middle with the source buffer's undo and redo.
// Each figure is the median of several runs in milliseconds.
//   build/release/bench_gtk_text_model [--model-only]

#include <gtksourceview/gtksource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "bench_temp.h"
#include "generated_text.h"
#include "vorn/text/input_state.h"

namespace {

using Clock = std::chrono::steady_clock;

double MsSince(Clock::time_point t0) { return std::chrono::duration<double, std::milli>(Clock::now() - t0).count(); }

template <class F>
double Median(int runs, F run) {
  std::vector<double> ms;
  for (int i = 0; i < runs; i++) ms.push_back(run());
  std::sort(ms.begin(), ms.end());
  return ms[ms.size() / 2];
}

bool gWrong = false;  // a figure measured less than it names; the program ends with status 1

void Fail(const char* what) {
  fprintf(stderr, "benchmark FAILED: %s\n", what);
  gWrong = true;
}

struct Figures {
  double load, index, insert, undo, redo;
};

Figures VornFigures(const std::string& text) {
  Figures f{};
  base::Str value(text.data(), int(text.size()));
  auto* s = new vorn::InputState();
  s->mode = vorn::InputCodeEditor;
  f.load = Median(5, [&] {
    auto t0 = Clock::now();
    vorn::InputSetValue(s, value);
    return MsSince(t0);
  });
  f.index = Median(5, [&] {
    s->lineStarts.valid = 0;  // built afresh each run
    auto t0 = Clock::now();
    int lines = vorn::InputLineStarts(s).count;
    double ms = MsSince(t0);
    if (lines != 1600001) Fail("the model's line index has another count than the text's 1,600,001 lines");
    return ms;
  });
  int middle = vorn::Utf8ClipLeft(value, int(text.size() / 2));
  std::vector<double> ins, un, re;
  for (int i = 0; i < 5; i++) {
    vorn::Selection at{middle, middle};
    auto t0 = Clock::now();
    vorn::InputReplaceTextInRange(s, nullptr, nullptr, &at, base::Str("x", 1));
    ins.push_back(MsSince(t0));
    t0 = Clock::now();
    vorn::DoUndo(s, nullptr, nullptr);
    un.push_back(MsSince(t0));
    t0 = Clock::now();
    vorn::DoRedo(s, nullptr, nullptr);
    re.push_back(MsSince(t0));
    if (vorn::InputValue(s).len != value.len + 1) Fail("the insert and its redo did not leave one more byte");
    vorn::DoUndo(s, nullptr, nullptr);
    if (vorn::InputValue(s).len != value.len) Fail("the undo did not give back the text's length");
    base::ResetTempArena();
  }
  for (auto* v : {&ins, &un, &re}) std::sort(v->begin(), v->end());
  f.insert = ins[2];
  f.undo = un[2];
  f.redo = re[2];
  delete s;
  return f;
}

Figures GtkFigures(const std::string& text) {
  Figures f{};
  GtkSourceBuffer* buffer = gtk_source_buffer_new(nullptr);
  GtkTextBuffer* tb = GTK_TEXT_BUFFER(buffer);
  f.load = Median(3, [&] {
    auto t0 = Clock::now();
    gtk_source_buffer_begin_not_undoable_action(buffer);
    gtk_text_buffer_set_text(tb, text.data(), int(text.size()));
    gtk_source_buffer_end_not_undoable_action(buffer);
    return MsSince(t0);
  });
  f.index = Median(5, [&] {
    auto t0 = Clock::now();
    int lines = gtk_text_buffer_get_line_count(tb);
    double ms = MsSince(t0);
    if (lines != 1600001) Fail("the toolkit's buffer has another count than the text's 1,600,001 lines");
    return ms;
  });
  int middle = gtk_text_buffer_get_char_count(tb) / 2;
  std::vector<double> ins, un, re;
  for (int i = 0; i < 5; i++) {
    GtkTextIter at;
    auto t0 = Clock::now();
    gtk_text_buffer_get_iter_at_offset(tb, &at, middle);
    gtk_text_buffer_begin_user_action(tb);
    gtk_text_buffer_insert(tb, &at, "x", 1);
    gtk_text_buffer_end_user_action(tb);
    ins.push_back(MsSince(t0));
    t0 = Clock::now();
    gtk_source_buffer_undo(buffer);
    un.push_back(MsSince(t0));
    t0 = Clock::now();
    gtk_source_buffer_redo(buffer);
    re.push_back(MsSince(t0));
    gtk_source_buffer_undo(buffer);
  }
  for (auto* v : {&ins, &un, &re}) std::sort(v->begin(), v->end());
  f.insert = ins[2];
  f.undo = un[2];
  f.redo = re[2];
  g_object_unref(buffer);
  return f;
}

double WcFigure(const std::string& text) {
  std::string path = BenchRunDir() + "/text.txt";
  FILE* f = fopen(path.c_str(), "wb");
  if (!f) return -1;
  fwrite(text.data(), 1, text.size(), f);
  fclose(f);
  std::string cmd = "wc -l < " + path + " > /dev/null";
  double ms = Median(5, [&] {
    auto t0 = Clock::now();
    if (system(cmd.c_str()) != 0) return -1.0;
    return MsSince(t0);
  });
  remove(path.c_str());
  return ms;
}

}  // namespace

int main(int argc, char** argv) {
  std::string text = GeneratedText(100u << 20, 1600000);
  printf("text: %.1f MB, %d lines\n", text.size() / 1048576.0, 1600001);
  Figures v = VornFigures(text);
  if (argc > 1 && std::string(argv[1]) == "--model-only") {
    printf("load %.3f  index %.3f  insert %.3f  undo %.3f  redo %.3f\n", v.load, v.index, v.insert, v.undo, v.redo);
    return gWrong ? 1 : 0;
  }
  Figures g = GtkFigures(text);
  double wc = WcFigure(text);
  printf("%-28s %12s %12s %8s\n", "ms (median)", "vorn", "GtkSource", "ratio");
  auto row = [](const char* name, double a, double b) { printf("%-28s %12.3f %12.3f %8.2f\n", name, a, b, b / a); };
  row("load (set value / set text)", v.load, g.load);
  row("line index / line count", v.index, g.index);
  row("insert at the middle", v.insert, g.insert);
  row("undo", v.undo, g.undo);
  row("redo", v.redo, g.redo);
  printf("%-28s %12.3f   (wc -l, the counting floor, process start included)\n", "wc -l", wc);
  if (wc < 0) Fail("wc -l failed");
  return gWrong ? 1 : 0;
}
