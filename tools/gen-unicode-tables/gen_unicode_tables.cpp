// Build-time generator of the kit's Unicode tables, read from the Unicode Character Database
// files of the system (Debian's unicode-data):
//   line_break_table.inc  the Line_Break class of every code point as a three-level trie, and
//                         the few other properties the line breaker reads, as ranges
//   grapheme_table.inc    Grapheme_Cluster_Break, Extended_Pictographic and the Indic conjunct
//                         classes in one byte per code point, as a trie of the line-break shape
//   word_break_table.inc  Word_Break as sorted ranges, and the Extended_Pictographic ranges
//   lowercase_table.inc   the simple lowercase mappings outside ASCII as {first, last, delta,
//                         stride} rows
//   diff_width_table.inc  the cell-width classes of the diff viewer's display width as
//                         {first, last, class} ranges
//   case_fold_table.inc   (in the markdown folder) the full case folding outside ASCII, as
//                         {first, last, delta, stride} rows and the foldings to several code points
// Usage: gen_unicode_tables <ucd folder> <text output folder> <markdown output folder>. Exits
// non-zero on a missing file or an unknown class name, so a changed database fails the build
// instead of producing a wrong table.

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr uint32_t kCodePoints = 0x110000;

// The class numbering shared with the line breaker (vorn/text/line_break.h).
const char* const kLineBreakNames[] = {"BK", "CR", "LF", "CM", "NL", "SG", "WJ", "ZW", "GL", "SP", "ZWJ",
                                       "B2", "BA", "BB", "HY", "CB", "CL", "CP", "EX", "IN", "NS", "OP",
                                       "QU", "IS", "NU", "PO", "PR", "SY", "AI", "AL", "CJ", "EB", "EM",
                                       "H2", "H3", "HL", "ID", "JL", "JV", "JT", "RI", "SA", "XX"};
constexpr int kLineBreakXX = 42;

// Grapheme_Cluster_Break values, numbered as vorn/text/grapheme.cpp reads them.
const char* const kGraphemeNames[] = {"Other",   "CR",          "LF", "Control", "Extend", "ZWJ", "Regional_Indicator",
                                      "Prepend", "SpacingMark", "L",  "V",       "T",      "LV",  "LVT"};

std::string Trim(const std::string& s) {
  size_t a = s.find_first_not_of(" \t"), b = s.find_last_not_of(" \t");
  return a == std::string::npos ? "" : s.substr(a, b - a + 1);
}

// Calls fn(first, last, fields) for every data line "X[..Y] ; f1 ; f2 # comment".
template <typename Fn>
bool ReadUcd(const std::string& path, Fn fn) {
  std::ifstream in(path);
  if (!in) {
    std::fprintf(stderr, "gen_unicode_tables: cannot read %s\n", path.c_str());
    return false;
  }
  std::string line;
  while (std::getline(in, line)) {
    line = line.substr(0, line.find('#'));
    if (Trim(line).empty()) continue;
    std::vector<std::string> fields;
    std::stringstream ss(line);
    std::string f;
    while (std::getline(ss, f, ';')) fields.push_back(Trim(f));
    size_t dots = fields[0].find("..");
    uint32_t lo = std::stoul(fields[0].substr(0, dots), nullptr, 16);
    uint32_t hi = dots == std::string::npos ? lo : std::stoul(fields[0].substr(dots + 2), nullptr, 16);
    if (!fn(lo, hi, fields)) return false;
  }
  return true;
}

int IndexOf(const char* const* names, int count, const std::string& name) {
  for (int i = 0; i < count; i++) {
    if (name == names[i]) return i;
  }
  return -1;
}

// --- Line break trie ---

struct Trie {
  std::vector<uint16_t> index;
  std::vector<uint8_t> data;
  // Keyed by the block's bytes as a string: the same order, and the compiler's optimiser does not
  // misread the byte vectors' comparison as an unbounded read.
  std::map<std::string, uint16_t> dataBlocks;
  std::map<std::vector<uint16_t>, uint16_t> indexBlocks;

  uint16_t AddData(const std::vector<uint8_t>& block) {
    std::string key(block.begin(), block.end());
    auto it = dataBlocks.find(key);
    if (it != dataBlocks.end()) return it->second;
    uint16_t at = uint16_t(data.size());
    data.insert(data.end(), block.begin(), block.end());
    dataBlocks[key] = at;
    return at;
  }
  uint16_t AddIndex(const std::vector<uint16_t>& block) {
    auto it = indexBlocks.find(block);
    if (it != indexBlocks.end()) return it->second;
    uint16_t at = uint16_t(index.size());
    index.insert(index.end(), block.begin(), block.end());
    indexBlocks[block] = at;
    return at;
  }
};

// Below U+10000: index[cp / 64] + cp % 64 into data. Above: index[cp / 16384 + 1020], then
// + bits 9-13, then + bits 4-8 through the index, and + the low 4 bits into data. Code points
// above U+E01FF are XX without a lookup.
Trie BuildTrie(const std::vector<uint8_t>& cls) {
  Trie t;
  t.index.resize(1024 + 57);
  for (uint32_t b = 0; b < 1024; b++) {
    t.index[b] = t.AddData(std::vector<uint8_t>(cls.begin() + b * 64, cls.begin() + b * 64 + 64));
  }
  for (uint32_t top = 4; top <= 0xE01FF >> 14; top++) {
    std::vector<uint16_t> mid(32);
    for (uint32_t m = 0; m < 32; m++) {
      std::vector<uint16_t> low(32);
      for (uint32_t l = 0; l < 32; l++) {
        uint32_t cp = (top << 14) | (m << 9) | (l << 4);
        low[l] = t.AddData(std::vector<uint8_t>(cls.begin() + cp, cls.begin() + cp + 16));
      }
      mid[m] = t.AddIndex(low);
    }
    t.index[top + 1020] = t.AddIndex(mid);
  }
  return t;
}

// Writes the code points where pred holds as {first, last} ranges.
template <typename Pred>
void WriteRanges(FILE* f, const char* name, Pred pred) {
  std::fprintf(f, "static const uint32_t %s[][2] = {\n", name);
  for (uint32_t cp = 0; cp < kCodePoints; cp++) {
    if (!pred(cp)) continue;
    uint32_t last = cp;
    while (last + 1 < kCodePoints && pred(last + 1)) last++;
    std::fprintf(f, "{0x%X, 0x%X},\n", cp, last);
    cp = last;
  }
  std::fprintf(f, "{0x110000, 0x110000}};\n");
}

// What the line breaker needs beyond the class: East Asian width F, W or H of brackets, unassigned
// Extended_Pictographic code points, and the combining marks (Mn, Mc) among class SA.
bool ReadLineBreakExtras(const std::string& ucd, std::vector<uint8_t>* wide, std::vector<uint8_t>* unassigned,
                         std::vector<uint8_t>* mark) {
  std::vector<uint8_t> pict(kCodePoints, 0);
  bool ok = ReadUcd(ucd + "/EastAsianWidth.txt", [&](uint32_t lo, uint32_t hi, const auto& f) {
    for (uint32_t cp = lo; cp <= hi; cp++) (*wide)[cp] = f[1] == "F" || f[1] == "W" || f[1] == "H";
    return true;
  });
  ok = ok && ReadUcd(ucd + "/emoji/emoji-data.txt", [&](uint32_t lo, uint32_t hi, const auto& f) {
         for (uint32_t cp = lo; f[1] == "Extended_Pictographic" && cp <= hi; cp++) pict[cp] = 1;
         return true;
       });
  ok = ok && ReadUcd(ucd + "/extracted/DerivedGeneralCategory.txt", [&](uint32_t lo, uint32_t hi, const auto& f) {
         for (uint32_t cp = lo; cp <= hi; cp++) {
           (*unassigned)[cp] = f[1] == "Cn" && pict[cp];
           (*mark)[cp] = f[1] == "Mn" || f[1] == "Mc";
         }
         return true;
       });
  return ok;
}

bool WriteLineBreak(const std::string& ucd, const std::string& out) {
  std::vector<uint8_t> cls(kCodePoints, kLineBreakXX);
  std::vector<uint8_t> wide(kCodePoints, 0), unassigned(kCodePoints, 0), mark(kCodePoints, 0);
  if (!ReadLineBreakExtras(ucd, &wide, &unassigned, &mark)) return false;
  bool ok = ReadUcd(ucd + "/LineBreak.txt", [&](uint32_t lo, uint32_t hi, const std::vector<std::string>& f) {
    int c = IndexOf(kLineBreakNames, 43, f[1]);
    if (c < 0) std::fprintf(stderr, "gen_unicode_tables: unknown line break class %s\n", f[1].c_str());
    for (uint32_t cp = lo; c >= 0 && cp <= hi; cp++) cls[cp] = uint8_t(c);
    return c >= 0;
  });
  if (!ok) return false;
  Trie t = BuildTrie(cls);
  if (t.data.size() > 0xFFFF || t.index.size() > 0xFFFF) return false;
  FILE* f = std::fopen(out.c_str(), "w");
  if (!f) return false;
  std::fprintf(f, "// Generated from LineBreak.txt by tools/gen-unicode-tables; do not edit.\n");
  std::fprintf(f, "static const uint16_t kBreakPropTrieIndex[%zu] = {", t.index.size());
  for (size_t i = 0; i < t.index.size(); i++) std::fprintf(f, "%s%u,", i % 16 ? "" : "\n", t.index[i]);
  std::fprintf(f, "\n};\nstatic const uint8_t kBreakPropTrieData[%zu] = {", t.data.size());
  for (size_t i = 0; i < t.data.size(); i++) std::fprintf(f, "%s%u,", i % 32 ? "" : "\n", t.data[i]);
  std::fprintf(f, "\n};\n");
  const int kOP = 21, kCP = 17, kSA = 41;
  WriteRanges(f, "kLineBreakWideBrackets", [&](uint32_t c) { return (cls[c] == kOP || cls[c] == kCP) && wide[c]; });
  WriteRanges(f, "kLineBreakPictUnassigned", [&](uint32_t c) { return unassigned[c] != 0; });
  WriteRanges(f, "kLineBreakSaMarks", [&](uint32_t c) { return cls[c] == kSA && mark[c]; });
  return std::fclose(f) == 0;
}

// --- Grapheme ranges ---

// Indic conjunct classes: the viramas (linkers) and consonants of the scripts whose conjuncts
// form one cluster, and the combining marks (and ZWJ) that may sit between them.
const char* const kConjunctScripts[] = {"Bengali", "Devanagari", "Gujarati", "Malayalam", "Oriya", "Telugu"};
enum { kConjunctConsonant = 1, kConjunctLinker = 2, kConjunctExtend = 3 };

bool ReadGraphemeInputs(const std::string& ucd, std::vector<uint8_t>* gcb, std::vector<uint8_t>* pict,
                        std::vector<uint8_t>* conj) {
  std::vector<uint8_t> script(kCodePoints, 0), isc(kCodePoints, 0), ccc(kCodePoints, 0);
  bool ok = ReadUcd(ucd + "/auxiliary/GraphemeBreakProperty.txt", [&](uint32_t lo, uint32_t hi, const auto& f) {
    int c = IndexOf(kGraphemeNames, 14, f[1]);
    for (uint32_t cp = lo; c >= 0 && cp <= hi; cp++) (*gcb)[cp] = uint8_t(c);
    return c >= 0;
  });
  ok = ok && ReadUcd(ucd + "/emoji/emoji-data.txt", [&](uint32_t lo, uint32_t hi, const auto& f) {
         for (uint32_t cp = lo; f[1] == "Extended_Pictographic" && cp <= hi; cp++) (*pict)[cp] = 1;
         return true;
       });
  ok = ok && ReadUcd(ucd + "/Scripts.txt", [&](uint32_t lo, uint32_t hi, const auto& f) {
         for (uint32_t cp = lo; cp <= hi; cp++) script[cp] = IndexOf(kConjunctScripts, 6, f[1]) >= 0;
         return true;
       });
  ok = ok && ReadUcd(ucd + "/IndicSyllabicCategory.txt", [&](uint32_t lo, uint32_t hi, const auto& f) {
         uint8_t v = f[1] == "Consonant" ? kConjunctConsonant : f[1] == "Virama" ? kConjunctLinker : 0;
         for (uint32_t cp = lo; cp <= hi; cp++) isc[cp] = v;
         return true;
       });
  ok = ok && ReadUcd(ucd + "/extracted/DerivedCombiningClass.txt", [&](uint32_t lo, uint32_t hi, const auto& f) {
         for (uint32_t cp = lo; cp <= hi; cp++) ccc[cp] = std::stoi(f[1]) != 0;
         return true;
       });
  if (!ok) return false;
  for (uint32_t cp = 0; cp < kCodePoints; cp++) {
    if (script[cp] && isc[cp]) (*conj)[cp] = isc[cp];
    else if (cp == 0x200D || ((*gcb)[cp] == 4 && ccc[cp])) (*conj)[cp] = kConjunctExtend;
  }
  return true;
}

bool WriteGrapheme(const std::string& ucd, const std::string& out) {
  std::vector<uint8_t> gcb(kCodePoints, 0), pict(kCodePoints, 0), conj(kCodePoints, 0);
  if (!ReadGraphemeInputs(ucd, &gcb, &pict, &conj)) return false;
  FILE* f = std::fopen(out.c_str(), "w");
  if (!f) return false;
  std::fprintf(f, "// Generated from GraphemeBreakProperty.txt, emoji-data.txt, Scripts.txt,\n");
  std::fprintf(f, "// IndicSyllabicCategory.txt and DerivedCombiningClass.txt by tools/gen-unicode-tables.\n");
  std::fprintf(f, "// Value bits 0-3 the break class, bit 4 Extended_Pictographic, bits 5-6 the conjunct class\n");
  std::fprintf(f, "// (1 consonant, 2 linker, 3 extend).\n");
  std::fprintf(f, "// The values in the line-break trie's shape (one load per level), code points above U+E3FFF 0.\n");
  std::vector<uint8_t> value(kCodePoints, 0);
  for (uint32_t cp = 0; cp < kCodePoints; cp++) value[cp] = uint8_t(gcb[cp] | (pict[cp] << 4) | (conj[cp] << 5));
  // The trie stops at U+E3FFF: every code point past it must read as 0.
  for (uint32_t cp = 0xE4000; cp < kCodePoints; cp++) {
    if (value[cp] != 0) {
      std::fprintf(stderr, "gen_unicode_tables: grapheme value of U+%X lies past the trie\n", cp);
      std::fclose(f);
      return false;
    }
  }
  Trie t = BuildTrie(value);
  if (t.data.size() > 0xFFFF || t.index.size() > 0xFFFF) {
    std::fclose(f);
    return false;
  }
  std::fprintf(f, "static const uint16_t kGraphemeTrieIndex[%zu] = {", t.index.size());
  for (size_t i = 0; i < t.index.size(); i++) std::fprintf(f, "%s%u,", i % 16 ? "" : "\n", t.index[i]);
  std::fprintf(f, "\n};\nstatic const uint8_t kGraphemeTrieData[%zu] = {", t.data.size());
  for (size_t i = 0; i < t.data.size(); i++) std::fprintf(f, "%s%u,", i % 32 ? "" : "\n", t.data[i]);
  std::fprintf(f, "\n};\n");
  return std::fclose(f) == 0;
}

// --- Word break ranges ---

// Word_Break values, numbered as vorn/text/text_word_break.cpp reads them.
const char* const kWordBreakNames[] = {"Other",
                                       "CR",
                                       "LF",
                                       "Newline",
                                       "Extend",
                                       "ZWJ",
                                       "Regional_Indicator",
                                       "Format",
                                       "Katakana",
                                       "Hebrew_Letter",
                                       "ALetter",
                                       "Single_Quote",
                                       "Double_Quote",
                                       "MidNumLet",
                                       "MidLetter",
                                       "MidNum",
                                       "Numeric",
                                       "ExtendNumLet",
                                       "WSegSpace"};

bool WriteWordBreak(const std::string& ucd, const std::string& out) {
  std::vector<uint8_t> wb(kCodePoints, 0), pict(kCodePoints, 0);
  bool ok = ReadUcd(ucd + "/auxiliary/WordBreakProperty.txt", [&](uint32_t lo, uint32_t hi, const auto& f) {
    int c = IndexOf(kWordBreakNames, 19, f[1]);
    if (c < 0) std::fprintf(stderr, "gen_unicode_tables: unknown word break class %s\n", f[1].c_str());
    for (uint32_t cp = lo; c >= 0 && cp <= hi; cp++) wb[cp] = uint8_t(c);
    return c >= 0;
  });
  ok = ok && ReadUcd(ucd + "/emoji/emoji-data.txt", [&](uint32_t lo, uint32_t hi, const auto& f) {
         for (uint32_t cp = lo; f[1] == "Extended_Pictographic" && cp <= hi; cp++) pict[cp] = 1;
         return true;
       });
  if (!ok) return false;
  FILE* f = std::fopen(out.c_str(), "w");
  if (!f) return false;
  std::fprintf(f, "// Generated from WordBreakProperty.txt and emoji-data.txt by tools/gen-unicode-tables.\n");
  std::fprintf(f, "// {first, last, value}: the Word_Break class; unlisted code points are Other (0).\n");
  std::fprintf(f, "static const WordBreakRange kWordBreakRanges[] = {\n");
  uint32_t start = 0;
  for (uint32_t cp = 1; cp <= kCodePoints; cp++) {
    if (cp < kCodePoints && wb[cp] == wb[start]) continue;
    if (wb[start] != 0) std::fprintf(f, "{0x%X, 0x%X, %u},\n", start, cp - 1, unsigned(wb[start]));
    start = cp;
  }
  std::fprintf(f, "};\n");
  WriteRanges(f, "kWordPictographRanges", [&](uint32_t c) { return pict[c] != 0; });
  return std::fclose(f) == 0;
}

// --- Simple lowercase rows ---

// The simple lowercase mapping of every code point above ASCII (-1: none). A character whose
// unconditional full lowercase is more than one code point (U+0130) gets none: its one-code-point
// form would drop a mark.
bool ReadLowercase(const std::string& ucd, std::vector<int64_t>* lower) {
  std::ifstream in(ucd + "/UnicodeData.txt");
  if (!in) {
    std::fprintf(stderr, "gen_unicode_tables: cannot read %s/UnicodeData.txt\n", ucd.c_str());
    return false;
  }
  std::string line;
  while (std::getline(in, line)) {
    std::vector<std::string> f;
    std::stringstream ss(line);
    std::string field;
    while (std::getline(ss, field, ';')) f.push_back(field);
    if (f.size() < 14 || f[13].empty()) continue;
    uint32_t cp = std::stoul(f[0], nullptr, 16);
    if (cp >= 0x80) (*lower)[cp] = std::stol(f[13], nullptr, 16);
  }
  return ReadUcd(ucd + "/SpecialCasing.txt", [&](uint32_t lo, uint32_t, const std::vector<std::string>& f) {
    bool conditional = f.size() > 4 && !f[4].empty();
    if (!conditional && f[1].find(' ') != std::string::npos && lo >= 0x80) (*lower)[lo] = -1;
    return true;
  });
}

bool WriteLowercase(const std::string& ucd, const std::string& out) {
  std::vector<int64_t> lower(kCodePoints, -1);
  if (!ReadLowercase(ucd, &lower)) return false;
  auto delta = [&](uint32_t cp) { return lower[cp] - int64_t(cp); };
  FILE* f = std::fopen(out.c_str(), "w");
  if (!f) return false;
  std::fprintf(f, "// Generated from UnicodeData.txt and SpecialCasing.txt by tools/gen-unicode-tables.\n");
  std::fprintf(f, "// {first, last, delta, stride}: c in [first, last] with (c - first) %% stride == 0 maps to\n");
  std::fprintf(f, "// c + delta.\n");
  std::fprintf(f, "static const LowercaseRange kLowercaseRanges[] = {\n");
  for (uint32_t cp = 0x80; cp < kCodePoints; cp++) {
    if (lower[cp] < 0) continue;
    int64_t d = delta(cp);
    uint32_t stride = 1, last = cp;
    if (cp + 1 < kCodePoints && lower[cp + 1] >= 0 && delta(cp + 1) == d) {
      while (last + 1 < kCodePoints && lower[last + 1] >= 0 && delta(last + 1) == d) last++;
    } else {
      // Alternating capitals and small letters: every second code point maps, the ones between none.
      while (last + 2 < kCodePoints && lower[last + 1] < 0 && lower[last + 2] >= 0 && delta(last + 2) == d) last += 2;
      if (last > cp) stride = 2;
    }
    std::fprintf(f, "{0x%X, 0x%X, %lld, %u},\n", cp, last, static_cast<long long>(d), stride);
    cp = last;
  }
  std::fprintf(f, "};\n");
  return std::fclose(f) == 0;
}

// --- Full case folding ---

// The common (C) and full (F) case foldings of CaseFolding.txt: every code point that folds, to
// one to three code points. The simple (S) and Turkic (T) rows are the alternatives to those two
// and are left out.
bool ReadCaseFolding(const std::string& ucd, std::map<uint32_t, std::vector<uint32_t>>* folds) {
  return ReadUcd(ucd + "/CaseFolding.txt", [&](uint32_t lo, uint32_t, const std::vector<std::string>& f) {
    if (f.size() < 3 || (f[1] != "C" && f[1] != "F")) return true;
    std::vector<uint32_t> to;
    std::stringstream ss(f[2]);
    std::string hex;
    while (ss >> hex) to.push_back(std::stoul(hex, nullptr, 16));
    if (to.empty() || to.size() > 3) {
      std::fprintf(stderr, "gen_unicode_tables: a folding of U+%04X to %zu code points\n", lo, to.size());
      return false;
    }
    (*folds)[lo] = to;
    return true;
  });
}

bool WriteCaseFold(const std::string& ucd, const std::string& out) {
  std::map<uint32_t, std::vector<uint32_t>> folds;
  if (!ReadCaseFolding(ucd, &folds)) return false;
  FILE* f = std::fopen(out.c_str(), "w");
  if (!f) return false;
  std::fprintf(f, "// Generated from CaseFolding.txt (its C and F rows) by tools/gen-unicode-tables.\n");
  std::fprintf(f, "// {first, last, delta, stride}: c in [first, last] with (c - first) %% stride == 0 folds to\n");
  std::fprintf(f, "// c + delta; code points above ASCII only, ascending.\n");
  std::fprintf(f, "static const CaseFoldRange kCaseFoldRanges[] = {\n");
  auto single = [&](uint32_t cp, int64_t* delta) {
    auto it = folds.find(cp);
    if (cp < 0x80 || it == folds.end() || it->second.size() != 1) return false;
    *delta = int64_t(it->second[0]) - int64_t(cp);
    return true;
  };
  for (uint32_t cp = 0x80; cp < kCodePoints; cp++) {
    int64_t d = 0, next = 0;
    if (!single(cp, &d)) continue;
    uint32_t last = cp, stride = 1;
    if (single(cp + 1, &next) && next == d) {
      while (single(last + 1, &next) && next == d) last++;
    } else {
      // Alternating capitals and small letters: every second code point folds.
      int64_t skip = 0;
      while (!single(last + 1, &skip) && single(last + 2, &next) && next == d) last += 2;
      if (last > cp) stride = 2;
    }
    std::fprintf(f, "{0x%X, 0x%X, %lld, %u},\n", cp, last, static_cast<long long>(d), stride);
    cp = last;
  }
  std::fprintf(f, "};\n// {code point, folded[3]}: the foldings to two or three code points (0 ends), ascending.\n");
  std::fprintf(f, "static const CaseFoldLong kCaseFoldLong[] = {\n");
  for (const auto& [cp, to] : folds) {
    if (to.size() < 2) continue;
    std::fprintf(f, "{0x%X, {0x%X, 0x%X, 0x%X}},\n", cp, to[0], to[1], to.size() > 2 ? to[2] : 0);
  }
  std::fprintf(f, "};\n");
  return std::fclose(f) == 0;
}

// --- Cell-width classes ---

// Numbered as vorn/data_view/diff_cells.cpp reads them; a code point in none is class 0.
enum {
  kWidthWide = 1,               // East Asian Width W or F
  kWidthZero = 2,               // General_Category Mn, Mc, Me or Cf
  kWidthEmojiPresentation = 3,  // Emoji_Presentation
  kWidthEmoji = 4,              // Emoji without default emoji presentation
  kWidthEmojiModifier = 5,
  kWidthRegional = 6,
};

bool WriteDiffWidth(const std::string& ucd, const std::string& out) {
  std::vector<uint8_t> cls(kCodePoints, 0), wide(kCodePoints, 0), zero(kCodePoints, 0), emoji(kCodePoints, 0);
  bool ok = ReadUcd(ucd + "/EastAsianWidth.txt", [&](uint32_t lo, uint32_t hi, const auto& f) {
    for (uint32_t cp = lo; cp <= hi; cp++) wide[cp] = f[1] == "W" || f[1] == "F";
    return true;
  });
  // Emoji 1, Emoji_Presentation 2, Emoji_Modifier 3, regional indicators 4 (the strongest wins).
  ok = ok && ReadUcd(ucd + "/emoji/emoji-data.txt", [&](uint32_t lo, uint32_t hi, const auto& f) {
         uint8_t v = f[1] == "Emoji" ? 1 : f[1] == "Emoji_Presentation" ? 2 : f[1] == "Emoji_Modifier" ? 3 : 0;
         for (uint32_t cp = lo; cp <= hi; cp++) {
           uint8_t w = cp >= 0x1F1E6 && cp <= 0x1F1FF ? 4 : v;
           if (w > emoji[cp]) emoji[cp] = w;
         }
         return true;
       });
  std::ifstream in(ucd + "/UnicodeData.txt");
  if (!ok || !in) {
    std::fprintf(stderr, "gen_unicode_tables: cannot read the width inputs in %s\n", ucd.c_str());
    return false;
  }
  std::string line;
  while (std::getline(in, line)) {
    std::vector<std::string> f;
    std::stringstream ss(line);
    std::string field;
    while (std::getline(ss, field, ';')) f.push_back(field);
    if (f.size() < 3) continue;
    if (f[2] == "Mn" || f[2] == "Mc" || f[2] == "Me" || f[2] == "Cf") zero[std::stoul(f[0], nullptr, 16)] = 1;
  }
  for (uint32_t cp = 0; cp < kCodePoints; cp++) {
    cls[cp] = emoji[cp] == 3   ? kWidthEmojiModifier
              : emoji[cp] == 4 ? kWidthRegional
              : emoji[cp] == 2 ? kWidthEmojiPresentation
              : wide[cp]       ? kWidthWide
              : emoji[cp] == 1 ? kWidthEmoji
              : zero[cp]       ? kWidthZero
                               : 0;
  }
  FILE* f = std::fopen(out.c_str(), "w");
  if (!f) return false;
  std::fprintf(f, "// Generated from EastAsianWidth.txt, emoji-data.txt and UnicodeData.txt by\n");
  std::fprintf(f, "// tools/gen-unicode-tables. {first, last, class}: 1 wide, 2 zero width, 3 emoji presentation,\n");
  std::fprintf(f, "// 4 other emoji, 5 emoji modifier, 6 regional indicator. Unlisted code points are 0.\n");
  std::fprintf(f, "static const DiffWidthRange kDiffWidthClassRanges[] = {\n");
  uint32_t start = 0;
  for (uint32_t cp = 1; cp <= kCodePoints; cp++) {
    if (cp < kCodePoints && cls[cp] == cls[start]) continue;
    if (cls[start] != 0) std::fprintf(f, "{0x%X, 0x%X, %u},\n", start, cp - 1, unsigned(cls[start]));
    start = cp;
  }
  std::fprintf(f, "};\n");
  return std::fclose(f) == 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: gen_unicode_tables <ucd folder> <text output folder> <markdown output folder>\n");
    return 2;
  }
  std::string ucd = argv[1], out = argv[2];
  if (!WriteCaseFold(ucd, std::string(argv[3]) + "/case_fold_table.inc")) return 1;
  if (!WriteLineBreak(ucd, out + "/line_break_table.inc")) return 1;
  if (!WriteGrapheme(ucd, out + "/grapheme_table.inc")) return 1;
  if (!WriteWordBreak(ucd, out + "/word_break_table.inc")) return 1;
  if (!WriteLowercase(ucd, out + "/lowercase_table.inc")) return 1;
  if (!WriteDiffWidth(ucd, out + "/diff_width_table.inc")) return 1;
  return 0;
}
