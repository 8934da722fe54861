#pragma once
// The generated text the text benchmarks share: lines of words from Latin, Cyrillic, Greek and
// CJK text with a few emoji (100 MB of 1.6 million lines in the figures they print).

#include <random>
#include <string>

inline std::string GeneratedText(size_t bytes, int lines) {
  static const char* words[] = {"alpha",
                                "beta",
                                "gamma",
                                "delta",
                                "return",
                                "value",
                                "\xD0\xBF\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82",
                                "\xCE\xBA\xCF\x8C\xCF\x83\xCE\xBC\xCE\xBF\xCF\x82",
                                "\xE6\x96\x87\xE5\xAD\x97\xE5\x88\x97",
                                "\xF0\x9F\x98\x80",
                                "42",
                                "{",
                                "}",
                                "(x)",
                                "=",
                                ";"};
  std::mt19937 rng(2026);
  std::string out;
  out.reserve(bytes + 256);
  size_t perLine = bytes / size_t(lines);
  for (int line = 0; line < lines; line++) {
    size_t start = out.size();
    while (out.size() - start < perLine) {
      out += words[rng() % (sizeof words / sizeof *words)];
      out += ' ';
    }
    out.back() = '\n';
  }
  return out;
}
