#pragma once
// Text files as the text tab sees them: inside, every text is UTF-8 with bare LF line breaks; on
// disk a file keeps its own encoding and line break. Reading detects both, converts to the inner
// form and tells whether writing the text back unchanged gives exactly the bytes read; writing
// converts back and replaces the file safely. Also which names are text files, the language name
// of a path for the syntax colouring, and the positioned reader of the hex view.
//
// Strings returned by the conversion functions are heap strings (NUL-terminated, freed with
// base::StrFree); a null result with length 0 means memory ran out.

#include <cstdio>

#include "vorn/base/str.h"
#include "vorn/base/types.h"

struct TextEditorView;
namespace vorn {
struct Ctx;
}

// The encoding of a text file; the values are kept in each editor and index kEncodingNames.
enum TextEncoding : i32 {
  kTextUtf8 = 0,     // UTF-8 without byte-order mark
  kTextUtf8Bom = 1,  // UTF-8 after EF BB BF
  kTextUtf16Le = 2,  // UTF-16 little-endian after FF FE
  kTextUtf16Be = 3,  // UTF-16 big-endian after FE FF
  kTextAnsi = 4,     // one byte per character, the byte's value is the code point (ISO 8859-1)
};
constexpr int kTextEncodingCount = 5;

// The line break of a text file; the values index kEndingNames.
enum LineEnding : i32 {
  kEndingLf = 0,
  kEndingCrlf = 1,
  kEndingCr = 2,
};
constexpr int kLineEndingCount = 3;

// The names the status line shows: "UTF-8", "UTF-8 BOM", "UTF-16 LE", "UTF-16 BE", "ANSI", and
// "LF", "CRLF", "CR".
extern const char* const kEncodingNames[kTextEncodingCount];
extern const char* const kEndingNames[kLineEndingCount];

// Files larger than this are not read as text (256 MiB; exactly this many bytes are allowed).
constexpr i64 kMaxTextFileBytes = 268435456;

// --- Names ---

// True when the last path component is one of the names that are text files whatever their
// extension ("Makefile", "README", ...) or its extension (from the last dot) is a text
// extension; both compared ASCII-case-insensitively. False for an empty path.
bool AppIsTextFilePath(base::Str path);
// The language name for the syntax colouring: "cmake" for CMakeLists.txt, "makefile" for
// Makefile and GNUmakefile, else the extension without its dot as spelled ("CPP" for main.CPP),
// else empty. Points into path or into static text.
base::Str LanguageForPath(base::Str path);
// The same, as the compare tool asks for it.
base::Str AppTextLanguageForPath(base::Str path);

// --- Conversions (heap results) ---

// Well-formed UTF-8: every code point decodes strictly, with no overlong form, surrogate, value
// above U+10FFFF or cut sequence.
bool Utf8IsValid(base::Str text);
// Detects the encoding of a whole file image (byte-order marks, then well-formed UTF-8, else
// ANSI) and converts it to UTF-8; line breaks are left as they are.
base::Str FileBytesToUtf8(base::Str bytes, TextEncoding* encoding);
// The bytes of a file in the encoding, byte-order mark included. Code points that ANSI cannot
// hold become "?"; for UTF-16 and ANSI a byte that does not begin a complete sequence stands for
// the code point of its own value.
base::Str Utf8ToFileBytes(base::Str text, TextEncoding encoding);
// True when every character of the UTF-8 text has a form in the encoding (ANSI holds U+0000 to
// U+00FF only); Utf8ToFileBytes writes "?" for those it has not.
bool TextEncodingHolds(base::Str text, TextEncoding encoding);
// The ANSI branch of Utf8ToFileBytes.
base::Str Utf8ToLatin1(base::Str text);
// Every LF turned into the line break (CRs already in the text are left alone).
base::Str ApplyLineEnding(base::Str text, LineEnding ending);

// --- Reading ---

// Reads a whole file as text (UTF-8, LF only) into *text (heap). forcedEncoding is -1 to detect
// the encoding, or a TextEncoding to decode as that one (then reported as *encoding). When
// roundTrip is given it tells whether the text written back unchanged gives exactly the bytes
// read. False when the file cannot be opened or read, is larger than kMaxTextFileBytes, or memory
// runs out; the outputs are then empty.
bool ReadFileText(base::Str path, base::Str* text, TextEncoding* encoding, LineEnding* ending, int forcedEncoding,
                  bool* roundTrip = nullptr);
// ReadFileText with detection; the encoding, line break and round trip are not wanted.
bool AppReadTextForCompare(base::Str path, base::Str* text);

// A positioned reader over one file, for the hex view and its search thread: one open binary
// read handle and nothing else. Used by one thread only; each user opens its own.
class TextFileReader {
 public:
  explicit TextFileReader(base::Str path);
  ~TextFileReader();
  TextFileReader(const TextFileReader&) = delete;
  TextFileReader& operator=(const TextFileReader&) = delete;

  // True while the file is open.
  explicit operator bool() const { return file_ != nullptr; }
  // The file's size; false (and 0) when it cannot be learnt.
  bool GetSize(u64* size) const;
  // Up to count bytes from offset into buf; the count read, 0 when the seek fails.
  int ReadAt(u64 offset, void* buf, int count) const;

 private:
  FILE* file_ = nullptr;
};

// --- Writing ---

// Writes text (UTF-8, LF only) to path in the encoding and line break, replacing the file
// safely: the bytes go to a new temporary file beside the file that is written ("x.mvx-new", or
// the first free "x.mvx-new-2" ... when a file of that name exists, which is never touched),
// are synced, take the old file's permission bits and are renamed over it; then the folder is
// synced. A symbolic link is written through: the temporary goes beside the link's final target
// and replaces the target, the link stays. The temporary is marked as the save's own while it
// is written, so that one a killed save left goes at a later write into the folder. A file with
// other hard links, and a folder where no temporary can be made, are rewritten in place (the
// other names see the new text), but only after the new length is reserved, so that a full disk
// fails before a byte changes. False on any failure, with the old file as it was and no
// temporary left; nothing is shown.
bool WriteFileText(base::Str path, base::Str text, TextEncoding encoding, LineEnding ending);
// Writes the editor's text to path in the editor's encoding and line break (WriteFileText);
// on success the lists showing the folder reload, on failure the window shows "Could not save
// the file.". The editor itself is not changed.
bool WriteEditorFile(TextEditorView* editor, vorn::Ctx* ctx, base::Str path);
