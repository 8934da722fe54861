#pragma once
// The folder both file-list frame benchmarks show: the same 500,000 names (one in ten a folder),
// sizes and times from one seed, so the kit's pane and GTK's tree view draw the same rows; and
// the filter word both of them apply.

#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace file_list_bench {

constexpr int kRows = 500000;
constexpr int kWidth = 800, kHeight = 600;
// A digit two names in five hold (their index has it): the filtered list still scrolls far.
constexpr const char* kFilterWord = "7";

struct Entry {
  std::string name;
  bool folder = false;
  int64_t size = 0;   // bytes; 0 for folders
  int64_t mtime = 0;  // seconds since 1970
};

// Names like real folders hold: mixed case, shared prefixes, digits, a few extensions; each
// name unique (its index is part of it).
inline std::vector<Entry> Entries() {
  static const char* kStems[] = {"IMG_", "Report ", "notes-", "Backup-", "src", "Invoice ", "photo", "a"};
  static const char* kExts[] = {".jpg", ".txt", ".pdf", ".png", ".tar.gz", ".cpp", ".md", ""};
  std::mt19937_64 rng(20261215);
  std::vector<Entry> out;
  out.reserve(kRows);
  for (int i = 0; i < kRows; i++) {
    Entry e;
    e.folder = rng() % 10 == 0;
    e.name = kStems[rng() % 8];
    int letters = int(rng() % 6);
    for (int k = 0; k < letters; k++) e.name += char((rng() & 1 ? 'a' : 'A') + rng() % 26);
    e.name += std::to_string(i);
    if (!e.folder) e.name += kExts[rng() % 8];
    e.size = e.folder ? 0 : int64_t(rng() % (64u << 20));
    e.mtime = 1500000000 + int64_t(rng() % 250000000);
    out.push_back(std::move(e));
  }
  return out;
}

}  // namespace file_list_bench
