// Grapheme and word boundaries of the editing model beside ICU's break iterators: every boundary
// of 10 MB of mixed scripts with emoji, and of 1 MB of flags and emoji joiner sequences. Each
// walk reports MB/s and its boundary count, and the grapheme and word walks report how many
// boundaries differ from ICU's (ICU 72 and the tables both follow Unicode 15.0; the flags text
// keeps its runs of regional indicators short, so the bounded scans give the same pairs).
#include <benchmark/benchmark.h>
#include <unicode/ubrk.h>
#include <unicode/utext.h>

#include <random>
#include <string>
#include <vector>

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

const std::string& Text(int which) {
  static const std::string mixed = MixedText(10u << 20), flags = FlagsText(1u << 20);
  return which == 0 ? mixed : flags;
}

std::vector<int> OurBoundaries(const std::string& t, bool words) {
  std::vector<int> out;
  base::Str s(t.data(), int(t.size()));
  for (int at = 0; at < s.len;) {
    at = words ? vorn::TextNextUnicodeWordBoundary(s, at) : vorn::TextNextGraphemeBoundary(s, at);
    out.push_back(at);
  }
  return out;
}

std::vector<int> IcuBoundaries(const std::string& t, bool words) {
  std::vector<int> out;
  UErrorCode err = U_ZERO_ERROR;
  UText* ut = utext_openUTF8(nullptr, t.data(), int64_t(t.size()), &err);
  UBreakIterator* bi = ubrk_open(words ? UBRK_WORD : UBRK_CHARACTER, "en", nullptr, 0, &err);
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

void BM_Ours(benchmark::State& state) {
  const std::string& t = Text(int(state.range(0)));
  bool words = state.range(1) != 0;
  std::vector<int> got;
  for (auto _ : state) got = OurBoundaries(t, words);
  Report(state, t, got.size());
  state.counters["differ_from_icu"] = Differences(got, IcuBoundaries(t, words));
}

void BM_Icu(benchmark::State& state) {
  const std::string& t = Text(int(state.range(0)));
  bool words = state.range(1) != 0;
  std::vector<int> got;
  for (auto _ : state) got = IcuBoundaries(t, words);
  Report(state, t, got.size());
}

// Arguments: text (0 mixed 10 MB, 1 flags and joiners 1 MB), then 0 graphemes or 1 words.
BENCHMARK(BM_Ours)->Args({0, 0})->Args({0, 1})->Args({1, 0})->Args({1, 1})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Icu)->Args({0, 0})->Args({0, 1})->Args({1, 0})->Args({1, 1})->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
