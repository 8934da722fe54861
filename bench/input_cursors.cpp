// Editing at many cursors at once on a 1 MB text of 16,000 lines: typing one character,
// Backspace, and pasting k lines (one per cursor), with 1, 100, 1,000 and 10,000 cursors (one per
// line). No other editor on this machine edits at several cursors, so each figure is printed
// beside k times the single-cursor figure: a multi-cursor edit that costs about that or less
// does its work once per cursor and not once per cursor per cursor. Peak memory is the
// process's maximum resident size after each k. Medians of 5 runs, in milliseconds.
//   build/release/bench_input_cursors

#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "vorn/runtime/clipboard.h"
#include "vorn/text/input_paste.h"
#include "vorn/text/input_state.h"

namespace {

using namespace vorn;
using Clock = std::chrono::steady_clock;

constexpr int kLines = 16000;
constexpr int kLineBytes = 64;  // 16,000 lines of 64 bytes with their line feeds: 1 MB

std::string Text() {
  std::string out;
  for (int i = 0; i < kLines; i++) {
    std::string line = "line " + std::to_string(i) + " ";
    while (int(line.size()) < kLineBytes - 1) line += char('a' + line.size() % 26);
    out += line + "\n";
  }
  return out;
}

// A fresh state holding the text with a caret at column 10 of each of the first k lines.
void Reset(InputState* s, const std::string& text, int k) {
  InputSetValue(s, base::Str(text.data(), int(text.size())));
  UndoClear(&s->undo);
  s->extraCursors.Clear();
  s->selection = Selection{10, 10};
  for (int i = 1; i < k; i++) s->extraCursors.Append(CursorSelection{i * kLineBytes + 10, i * kLineBytes + 10});
}

bool gWrong = false;  // an edit left a text of another length than it must

// The median time of op over 5 fresh states; each edit must leave a text of wantBytes bytes (an
// edit that did nothing, or acted at fewer cursors, would be timed for nothing).
template <class F>
double MedianMs(InputState* s, const std::string& text, int k, size_t wantBytes, const char* what, F op) {
  std::vector<double> ms;
  for (int run = 0; run < 5; run++) {
    Reset(s, text, k);
    auto t0 = Clock::now();
    op(s);
    ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
    size_t got = size_t(InputValue(s).len);
    if (got != wantBytes && !gWrong) {
      std::fprintf(stderr, "benchmark FAILED: %s at %d cursors left %zu bytes, not %zu\n", what, k, got, wantBytes);
      gWrong = true;
    }
  }
  std::sort(ms.begin(), ms.end());
  return ms[ms.size() / 2];
}

long PeakKb() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return u.ru_maxrss;
}

}  // namespace

int main() {
  std::string text = Text();
  std::printf("text: %zu bytes, %d lines\n", text.size(), kLines);
  std::printf("%8s %-10s %12s %16s %12s\n", "cursors", "edit", "ms", "k x 1 cursor", "peak MB");
  InputState s;
  s.mode = InputMultiLine;
  double single[3] = {0, 0, 0};
  for (int k : {1, 100, 1000, 10000}) {
    std::string lines;
    for (int i = 0; i < k; i++) lines += (i ? "\n" : "") + std::string("pasted ") + std::to_string(i);
    ClipboardItem item;
    item.text = base::Str(lines.data(), int(lines.size()));
    // Each cursor takes one pasted line (the clipboard's lines without their line feeds).
    size_t pasted = lines.size() - size_t(k - 1);
    double ms[3] = {
        MedianMs(&s, text, k, text.size() + size_t(k), "type",
                 [](InputState* st) { InputTypeChar(st, nullptr, nullptr, 'x'); }),
        MedianMs(&s, text, k, text.size() - size_t(k), "backspace",
                 [](InputState* st) { InputPerform(st, nullptr, nullptr, InputAction::Backspace, false, false); }),
        MedianMs(&s, text, k, text.size() + pasted, "paste",
                 [&](InputState* st) { InputInsertClipboard(st, nullptr, nullptr, item); }),
    };
    const char* names[3] = {"type", "backspace", "paste"};
    for (int i = 0; i < 3; i++) {
      if (k == 1) single[i] = ms[i];
      std::printf("%8d %-10s %12.3f %16.3f %12.1f\n", k, names[i], ms[i], single[i] * k, PeakKb() / 1024.0);
    }
  }
  return gWrong ? 1 : 0;
}
