// Helpers of the diff model's tests: parsing into an owning list, and strings of records.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "vorn/data_view/diff_file.h"

namespace difftest {

using namespace vorn::component;

inline base::Str S(const std::string& s) { return base::Str(s.data(), (int)s.size()); }
inline std::string Std(base::Str s) { return s.s ? std::string(s.s, (size_t)s.len) : std::string(); }

// The files of one parse, deleted with the list.
struct Parsed {
  base::Vec<DiffFile*> files;
  DiffParseError error;
  bool ok = false;
  Parsed() = default;
  Parsed(const Parsed&) = delete;
  ~Parsed() {
    for (DiffFile* f : files) delete f;
  }
  int Count() const { return files.len; }
  DiffFile* operator[](int i) const { return files.els[i]; }
  std::string Error() const { return std::to_string(error.line) + ": " + Std(error.message); }
};

inline void ParseInto(Parsed* p, const std::string& text, bool allow_truncated = false) {
  DiffParseOptions options;
  options.allow_truncated = allow_truncated;
  p->ok = DiffFile::ParseWith(S(text), options, &p->files, &p->error);
}

// The texts of a side's lines joined with "|".
inline std::string LineTexts(const DiffFile* f, DiffSide side) {
  std::string out;
  for (int i = 0; i < f->LinesCount(side); i++) {
    if (i) out += "|";
    out += Std(f->Lines(side)[i].text);
  }
  return out;
}

inline std::string LineNumbers(const DiffFile* f, DiffSide side) {
  std::string out;
  for (int i = 0; i < f->LinesCount(side); i++) {
    if (i) out += ",";
    out += std::to_string(f->Lines(side)[i].number);
  }
  return out;
}

// Pairs as "o:m*" (a star for a changed pair), joined with " ".
inline std::string Pairs(const DiffFile* f) {
  std::string out;
  for (const DiffPair& p : f->pairs) {
    if (!out.empty()) out += " ";
    out += std::to_string(p.original) + ":" + std::to_string(p.modified) + (p.changed ? "*" : "");
  }
  return out;
}

}  // namespace difftest
