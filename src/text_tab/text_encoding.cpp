// Text file encodings and line endings: detection and conversion between a file's bytes and the
// editor's UTF-8 with bare LF, the round-trip answer, the safe replacement of a saved file, the
// names that count as text files, and the hex view's positioned reader.
// Invariants: every conversion result is a NUL-terminated heap string, null only when memory ran
// out; a save either replaces the file whole or leaves it byte for byte as it was (the in-place
// fallback reserves the new length before it writes), and never leaves a temporary file behind.
#include "text_tab/text_encoding.h"
#include "commands/file_menu.h"

#include <errno.h>
#include <fcntl.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include "base/file.h"
#include "base/str_util.h"
#include "base/temp_arena_scope.h"
#include "fs/local/fs_posix.h"
#include "text_tab/text_editor.h"
#include "vorn/base/platform.h"
#include "vorn/text/input_state.h"
#include "window/app_view.h"
#include "window/notifications.h"
#include "window/tabs.h"

const char* const kEncodingNames[kTextEncodingCount] = {"UTF-8", "UTF-8 BOM", "UTF-16 LE", "UTF-16 BE", "ANSI"};
const char* const kEndingNames[kLineEndingCount] = {"LF", "CRLF", "CR"};

// --- Names ---

namespace {

const char* const kTextNames[] = {"Makefile", "GNUmakefile", "CMakeLists.txt", "Dockerfile", "README", "LICENSE",
                                  "COPYING",  "AUTHORS",     "CHANGELOG",      "NOTICE",     "TODO"};

const char* const kTextExtensions[] = {".txt",          ".md",          ".markdown",   ".rst",       ".log",
                                       ".csv",          ".tsv",         ".c",          ".cc",        ".cpp",
                                       ".cxx",          ".h",           ".hh",         ".hpp",       ".hxx",
                                       ".inl",          ".m",           ".mm",         ".cs",        ".java",
                                       ".kt",           ".gradle",      ".scala",      ".swift",     ".go",
                                       ".rs",           ".zig",         ".nim",        ".d",         ".js",
                                       ".jsx",          ".ts",          ".tsx",        ".mjs",       ".cjs",
                                       ".json",         ".jsonc",       ".py",         ".rb",        ".pl",
                                       ".pm",           ".php",         ".lua",        ".r",         ".jl",
                                       ".hs",           ".ml",          ".clj",        ".ex",        ".exs",
                                       ".erl",          ".sh",          ".bash",       ".zsh",       ".bat",
                                       ".cmd",          ".ps1",         ".psm1",       ".awk",       ".sed",
                                       ".html",         ".htm",         ".xhtml",      ".xml",       ".xsl",
                                       ".xslt",         ".svg",         ".css",        ".scss",      ".sass",
                                       ".less",         ".ini",         ".cfg",        ".conf",      ".toml",
                                       ".yaml",         ".yml",         ".properties", ".env",       ".sql",
                                       ".graphql",      ".proto",       ".asm",        ".s",         ".vb",
                                       ".fs",           ".tex",         ".bib",        ".diff",      ".patch",
                                       ".reg",          ".manifest",    ".plist",      ".lock",      ".rc",
                                       ".def",          ".mak",         ".mk",         ".cmake",     ".ninja",
                                       ".dockerfile",   ".sln",         ".csproj",     ".vcxproj",   ".props",
                                       ".targets",      ".srt",         ".vtt",        ".gitignore", ".gitattributes",
                                       ".editorconfig", ".clang-format"};
static_assert(sizeof kTextNames / sizeof kTextNames[0] == 11);
static_assert(sizeof kTextExtensions / sizeof kTextExtensions[0] == 112);

// The extension of a last path component, from its last dot (dot included); empty without one.
base::Str EncExtension(base::Str name) {
  for (int i = name.len - 1; i >= 0; i--)
    if (name.s[i] == '.') return base::Str(name.s + i, name.len - i);
  return base::Str();
}

template <size_t N>
bool EncInTable(base::Str s, const char* const (&table)[N]) {
  for (const char* entry : table)
    if (base::StrEqI(s, entry)) return true;
  return false;
}

}  // namespace

bool AppIsTextFilePath(base::Str path) {
  if (!path.s || path.len <= 0) return false;
  base::Str name = path::GetBaseNameTemp(path);
  if (EncInTable(name, kTextNames)) return true;
  base::Str ext = EncExtension(name);
  return ext.len > 0 && EncInTable(ext, kTextExtensions);
}

base::Str LanguageForPath(base::Str path) {
  if (!path.s || path.len <= 0) return base::Str("");
  base::Str name = path::GetBaseNameTemp(path);
  if (base::StrEqI(name, "CMakeLists.txt")) return base::Str("cmake");
  if (base::StrEqI(name, "GNUmakefile") || base::StrEqI(name, "Makefile")) return base::Str("makefile");
  base::Str ext = EncExtension(name);
  if (ext.len > 1) return base::Str(ext.s + 1, ext.len - 1);
  return base::Str("");
}

base::Str AppTextLanguageForPath(base::Str path) { return LanguageForPath(path); }

// --- Conversions ---

namespace {

// A heap string of capacity bytes plus the NUL; null when memory runs out.
char* EncAlloc(i64 capacity) {
  if (capacity < 0 || capacity > (i64)INT32_MAX - 1) return nullptr;
  return (char*)base::PlatHeapAllocLarge((size_t)capacity + 1);
}

// Ends a heap string at len and gives back what was reserved beyond it.
base::Str EncFinish(char* buf, i64 len, i64 capacity) {
  buf[len] = 0;
  if (capacity - len > 4096) {
    char* smaller = (char*)realloc(buf, (size_t)len + 1);
    if (smaller) buf = smaller;
  }
  return base::Str(buf, (int)len);
}

base::Str EncCopy(const char* p, i64 n) {
  char* buf = EncAlloc(n);
  if (!buf) return base::Str();
  if (n > 0) memcpy(buf, p, (size_t)n);
  buf[n] = 0;
  return base::Str(buf, (int)n);
}

inline int EncPutUtf8(char* out, u32 cp) {
  if (cp < 0x80) {
    out[0] = (char)cp;
    return 1;
  }
  if (cp < 0x800) {
    out[0] = (char)(0xC0 | (cp >> 6));
    out[1] = (char)(0x80 | (cp & 0x3F));
    return 2;
  }
  if (cp < 0x10000) {
    out[0] = (char)(0xE0 | (cp >> 12));
    out[1] = (char)(0x80 | ((cp >> 6) & 0x3F));
    out[2] = (char)(0x80 | (cp & 0x3F));
    return 3;
  }
  out[0] = (char)(0xF0 | (cp >> 18));
  out[1] = (char)(0x80 | ((cp >> 12) & 0x3F));
  out[2] = (char)(0x80 | ((cp >> 6) & 0x3F));
  out[3] = (char)(0x80 | (cp & 0x3F));
  return 4;
}

constexpr u64 kHighBits = 0x8080808080808080ull;

// The first byte at or after p with its top bit set, or end.
inline const u8* EncSkipAscii(const u8* p, const u8* end) {
  while (end - p >= 8) {
    u64 w;
    memcpy(&w, p, 8);
    if (w & kHighBits) break;
    p += 8;
  }
  while (p < end && *p < 0x80) p++;
  return p;
}

// Well-formed UTF-8 by the Unicode standard's rules: no overlong form, no surrogate, nothing
// above U+10FFFF, no sequence cut off at the end. NUL is a character like any other.
bool EncIsWellFormedUtf8(const u8* p, const u8* end) {
  while (p < end) {
    p = EncSkipAscii(p, end);
    if (p >= end) break;
    int n = base::Utf8StrictAt(p, (int)(end - p), nullptr);
    if (n <= 0) return false;
    p += n;
  }
  return true;
}

// UTF-16 units after the mark, in the byte order; an odd last byte is ignored. A high surrogate
// followed by a low one forms one code point; any other surrogate stays its own code point in a
// three-byte sequence, so that writing the text back gives the same unit again.
base::Str EncUtf16ToUtf8(const u8* p, i64 n, bool bigEndian) {
  i64 units = n / 2;
  i64 capacity = units * 3;  // a unit gives at most 3 bytes; a pair gives 4 for two units
  char* out = EncAlloc(capacity);
  if (!out) return base::Str();
  i64 len = 0;
  int hi = bigEndian ? 0 : 1, lo = bigEndian ? 1 : 0;
  // Four units at a time while they are ASCII: the high byte zero and the low byte below 0x80
  // (the masks read the eight bytes as a little-endian word).
  static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__);
  const u64 notAscii = bigEndian ? 0x80FF80FF80FF80FFull : 0xFF80FF80FF80FF80ull;
  for (i64 i = 0; i < units; i++) {
    while (units - i >= 4) {
      u64 w;
      memcpy(&w, p + 2 * i, 8);
      if (w & notAscii) break;
      for (int k = 0; k < 4; k++) out[len + k] = (char)p[2 * (i + k) + lo];
      len += 4;
      i += 4;
    }
    if (i >= units) break;
    u32 u = ((u32)p[2 * i + hi] << 8) | p[2 * i + lo];
    if (u < 0x80) {
      out[len++] = (char)u;
      continue;
    }
    if (u >= 0xD800 && u <= 0xDBFF && i + 1 < units) {
      u32 next = ((u32)p[2 * i + 2 + hi] << 8) | p[2 * i + 2 + lo];
      if (next >= 0xDC00 && next <= 0xDFFF) {
        len += EncPutUtf8(out + len, 0x10000 + ((u - 0xD800) << 10) + (next - 0xDC00));
        i++;
        continue;
      }
    }
    len += EncPutUtf8(out + len, u);
  }
  return EncFinish(out, len, capacity);
}

// Every byte as the code point of its value.
base::Str EncLatin1ToUtf8(const u8* p, i64 n) {
  i64 capacity = n * 2;
  char* out = EncAlloc(capacity);
  if (!out) return base::Str();
  i64 len = 0;
  const u8* end = p + n;
  while (p < end) {
    const u8* ascii = EncSkipAscii(p, end);
    memcpy(out + len, p, (size_t)(ascii - p));
    len += ascii - p;
    p = ascii;
    if (p < end) len += EncPutUtf8(out + len, *p++);
  }
  return EncFinish(out, len, capacity);
}

bool EncStartsWith(base::Str bytes, const char* mark, int markLen) {
  return bytes.len >= markLen && memcmp(bytes.s, mark, (size_t)markLen) == 0;
}

// Decodes as the given encoding (the forced reading): a mark of that family is dropped first.
base::Str EncDecodeAs(base::Str bytes, TextEncoding encoding) {
  const u8* p = (const u8*)bytes.s;
  i64 n = bytes.len > 0 ? bytes.len : 0;
  switch (encoding) {
    case kTextUtf16Le:
    case kTextUtf16Be: {
      int skip = EncStartsWith(bytes, "\xFE\xFF", 2) || EncStartsWith(bytes, "\xFF\xFE", 2) ? 2 : 0;
      return EncUtf16ToUtf8(p + skip, n - skip, encoding == kTextUtf16Be);
    }
    case kTextAnsi:
      return EncLatin1ToUtf8(p, n);
    default: {
      int skip = EncStartsWith(bytes, "\xEF\xBB\xBF", 3) ? 3 : 0;
      return EncCopy(bytes.s + skip, n - skip);
    }
  }
}

// The lenient reading of one code point at i: a byte that does not begin a complete sequence
// stands for its own value, and so does each byte of a sequence above U+10FFFF.
inline u32 EncNextCodepoint(base::Str text, int* i) {
  u32 cp = 0;
  int n = base::Utf8At(text, *i, &cp);
  if (n < 1 || cp > 0x10FFFF) {
    cp = (u8)text.s[*i];
    n = 1;
  }
  *i += n;
  return cp;
}

base::Str EncUtf8ToUtf16(base::Str text, bool bigEndian) {
  i64 capacity = 2 + (i64)text.len * 2;  // every byte is at most one unit; 4 bytes are two
  char* out = EncAlloc(capacity);
  if (!out) return base::Str();
  i64 len = 0;
  auto put = [&](u32 unit) {
    out[len + (bigEndian ? 0 : 1)] = (char)(unit >> 8);
    out[len + (bigEndian ? 1 : 0)] = (char)(unit & 0xFF);
    len += 2;
  };
  put(0xFEFF);
  const u8* bytes = (const u8*)text.s;
  for (int i = 0; i < text.len;) {
    const u8* ascii = EncSkipAscii(bytes + i, bytes + text.len);
    for (; bytes + i < ascii; i++) put(bytes[i]);
    if (i >= text.len) break;
    u32 cp = EncNextCodepoint(text, &i);
    if (cp >= 0x10000) {
      put(0xD800 + ((cp - 0x10000) >> 10));
      put(0xDC00 + ((cp - 0x10000) & 0x3FF));
    } else {
      put(cp);
    }
  }
  return EncFinish(out, len, capacity);
}

}  // namespace

namespace {

// Step 1 of the detection: the marks, then well-formed UTF-8, else ANSI. An empty file is UTF-8.
TextEncoding EncDetect(base::Str bytes) {
  if (EncStartsWith(bytes, "\xEF\xBB\xBF", 3)) return kTextUtf8Bom;
  if (EncStartsWith(bytes, "\xFE\xFF", 2)) return kTextUtf16Be;
  if (EncStartsWith(bytes, "\xFF\xFE", 2)) return kTextUtf16Le;
  const u8* p = (const u8*)bytes.s;
  if (!p || bytes.len <= 0 || EncIsWellFormedUtf8(p, p + bytes.len)) return kTextUtf8;
  return kTextAnsi;
}

// Step 2 of the detection: the bytes after the detected mark, converted.
base::Str EncDecodeDetected(base::Str bytes, TextEncoding encoding) {
  const u8* p = (const u8*)bytes.s;
  i64 n = bytes.s && bytes.len > 0 ? bytes.len : 0;
  switch (encoding) {
    case kTextUtf8Bom:
      return EncCopy(bytes.s + 3, n - 3);
    case kTextUtf16Le:
    case kTextUtf16Be:
      return EncUtf16ToUtf8(p + 2, n - 2, encoding == kTextUtf16Be);
    case kTextAnsi:
      return EncLatin1ToUtf8(p, n);
    default:
      return EncCopy(bytes.s, n);
  }
}

}  // namespace

base::Str FileBytesToUtf8(base::Str bytes, TextEncoding* encoding) {
  *encoding = EncDetect(bytes);
  return EncDecodeDetected(bytes, *encoding);
}

base::Str Utf8ToLatin1(base::Str text) {
  i64 capacity = text.s && text.len > 0 ? text.len : 0;
  char* out = EncAlloc(capacity);
  if (!out) return base::Str();
  i64 len = 0;
  for (int i = 0; i < capacity;) {
    const u8* p = (const u8*)text.s + i;
    const u8* ascii = EncSkipAscii(p, (const u8*)text.s + capacity);
    memcpy(out + len, p, (size_t)(ascii - p));
    len += ascii - p;
    i += (int)(ascii - p);
    if (i >= capacity) break;
    u32 cp = EncNextCodepoint(text, &i);
    out[len++] = cp < 256 ? (char)cp : '?';
  }
  return EncFinish(out, len, capacity);
}

bool TextEncodingHolds(base::Str text, TextEncoding encoding) {
  // UTF-8 and UTF-16 hold every code point; ANSI (and any unknown value, written as ANSI) only
  // those below 256.
  if (encoding == kTextUtf8 || encoding == kTextUtf8Bom || encoding == kTextUtf16Le || encoding == kTextUtf16Be) {
    return true;
  }
  int n = text.s && text.len > 0 ? text.len : 0;
  for (int i = 0; i < n;) {
    const u8* p = (const u8*)text.s + i;
    const u8* ascii = EncSkipAscii(p, (const u8*)text.s + n);
    i += (int)(ascii - p);
    if (i >= n) break;
    if (EncNextCodepoint(text, &i) >= 256) return false;
  }
  return true;
}

base::Str Utf8ToFileBytes(base::Str text, TextEncoding encoding) {
  i64 n = text.s && text.len > 0 ? text.len : 0;
  switch (encoding) {
    case kTextUtf8:
      return EncCopy(text.s, n);
    case kTextUtf8Bom: {
      char* out = EncAlloc(n + 3);
      if (!out) return base::Str();
      memcpy(out, "\xEF\xBB\xBF", 3);
      if (n > 0) memcpy(out + 3, text.s, (size_t)n);
      out[n + 3] = 0;
      return base::Str(out, (int)(n + 3));
    }
    case kTextUtf16Le:
    case kTextUtf16Be:
      return EncUtf8ToUtf16(base::Str(text.s, (int)n), encoding == kTextUtf16Be);
    default:
      return Utf8ToLatin1(text);
  }
}

base::Str ApplyLineEnding(base::Str text, LineEnding ending) {
  i64 n = text.s && text.len > 0 ? text.len : 0;
  if (ending != kEndingCrlf && ending != kEndingCr) return EncCopy(text.s, n);
  i64 lines = 0;
  for (const char* p = text.s; p && (p = (const char*)memchr(p, '\n', (size_t)(text.s + n - p))); p++) lines++;
  i64 capacity = ending == kEndingCrlf ? n + lines : n;
  char* out = EncAlloc(capacity);
  if (!out) return base::Str();
  i64 len = 0;
  const char* p = text.s;
  const char* end = text.s + n;
  while (p < end) {
    const char* nl = (const char*)memchr(p, '\n', (size_t)(end - p));
    const char* stop = nl ? nl : end;
    memcpy(out + len, p, (size_t)(stop - p));
    len += stop - p;
    if (!nl) break;
    out[len++] = '\r';
    if (ending == kEndingCrlf) out[len++] = '\n';
    p = nl + 1;
  }
  return EncFinish(out, len, capacity);
}

// --- Reading ---

namespace {

// Line breaks of a decoded text: CR LF pairs, CRs not followed by LF, LFs not after a CR.
struct EncBreakCounts {
  i64 pairs = 0;
  i64 loneCr = 0;
  i64 loneLf = 0;
};

EncBreakCounts EncCountBreaks(base::Str text) {
  EncBreakCounts c;
  i64 lf = 0, cr = 0;
  const char* end = text.s + text.len;
  for (const char* p = text.s; p < end && (p = (const char*)memchr(p, '\n', (size_t)(end - p))); p++) {
    lf++;
    if (p > text.s && p[-1] == '\r') c.pairs++;
  }
  for (const char* p = text.s; p < end && (p = (const char*)memchr(p, '\r', (size_t)(end - p))); p++) cr++;
  c.loneCr = cr - c.pairs;
  c.loneLf = lf - c.pairs;
  return c;
}

LineEnding EncDetectEnding(const EncBreakCounts& c) {
  if (c.pairs > 0 && c.pairs >= c.loneCr && c.pairs >= c.loneLf) return kEndingCrlf;
  if (c.loneCr > c.loneLf) return kEndingCr;
  return kEndingLf;
}

// Text bytes encoded and compared at a time: small enough that the buffers of a piece come from
// the heap's free lists again and again rather than being mapped and unmapped for every piece.
constexpr int kEncRoundTripPiece = 1 << 14;

// The end of the piece of text from pos: about kEncRoundTripPiece bytes on, moved forward to an
// ASCII byte, which never lies inside a sequence, so the pieces encode as the whole text does.
int EncPieceEnd(base::Str text, int pos) {
  if (text.len - pos <= kEncRoundTripPiece) return text.len;
  int end = pos + kEncRoundTripPiece;
  while (end < text.len && (u8)text.s[end] >= 0x80) end++;
  return end;
}

// Whether the text, with the line break applied and encoded, gives exactly the file's bytes.
// The text is encoded a piece at a time with the same conversions a save uses and compared as
// it goes, so a large file needs no second whole copy and a difference ends the test early.
bool EncRoundTrips(base::Str bytes, base::Str text, TextEncoding encoding, LineEnding ending) {
  i64 nulScan = bytes.len < 65536 ? bytes.len : 65536;
  bool utf16Mark = EncStartsWith(bytes, "\xFE\xFF", 2) || EncStartsWith(bytes, "\xFF\xFE", 2);
  if (!utf16Mark && nulScan > 0 && memchr(bytes.s, 0, (size_t)nulScan)) return false;
  if (text.s == bytes.s) return true;  // the text is the file's own buffer, unchanged
  // The mark that each piece's encoding starts with; only the first piece keeps it.
  int mark = encoding == kTextUtf8Bom ? 3 : (encoding == kTextUtf16Le || encoding == kTextUtf16Be) ? 2 : 0;
  i64 at = 0;  // bytes of the file matched so far
  int pos = 0;
  for (bool first = true; first || pos < text.len; first = false) {
    int end = EncPieceEnd(text, pos);
    base::Str piece(text.s + pos, end - pos);
    base::Str withBreaks = ending == kEndingLf ? piece : ApplyLineEnding(piece, ending);
    base::Str encoded = withBreaks.s ? Utf8ToFileBytes(withBreaks, encoding) : base::Str();
    if (withBreaks.s != piece.s) base::StrFree(withBreaks);
    if (!encoded.s) return false;
    int skip = first ? 0 : mark;
    i64 n = encoded.len - skip;
    bool same = at + n <= bytes.len && memcmp(bytes.s + at, encoded.s + skip, (size_t)n) == 0;
    base::StrFree(encoded);
    if (!same) return false;
    at += n;
    pos = end;
  }
  return at == bytes.len;
}

constexpr i64 kEncTypingRoomFrom = i64(1) << 20;

// The whole file into a heap buffer; false for a file that cannot be opened, sized or read, or
// one larger than kMaxTextFileBytes.
bool EncReadWholeFile(base::Str path, base::Str* bytes) {
  *bytes = base::Str();
  if (!path.s || path.len <= 0) return false;
  FILE* f = base::PlatFileOpen(path, "rb");
  if (!f) return false;
  bool ok = false;
  off_t size = fseeko(f, 0, SEEK_END) == 0 ? ftello(f) : -1;
  if (size >= 0 && size <= kMaxTextFileBytes && fseeko(f, 0, SEEK_SET) == 0) {
    // A large UTF-8 file's block becomes the editor's text as it is: room for typing is reserved
    // now (address space only until written), so the first keystroke does not copy the file.
    char* buf = EncAlloc(size >= kEncTypingRoomFrom ? size + size / 8 : size);
    if (buf && (size == 0 || fread(buf, 1, (size_t)size, f) == (size_t)size)) {
      buf[size] = 0;
      *bytes = base::Str(buf, (int)size);
      ok = true;
    } else {
      free(buf);
    }
  }
  fclose(f);
  return ok;
}

}  // namespace

bool ReadFileText(base::Str path, base::Str* text, TextEncoding* encoding, LineEnding* ending, int forcedEncoding,
                  bool* roundTrip) {
  *text = base::Str();
  *encoding = kTextUtf8;
  *ending = kEndingLf;
  if (roundTrip) *roundTrip = false;
  base::Str bytes;
  if (!EncReadWholeFile(path, &bytes)) return false;
  TextEncoding found = kTextUtf8;
  base::Str decoded;
  if (forcedEncoding >= 0 && forcedEncoding < kTextEncodingCount) {
    found = (TextEncoding)forcedEncoding;
    decoded = EncDecodeAs(bytes, found);
  } else {
    found = EncDetect(bytes);
    // Plain UTF-8 is the text itself: the file's buffer is kept rather than copied, and copied
    // only when its line breaks must be rewritten (the round-trip test needs the file's bytes).
    decoded = found == kTextUtf8 ? bytes : EncDecodeDetected(bytes, found);
  }
  if (!decoded.s) {
    base::StrFree(bytes);
    return false;
  }
  EncBreakCounts counts = EncCountBreaks(decoded);
  LineEnding foundEnding = EncDetectEnding(counts);
  if (counts.pairs + counts.loneCr > 0) {
    if (decoded.s == bytes.s) decoded = EncCopy(bytes.s, bytes.len);
    if (!decoded.s) {
      base::StrFree(bytes);
      return false;
    }
    str::NormalizeNewlinesToLFInPlace(decoded);
  }
  if (roundTrip) *roundTrip = EncRoundTrips(bytes, decoded, found, foundEnding);
  if (decoded.s != bytes.s) base::StrFree(bytes);
  *text = decoded;
  *encoding = found;
  *ending = foundEnding;
  return true;
}

bool AppReadTextForCompare(base::Str path, base::Str* text) {
  TextEncoding encoding;
  LineEnding ending;
  return ReadFileText(path, text, &encoding, &ending, -1, nullptr);
}

// --- The positioned reader ---

TextFileReader::TextFileReader(base::Str path) {
  if (path.s && path.len > 0) file_ = base::PlatFileOpen(path, "rb");
}

TextFileReader::~TextFileReader() {
  if (file_) fclose(file_);
}

bool TextFileReader::GetSize(u64* size) const {
  *size = 0;
  if (!file_ || fseeko(file_, 0, SEEK_END) != 0) return false;
  off_t end = ftello(file_);
  if (end < 0) return false;
  *size = (u64)end;
  return true;
}

int TextFileReader::ReadAt(u64 offset, void* buf, int count) const {
  if (!file_ || count <= 0 || offset > (u64)INT64_MAX || fseeko(file_, (off_t)offset, SEEK_SET) != 0) return 0;
  return (int)fread(buf, 1, (size_t)count, file_);
}

// --- Writing ---

namespace {

constexpr int kEncMaxTempNumber = 99;  // "x.mvx-new", "x.mvx-new-2" ... "x.mvx-new-99"

// Creates the temporary file beside target under the first free name, exclusively and without
// following a link, so that a user's file or link of that name is never opened. The descriptor
// with the name in *tempPath (temp arena), or -1 with errno set.
int EncOpenTemp(base::Str target, mode_t mode, base::Str* tempPath) {
  for (int i = 1; i <= kEncMaxTempNumber; i++) {
    char suffix[24];
    if (i == 1) {
      snprintf(suffix, sizeof suffix, ".mvx-new");
    } else {
      snprintf(suffix, sizeof suffix, ".mvx-new-%d", i);
    }
    base::Str name = str::JoinTemp(target, base::Str(suffix), base::Str());
    int fd = open(name.s, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
    if (fd >= 0) *tempPath = name;
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  errno = EEXIST;
  return -1;
}

// Writes, syncs, takes off the mark the file had while written, gives it the old file's
// permission bits exactly (set-id and sticky included) and closes; false with the descriptor
// closed either way.
bool EncWriteSyncClose(int fd, base::Str bytes, bool exists, const struct stat& st) {
  bool ok = base::PlatWriteAll(fd, bytes.s, bytes.len) && fsync(fd) == 0;
  if (ok) OwnTemporaryUnmark(fd);
  if (ok && exists) ok = fchmod(fd, st.st_mode & 07777) == 0;
  if (close(fd) != 0) ok = false;
  return ok;
}

// Rewrites the file itself, for a folder where no temporary file can be made. A regular file's
// new length is reserved first, so that a full disk fails before a byte of it changes; the
// bytes then go over the old ones and anything beyond them is cut off.
bool EncWriteInPlace(const char* target, bool exists, const struct stat& st, base::Str bytes) {
  int fd = open(target, O_WRONLY | O_CLOEXEC | (exists ? 0 : O_CREAT | O_EXCL), 0666);
  if (fd < 0) return false;
  bool regular = !exists || S_ISREG(st.st_mode);
  bool ok = true;
  if (regular && bytes.len > 0) ok = posix_fallocate(fd, 0, bytes.len) == 0;
  if (ok) ok = base::PlatWriteAll(fd, bytes.s, bytes.len);
  if (ok && regular) ok = ftruncate(fd, bytes.len) == 0 && fsync(fd) == 0;
  if (close(fd) != 0) ok = false;
  return ok;
}

// The replacement of target (a path that is not a link) by the encoded bytes.
bool EncReplaceFile(base::Str target, base::Str bytes) {
  const char* c = CStrTemp(target);
  struct stat st;
  memset(&st, 0, sizeof st);
  bool exists = lstat(c, &st) == 0;
  if (exists && S_ISDIR(st.st_mode)) return false;
  // A device or pipe cannot be replaced by a rename (a regular file would take its place), and
  // a file with other hard links would lose them: the other names would keep the old bytes.
  if (exists && (!S_ISREG(st.st_mode) || st.st_nlink > 1)) return EncWriteInPlace(c, exists, st, bytes);
  // The temporary is marked as ours while it is written, so that one a killed save left is
  // removed by a later write into the folder, as a copy's part file is.
  OwnTemporariesSweep(target);
  base::Str temp;
  int fd = EncOpenTemp(target, exists ? (st.st_mode & 0777) : 0666, &temp);
  if (fd < 0) return EncWriteInPlace(c, exists, st, bytes);
  OwnTemporaryMark(fd);
  if (!EncWriteSyncClose(fd, bytes, exists, st) || rename(temp.s, c) != 0) {
    unlink(temp.s);
    return false;
  }
  // The new name survives a power cut only once the folder is on the device too. The file is
  // already in place, so a folder that cannot be synced does not fail the save.
  file::FlushDirOf(target);
  return true;
}

}  // namespace

bool Utf8IsValid(base::Str text) {
  const u8* p = (const u8*)text.s;
  return !p || text.len <= 0 || EncIsWellFormedUtf8(p, p + text.len);
}

bool WriteFileText(base::Str path, base::Str text, TextEncoding encoding, LineEnding ending) {
  if (!path.s || path.len <= 0) return false;
  TempArenaScope scope;
  base::Str withBreaks = ApplyLineEnding(text, ending);
  if (!withBreaks.s) return false;
  base::Str bytes = Utf8ToFileBytes(withBreaks, encoding);
  base::StrFree(withBreaks);
  if (!bytes.s) return false;
  // A symbolic link stays: the file it finally names is the one replaced.
  bool ok = EncReplaceFile(file::WriteTargetTemp(path), bytes);
  base::StrFree(bytes);
  return ok;
}

bool WriteEditorFile(TextEditorView* editor, vorn::Ctx* ctx, base::Str path) {
  TempArenaScope scope;
  base::Str text(editor->state.text.els, editor->state.text.len);
  // The text tab asks before a save that would turn characters into "?"; a caller that did not
  // ask still never writes them.
  if (!TextEncodingHolds(text, editor->encoding) || !WriteFileText(path, text, editor->encoding, editor->lineEnding)) {
    AppNotify(ctx, base::Str("Could not save the file."), vorn::component::NotificationError, 4000);
    return false;
  }
  AppMarkDirDirty(path::GetDirTemp(path));
  return true;
}

namespace {

// The file menu offers Edit for the files this says are text.
const bool kTextFileMenuProbe = (gFileMenuProbes.isTextFile = &AppIsTextFilePath, true);

}  // namespace
