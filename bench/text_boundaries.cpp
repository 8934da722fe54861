// Grapheme, word and line boundaries of the editing model beside ICU's break iterators: every
// boundary of 10 MB of mixed scripts with emoji, of 1 MB of flags and emoji joiner sequences and
// of 512 KB of regional indicators in one run (graphemes), and every line-break opportunity of
// 10 MB of English prose, of the mixed text and of the strings of Unicode's line-break test file
// (read from the installed unicode-data, one after another). Each walk reports MB/s and its
// boundary count; the grapheme and word walks report how many boundaries differ from ICU's (ICU
// 72 and the tables both follow Unicode 15.0), and every walk of ours reports its time beside
// ICU's (best of three walks each) and the ratio of the two, and, where the processor's counters
// can be read, the instructions of one walk each and their ratio (ours_minstr, icu_minstr,
// instr_ours/icu).
//
// Where they cannot (most virtual machines), callgrind counts them, collecting only inside the
// two walks; each function's inclusive count over its number of calls (the "(4x)" on the line
// of its caller, above its own) is one walk:
//   valgrind --tool=callgrind --callgrind-out-file=cg.out --toggle-collect='*OurBoundaries*' \
//     --toggle-collect='*IcuBoundaries*' build/rel/bench_text_boundaries \
//     --benchmark_filter='BM_Ours/0/0$' --benchmark_min_time=0.001
//   callgrind_annotate --inclusive=yes --tree=caller cg.out | grep -A1 '< .*BM_Ours'
#include <benchmark/benchmark.h>
#include <unicode/ubrk.h>
#include <unicode/utext.h>

#include <random>
#include <string>
#include <vector>

#include <linux/perf_event.h>
#include <sys/ioctl.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <sstream>

#include "bench_check.h"
#include "vorn/text/line_break.h"
#include "vorn/text/text_layout.h"
#include "vorn/text/text_word_break.h"

namespace {

const char* const kPieces[] = {
    "The quick brown fox ",
    "can't stop at 3.14 ",
    "Ünïcödé façade ",
    "Привет мир ",
    "Γειά σου ",
    "שלום עולם ",
    "مرحبا بالعالم ",
    "こんにちは世界 ",
    "中文文本 ",
    "한국어 텍스트 ",
    "नमस्ते क्षत्रिय ",
    "e\xCC\x81\xCC\x81 ",
    "\xF0\x9F\x98\x80 ",
    "\xF0\x9F\x91\x8D\xF0\x9F\x8F\xBD ",
    "line\r\nbreak\n",
    "snake_case.value ",
};

std::string MixedText(size_t bytes) {
  std::mt19937 rng(7);
  std::string s;
  while (s.size() < bytes) s += kPieces[rng() % (sizeof(kPieces) / sizeof(kPieces[0]))];
  return s;
}

void Append(std::string* s, uint32_t cp) {
  char buf[4];
  s->append(buf, base::Utf8Encode(buf, cp));
}

// Runs of one to five flags, family and profession sequences joined by zero width joiners.
std::string FlagsText(size_t bytes) {
  std::mt19937 rng(11);
  std::string s;
  while (s.size() < bytes) {
    int flags = 1 + int(rng() % 5);
    for (int i = 0; i < flags * 2; i++) Append(&s, 0x1F1E6 + uint32_t(rng() % 26));
    for (uint32_t cp : {0x1F468u, 0x200Du, 0x1F469u, 0x200Du, 0x1F467u}) Append(&s, cp);
    for (uint32_t cp : {0x1F9D1u, 0x1F3FDu, 0x200Du, 0x1F4BBu, uint32_t(' ')}) Append(&s, cp);
  }
  return s;
}

// One run of regional indicators, two flags' worth of letters repeated.
std::string RegionalRun(size_t bytes) {
  std::string s;
  for (uint32_t i = 0; s.size() < bytes; i++) Append(&s, 0x1F1E6 + i % 26);
  return s;
}

const char* const kProse[] = {
    "The committee met on Tuesday afternoon to discuss the budget for the coming year. ",
    "Several members raised concerns about rising costs, while others argued that the new ",
    "programme would pay for itself within three years. \"We cannot afford to wait,\" said ",
    "the chair (who had proposed the plan in March); the vote was postponed until 14 May.\n",
    "In the end, nobody could say whether the well-known figures - 3.5% growth, $1,200 per ",
    "household - were estimates or promises.\n\n",
};

std::string ProseText(size_t bytes) {
  std::string s;
  for (size_t i = 0; s.size() < bytes; i++) s += kProse[i % (sizeof(kProse) / sizeof(kProse[0]))];
  return s;
}

// The code points of every line of the installed line-break test file, the strings one after
// another and repeated to the size; empty when the file cannot be read.
std::string LineBreakTestText(size_t bytes) {
  std::ifstream in("/usr/share/unicode/auxiliary/LineBreakTest.txt");
  std::string once, line;
  while (in && std::getline(in, line)) {
    std::stringstream fields(line.substr(0, line.find('#')));
    std::string tok;
    while (fields >> tok) {
      if (tok != "\xC3\xB7" && tok != "\xC3\x97") Append(&once, uint32_t(std::stoul(tok, nullptr, 16)));
    }
  }
  std::string s;
  while (!once.empty() && s.size() < bytes) s += once;
  return s;
}

// 0 mixed 10 MB, 1 flags and joiners 1 MB, 2 one regional-indicator run of 512 KB, 3 prose 10 MB,
// 4 the line-break test file's strings 10 MB.
const std::string& Text(int which) {
  static const std::string mixed = MixedText(10u << 20), flags = FlagsText(1u << 20), run = RegionalRun(512u << 10),
                           prose = ProseText(10u << 20), classes = LineBreakTestText(10u << 20);
  const std::string* texts[] = {&mixed, &flags, &run, &prose, &classes};
  return *texts[which];
}

// Instructions retired in user space, from the processor's counter; Count answers -1 where the
// counter cannot be opened.
class InstructionCounter {
 public:
  InstructionCounter() {
    perf_event_attr attr{};
    attr.type = PERF_TYPE_HARDWARE;
    attr.size = sizeof(attr);
    attr.config = PERF_COUNT_HW_INSTRUCTIONS;
    attr.disabled = 1;
    attr.exclude_kernel = 1;
    attr.exclude_hv = 1;
    fd_ = int(syscall(SYS_perf_event_open, &attr, 0, -1, -1, 0));
  }
  ~InstructionCounter() {
    if (fd_ >= 0) close(fd_);
  }
  template <class F>
  double Count(F&& walk) {
    if (fd_ < 0) return -1;
    ioctl(fd_, PERF_EVENT_IOC_RESET, 0);
    ioctl(fd_, PERF_EVENT_IOC_ENABLE, 0);
    walk();
    ioctl(fd_, PERF_EVENT_IOC_DISABLE, 0);
    long long n = 0;
    if (read(fd_, &n, sizeof(n)) != sizeof(n)) return -1;
    return double(n);
  }

 private:
  int fd_ = -1;
};

enum Kind { kGraphemes = 0, kWords = 1, kLines = 2 };

std::vector<int> OurBoundaries(const std::string& t, int kind) {
  std::vector<int> out;
  base::Str s(t.data(), int(t.size()));
  if (kind == kLines) {
    unicode_linebreak::LineBreakIterator it = unicode_linebreak::LineBreaks(s);
    int at = 0;
    while (it.Next(&at, nullptr)) out.push_back(at);
    return out;
  }
  for (int at = 0; at < s.len;) {
    at = kind == kWords ? vorn::TextNextUnicodeWordBoundary(s, at) : vorn::TextNextGraphemeBoundary(s, at);
    out.push_back(at);
  }
  return out;
}

std::vector<int> IcuBoundaries(const std::string& t, int kind) {
  std::vector<int> out;
  UErrorCode err = U_ZERO_ERROR;
  UText* ut = utext_openUTF8(nullptr, t.data(), int64_t(t.size()), &err);
  UBreakIteratorType type = kind == kLines ? UBRK_LINE : kind == kWords ? UBRK_WORD : UBRK_CHARACTER;
  UBreakIterator* bi = ubrk_open(type, "en", nullptr, 0, &err);
  ubrk_setUText(bi, ut, &err);
  if (U_FAILURE(err)) return out;
  for (int32_t at = ubrk_next(bi); at != UBRK_DONE; at = ubrk_next(bi)) out.push_back(at);
  ubrk_close(bi);
  utext_close(ut);
  return out;
}

int Differences(const std::vector<int>& a, const std::vector<int>& b) {
  size_t i = 0, j = 0;
  int diff = 0;
  while (i < a.size() || j < b.size()) {
    if (j >= b.size() || (i < a.size() && a[i] < b[j])) {
      diff++, i++;
    } else if (i >= a.size() || b[j] < a[i]) {
      diff++, j++;
    } else {
      i++, j++;
    }
  }
  return diff;
}

void Report(benchmark::State& state, const std::string& t, size_t count) {
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(t.size()));
  state.counters["boundaries"] = double(count);
}

// The fastest of three walks, in milliseconds.
template <class F>
double BestMs(F&& walk) {
  double best = 1e300;
  for (int i = 0; i < 3; i++) {
    auto start = std::chrono::steady_clock::now();
    walk();
    best = std::min(best, std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
  }
  return best;
}

void BM_Ours(benchmark::State& state) {
  const std::string& t = Text(int(state.range(0)));
  int kind = int(state.range(1));
  if (t.empty()) {
    state.SkipWithError("the line-break test file of unicode-data cannot be read");
    return;
  }
  std::vector<int> got;
  for (auto _ : state) got = OurBoundaries(t, kind);
  Report(state, t, got.size());
  std::vector<int> icu = IcuBoundaries(t, kind);
  // Line breaks: ICU's line iterator follows its own tailoring of the rules, so only the count
  // of differing opportunities is shown, as for the other walks.
  int differ = Differences(got, icu);
  state.counters["differ_from_icu"] = differ;
  // Grapheme clusters have one answer, ICU's; word and line boundaries may differ by design (ICU
  // splits Chinese and Japanese runs by a dictionary and tailors its line rules).
  if (kind == kGraphemes && differ != 0) state.SkipWithError("the grapheme boundaries differ from ICU's");
  double ours_ms = BestMs([&] { got = OurBoundaries(t, kind); });
  double icu_ms = BestMs([&] { icu = IcuBoundaries(t, kind); });
  state.counters["ours_ms"] = ours_ms;
  state.counters["icu_ms"] = icu_ms;
  state.counters["ours/icu"] = ours_ms / icu_ms;
  InstructionCounter counter;
  double ours_instr = counter.Count([&] { got = OurBoundaries(t, kind); });
  double icu_instr = counter.Count([&] { icu = IcuBoundaries(t, kind); });
  if (ours_instr > 0 && icu_instr > 0) {
    state.counters["ours_minstr"] = ours_instr / 1e6;
    state.counters["icu_minstr"] = icu_instr / 1e6;
    state.counters["instr_ours/icu"] = ours_instr / icu_instr;
  }
}

void BM_Icu(benchmark::State& state) {
  const std::string& t = Text(int(state.range(0)));
  int kind = int(state.range(1));
  if (t.empty()) {
    state.SkipWithError("the line-break test file of unicode-data cannot be read");
    return;
  }
  std::vector<int> got;
  for (auto _ : state) got = IcuBoundaries(t, kind);
  Report(state, t, got.size());
}

// Arguments: text (0 mixed 10 MB, 1 flags and joiners 1 MB, 2 a regional-indicator run of 512 KB,
// 3 prose 10 MB, 4 the line-break test file's strings 10 MB), then 0 graphemes, 1 words or 2 line
// breaks.
// Ours and ICU run the same cases, so each ratio pairs like with like.
void Cases(benchmark::internal::Benchmark* b) {
  for (auto args : {std::vector<int64_t>{0, 0}, {0, 1}, {1, 0}, {1, 1}, {2, 0}, {3, 2}, {0, 2}, {4, 2}}) {
    b->Args(args);
  }
  b->Unit(benchmark::kMillisecond);
}
BENCHMARK(BM_Ours)->Apply(Cases);
BENCHMARK(BM_Icu)->Apply(Cases);

}  // namespace

MVX_BENCHMARK_MAIN();
