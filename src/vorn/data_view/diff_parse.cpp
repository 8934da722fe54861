// The unified and Git diff parser: a diff text becomes one `DiffFile` per file, in input order.
// It reads Git's extended header lines, C-quoted paths, the usual prefix pairs, "\ No newline at
// end of file" markers and a mailed patch's signature, refuses combined diffs, and stops at the
// first error with its line number, leaving the caller nothing new. Each side's lines are
// collected on the heap while the file is read and copied into the file's arena when it ends.
#include <cstring>

#include "vorn/data_view/diff_file.h"

namespace vorn::component {

namespace {

struct DiffPrefixPair {
  const char* original;
  const char* modified;
};

// Tried in this order; the last pair (no prefixes) always fits.
constexpr DiffPrefixPair kGitPrefixes[] = {{"a/", "b/"}, {"i/", "w/"}, {"c/", "w/"}, {"c/", "i/"},
                                           {"o/", "w/"}, {"1/", "2/"}, {"", ""}};
// Must match the table's length: kGitPrefixCount - 1 is used throughout as the index of the pair
// without prefixes.
constexpr int kGitPrefixCount = 7;

constexpr base::Str kDiffNoNewline("\\ No newline at end of file");

// The length test comes first, so memcmp never reads past the end of a short line.
bool DiffStartsWith(base::Str s, const char* prefix) {
  int n = (int)std::strlen(prefix);
  return s.len >= n && std::memcmp(s.s, prefix, (size_t)n) == 0;
}

bool DiffIs(base::Str s, base::Str t) { return s.len == t.len && std::memcmp(s.s, t.s, (size_t)s.len) == 0; }

// A view into the same bytes, not a copy; from must not exceed the length.
base::Str DiffRest(base::Str s, int from) { return base::Str(s.s + from, s.len - from); }

}  // namespace

// One side of the file being read: its text as each line is stored ("\n" after every line but a
// marked last one), and per line its number and extent.
struct SideBuild {
  // numbers, starts and ends run in parallel, one entry per line, and an end includes the line's
  // "\n". The index in these lists is what the pairs and hunks refer to.
  base::Vec<char> text;
  base::Vec<u64> numbers;
  base::Vec<int> starts;
  base::Vec<int> ends;
  bool no_newline = false;

  bool Push(base::Str line, u64 number) {
    int at = text.len;
    char* room = (char*)base::VecInsertSpaceNT(text.NT(), 1, at, line.len + 1);
    if (!room) return false;
    if (line.len) std::memcpy(room, line.s, (size_t)line.len);
    room[line.len] = '\n';
    return numbers.Append(number) && starts.Append(at) && ends.Append(text.len);
  }
  // An empty side answers 0, which is below the first possible line number, so the order test in
  // DiffReadHunk accepts a first hunk anywhere.
  u64 LastNumber() const { return numbers.len ? numbers.els[numbers.len - 1] : 0; }
};

struct OpenFile {
  // Owned by the parser until DiffFinishOpen has appended it to the output; until then ParseWith
  // deletes it on failure.
  DiffFile* file = nullptr;
  SideBuild original, modified;
  // Set once the "--- " and "+++ " pair has been read. It allows hunks, and it makes the next "---
  // " line start a new file.
  bool headers_done = false;
  bool renamed = false, copied = false;
  bool hunk_seen = false;
  // Where the previous hunk began on each side, used to check the order of hunks when truncation
  // is allowed.
  u64 hunk_original_from = 0, hunk_modified_from = 0;
  bool git_header = false;
  const char* git_original_prefix = "";
  const char* git_modified_prefix = "";

  // Pairs the pending removed and added lines one by one, the shorter list's missing members -1.
  bool Flush(base::Vec<int>* removed, base::Vec<int>* added) {
    int n = removed->len > added->len ? removed->len : added->len;
    for (int i = 0; i < n; i++) {
      DiffPair p;
      p.original = i < removed->len ? removed->els[i] : -1;
      p.modified = i < added->len ? added->els[i] : -1;
      p.changed = 1;
      if (!file->pairs.Append(p)) return false;
    }
    // Both lists are reused for the next run of changes, so a leftover entry would be paired
    // twice.
    removed->Clear();
    added->Clear();
    return true;
  }
};

namespace {

enum class DiffLastSource : u8 { None, Context, Removed, Added };

struct DiffHunkRange {
  u64 original_start = 0, original_count = 0;
  u64 modified_start = 0, modified_count = 0;
};

struct DiffParser {
  base::Str text;
  DiffParseOptions options;
  // Views into text without their line ends. The finished files hold copies, so the input has to
  // live only as long as the parse.
  base::Vec<base::Str> lines;
  base::Vec<DiffFile*>* out = nullptr;
  int out_before = 0;  // the caller's own entries of `out`
  DiffParseError* error = nullptr;
  OpenFile open;
  base::Vec<int> pending_removed, pending_added;

  // Always returns false, so that a caller can report and leave in one statement. The message is
  // stored without a copy and must therefore be a string constant. A null error is allowed.
  bool Fail(int line, const char* message) {
    if (error) {
      error->line = line;
      error->message = base::Str(message);
    }
    return false;
  }
  bool NoMemory(int line) { return Fail(line, kDiffNoMemory); }
};

// --- Paths ---

// A decoded path in the arena; false with the message set on a bad quoted path.
bool DiffDecodePath(DiffParser* p, base::Str raw, int line, base::Arena* arena, base::Str* out) {
  if (raw.len == 0 || raw.s[0] != '"') {
    *out = ui_diff_Own(arena, raw);
    // A null result for an empty path is no error, only one for a path that has bytes.
    return out->s || raw.len == 0 || p->NoMemory(line);
  }
  // One quoted string from the first character to the last, a backslash escaping what follows.
  if (raw.len < 2 || raw.s[raw.len - 1] != '"') return p->Fail(line, "invalid quoted file path");
  // Finds a bare quote inside the string before anything is decoded, which leaves the loop below
  // with escapes as its only special case.
  for (int i = 1; i < raw.len - 1; i++) {
    if (raw.s[i] == '"') return p->Fail(line, "invalid quoted file path");
    if (raw.s[i] == '\\') i++;
  }
  // Decoding never lengthens the text, and the two quotes that are dropped leave room for the
  // closing zero byte.
  char* buf = (char*)arena->Push((u64)raw.len, 8, false);
  if (!buf) return p->NoMemory(line);
  int n = 0;
  for (int i = 1; i < raw.len - 1; i++) {
    char c = raw.s[i];
    if (c != '\\') {
      buf[n++] = c;
      continue;
    }
    // The backslash stands directly before the closing quote, so there is nothing for it to
    // escape.
    if (i + 1 >= raw.len - 1) return p->Fail(line, "invalid path escape");
    char e = raw.s[++i];
    switch (e) {
      case '\\':
        buf[n++] = '\\';
        continue;
      case '"':
        buf[n++] = '"';
        continue;
      case 'a':
        buf[n++] = '\a';
        continue;
      case 'b':
        buf[n++] = '\b';
        continue;
      case 'f':
        buf[n++] = '\f';
        continue;
      case 'n':
        buf[n++] = '\n';
        continue;
      case 'r':
        buf[n++] = '\r';
        continue;
      case 't':
        buf[n++] = '\t';
        continue;
      case 'v':
        buf[n++] = '\v';
        continue;
      default:
        break;
    }
    if (e < '0' || e > '7') return p->Fail(line, "unsupported path escape");
    int value = e - '0';
    // Takes up to two more octal digits: \303 goes 3, 24, 195. Together with \251, which is 169,
    // it forms the two bytes of one UTF-8 letter.
    for (int k = 0; k < 2 && i + 1 < raw.len - 1 && raw.s[i + 1] >= '0' && raw.s[i + 1] <= '7'; k++) {
      value = value * 8 + (raw.s[++i] - '0');
    }
    // Three octal digits can reach 511, but the value has to fit one byte: \377 is accepted and
    // \400 refused.
    if (value > 255) return p->Fail(line, "invalid octal path escape");
    buf[n++] = (char)value;
  }
  buf[n] = 0;
  // The check runs on the decoded bytes, since one character can be spread over several escapes.
  // The lead byte gives the length, and that many bytes must be there and be continuation bytes; a
  // continuation byte in the lead position gives 0 and is refused.
  for (int i = 0; i < n;) {
    u8 lead = (u8)buf[i];
    int len = lead < 0x80 ? 1 : (lead & 0xE0) == 0xC0 ? 2 : (lead & 0xF0) == 0xE0 ? 3 : (lead & 0xF8) == 0xF0 ? 4 : 0;
    if (len == 0 || i + len > n) return p->Fail(line, "file path is not valid UTF-8");
    for (int k = 1; k < len; k++) {
      if (!base::Utf8IsCont(buf[i + k])) return p->Fail(line, "file path is not valid UTF-8");
    }
    i += len;
  }
  *out = base::Str(buf, n);
  return true;
}

// The path of a "--- " or "+++ " line (up to its first tab); false for "/dev/null".
bool DiffHeaderPath(DiffParser* p, base::Str rest, int line, base::Arena* arena, bool* present, base::Str* path) {
  // In a unified diff a tab separates the path from a timestamp, which is not part of the name.
  const char* tab = (const char*)std::memchr(rest.s, '\t', (size_t)rest.len);
  if (tab) rest.len = (int)(tab - rest.s);
  *present = !DiffIs(rest, "/dev/null");
  // A missing side is a valid result: *present carries it, *path stays untouched, and the return
  // value reports only errors.
  if (!*present) return true;
  return DiffDecodePath(p, rest, line, arena, path);
}

base::Str DiffStripPrefix(base::Arena* arena, base::Str path, const char* prefix) {
  int n = (int)std::strlen(prefix);
  // A path without the prefix comes back as it is, so callers need not test for it first.
  if (n == 0 || !DiffStartsWith(path, prefix)) return path;
  base::Str rest = ui_diff_Own(arena, DiffRest(path, n));
  return rest.s ? rest : DiffRest(path, n);  // the bytes are already in the arena
}

// The end of the quoted string that starts at `from` (just past its closing quote), or -1.
int DiffQuotedEnd(base::Str s, int from) {
  // For "a\"b" at the start of the text, with its closing quote at index 5, the result is 6.
  for (int i = from + 1; i < s.len; i++) {
    if (s.s[i] == '\\') {
      // Steps over the escaped character, so an escaped quote does not end the string.
      i++;
    } else if (s.s[i] == '"') {
      return i + 1;
    }
  }
  return -1;
}

int DiffPrefixPairFor(base::Str first, base::Str second) {
  for (int k = 0; k < kGitPrefixCount; k++) {
    // Both paths must fit the same pair. "a/x" with "w/x" fits none of the known ones and ends at
    // the last, which strips nothing.
    if (DiffStartsWith(first, kGitPrefixes[k].original) && DiffStartsWith(second, kGitPrefixes[k].modified)) return k;
  }
  return kGitPrefixCount - 1;
}

// Splits the two paths of a "diff --git " line; the chosen prefix pair comes back in *pair.
bool DiffSplitGitPaths(DiffParser* p, base::Str rest, int line, base::Arena* arena, base::Str* first, base::Str* second,
                       int* pair) {
  // Spaces separate the two paths but may also occur inside them. A quoted path marks its own
  // limits, so those cases come first; only two unquoted paths need the rules below.
  bool quoted_first = rest.len > 0 && rest.s[0] == '"';
  bool quoted_last = rest.len > 0 && rest.s[rest.len - 1] == '"';
  if (quoted_first) {
    int end = DiffQuotedEnd(rest, 0);
    if (end < 0) return p->Fail(line, "invalid Git file header");
    if (!DiffDecodePath(p, base::Str(rest.s, end), line, arena, first)) return false;
    while (end < rest.len && rest.s[end] == ' ') end++;
    // The second path may be quoted or not, because DiffDecodePath accepts both.
    if (!DiffDecodePath(p, DiffRest(rest, end), line, arena, second)) return false;
    *pair = DiffPrefixPairFor(*first, *second);
    return true;
  }
  if (quoted_last) {
    // Only the second path is quoted. The split is a space directly before a quote whose string
    // ends exactly at the end of the line, which rules out quotes that belong to the first path.
    for (int sp = rest.len - 2; sp >= 0; sp--) {
      if (rest.s[sp] != ' ' || rest.s[sp + 1] != '"' || DiffQuotedEnd(rest, sp + 1) != rest.len) continue;
      *first = ui_diff_Own(arena, base::Str(rest.s, sp));
      if (!first->s && sp > 0) return p->NoMemory(line);
      if (!DiffDecodePath(p, DiffRest(rest, sp + 1), line, arena, second)) return false;
      *pair = DiffPrefixPairFor(*first, *second);
      return true;
    }
    return p->Fail(line, "invalid Git file header");
  }
  int split = -1;
  // Rule 1: the two names after their prefixes are equal; lengths fix the one space that can do it.
  for (int k = 0; k < kGitPrefixCount && split < 0; k++) {
    int op = (int)std::strlen(kGitPrefixes[k].original), mp = (int)std::strlen(kGitPrefixes[k].modified);
    // With equal names of length L the line has (op + L) + 1 + (mp + L) characters, so this sum is
    // twice the position of the separating space. For "a/x y b/x y" it is 11 - 1 + 2 - 2 = 10, so
    // the split is at 5, although the line holds three spaces.
    int twice = rest.len - 1 + op - mp;
    // An odd sum means that no equal names are possible with this pair.
    if (twice < 0 || twice % 2) continue;
    int sp = twice / 2;
    // A space at or before the end of the prefix would leave an empty name.
    if (sp <= op || sp >= rest.len || rest.s[sp] != ' ') continue;
    base::Str before(rest.s, sp), after = DiffRest(rest, sp + 1);
    if (!DiffStartsWith(before, kGitPrefixes[k].original) || !DiffStartsWith(after, kGitPrefixes[k].modified)) continue;
    if (!DiffIs(DiffRest(before, op), DiffRest(after, mp))) continue;
    split = sp;
    *pair = k;
  }
  // Rule 2: a known pair, split at the last space before the modified prefix.
  for (int k = 0; k < kGitPrefixCount - 1 && split < 0; k++) {
    if (!DiffStartsWith(rest, kGitPrefixes[k].original)) continue;
    int mp = (int)std::strlen(kGitPrefixes[k].modified);
    for (int sp = rest.len - 1 - mp; sp >= 0; sp--) {
      if (rest.s[sp] == ' ' && std::memcmp(rest.s + sp + 1, kGitPrefixes[k].modified, (size_t)mp) == 0) {
        split = sp;
        *pair = k;
        break;
      }
    }
  }
  // Rule 3: the first space, no prefixes.
  if (split < 0) {
    const char* sp = (const char*)std::memchr(rest.s, ' ', (size_t)rest.len);
    if (!sp) return p->Fail(line, "invalid Git file header");
    split = (int)(sp - rest.s);
    *pair = kGitPrefixCount - 1;
  }
  *first = ui_diff_Own(arena, base::Str(rest.s, split));
  *second = ui_diff_Own(arena, DiffRest(rest, split + 1));
  // Either half may be empty, so a null string counts as a memory failure only if there were bytes
  // to copy.
  if ((!first->s && split > 0) || (!second->s && rest.len - split - 1 > 0)) return p->NoMemory(line);
  return true;
}

// --- Files ---

// What the strings of the file whose header is at line `from` take: the bytes up to the next
// file's header, twice over for copies and expanded tabs. An estimate: the arena grows past it.
// A Git file ends at the next "diff --git " line; a plain one also at the next "--- " and "+++ "
// pair (a Git file's own pair follows its first line).
i64 DiffFileNeed(const DiffParser* p, int from) {
  bool git = DiffStartsWith(p->lines.els[from], "diff --git ");
  i64 bytes = 256;
  for (int i = from; i < p->lines.len; i++) {
    base::Str l = p->lines.els[i];
    // Starts two lines on, because a plain file's own "--- " and "+++ " lines stand at from and
    // from + 1 and must not end its own range.
    if (i > from + 1 &&
        (DiffStartsWith(l, "diff --git ") ||
         (!git && DiffStartsWith(l, "--- ") && i + 1 < p->lines.len && DiffStartsWith(p->lines.els[i + 1], "+++ ")))) {
      break;
    }
    bytes += l.len + 9;
  }
  return bytes * 2;
}

bool DiffFinishSide(DiffParser* p, DiffFile* file, DiffFileSide* side, SideBuild* build, int line) {
  // The text moves into the arena before the lines are built, as the starts and ends are offsets
  // into this source. The heap buffers can go once the file is finished.
  side->source = ui_diff_Own(file->arena, base::Str(build->text.els ? build->text.els : "", build->text.len));
  if (!side->source.s) return p->NoMemory(line);
  if (!side->lines.Reserve(build->numbers.len)) return p->NoMemory(line);
  for (int i = 0; i < build->numbers.len; i++) {
    if (!DiffFinishLine(file, side, build->numbers.els[i], build->starts.els[i], build->ends.els[i])) {
      return p->NoMemory(line);
    }
  }
  return true;
}

// Ends the open file (if any) and hands it to the output; `line` names where for a memory error.
bool DiffFinishOpen(DiffParser* p, int line) {
  DiffFile* f = p->open.file;
  if (!f) return true;
  // A missing side decides the kind before the copy and rename flags are looked at, and a copy
  // wins over a rename.
  if (!f->original.present) {
    f->kind = DiffFileKind::Added;
  } else if (!f->modified.present) {
    f->kind = DiffFileKind::Deleted;
  } else if (p->open.copied) {
    f->kind = DiffFileKind::Copied;
  } else if (p->open.renamed) {
    f->kind = DiffFileKind::Renamed;
  } else {
    f->kind = DiffFileKind::Modified;
  }
  if (!DiffFinishSide(p, f, &f->original, &p->open.original, line) ||
      !DiffFinishSide(p, f, &f->modified, &p->open.modified, line)) {
    return false;
  }
  for (const DiffPair& pair : f->pairs) {
    // A changed pair with both sides counts once as added and once as removed; context pairs count
    // as neither.
    if (pair.changed) {
      f->added += pair.modified >= 0;
      f->removed += pair.original >= 0;
    }
    // Links the lines in both directions for context as well as changed pairs. A line with no
    // partner keeps the value it got from DiffFinishLine.
    if (pair.original >= 0 && pair.modified >= 0) {
      f->original.lines.els[pair.original].pair = pair.modified;
      f->modified.lines.els[pair.modified].pair = pair.original;
    }
  }
  u64 last_original = p->open.original.LastNumber(), last_modified = p->open.modified.LastNumber();
  // A file without any lines still gets a number column one digit wide.
  if (last_original < 1) last_original = 1;
  f->number_digits = DiffDigits(last_original > last_modified ? last_original : last_modified);
  // The new name stands for the file, except for a deleted file, which has only the old one.
  f->path = f->modified.present ? f->modified.path : f->original.path;
  // The append comes last, so on a failure the file is still held by p->open and ParseWith deletes
  // it just once.
  if (!DiffPatchOrder(f) || !p->out->Append(f)) return p->NoMemory(line);
  // The output owns the file now. Dropping the pointer here keeps a later parse error from
  // deleting it twice.
  p->open = OpenFile();
  return true;
}

// Finishes the open file and opens a new one for the file whose header is at index `at`.
bool DiffStartFile(DiffParser* p, int at) {
  // The previous file is completed only when the next one starts, and an error in that step is
  // reported at the new header's line.
  if (!DiffFinishOpen(p, at + 1)) return false;
  p->open = OpenFile();
  DiffFile* f = DiffFile::NewWithArena(DiffFileNeed(p, at));
  if (!f) return p->NoMemory(at + 1);
  f->kind = DiffFileKind::Modified;
  f->number_digits = 1;
  // Stored before the header is read, so that any error from here on finds the file and frees it.
  p->open.file = f;
  return true;
}

bool DiffGitHeader(DiffParser* p, int at) {
  if (!DiffStartFile(p, at)) return false;
  DiffFile* f = p->open.file;
  base::Str first, second;
  int pair = kGitPrefixCount - 1;
  // 11 is the length of "diff --git ". Line numbers in messages start at 1, hence at + 1.
  if (!DiffSplitGitPaths(p, DiffRest(p->lines.els[at], 11), at + 1, f->arena, &first, &second, &pair)) return false;
  // Both sides count as present until a mode line or "/dev/null" says otherwise.
  f->original.present = f->modified.present = true;
  f->original.path = DiffStripPrefix(f->arena, first, kGitPrefixes[pair].original);
  f->modified.path = DiffStripPrefix(f->arena, second, kGitPrefixes[pair].modified);
  p->open.git_header = true;
  // Remembered so that the "--- " and "+++ " paths lose the same prefixes as the names on this
  // line.
  p->open.git_original_prefix = kGitPrefixes[pair].original;
  p->open.git_modified_prefix = kGitPrefixes[pair].modified;
  return true;
}

// The "--- " line at `at` and the "+++ " line after it.
bool DiffFileHeaders(DiffParser* p, int at) {
  // After a "diff --git " line these headers belong to the file already open. A second pair, or
  // one with no file open, starts a new file.
  if (!p->open.file || p->open.headers_done) {
    if (!DiffStartFile(p, at)) return false;
  }
  DiffFile* f = p->open.file;
  bool has_original = false, has_modified = false;
  base::Str original, modified;
  if (!DiffHeaderPath(p, DiffRest(p->lines.els[at], 4), at + 1, f->arena, &has_original, &original)) return false;
  // The pair must be complete. The missing line is the one after this, so the error names at + 2,
  // even past the end of the input.
  if (at + 1 >= p->lines.len || !DiffStartsWith(p->lines.els[at + 1], "+++ ")) {
    return p->Fail(at + 2, "expected modified file header");
  }
  if (!DiffHeaderPath(p, DiffRest(p->lines.els[at + 1], 4), at + 2, f->arena, &has_modified, &modified)) return false;
  if (!has_original && !has_modified) return p->Fail(at + 2, "both file sides are missing");
  // A Git file strips only the pair chosen from its first line, so a folder really named "a"
  // survives in a diff without prefixes.
  if (p->open.git_header) {
    original = DiffStripPrefix(f->arena, original, p->open.git_original_prefix);
    modified = DiffStripPrefix(f->arena, modified, p->open.git_modified_prefix);
  } else if ((!has_original || DiffStartsWith(original, "a/")) && (!has_modified || DiffStartsWith(modified, "b/"))) {
    original = DiffStripPrefix(f->arena, original, "a/");
    modified = DiffStripPrefix(f->arena, modified, "b/");
  }
  f->original.present = has_original;
  f->modified.present = has_modified;
  // A side given as "/dev/null" keeps the path it got from the Git line.
  if (has_original) f->original.path = original;
  if (has_modified) f->modified.path = modified;
  p->open.headers_done = true;
  return true;
}

// An extended header line of the open file.
bool DiffHeaderLine(DiffParser* p, int at) {
  DiffFile* f = p->open.file;
  base::Str line = p->lines.els[at];
  int number = at + 1;
  // The flag makes DiffParseLines pass over the lines that follow, up to the next file header.
  if (DiffStartsWith(line, "Binary files ") || DiffIs(line, "GIT binary patch")) f->binary = true;
  base::Str path;
  if (DiffStartsWith(line, "rename from ") || DiffStartsWith(line, "copy from ")) {
    bool rename = line.s[0] == 'r';
    // The lengths of "rename from " and "copy from " are 12 and 10. Paths on these lines carry no
    // prefix, so they replace the ones from the Git line unstripped.
    if (!DiffDecodePath(p, DiffRest(line, rename ? 12 : 10), number, f->arena, &path)) return false;
    f->original.present = true;
    f->original.path = path;
    (rename ? p->open.renamed : p->open.copied) = true;
  } else if (DiffStartsWith(line, "rename to ") || DiffStartsWith(line, "copy to ")) {
    if (!DiffDecodePath(p, DiffRest(line, line.s[0] == 'r' ? 10 : 8), number, f->arena, &path)) return false;
    f->modified.present = true;
    f->modified.path = path;
  } else if (DiffStartsWith(line, "new file mode ")) {
    // A new file has no original side, and DiffFinishOpen derives Added from that alone.
    f->original.present = false;
  } else if (DiffStartsWith(line, "deleted file mode ")) {
    f->modified.present = false;
  }
  if (line.len == 0) return true;
  // Every line that is not empty is kept as written, also those not recognised above, such as
  // index or mode lines.
  base::Str copy = ui_diff_Own(f->arena, line);
  if (!copy.s || !f->header_lines.Append(copy)) return p->NoMemory(number);
  return true;
}

// --- Hunks ---

// Decimal digits only, not empty, fitting 64 bits.
bool DiffParseU64(base::Str s, u64* out) {
  if (s.len == 0) return false;
  u64 v = 0;
  for (int i = 0; i < s.len; i++) {
    char c = s.s[i];
    if (c < '0' || c > '9') return false;
    u64 d = (u64)(c - '0');
    // Tests before multiplying, since the product could wrap unnoticed. At v = 1844674407370955161
    // the digit 5 still fits the largest 64-bit value, and 6 is refused.
    if (v > (~0ull - d) / 10) return false;
    v = v * 10 + d;
  }
  *out = v;
  return true;
}

// "-12,3" gives start 12 and count 3, while "-12" means a count of 1. A start of 0 is accepted
// only with a count of 0, as in "-0,0" for a file that did not exist.
bool DiffParseRange(base::Str token, char sign, u64* start, u64* count) {
  if (token.len < 2 || token.s[0] != sign) return false;
  base::Str body = DiffRest(token, 1);
  const char* comma = (const char*)std::memchr(body.s, ',', (size_t)body.len);
  *count = 1;
  if (comma) {
    int at = (int)(comma - body.s);
    if (!DiffParseU64(base::Str(body.s, at), start) || !DiffParseU64(DiffRest(body, at + 1), count)) return false;
  } else if (!DiffParseU64(body, start)) {
    return false;
  }
  if (*start == 0 && *count > 0) return false;
  // Guarantees that start plus count, or start plus 1 for an empty range, cannot overflow when
  // DiffReadHunk adds to it.
  u64 span = *count ? *count : 1;
  return *start <= ~0ull - span;
}

bool DiffHunkHeader(base::Str line, DiffHunkRange* range) {
  if (!DiffStartsWith(line, "@@ ")) return false;
  int close = -1;
  // Looks for the first " @@" after the opening marker. "@@ -3,2 +3,4 @@ int f()" yields the
  // tokens "-3,2" and "+3,4"; the text behind the closing marker is not examined.
  for (int i = 3; i + 3 <= line.len; i++) {
    if (line.s[i] == ' ' && line.s[i + 1] == '@' && line.s[i + 2] == '@') {
      close = i;
      break;
    }
  }
  if (close < 0) return false;
  base::Str tokens[3];
  int count = 0;
  for (int i = 3; i < close;) {
    while (i < close && line.s[i] == ' ') i++;
    if (i >= close) break;
    int from = i;
    while (i < close && line.s[i] != ' ') i++;
    // A third token makes the header invalid, as does having fewer than two.
    if (count == 2) return false;
    tokens[count++] = base::Str(line.s + from, i - from);
  }
  return count == 2 && DiffParseRange(tokens[0], '-', &range->original_start, &range->original_count) &&
         DiffParseRange(tokens[1], '+', &range->modified_start, &range->modified_count);
}

// With truncation allowed: where a hunk body that cannot use up its counts must stop so that a
// following file's "--- " and "+++ " lines are not read as a removed and an added line.
int DiffTruncatedStop(const DiffParser* p, int from, u64 original_left, u64 modified_left) {
  // A dry run of the counts from the header. If the lines can use them up, a "--- " line among
  // them is a real removed line, and n is returned for no limit. If they cannot, the body has to
  // stop at the first "--- " and "+++ " pair that was passed.
  int seen = -1, n = p->lines.len;
  for (int j = from; j < n; j++) {
    if (original_left == 0 && modified_left == 0) return n;
    base::Str line = p->lines.els[j];
    if (seen < 0 && DiffStartsWith(line, "--- ") && j + 1 < n && DiffStartsWith(p->lines.els[j + 1], "+++ ")) seen = j;
    if (DiffIs(line, kDiffNoNewline)) continue;
    char c = line.len ? line.s[0] : ' ';
    // A "--- " line is counted as removed here too; only the outcome of the whole run tells which
    // reading was right.
    if (c == '-' && original_left > 0) {
      original_left--;
    } else if (c == '+' && modified_left > 0) {
      modified_left--;
    } else if (c == ' ' && original_left > 0 && modified_left > 0) {
      original_left--;
      modified_left--;
    } else {
      break;
    }
  }
  if (original_left == 0 && modified_left == 0) return n;
  return seen >= 0 ? seen : n;
}

bool DiffApplyNoNewline(DiffParser* p, DiffLastSource last, int number) {
  // Also refuses a second marker in a row, because DiffReadHunk resets last after each one.
  if (last == DiffLastSource::None) return p->Fail(number, "newline marker has no preceding source line");
  SideBuild* sides[2] = {&p->open.original, &p->open.modified};
  for (int s = 0; s < 2; s++) {
    // After a context line the marker holds for both sides; after a removed or added line only for
    // that one.
    bool applies = last == DiffLastSource::Context || (s == 0 && last == DiffLastSource::Removed) ||
                   (s == 1 && last == DiffLastSource::Added);
    if (!applies) continue;
    SideBuild* b = sides[s];
    // Takes back the "\n" that Push added: "ab\n" with end 3 becomes "ab" with end 2. The text
    // length and the line's end must shrink together.
    b->text.len--;
    b->text.els[b->text.len] = 0;
    b->ends.els[b->ends.len - 1]--;
    // From here on DiffReadHunk refuses any further line on this side.
    b->no_newline = true;
  }
  return true;
}

// Reads the hunk whose header is at index *at; *at moves past its body.
bool DiffReadHunk(DiffParser* p, int* at) {
  int header_at = *at;
  base::Str header_line = p->lines.els[header_at];
  int header_number = header_at + 1;
  DiffHunkRange r;
  if (!DiffHunkHeader(header_line, &r)) return p->Fail(header_number, "invalid hunk header");
  OpenFile& o = p->open;
  DiffFile* f = o.file;
  u64 original_from = r.original_start + (r.original_count == 0 ? 1 : 0);
  u64 modified_from = r.modified_start + (r.modified_count == 0 ? 1 : 0);
  // Hunks must run forward on both sides. A side with a count of 0 adds no lines and is not
  // compared.
  bool unordered = (r.original_count > 0 && r.original_start <= o.original.LastNumber()) ||
                   (r.modified_count > 0 && r.modified_start <= o.modified.LastNumber());
  // A truncated hunk may have stored fewer lines than it declared, so the last stored number is a
  // weak limit; the start is compared with the previous hunk's start as well.
  if (p->options.allow_truncated && o.hunk_seen &&
      (original_from < o.hunk_original_from || modified_from < o.hunk_modified_from)) {
    unordered = true;
  }
  if (unordered) return p->Fail(header_number, "overlapping or unordered hunks");
  if ((r.original_count > 0 && !f->original.present) || (r.modified_count > 0 && !f->modified.present)) {
    return p->Fail(header_number, "missing file side has source lines");
  }
  int n = p->lines.len;
  int stop = p->options.allow_truncated ? DiffTruncatedStop(p, header_at + 1, r.original_count, r.modified_count) : n;
  DiffHunk h;
  // The hunk keeps half-open index ranges into the pairs and both line lists; their ends are
  // filled in after the body.
  h.pair_start = f->pairs.len;
  h.original_start = o.original.numbers.len;
  h.modified_start = o.modified.numbers.len;
  u64 original_left = r.original_count, modified_left = r.modified_count;
  u64 original_read = 0, modified_read = 0;
  DiffLastSource last = DiffLastSource::None;
  int j = header_at + 1;
  for (; j < stop; j++) {
    base::Str line = p->lines.els[j];
    int number = j + 1;
    // Must come before the test for used-up counts, because the marker follows the last line of
    // the hunk, when both counts may already be 0.
    if (DiffIs(line, kDiffNoNewline)) {
      if (!DiffApplyNoNewline(p, last, number)) return false;
      last = DiffLastSource::None;
      continue;
    }
    if (original_left == 0 && modified_left == 0) break;
    // A completely empty line is read as an empty context line whose leading space is gone.
    char c = line.len ? line.s[0] : ' ';
    if (c != ' ' && c != '+' && c != '-') {
      if (!p->options.allow_truncated) return p->Fail(number, "hunk ended before its declared line counts");
      break;
    }
    base::Str body = line.len ? DiffRest(line, 1) : line;
    bool original_done = o.original.no_newline, modified_done = o.modified.no_newline;
    // A side whose last line was marked as unterminated cannot go on, and a context line would
    // extend both sides.
    if ((c == '-' && original_done) || (c == '+' && modified_done) || (c == ' ' && (original_done || modified_done))) {
      return p->Fail(number, "source continues after an unterminated final line");
    }
    if (c == '-') {
      if (original_left == 0) return p->Fail(number, "hunk exceeds original line count");
      // The list length before Push is the index the new line will get. The line waits there until
      // Flush pairs it.
      if (!p->pending_removed.Append(o.original.numbers.len) ||
          !o.original.Push(body, r.original_start + original_read)) {
        return p->NoMemory(number);
      }
      original_left--;
      original_read++;
      last = DiffLastSource::Removed;
    } else if (c == '+') {
      if (modified_left == 0) return p->Fail(number, "hunk exceeds modified line count");
      if (!p->pending_added.Append(o.modified.numbers.len) ||
          !o.modified.Push(body, r.modified_start + modified_read)) {
        return p->NoMemory(number);
      }
      modified_left--;
      modified_read++;
      last = DiffLastSource::Added;
    } else {
      // A context line ends the run of changes, and the waiting lines must become pairs before the
      // context pair so that the pairs keep their order.
      if (!o.Flush(&p->pending_removed, &p->pending_added)) return p->NoMemory(number);
      if (original_left == 0 || modified_left == 0) return p->Fail(number, "hunk exceeds declared line counts");
      // Built before the two pushes, while the list lengths are still the indexes of the new
      // lines.
      DiffPair pair{o.original.numbers.len, o.modified.numbers.len, 0};
      if (!o.original.Push(body, r.original_start + original_read) ||
          !o.modified.Push(body, r.modified_start + modified_read) || !f->pairs.Append(pair)) {
        return p->NoMemory(number);
      }
      original_left--;
      modified_left--;
      original_read++;
      modified_read++;
      last = DiffLastSource::Context;
    }
  }
  bool short_of_counts = original_left > 0 || modified_left > 0;
  if (short_of_counts && !p->options.allow_truncated) {
    // If the input ran out, the error points one line past its end; otherwise at the line where
    // reading stopped.
    return p->Fail(j >= n ? n + 1 : j + 1, "hunk ended before its declared line counts");
  }
  // A hunk may end in changes with no context line after them, and those are still waiting.
  if (!o.Flush(&p->pending_removed, &p->pending_added)) return p->NoMemory(header_number);
  h.pair_end = f->pairs.len;
  h.original_end = o.original.numbers.len;
  h.modified_end = o.modified.numbers.len;
  h.header = ui_diff_Own(f->arena, header_line);
  h.original_line = original_from;
  // Counts the lines actually read, so for a truncated hunk the end lies before the one its header
  // declares.
  h.original_line_end = original_from + original_read;
  h.truncated = short_of_counts;
  if (!h.header.s || !f->hunks.Append(h)) return p->NoMemory(header_number);
  o.hunk_original_from = original_from;
  o.hunk_modified_from = modified_from;
  o.hunk_seen = true;
  *at = j;
  return true;
}

// --- The main loop ---

bool DiffSplitInput(DiffParser* p) {
  base::Vec<DiffTextLine> spans;
  if (!DiffSplitLines(p->text, &spans) || !p->lines.Reserve(spans.len)) return false;
  // The first file header decides for the whole input. If it ends in a carriage return, one is
  // removed from each line that has it; otherwise carriage returns are kept as content of the
  // changed lines.
  bool strip_cr = false;
  for (const DiffTextLine& l : spans) {
    base::Str s(p->text.s + l.start, l.stop - l.start);
    if (DiffStartsWith(s, "diff --git ") || DiffStartsWith(s, "--- ")) {
      strip_cr = s.s[s.len - 1] == '\r';
      break;
    }
  }
  for (const DiffTextLine& l : spans) {
    base::Str s(p->text.s + l.start, l.stop - l.start);
    if (strip_cr && s.len > 0 && s.s[s.len - 1] == '\r') s.len--;
    // The Reserve above made room for every span, so the result needs no check.
    p->lines.Append(s);
  }
  return true;
}

bool DiffIsCombined(base::Str line) {
  return DiffStartsWith(line, "diff --cc ") || DiffStartsWith(line, "diff --combined ") || DiffStartsWith(line, "@@@");
}

// Dispatches the lines outside hunks; DiffReadHunk consumes the bodies itself, so a removed line
// that looks like "--- " normally never gets here. The order of the tests matters, as the last
// step takes whatever is left for an extended header line.
bool DiffParseLines(DiffParser* p) {
  bool in_signature = false;
  int n = p->lines.len;
  for (int i = 0; i < n;) {
    base::Str line = p->lines.els[i];
    int number = i + 1;
    bool git = DiffStartsWith(line, "diff --git ");
    bool minus = DiffStartsWith(line, "--- ");
    // Text after a signature is skipped up to something that can start a file. The wider "diff --"
    // lets a combined diff through to the refusal below instead of skipping it.
    if (in_signature && !git && !minus && !DiffStartsWith(line, "diff --")) {
      i++;
      continue;
    }
    in_signature = false;
    if (DiffIsCombined(line)) return p->Fail(number, "combined diffs are not supported");
    if (git) {
      if (!DiffGitHeader(p, i)) return false;
      i++;
      continue;
    }
    if (minus) {
      if (!DiffFileHeaders(p, i)) return false;
      // DiffFileHeaders has read the "+++ " line too.
      i += 2;
      continue;
    }
    // Accepted with and without its trailing space. The open file is completed here, so the mail
    // text that follows cannot be added to its header lines.
    if (DiffIs(line, "-- ") || DiffIs(line, "--")) {
      if (!DiffFinishOpen(p, number)) return false;
      in_signature = true;
      i++;
      continue;
    }
    if (DiffStartsWith(line, "@@ ")) {
      if (!p->open.file) return p->Fail(number, "hunk has no file header");
      if (!p->open.headers_done) return p->Fail(number, "hunk requires original and modified file headers");
      // Moves i past the body by itself.
      if (!DiffReadHunk(p, &i)) return false;
      continue;
    }
    // Skips whatever precedes the first file, such as a commit message, and the data of a binary
    // file.
    if (!p->open.file || p->open.file->binary) {
      i++;
      continue;
    }
    // A line that looks like hunk content at this point means that the hunk before it declared too
    // few lines, so it is an error and not a header line.
    if (p->open.headers_done && (DiffStartsWith(line, "+") || DiffStartsWith(line, "-") || DiffStartsWith(line, " ") ||
                                 DiffStartsWith(line, "\\ No newline"))) {
      return p->Fail(number, "source line outside a hunk");
    }
    if (!DiffHeaderLine(p, i)) return false;
    i++;
  }
  return DiffFinishOpen(p, n > 0 ? n : 1);
}

bool DiffOnlyBlank(base::Str text) {
  for (int i = 0; i < text.len; i++) {
    char c = text.s[i];
    if (c != ' ' && c != '\t' && c != '\r' && c != '\n') return false;
  }
  return true;
}

}  // namespace

bool DiffFile::Parse(base::Str text, base::Vec<DiffFile*>* out, DiffParseError* error) {
  return ParseWith(text, DiffParseOptions(), out, error);
}

bool DiffFile::ParseWith(base::Str text, DiffParseOptions options, base::Vec<DiffFile*>* out, DiffParseError* error) {
  // The caller's list may already hold files. Its length at the start separates them from the new
  // ones, which matters for the emptiness test and for the cleanup.
  DiffParser p;
  p.text = text;
  p.options = options;
  p.out = out;
  p.out_before = out->len;
  p.error = error;
  bool ok = false;
  if (text.len < 0 || (i64)text.len >= kDiffMaxBytes) {
    p.Fail(1, kDiffTooLarge);
  } else if (!DiffSplitInput(&p)) {
    p.NoMemory(1);
  } else {
    ok = DiffParseLines(&p);
    // Blank input is a valid diff with no files. Other text in which no file was found is an
    // error, so a caller can tell the two apart.
    if (ok && out->len == p.out_before && !DiffOnlyBlank(text)) ok = p.Fail(1, "expected a unified or Git diff");
  }
  if (ok) return true;
  // The caller owns nothing new: the open file and every file this call produced go.
  delete p.open.file;
  p.open.file = nullptr;
  for (int i = p.out_before; i < out->len; i++) delete out->els[i];
  // Removes only the tail added by this call, whose files have just been deleted; the earlier
  // entries stay as they were.
  out->RemoveAt(p.out_before, out->len - p.out_before);
  return false;
}

}  // namespace vorn::component
