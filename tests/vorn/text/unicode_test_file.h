// Unicode's own break test files (/usr/share/unicode/auxiliary/*BreakTest.txt, from the
// unicode-data package): each line is code points in hex between marks, "÷" where a boundary
// is and "×" where none is. The grapheme, word and line break tests all read them here.
#pragma once

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "vorn/base/str.h"

namespace vorn {

inline const std::string kUnicodeDataDir = "/usr/share/unicode";

inline void AppendUtf8(std::string* s, u32 cp) {
  char buf[4];
  s->append(buf, base::Utf8Encode(buf, cp));
}

struct UnicodeBreakCase {
  std::string line;             // as in the file, for messages
  std::string text;             // UTF-8
  std::vector<int> boundaries;  // byte offsets of the marks after the start, the end included
  // Whether each byte offset from 0 to the text's length is a boundary (none inside a character).
  std::vector<bool> BoundaryAt() const {
    std::vector<bool> at(text.size() + 1, false);
    at[0] = true;
    for (int b : boundaries) at[size_t(b)] = true;
    return at;
  }
};

// Every case of the named test file (under auxiliary/); false when it cannot be read.
inline bool ReadUnicodeBreakCases(const std::string& file, std::vector<UnicodeBreakCase>* out) {
  std::ifstream in(kUnicodeDataDir + "/auxiliary/" + file);
  if (!in) return false;
  std::string line;
  while (std::getline(in, line)) {
    std::string data = line.substr(0, line.find('#'));
    if (data.find_first_not_of(" \t") == std::string::npos) continue;
    UnicodeBreakCase c;
    c.line = line;
    std::stringstream ss(data);
    std::string tok;
    while (ss >> tok) {
      if (tok == "\xC3\xB7") {  // ÷
        if (!c.text.empty()) c.boundaries.push_back(int(c.text.size()));
      } else if (tok != "\xC3\x97") {  // not ×: a code point
        AppendUtf8(&c.text, u32(std::stoul(tok, nullptr, 16)));
      }
    }
    out->push_back(std::move(c));
  }
  return true;
}

}  // namespace vorn
