// The string builder and the system's printf.
//
// `StrBuilder` accumulates text in a byte vector on the heap, in an arena or in a buffer lent by
// the caller; whenever it has a buffer, the byte at `len` is a NUL. After growth in an arena the
// capacity is stored negative, so the buffer is never freed or resized as heap memory.
//
// `FormatTempArgs` formats typed arguments into the calling thread's temp arena:
//   fmt(format, args...)  -> one FmtArg per argument -> FormatTempArgs
//     FmtParse            -> at most 32 pieces (literal runs and conversions)
//     FmtArgsHaveNoGap    -> every argument index up to the highest used is used
//     Fmt::Eval           -> each piece appended, checking argument kinds
// A bad format, a gap, a wrong kind, an index past the arguments and an empty result all give
// the null Str.
#pragma once

#include <type_traits>

#include "vorn/base/arena.h"
#include "vorn/base/log.h"
#include "vorn/base/str.h"
#include "vorn/base/types.h"
#include "vorn/base/vec.h"

namespace base {

// --- String builder ---
struct StrBuilder : Vec<char> {
  Arena* arena = nullptr;  // where the buffer grows; null means the heap

  StrBuilder() = default;
  StrBuilder(StrBuilder&&) = default;
  // A copy would share a lent or arena buffer's ownership rules; builders are not copied.
  StrBuilder(const StrBuilder&) = delete;
  StrBuilder& operator=(const StrBuilder&) = delete;

  void Reset(Str s);
  bool Append(Str s);
  bool AppendChar(char c);
  bool AppendUtf8(uint32 cp);
  // True when the capacity is now at least n bytes (with room for the NUL after them).
  bool Reserve(int n);
  char RemoveAt(int at, int count);
  char RemoveLast();
  char LastChar() const;
  Str TakeStr();

  int Capacity() const { return cap < 0 ? -cap : cap; }
  Str AsStr() const { return Str(els, len); }  // the text as it is now, owned by the builder
};

void StrBuilderUseExternalBuffer(StrBuilder& b, Str buf);
void AppendHtmlEscaped(StrBuilder& b, Str s, bool escapeGt, bool escapeQuote);

// --- Typed arguments ---
enum : uint8 {
  FmtKindChar = 0,
  FmtKindInt = 1,  // 64 bits: signed sign-extended, unsigned zero-extended
  FmtKindPointer = 2,
  FmtKindFloat = 3,
  FmtKindDouble = 4,
  FmtKindStr = 5,
  FmtKindNone = 8,  // trailing arguments of this kind are ignored; %{} prints nothing for it
};

struct FmtArg {
  uint8 kind = FmtKindNone;
  union {
    char c;
    int64 i;
    const void* p;
    float f;
    double d;
    struct {
      char* s;
      int len;
    } str;
  };
  FmtArg() : i(0) {}
};

inline FmtArg FmtArgOf(char v) {
  FmtArg a;
  a.kind = FmtKindChar;
  a.c = v;
  return a;
}

template <typename T>
requires std::is_integral_v<T>
inline FmtArg FmtArgOf(T v) {
  FmtArg a;
  a.kind = FmtKindInt;
  if constexpr (std::is_signed_v<T>) a.i = (int64)v;
  else a.i = (int64)(uint64)v;  // zero-extended, then reinterpreted modulo 2^64
  return a;
}

inline FmtArg FmtArgOf(float v) {
  FmtArg a;
  a.kind = FmtKindFloat;
  a.f = v;
  return a;
}

inline FmtArg FmtArgOf(double v) {
  FmtArg a;
  a.kind = FmtKindDouble;
  a.d = v;
  return a;
}

inline FmtArg FmtArgOf(Str v) {
  FmtArg a;
  a.kind = FmtKindStr;
  a.str.s = v.s;
  a.str.len = v.len;
  return a;
}

template <typename T>
inline FmtArg FmtArgOf(T* v) {
  FmtArg a;
  a.kind = FmtKindPointer;
  a.p = (const void*)v;
  return a;
}

// C strings are text, not pointers: they format as a Str (a null one as the null Str).
inline FmtArg FmtArgOf(const char* v) { return FmtArgOf(Str(v)); }
inline FmtArg FmtArgOf(char* v) { return FmtArgOf(Str(v)); }

// --- The parsed format ---
constexpr int kFmtMaxPieces = 32;

// Piece kinds: the class of a conversion, or a literal run, or a value of any kind.
enum {
  FmtClassChar = 0,
  FmtClassInt = 1,
  FmtClassPointer = 2,
  FmtClassFloat = 3,
  FmtClassString = 5,
  FmtClassLiteral = 6,
  FmtClassValue = 7,
  FmtClassBad = 8,
};

struct FmtPiece {
  int kind;
  int argIndex;  // -1 for literal text
  int litOff;
  int litLen;
  char conv;
  int bits;     // integer width, 32 or 64
  int specOff;  // the flags-width-precision text in the format
  int specLen;
  int width;
  int precision;  // -1 when none
  bool leftJustify;
};

struct Fmt {
  bool ok = false;
  const char* text = nullptr;
  int len = 0;
  FmtPiece pieces[kFmtMaxPieces];
  int pieceCount = 0;
  int nextArg = 0;
  StrBuilder out;
  char scratch[256];

  bool Eval(const FmtArg** args, int count);
};

bool FmtParse(Fmt& f);
bool FmtArgsHaveNoGap(const Fmt& f);
// Formats one value with the C library's printf into f.out.
bool appendConv(Fmt& f, const char* cfmt, ...) __attribute__((format(printf, 2, 3)));

Str FormatTempArgs(const char* fmt, const FmtArg** args, int count);

inline Str fmt(const char* format) { return FormatTempArgs(format, nullptr, 0); }

template <typename... Args>
Str fmt(const char* format, const Args&... args) {
  const FmtArg values[] = {FmtArgOf(args)...};
  const FmtArg* ptrs[sizeof...(Args)];
  for (int i = 0; i < (int)sizeof...(Args); i++) ptrs[i] = &values[i];
  return FormatTempArgs(format, ptrs, (int)sizeof...(Args));
}

template <typename... Args>
void logf(const char* format, const Args&... args) {
  log(fmt(format, args...));
}

}  // namespace base
