// The two builders of single-column diff files: a text with merge-conflict markers (its content
// lines in order, the marker lines left out, each line keeping its own ending and its number in
// the input) and plain text shown without changes from numbered excerpts; and the language of a
// path, by name and extension, that syntax colouring is asked for.
#include <cstring>

#include "vorn/data_view/diff_file.h"

namespace vorn::component {

// Tests whether a line is a given marker and hands back the text after it. The line end is cut
// first, "\n" and then "\r", so "<<<<<<< HEAD\r\n" gives the label "HEAD" and a bare "======="
// gives an empty one. An eighth marker character is not a space, so "<<<<<<<<" is ordinary text.
// `label` may be null and is written only on a match; it points into the line, so a caller that
// keeps it must copy it.
bool MarkerLabel(base::Str line, base::Str marker, base::Str* label) {
  if (line.len > 0 && line.s[line.len - 1] == '\n') line.len--;
  if (line.len > 0 && line.s[line.len - 1] == '\r') line.len--;
  // The length is tested first so that the compare does not read past a line shorter than the
  // marker.
  if (line.len < marker.len || std::memcmp(line.s, marker.s, (size_t)marker.len) != 0) return false;
  base::Str rest(line.s + marker.len, line.len - marker.len);
  // Only a space separates a label: a tab or any other byte makes the line ordinary text.
  if (rest.len > 0 && rest.s[0] != ' ') return false;
  while (rest.len > 0 && (rest.s[0] == ' ' || rest.s[0] == '\t')) rest = base::Str(rest.s + 1, rest.len - 1);
  while (rest.len > 0 && (rest.s[rest.len - 1] == ' ' || rest.s[rest.len - 1] == '\t')) rest.len--;
  if (label) *label = rest;
  return true;
}

// --- Conflict markers ---

namespace {

// Where the parser stands between markers. Base is entered only when a "|||||||" marker follows
// the current part; otherwise Current goes straight to Incoming.
enum class DiffConflictState : u8 { Outside, Current, Base, Incoming };

// What is gathered while the content lines are walked. `numbers`, `starts` and `ends` run in
// parallel, one entry per content line, and become the modified side's lines in the same order.
struct DiffConflictBuild {
  DiffFile* file = nullptr;
  char* source = nullptr;  // content lines, in the arena, sized for the whole input
  int source_len = 0;
  base::Vec<u64> numbers;
  base::Vec<int> starts;
  base::Vec<int> ends;
};

// Copies one content line, ending included, to the end of `source` and records its offsets there.
// Its index among the content lines is also its later index in the modified side's lines, so the
// pair can name it before that record exists. A failure can leave the lists at different lengths,
// so the caller has to drop the whole file.
bool DiffAppendContent(DiffConflictBuild* b, base::Str text, const DiffTextLine& line, int number, bool inside) {
  int n = line.end - line.start;
  std::memcpy(b->source + b->source_len, text.s + line.start, (size_t)n);
  int index = b->numbers.len;
  if (!b->numbers.Append((u64)number) || !b->starts.Append(b->source_len) || !b->ends.Append(b->source_len + n) ||
      !b->file->pairs.Append(DiffPair{-1, index, (u8)(inside ? 1 : 0)})) {
    return false;
  }
  b->source_len += n;
  return true;
}

// Turns gathered lines into a finished file. Both sides are present under one path, but only the
// modified side gets lines. `source` is kept by pointer and must therefore live in the file's
// arena, and the pairs must already be appended because the patch order is built from them.
bool DiffFinishSingleColumn(DiffFile* file, base::Str path, const char* source, int source_len,
                            const base::Vec<u64>& numbers, const base::Vec<int>& starts, const base::Vec<int>& ends) {
  base::Str own_path = ui_diff_Own(file->arena, path);
  // A null copy of a path that has bytes means the allocation failed; an empty path is accepted.
  if (!own_path.s && path.len > 0) return false;
  file->path = own_path;
  file->original.present = file->modified.present = true;
  file->original.path = file->modified.path = own_path;
  // DiffFinishLine cuts each line's text out of this source, so it has to be set before the loop.
  file->modified.source = base::Str(source, source_len);
  if (!file->modified.lines.Reserve(numbers.len)) return false;
  for (int i = 0; i < numbers.len; i++) {
    if (!DiffFinishLine(file, &file->modified, numbers.els[i], starts.els[i], ends.els[i])) return false;
  }
  file->number_digits = numbers.len ? DiffDigits(numbers.els[numbers.len - 1]) : 1;
  return DiffPatchOrder(file);
}

// Frees the half-built file, which may be null, and fills `error` if the caller passed one. It
// returns null so that each failing step can return its result directly.
DiffFile* DiffConflictFail(DiffFile* file, DiffParseError* error, int line, const char* message) {
  delete file;
  if (error) {
    error->line = line;
    error->message = base::Str(message);
  }
  return nullptr;
}

}  // namespace

DiffFile* DiffFile::ParseConflicts(base::Str path, base::Str text, DiffParseError* error) {
  if (text.len < 0 || (i64)text.len >= kDiffMaxBytes) return DiffConflictFail(nullptr, error, 1, kDiffTooLarge);
  base::Vec<DiffTextLine> lines;
  if (!DiffSplitLines(text, &lines)) return DiffConflictFail(nullptr, error, 1, kDiffNoMemory);
  // The content, the path and every label together take at most the text and the path.
  DiffFile* file = NewWithArena((i64)text.len * 2 + path.len + 16);
  if (!file) return DiffConflictFail(nullptr, error, 1, kDiffNoMemory);
  file->kind = DiffFileKind::Conflicts;
  DiffConflictBuild b;
  b.file = file;
  b.source = (char*)file->arena->Push((u64)text.len + 1, 8, false);
  if (!b.source) return DiffConflictFail(file, error, 1, kDiffNoMemory);

  static const base::Str kOpen("<<<<<<<"), kBase("|||||||"), kSplit("======="), kClose(">>>>>>>");
  DiffConflictState state = DiffConflictState::Outside;
  DiffConflict block;
  for (int i = 0; i < lines.len; i++) {
    int number = i + 1;
    base::Str line(text.s + lines.els[i].start, lines.els[i].end - lines.els[i].start);
    base::Str label;
    if (MarkerLabel(line, kOpen, &label)) {
      if (state != DiffConflictState::Outside) return DiffConflictFail(file, error, number, "nested conflict marker");
      // Starts from a fresh record so that a base part of the previous block does not carry over.
      block = DiffConflict();
      block.marker_line = number;
      block.current_label = ui_diff_Own(file->arena, label);
      // The count of content lines so far is the index the next one will get. A part with no lines
      // therefore has equal start and end.
      block.current_start = b.numbers.len;
      block.current_line = number + 1;
      state = DiffConflictState::Current;
      continue;
    }
    // Only the base and closing markers are errors out here. A "=======" line outside a conflict
    // stays content, since ordinary text can hold such a row.
    if (state == DiffConflictState::Outside &&
        (MarkerLabel(line, kBase, nullptr) || MarkerLabel(line, kClose, nullptr))) {
      return DiffConflictFail(file, error, number, "conflict marker outside a conflict");
    }
    if (state == DiffConflictState::Current && MarkerLabel(line, kBase, &label)) {
      block.current_end = b.numbers.len;
      block.current_line_end = number;
      block.base_label = ui_diff_Own(file->arena, label);
      block.has_base = block.has_base_lines = true;
      block.base_start = b.numbers.len;
      block.base_line = number + 1;
      state = DiffConflictState::Base;
      continue;
    }
    if ((state == DiffConflictState::Current || state == DiffConflictState::Base) &&
        MarkerLabel(line, kSplit, nullptr)) {
      // The split marker ends whichever part is open: the base if there was one, otherwise the
      // current part.
      if (state == DiffConflictState::Current) {
        block.current_end = b.numbers.len;
        block.current_line_end = number;
      } else {
        block.base_end = b.numbers.len;
        block.base_line_end = number;
      }
      block.incoming_start = b.numbers.len;
      block.incoming_line = number + 1;
      state = DiffConflictState::Incoming;
      continue;
    }
    if (state == DiffConflictState::Incoming && MarkerLabel(line, kClose, &label)) {
      block.incoming_end = b.numbers.len;
      block.incoming_line_end = number;
      block.incoming_label = ui_diff_Own(file->arena, label);
      block.end_line = number + 1;
      if (!file->conflicts.Append(block)) return DiffConflictFail(file, error, number, kDiffNoMemory);
      state = DiffConflictState::Outside;
      continue;
    }
    // Whatever did not act as a marker in the present state is content, for instance a second
    // "=======" inside the incoming part.
    if (!DiffAppendContent(&b, text, lines.els[i], number, state != DiffConflictState::Outside)) {
      return DiffConflictFail(file, error, number, kDiffNoMemory);
    }
  }
  if (state != DiffConflictState::Outside) {
    return DiffConflictFail(file, error, lines.len > 0 ? lines.len : 1, "unterminated conflict");
  }
  b.source[b.source_len] = 0;
  if (!DiffFinishSingleColumn(file, path, b.source, b.source_len, b.numbers, b.starts, b.ends)) {
    return DiffConflictFail(file, error, lines.len > 0 ? lines.len : 1, kDiffNoMemory);
  }
  return file;
}

// --- Excerpts ---

DiffFile* DiffFile::Excerpts(base::Str path, const DiffExcerpt* excerpts, int count) {
  // A null list or a negative count is treated as no excerpts and gives a file without lines.
  if (!excerpts || count < 0) count = 0;
  i64 total = 0;
  // The extra byte per excerpt pays for the newline that may be put between two of them.
  for (int i = 0; i < count; i++) total += (excerpts[i].text.len > 0 ? excerpts[i].text.len : 0) + 1;
  if (total >= kDiffMaxBytes) return nullptr;
  DiffFile* file = NewWithArena(total * 2 + path.len + 16);
  if (!file) return nullptr;
  file->kind = DiffFileKind::Unchanged;
  char* joined = (char*)file->arena->Push((u64)total + 1, 8, false);
  if (!joined) {
    delete file;
    return nullptr;
  }
  int len = 0;
  base::Vec<u64> numbers;
  base::Vec<int> starts, ends;
  base::Vec<DiffTextLine> lines;
  bool ok = true;
  for (int i = 0; i < count && ok; i++) {
    base::Str text = excerpts[i].text;
    if (text.len <= 0) continue;
    // Keeps the last line of one excerpt from running into the next. The added byte belongs to no
    // line record: "a" and "b" join to "a\nb" with the ranges 0 to 1 and 2 to 3.
    if (len > 0 && joined[len - 1] != '\n') joined[len++] = '\n';
    // Line numbers start at 1, so a first line of 0 is read as 1.
    u64 first = excerpts[i].first_line ? excerpts[i].first_line : 1;
    ok = DiffSplitLines(text, &lines);
    // The split gives offsets within this excerpt; adding `len` makes them offsets into the joined
    // text, so `len` may only grow after this loop.
    for (int k = 0; ok && k < lines.len; k++) {
      ok = numbers.Append(first + (u64)k) && starts.Append(len + lines.els[k].start) &&
           ends.Append(len + lines.els[k].end) && file->pairs.Append(DiffPair{-1, numbers.len - 1, 0});
    }
    std::memcpy(joined + len, text.s, (size_t)text.len);
    len += text.len;
  }
  joined[len] = 0;
  if (!ok || !DiffFinishSingleColumn(file, path, joined, len, numbers, starts, ends)) {
    delete file;
    return nullptr;
  }
  return file;
}

DiffFile* DiffFile::Unchanged(base::Str path, base::Str text) {
  DiffExcerpt one;
  one.first_line = 1;
  one.text = text;
  return Excerpts(path, &one, 1);
}

// --- Languages ---

base::Str DetectedLanguage(base::Str path) {
  // Only the part after the last slash or backslash counts, in lower case: "src/Makefile" gives
  // "make" and "a/B.YML" gives "yaml". Without a known name or extension the answer is "text".
  int from = path.len;
  while (from > 0 && path.s[from - 1] != '/' && path.s[from - 1] != '\\') from--;
  int n = path.len - from;
  if (n <= 0) return "text";
  // Every name or extension that maps to a language is short: the last 255 bytes of a longer
  // name decide as well as the whole would.
  char lower[256];
  if (n >= (int)sizeof(lower)) {
    from = path.len - (int)sizeof(lower) + 1;
    n = (int)sizeof(lower) - 1;
  }
  for (int i = 0; i < n; i++) {
    char c = path.s[from + i];
    lower[i] = c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c;
  }
  lower[n] = 0;
  base::Str name(lower, n);
  bool whole = n == path.len - from;
  if (whole && (base::StrEq(name, "makefile") || base::StrEq(name, "gnumakefile"))) return "make";
  if (whole && base::StrEq(name, "cmakelists.txt")) return "cmake";
  // The last dot decides, so "a.test.ts" has the extension "ts", and a name such as ".bash" is all
  // extension.
  const char* dot = nullptr;
  for (int i = n - 1; i >= 0 && !dot; i--) {
    if (lower[i] == '.') dot = lower + i;
  }
  if (!dot) return "text";
  base::Str ext(dot + 1, (int)(lower + n - dot - 1));
  struct Alias {
    const char* ext;
    const char* language;
  };
  static const Alias kAliases[] = {
      {"jsx", "javascript"}, {"mjs", "javascript"}, {"cjs", "javascript"}, {"mts", "typescript"}, {"cts", "typescript"},
      {"cc", "cpp"},         {"cxx", "cpp"},        {"hpp", "cpp"},        {"hxx", "cpp"},        {"h", "c"},
      {"htm", "html"},       {"gql", "graphql"},    {"exs", "elixir"},     {"yml", "yaml"},
  };
  for (const Alias& a : kAliases) {
    if (base::StrEq(ext, a.ext)) return a.language;
  }
  static const char* const kSelf[] = {
      "astro", "sh",  "bash",  "c",       "cmake",  "cs",    "cpp",  "css",   "scss",  "diff", "ejs",
      "ex",    "erb", "go",    "graphql", "html",   "java",  "js",   "json",  "jsonc", "kt",   "kts",
      "lua",   "md",  "mdx",   "php",     "php3",   "php4",  "php5", "phtml", "proto", "py",   "pyi",
      "rb",    "rs",  "scala", "sql",     "svelte", "swift", "toml", "tsx",   "ts",    "yaml", "zig",
  };
  // A change to the list has to change this count too, or the build stops.
  static_assert(sizeof(kSelf) / sizeof(kSelf[0]) == 44);
  for (const char* self : kSelf) {
    // The result comes from the table and not from `ext`, which points into the local buffer. "rs"
    // is the one entry here that is renamed.
    if (base::StrEq(ext, self)) return base::StrEq(ext, "rs") ? base::Str("rust") : base::Str(self);
  }
  return "text";
}

}  // namespace vorn::component
