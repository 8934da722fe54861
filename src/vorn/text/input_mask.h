#pragma once
// Input masks of single-line fields: a pattern (phone numbers, dates) whose characters say what
// each position accepts and which fixed characters formatting inserts, or a number mask that
// accepts a signed decimal number and groups its integer digits by thousands. Also the plain
// number parser of numeric fields.

#include "vorn/base/arena.h"
#include "vorn/base/fmt.h"
#include "vorn/base/str.h"
#include "vorn/base/types.h"

namespace vorn {

enum MaskKind : u8 { MaskKindNone = 0, MaskKindPattern = 1, MaskKindNumber = 2 };

// One pattern character: "9" a digit, "A" a letter, "#" a digit or letter, "*" anything; any
// other character is a literal that stands for itself.
enum MaskToken : u8 { MaskDigit = 0, MaskLetter = 1, MaskAlphanumeric = 2, MaskAny = 3, MaskLiteral = 4 };

struct MaskPattern {
  u8 kind = MaskKindNone;
  char* pattern = nullptr;  // heap, NUL-terminated (pattern masks)
  i32 patternLen = 0;
  i32 groupSeparator = 0;   // number masks: code point between groups of three; 0 = none
  i32 fractionDigits = -1;  // number masks: characters kept after the point; -1 all, 0 none
};

MaskPattern MaskPatternNew(base::Str pattern);
MaskPattern MaskPatternNumber(i32 groupSeparator);
void MaskPatternFree(MaskPattern* mask);
// No mask is in force: none at all, or a pattern mask with an empty pattern.
inline bool MaskIsNone(const MaskPattern* mask) {
  return !mask || mask->kind == MaskKindNone || (mask->kind == MaskKindPattern && mask->patternLen <= 0);
}

bool MaskTokenAt(const MaskPattern* mask, int index, MaskToken* token, u32* literal);
bool MaskIsValidAt(const MaskPattern* mask, u32 ch, int index);
bool MaskIsValid(const MaskPattern* mask, base::Str text);

// Formatted and raw texts: new NUL-terminated copies in the arena (the heap when it is null);
// the empty Str when the copy cannot be made.
base::Str MaskApply(base::Arena* arena, const MaskPattern* mask, base::Str text);
base::Str MaskUnapply(base::Arena* arena, const MaskPattern* mask, base::Str text);
// The same into a builder; false only when the builder cannot grow.
bool MaskApplyInto(base::StrBuilder* out, const MaskPattern* mask, base::Str text);

// Full-width and typographic number characters replaced by ASCII ones; always a new copy.
base::Str NormalizeNumberInput(base::Arena* arena, base::Str text);

// True with the value when the text is a finite number followed only by white space, read in
// the C locale from at most its first 127 bytes. "inf" and "nan" are not numbers here.
bool NumberParseValue(base::Str text, f64* value);

}  // namespace vorn
